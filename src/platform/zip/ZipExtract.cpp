#include "platform/zip/ZipExtract.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Archives made on Windows may separate folders with "\".
QString Normalised(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

bool IsLink(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Moves every file of `from` into `to`, making folders as needed and replacing files of the same name.
bool MoveTree(const QString& from, const QString& to, QString* error) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            SetError(error, QStringLiteral("cannot create the folder of %1").arg(target));
            return false;
        }
        if (QFileInfo(target).isDir()) {
            SetError(error, QStringLiteral("%1 is a folder").arg(target));
            return false;
        }
        QFile::remove(target);
        if (!QFile::rename(path, target)) {
            SetError(error, QStringLiteral("cannot move %1").arg(target));
            return false;
        }
    }
    return true;
}

} // namespace

bool IsSafeZipEntryName(const QString& name) {
    const QString n = Normalised(name);
    if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
    // A drive letter ("C:...") is absolute on the system the archive came from.
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return false;
    if (n.contains(QChar(0))) return false;
    const QStringList parts = n.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QStringLiteral("..")) return false;
    return true;
}

bool ExtractZip(const QString& archive, const QString& targetFolder,
                const std::function<void(const ZipExtractEvent&)>& progress, QString* error) {
    SetError(error, QString());
    int openError = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &openError));
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, openError);
        SetError(error, QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return false;
    }

    // Check every entry before anything is written.
    struct Entry {
        zip_uint64_t index;
        QString name;
        bool folder;
        qint64 size;
    };
    std::vector<Entry> entries;
    qint64 totalBytes = 0;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME)) {
            SetError(error, QStringLiteral("damaged archive"));
            return false;
        }
        const QString name = Normalised(QString::fromUtf8(st.name));
        if (!IsSafeZipEntryName(name) || IsLink(zip.get(), zip_uint64_t(i))) {
            SetError(error, QStringLiteral("refused entry %1").arg(name));
            return false;
        }
        const bool folder = name.endsWith(QLatin1Char('/'));
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        entries.push_back({zip_uint64_t(i), name, folder, size});
        if (!folder) totalBytes += size;
    }

    if (!QDir().mkpath(targetFolder)) {
        SetError(error, QStringLiteral("cannot create %1").arg(targetFolder));
        return false;
    }
    // Beside the target, so that the final move is a rename on the same file system.
    const QString parent = QFileInfo(QDir::cleanPath(targetFolder)).absolutePath();
    QTemporaryDir staging(parent + QStringLiteral("/.tavrino-unpack-XXXXXX"));
    if (!staging.isValid()) {
        SetError(error, QStringLiteral("cannot create a temporary folder in %1").arg(parent));
        return false;
    }

    int fileCount = 0;
    for (const Entry& e : entries)
        if (!e.folder) ++fileCount;
    int fileNumber = 0;
    qint64 bytesDone = 0;
    std::vector<char> buffer(64 * 1024);
    for (const Entry& e : entries) {
        const QString path = staging.path() + QLatin1Char('/') + e.name;
        if (e.folder) {
            if (!QDir().mkpath(path)) {
                SetError(error, QStringLiteral("cannot create %1").arg(e.name));
                return false;
            }
            continue;
        }
        ++fileNumber;
        if (progress)
            progress({ZipExtractEvent::NewFile, fileNumber, fileCount, e.name, bytesDone, totalBytes});
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            SetError(error, QStringLiteral("cannot create the folder of %1").arg(e.name));
            return false;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(zip.get(), e.index, 0));
        QFile out(path);
        if (!in || !out.open(QIODevice::WriteOnly)) {
            SetError(error, QStringLiteral("cannot unpack %1").arg(e.name));
            return false;
        }
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) {
                SetError(error, QStringLiteral("damaged entry %1").arg(e.name));
                return false;
            }
            if (n == 0) break;
            if (out.write(buffer.data(), n) != n) {
                SetError(error, QStringLiteral("cannot write %1").arg(e.name));
                return false;
            }
            bytesDone += n;
            if (progress)
                progress({ZipExtractEvent::Progress, fileNumber, fileCount, e.name, bytesDone, totalBytes});
        }
        if (!out.flush()) {
            SetError(error, QStringLiteral("cannot write %1").arg(e.name));
            return false;
        }
    }
    if (progress)
        progress({ZipExtractEvent::EndOfBatch, fileNumber, fileCount, QString(), bytesDone, totalBytes});
    return MoveTree(staging.path(), targetFolder, error);
}
