#include "platform/zip/ZipWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <zip.h>

namespace {

constexpr zip_uint32_t kDeflateLevel = 6; // zlib's and the zip program's default

QString Slashed(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A mask read the way the archives' masks were written: a trailing ".*" also takes names without any dot, so
// "*.*" is every file, "000001_1" too.
QStringList NameFilters(const QString& mask) {
    QStringList filters{mask};
    if (mask.endsWith(QLatin1String(".*"))) filters << mask.chopped(2);
    return filters;
}

QString LibzipError(zip_t* zip) {
    return QString::fromLocal8Bit(zip_strerror(zip));
}

struct ProgressState {
    const std::function<void(const ZipWriteEvent&)>* progress = nullptr;
    const QList<ZipAddEntry>* entries = nullptr;
    QList<qint64> ends; // running byte total after each entry
    qint64 total = 0;
    int current = -1;
    int percent = -1;
};

void OnProgress(zip_t*, double fraction, void* user) {
    auto* s = static_cast<ProgressState*>(user);
    if (!s->progress || !*s->progress) return;
    // libzip reports the whole write as one fraction; the file it is at follows from the sizes.
    const qint64 done = qint64(fraction * double(s->total));
    int index = s->current < 0 ? 0 : s->current;
    while (index < s->ends.size() - 1 && s->ends[index] <= done && s->ends[index] < s->total)
        ++index;
    if (!s->ends.isEmpty() && index != s->current) {
        for (int i = s->current + 1; i <= index; ++i) {
            ZipWriteEvent e;
            e.kind = ZipWriteEvent::NewFile;
            e.fileNumber = i + 1;
            e.fileCount = int(s->ends.size());
            e.fileName = s->entries->at(i).name;
            (*s->progress)(e);
        }
        s->current = index;
    }
    const int percent = int(fraction * 100.0);
    if (percent != s->percent) {
        s->percent = percent;
        ZipWriteEvent e;
        e.kind = ZipWriteEvent::Progress;
        e.percent = percent;
        (*s->progress)(e);
    }
}

} // namespace

bool IsStoredWithoutCompression(const QString& fileName) {
    static const QStringList kinds = {
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),    QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"),  QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"),  QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),   QStringLiteral("gzip"),
        QStringLiteral("jar"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("7z"),
        QStringLiteral("mp3"), QStringLiteral("wmv"), QStringLiteral("wma"),  QStringLiteral("dvr"),
        QStringLiteral("avi")};
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0) return false;
    return kinds.contains(fileName.mid(dot + 1).toLower());
}

QList<ZipAddEntry> ZipEntriesFor(const QString& base, const QString& pattern, bool subFolders,
                                 const QString& excludedFolder, const QStringList& excludedPatterns) {
    const QString rel = Slashed(pattern);
    const int slash = rel.lastIndexOf(QLatin1Char('/'));
    const QString folderPart = slash < 0 ? QString() : rel.left(slash);
    const QString mask = slash < 0 ? rel : rel.mid(slash + 1);
    const QDir baseDir(base);
    const QString start =
        folderPart.isEmpty() ? baseDir.absolutePath() : baseDir.absoluteFilePath(folderPart);
    if (!QFileInfo(start).isDir()) return {};

    QList<QRegularExpression> excluded;
    for (const QString& p : excludedPatterns)
        excluded << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString excludedDir = excludedFolder.isEmpty() ? QString() : QDir(excludedFolder).absolutePath();

    QList<ZipAddEntry> out;
    QDirIterator it(start, NameFilters(mask), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    subFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList found;
    while (it.hasNext())
        found << it.next();
    found.sort(); // the same folder contents give the same archive
    for (const QString& file : found) {
        const QFileInfo info(file);
        if (!excludedDir.isEmpty() && info.absolutePath() == excludedDir) {
            bool skip = false;
            for (const QRegularExpression& re : excluded)
                skip = skip || re.match(info.fileName()).hasMatch();
            if (skip) continue;
        }
        out << ZipAddEntry{info.absoluteFilePath(), baseDir.relativeFilePath(info.absoluteFilePath())};
    }
    return out;
}

bool ZipPatternHasMatch(const QString& base, const QString& pattern) {
    const QString rel = Slashed(pattern);
    const int slash = rel.lastIndexOf(QLatin1Char('/'));
    const QDir dir(QDir(base).absoluteFilePath(slash < 0 ? QString() : rel.left(slash)));
    if (!dir.exists()) return false;
    return !dir.entryList(NameFilters(slash < 0 ? rel : rel.mid(slash + 1)),
                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty();
}

bool WriteZip(const QString& archive, const QList<ZipAddEntry>& entries,
              const std::function<void(const ZipWriteEvent&)>& progress, QString* error) {
    const QFileInfo target(archive);
    if (!target.absoluteDir().exists()) {
        SetError(error, QStringLiteral("folder %1 does not exist").arg(target.absolutePath()));
        return false;
    }
    // A name of our own beside the archive, so the final rename stays on one file system.
    QString temp;
    {
        QTemporaryFile reserve(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            SetError(error, QStringLiteral("cannot write in %1").arg(target.absolutePath()));
            return false;
        }
        temp = reserve.fileName();
    }
    auto fail = [&](const QString& why) {
        QFile::remove(temp);
        SetError(error, why);
        return false;
    };

    int zerr = 0;
    zip_t* zip = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!zip) return fail(QStringLiteral("cannot create %1").arg(archive));

    ProgressState state;
    state.progress = &progress;
    state.entries = &entries;
    for (const ZipAddEntry& e : entries) {
        const QFileInfo info(e.file);
        if (!info.isFile() || !info.isReadable()) {
            zip_discard(zip);
            return fail(QStringLiteral("cannot read %1").arg(e.file));
        }
        state.total += info.size();
        state.ends << state.total;
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* src = zip_source_file_create(QFile::encodeName(e.file).constData(), 0, -1, &ze);
        if (!src) {
            const QString why = QString::fromLocal8Bit(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            zip_discard(zip);
            return fail(QStringLiteral("cannot read %1: %2").arg(e.file, why));
        }
        zip_error_fini(&ze);
        // The unpacking (ZipPlacedName) takes "\" for a separator in a name that holds no "/": a file whose
        // own name holds "\" goes in behind "./", which keeps it one name there and adds nothing to where it
        // lands.
        const QString stored = e.name.contains(QLatin1Char('\\')) && !e.name.contains(QLatin1Char('/'))
                                   ? QStringLiteral("./") + e.name
                                   : e.name;
        const zip_int64_t index =
            zip_file_add(zip, stored.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            const QString why = LibzipError(zip);
            zip_discard(zip);
            return fail(QStringLiteral("cannot add %1: %2").arg(e.name, why));
        }
        const zip_int32_t method = IsStoredWithoutCompression(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // libzip deflates at its strongest level unless told; the usual level packs a catalogue a few per
        // cent larger in much less time.
        const zip_uint32_t level = method == ZIP_CM_DEFLATE ? kDeflateLevel : 0;
        if (zip_set_file_compression(zip, zip_uint64_t(index), method, level) != 0) {
            const QString why = LibzipError(zip);
            zip_discard(zip);
            return fail(QStringLiteral("cannot add %1: %2").arg(e.name, why));
        }
    }
    if (progress) {
        ZipWriteEvent e;
        e.kind = ZipWriteEvent::TotalSize;
        e.totalBytes = state.total;
        progress(e);
        zip_register_progress_callback_with_state(zip, 0.01, OnProgress, nullptr, &state);
    }
    if (entries.isEmpty()) {
        // libzip writes no file for an archive without entries; an empty archive is its 22-byte end record.
        zip_discard(zip);
        QFile f(temp);
        static const char kEmpty[22] = {'P', 'K', 5, 6};
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(kEmpty, 22) != 22 || !f.flush())
            return fail(QStringLiteral("cannot write %1").arg(archive));
        f.close();
    } else if (zip_close(zip) != 0) {
        const QString why = LibzipError(zip);
        zip_discard(zip);
        return fail(QStringLiteral("cannot write %1: %2").arg(archive, why));
    }
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QStringLiteral("cannot replace %1").arg(archive));
    return true;
}
