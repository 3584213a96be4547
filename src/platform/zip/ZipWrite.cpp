#include "platform/zip/ZipWrite.h"

#include "platform/UnnamedFile.h"
#include "platform/zip/ZipRestarts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

constexpr zip_uint32_t kDeflateLevel = 6; // zlib's and the zip program's default

// A file of at least this many bytes to deflate is deflated in pieces side by side (ZipRestarts), so that
// both its packing and its unpacking take several processors.
constexpr qint64 kPiecesFrom = qint64(16) << 20;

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
    // The percentage only grows: files packed in pieces were reported as they were packed, before libzip
    // counts them again.
    const int percent = int(fraction * 100.0);
    if (percent > s->percent) {
        s->percent = percent;
        ZipWriteEvent e;
        e.kind = ZipWriteEvent::Progress;
        e.percent = percent;
        (*s->progress)(e);
    }
}

// The percentage while a file is packed in pieces, before libzip writes the archive.
void PackingProgress(ProgressState* s, double fraction) {
    const int percent = int(fraction * 100.0);
    if (!s->progress || !*s->progress || percent <= s->percent) return;
    s->percent = percent;
    ZipWriteEvent e;
    e.kind = ZipWriteEvent::Progress;
    e.percent = percent;
    (*s->progress)(e);
}

// One piece deflated on its own: a raw stream that ends at a full flush, so that the next piece begins on a
// byte of its own with nothing to look back at, or, for the last piece, at the stream's end.
std::optional<QByteArray> DeflatePiece(const QByteArray& in, bool last) {
    z_stream z{};
    if (deflateInit2(&z, int(kDeflateLevel), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(in.size()))) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    qsizetype written = 0;
    int result = Z_OK;
    for (;;) {
        if (written == out.size()) out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = uInt(out.size() - written);
        result = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
        written = out.size() - qsizetype(z.avail_out);
        // Done once all is in and the flush had the room it needed.
        if (result == Z_STREAM_END || (!last && result == Z_OK && z.avail_in == 0 && z.avail_out > 0)) break;
        if (result != Z_OK && result != Z_BUF_ERROR) break;
    }
    deflateEnd(&z);
    if (result != Z_STREAM_END && !(result == Z_OK && !last)) return std::nullopt;
    out.resize(written);
    return out;
}

// A large file deflated in pieces (ZipRestarts) into a file of no name, for the archive to take as it is.
struct PackedFile {
    PackedFile() { zip_error_init(&error); }
    ~PackedFile() { zip_error_fini(&error); }
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;

    UnnamedFile packed;
    ZipRestarts::Pieces pieces;
    time_t mtime = 0;
    zip_error_t error;
    qint64 at = 0; // where the archive reads next
};

// Reads the file a piece at a time and deflates the pieces on several threads, writing them in order into a
// file of no name in folder; done hears of the bytes read so far. The file is read once, so its CRC-32 and
// sizes are those of what was packed. False with what went wrong in *error.
bool PackInPieces(const QString& path, const QString& folder, PackedFile* out,
                  const std::function<void(qint64)>& done, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
        return false;
    }
    if (QString why; !out->packed.Create(folder, &why)) {
        *error = QStringLiteral("cannot write in %1: %2").arg(folder, why);
        return false;
    }
    const qint64 size = in.size();
    ZipRestarts::Pieces& p = out->pieces;
    p.size = size;
    p.piece = ZipRestarts::PieceFor(size);
    const qint64 count = ZipRestarts::PiecesOf(size, p.piece);
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    struct Packed {
        std::optional<QByteArray> bytes;
        uLong crc = 0;
        qint64 size = 0;
    };
    std::deque<std::future<Packed>> underWay;
    uLong crc = crc32(0, nullptr, 0);
    // Writes the oldest piece under way.
    auto settle = [&] {
        const Packed piece = underWay.front().get();
        underWay.pop_front();
        if (!piece.bytes) {
            *error = QStringLiteral("cannot deflate %1").arg(path);
            return false;
        }
        if (!out->packed.Append(piece.bytes->constData(), piece.bytes->size())) {
            *error = QStringLiteral("cannot write in %1").arg(folder);
            return false;
        }
        p.packs.push_back(quint32(piece.bytes->size()));
        p.packed += piece.bytes->size();
        crc = crc32_combine(crc, piece.crc, z_off_t(piece.size));
        return true;
    };
    bool ok = true;
    for (qint64 k = 0; ok && k < count; ++k) {
        QByteArray bytes = in.read(p.Inflated(size_t(k)));
        if (bytes.size() != p.Inflated(size_t(k))) {
            *error = QStringLiteral("cannot read %1: the file changed while it was read").arg(path);
            ok = false;
            break;
        }
        const bool last = k == count - 1;
        underWay.push_back(std::async(std::launch::async, [bytes = std::move(bytes), last] {
            Packed piece;
            piece.size = bytes.size();
            piece.crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
            piece.bytes = DeflatePiece(bytes, last);
            return piece;
        }));
        if (done) done(in.pos());
        if (qsizetype(underWay.size()) > threads) ok = settle();
    }
    while (!underWay.empty()) {
        if (ok)
            ok = settle();
        else
            underWay.pop_front(); // waits for it
    }
    p.crc = quint32(crc);
    out->mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();
    return ok;
}

// The archive's source for a packed file: its bytes as stored, with the sizes, CRC-32 and method they stand
// for, so that libzip writes them as they are.
zip_int64_t PackedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* f = static_cast<PackedFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        f->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 left = f->pieces.packed - f->at;
        const size_t n = size_t(std::min<qint64>(left, qint64(std::min<zip_uint64_t>(length, 1 << 30))));
        const ssize_t got = n == 0 ? 0 : ::pread(f->packed.Handle(), data, n, off_t(f->at));
        if (got < 0 || (n > 0 && got == 0)) {
            zip_error_set(&f->error, ZIP_ER_READ, errno);
            return -1;
        }
        f->at += got;
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &f->error);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(f->pieces.size);
        st->comp_size = zip_uint64_t(f->pieces.packed);
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = f->pieces.crc;
        st->mtime = f->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // the writer owns it
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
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
    }
    if (progress) {
        ZipWriteEvent e;
        e.kind = ZipWriteEvent::TotalSize;
        e.totalBytes = state.total;
        progress(e);
    }
    // The files packed in pieces, kept until the archive is written.
    std::vector<std::unique_ptr<PackedFile>> packed;
    qint64 packedBytes = 0;
    for (const ZipAddEntry& e : entries) {
        const zip_int32_t method = IsStoredWithoutCompression(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        zip_source_t* src = nullptr;
        const bool inPieces = method == ZIP_CM_DEFLATE && QFileInfo(e.file).size() >= kPiecesFrom;
        if (inPieces) {
            auto file = std::make_unique<PackedFile>();
            QString why;
            const qint64 before = packedBytes;
            if (!PackInPieces(
                    e.file, target.absolutePath(), file.get(),
                    [&](qint64 read) {
                        packedBytes = before + read;
                        PackingProgress(&state, double(packedBytes) / double(state.total));
                    },
                    &why)) {
                zip_discard(zip);
                return fail(why);
            }
            zip_error_t ze;
            zip_error_init(&ze);
            src = zip_source_function_create(PackedSource, file.get(), &ze);
            zip_error_fini(&ze);
            packed.push_back(std::move(file));
            if (!src) {
                zip_discard(zip);
                return fail(QStringLiteral("cannot read %1").arg(e.file));
            }
        } else {
            zip_error_t ze;
            zip_error_init(&ze);
            src = zip_source_file_create(QFile::encodeName(e.file).constData(), 0, -1, &ze);
            if (!src) {
                const QString why = QString::fromLocal8Bit(zip_error_strerror(&ze));
                zip_error_fini(&ze);
                zip_discard(zip);
                return fail(QStringLiteral("cannot read %1: %2").arg(e.file, why));
            }
            zip_error_fini(&ze);
        }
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
        // libzip deflates at its strongest level unless told; the usual level packs a catalogue a few per
        // cent larger in much less time. A file packed in pieces goes in as it was packed, with where its
        // pieces begin.
        const zip_uint32_t level = method == ZIP_CM_DEFLATE ? kDeflateLevel : 0;
        bool set = zip_set_file_compression(zip, zip_uint64_t(index), method, level) == 0;
        if (set && inPieces) {
            const QByteArray field = ZipRestarts::Encode(packed.back()->pieces);
            set =
                zip_file_extra_field_set(zip, zip_uint64_t(index), ZipRestarts::kFieldId, ZIP_EXTRA_FIELD_NEW,
                                         reinterpret_cast<const zip_uint8_t*>(field.constData()),
                                         zip_uint16_t(field.size()), ZIP_FL_CENTRAL) == 0;
        }
        if (!set) {
            const QString why = LibzipError(zip);
            zip_discard(zip);
            return fail(QStringLiteral("cannot add %1: %2").arg(e.name, why));
        }
    }
    if (progress) zip_register_progress_callback_with_state(zip, 0.01, OnProgress, nullptr, &state);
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
