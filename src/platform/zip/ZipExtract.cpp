#include "platform/zip/ZipExtract.h"

#include "platform/FileCopy.h"
#include "platform/UnnamedFile.h"
#include "platform/zip/ZipRestarts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <future>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The system an entry was made on, as its "version made by" names it, and its attributes there.
struct Origin {
    zip_uint8_t opsys = ZIP_OPSYS_DEFAULT;
    zip_uint32_t attributes = 0;
};

Origin OriginOf(zip_t* zip, zip_uint64_t index) {
    Origin o;
    if (zip_file_get_external_attributes(zip, index, 0, &o.opsys, &o.attributes) != 0) return Origin();
    return o;
}

// MS-DOS and the Windows file systems, whose paths separate folders with "\". NTFS is 10 in the format's
// own list and 11 in the older numbering that many unzip tools and the archives they made still use (11 is
// a mainframe system in the format's list, whose archives hold no such names).
bool MadeOnWindows(const Origin& o) {
    return o.opsys == ZIP_OPSYS_DOS || o.opsys == ZIP_OPSYS_WINDOWS_NTFS || o.opsys == 11 ||
           o.opsys == ZIP_OPSYS_VFAT;
}

bool IsLink(const Origin& o) {
    return o.opsys == ZIP_OPSYS_UNIX && ((o.attributes >> 16) & S_IFMT) == S_IFLNK;
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

bool Fail(QString* error, const QString& text) {
    SetError(error, text);
    return false;
}

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const QString kStagingPrefix = QStringLiteral(".tavrino-unpack-");

// A staging folder older than this was left by a run that crashed or was killed; a running unpack touches
// its own folder far more recently.
constexpr qint64 kStaleStagingSeconds = 60 * 60;

void RemoveStaleStaging(const QString& parent) {
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-kStaleStagingSeconds);
    const QFileInfoList found = QDir(parent).entryInfoList({kStagingPrefix + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : found)
        if (info.lastModified() < limit) QDir(info.absoluteFilePath()).removeRecursively();
}

// The files below `from`, relative to it and sorted.
QStringList FilesBelow(const QString& from) {
    QStringList files;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext())
        files << source.relativeFilePath(it.next());
    files.sort();
    return files;
}

QString SystemWords(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file or folder held open, closed with the object.
class Handle {
public:
    Handle() = default;
    explicit Handle(int fd) : fd_(fd) {}
    ~Handle() {
        if (fd_ >= 0) ::close(fd_);
    }
    Handle(Handle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

// A name no entry of an archive is given, for something set aside or tried in a folder for a moment.
QByteArray PassingName(const char* kind) {
    return ".tavrino-" + QByteArray(kind) + "-" +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

// Whether a file can be made in the open folder: tried, since the permission bits do not tell (the owner of
// everything writes past them, a read-only file system refuses all).
bool CanWriteIn(int folder) {
    const int unnamed = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (unnamed >= 0) {
        ::close(unnamed);
        return true;
    }
    // A file system without files of no name (an older kernel reads the flags as a folder's): one named.
    if (errno != EOPNOTSUPP && errno != EISDIR) return false;
    for (;;) {
        const QByteArray name = PassingName("probe");
        const int named = ::openat(folder, name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (named < 0 && errno == EEXIST) continue;
        if (named < 0) return false;
        ::close(named);
        ::unlinkat(folder, name.constData(), 0);
        return true;
    }
}

// A folder opened to work in it, not to read it: a folder whose names the program may not list still takes
// files.
constexpr int kFolderHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folders below a folder, each opened once, through the folder above it and never through a link: what
// is done in them is done through these handles, so that no link another user of the computer made in them
// (in place of a folder or meanwhile) leads anything elsewhere. The folder itself is the one the caller
// chose, taken as its name leads.
class Folders {
public:
    explicit Folders(const QString& top) : top_(top) {}

    // Opens the folder itself; false with *why (the system's error number) when it cannot be.
    bool Open(int* why) {
        const int fd = ::open(QFile::encodeName(top_).constData(), kFolderHandle);
        if (fd < 0) {
            *why = errno;
            return false;
        }
        open_.emplace(QString(), Handle(fd));
        return true;
    }

    // The path of a folder below (relative, "" for the folder itself), as the user reads it.
    QString Shown(const QString& rel) const { return rel.isEmpty() ? top_ : top_ + QLatin1Char('/') + rel; }

    // The open folder below; -1 with *error when a part of it is a link or no folder, or cannot be opened.
    // make: a part that is missing is made (the owner's alone when ownerOnly), else it gives -1 with *error
    // left empty and *nearest (when given) the deepest part that exists.
    int Below(const QString& rel, bool make, bool ownerOnly, QString* nearest, QString* error) {
        if (const auto found = open_.find(rel); found != open_.end()) return found->second.Fd();
        const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
        const QString parentRel = slash < 0 ? QString() : rel.left(slash);
        const int parent = Below(parentRel, make, ownerOnly, nearest, error);
        if (parent < 0) return -1;
        const QByteArray name = QFile::encodeName(rel.mid(slash + 1));
        int fd = OpenIn(parent, name);
        if (fd < 0 && errno == ENOENT) {
            if (!make) {
                if (nearest) *nearest = parentRel;
                return -1;
            }
            if (::mkdirat(parent, name.constData(), ownerOnly ? S_IRWXU : S_IRWXU | S_IRWXG | S_IRWXO) == 0) {
                made_ << rel;
            } else if (errno != EEXIST) {
                *error =
                    QStringLiteral("cannot create the folder %1: %2").arg(Shown(rel), SystemWords(errno));
                return -1;
            }
            fd = OpenIn(parent, name);
        }
        if (fd < 0) {
            *error = NotAFolder(parent, name, rel, errno);
            return -1;
        }
        open_.emplace(rel, Handle(fd));
        return fd;
    }

    // Removes the folders made here, the last made first, each only while it is empty.
    void RemoveMade() {
        for (auto rel = made_.crbegin(); rel != made_.crend(); ++rel) {
            const qsizetype slash = rel->lastIndexOf(QLatin1Char('/'));
            const auto parent = open_.find(slash < 0 ? QString() : rel->left(slash));
            if (parent != open_.end())
                ::unlinkat(parent->second.Fd(), QFile::encodeName(rel->mid(slash + 1)).constData(),
                           AT_REMOVEDIR);
        }
        made_.clear();
    }

private:
    static int OpenIn(int parent, const QByteArray& name) {
        return ::openat(parent, name.constData(), kFolderHandle | O_NOFOLLOW);
    }

    // What stands where a folder was to be gone into, in words.
    QString NotAFolder(int parent, const QByteArray& name, const QString& rel, int why) const {
        struct stat st;
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                return QStringLiteral("%1 není adresář, ale odkaz: soubory se přes něj neukládají.")
                    .arg(Shown(rel));
            if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(Shown(rel));
        }
        return QStringLiteral("cannot open the folder %1: %2").arg(Shown(rel), SystemWords(why));
    }

    QString top_;
    std::map<QString, Handle> open_; // by the path below the folder, "" the folder itself
    QStringList made_;
};

// The folder part of a path below a folder ("" when the file is in the folder itself), and its file's name.
QString FolderPart(const QString& rel) {
    const qsizetype slash = rel.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : rel.left(slash);
}

QByteArray NamePart(const QString& rel) {
    return QFile::encodeName(rel.mid(rel.lastIndexOf(QLatin1Char('/')) + 1));
}

// What can be seen beforehand of a move: a file whose place is a folder, a folder on the way that is a link
// or a file, and a folder it writes into (or the nearest one that exists, for a folder it makes) that takes
// no file. A target folder that does not exist yet is made: the nearest folder above it that exists must
// take one.
bool Fits(const QStringList& files, const QString& to, QString* error) {
    Folders target(to);
    int why = 0;
    if (!target.Open(&why)) {
        if (why != ENOENT)
            return Fail(error, QStringLiteral("cannot open the folder %1: %2").arg(to, SystemWords(why)));
        QString up = to;
        while (!QFileInfo::exists(up) && QFileInfo(up).absolutePath() != up)
            up = QFileInfo(up).absolutePath();
        const Handle above(::open(QFile::encodeName(up).constData(), kFolderHandle));
        return (above.Fd() >= 0 && CanWriteIn(above.Fd())) ||
               Fail(error, QStringLiteral("cannot write in %1").arg(up));
    }
    std::set<QString> tried; // the folders tried for a file, each once
    for (const QString& rel : files) {
        QString nearest;
        QString failed;
        const int folder = target.Below(FolderPart(rel), false, false, &nearest, &failed);
        if (!failed.isEmpty()) return Fail(error, failed);
        if (folder >= 0) {
            struct stat st;
            if (::fstatat(folder, NamePart(rel).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(st.st_mode))
                return Fail(error, QStringLiteral("%1 is a folder").arg(target.Shown(rel)));
            nearest = FolderPart(rel);
        }
        if (!tried.insert(nearest).second) continue;
        const int in = target.Below(nearest, false, false, nullptr, &failed);
        if (in < 0 || !CanWriteIn(in))
            return Fail(error, QStringLiteral("cannot write in %1").arg(target.Shown(nearest)));
    }
    return true;
}

// Sets aside what stands under the name in the open folder (a link as it is, never followed), under a name of
// its own in the same folder, so that it can come back without a copy; false with errno when it cannot be.
bool SetAside(int folder, const QByteArray& name, QByteArray* aside) {
    for (;;) {
        *aside = PassingName("aside");
        if (::renameat2(folder, name.constData(), folder, aside->constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST) continue;
        // A file system that cannot be asked to keep a name: the name made up here is no other's.
        if (errno == EINVAL && ::renameat(folder, name.constData(), folder, aside->constData()) == 0)
            return true;
        aside->clear();
        return false;
    }
}

// Moves a file of one open folder into another under the same name. Across file systems, where no rename
// can, its bytes go into a new file made there (none may stand under the name, not even a link), with the
// file's own mode; the file itself stays behind.
bool MoveFile(int from, int to, const QByteArray& name, int* why) {
    if (::renameat(from, name.constData(), to, name.constData()) == 0) return true;
    if (errno != EXDEV) {
        *why = errno;
        return false;
    }
    const Handle source(::openat(from, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (source.Fd() < 0 || ::fstat(source.Fd(), &st) != 0) {
        *why = errno;
        return false;
    }
    return CopyFileInto(source.Fd(), to, name, unsigned(st.st_mode & 07777), why);
}

// Moves every file of `from` into `to`, making folders as needed and replacing files of the same name, all
// through folders opened once and never through a link (a folder on the way that is one is refused; a file
// that is one is replaced as it is). A replaced file is first set aside beside itself; when any step fails,
// every move made so far is undone, so the target holds either all the new files or none of them.
// ownerOnly: the folders it makes are the owner's alone. own: that file is placed from its file of no name,
// whatever stands under its name in `from`.
bool MoveTree(const QString& from, const QString& to, bool ownerOnly, const ZipPlaceFrom& own,
              QString* error) {
    QStringList files = FilesBelow(from);
    if (own.file && !files.contains(own.placed)) {
        files << own.placed;
        files.sort();
    }
    // What can be seen beforehand is refused before anything is touched.
    if (!Fits(files, to, error)) return false;

    Folders target(to);
    Folders source(from);
    int why = 0;
    if (!target.Open(&why) || !source.Open(&why))
        return Fail(error, QStringLiteral("cannot open the folders of the move: %1").arg(SystemWords(why)));
    struct Done {
        int folder; // held open by target
        QByteArray name;
        QByteArray aside; // where the old file waits in the same folder; empty when there was none
    };
    std::vector<Done> done;
    auto undo = [&] {
        for (auto d = done.rbegin(); d != done.rend(); ++d) {
            ::unlinkat(d->folder, d->name.constData(), 0);
            if (!d->aside.isEmpty())
                ::renameat(d->folder, d->aside.constData(), d->folder, d->name.constData());
        }
        target.RemoveMade(); // only what this run made, and only while empty
        return false;
    };
    for (const QString& rel : files) {
        const QString shown = target.Shown(rel);
        QString failed;
        const int in = target.Below(FolderPart(rel), true, ownerOnly, nullptr, &failed);
        if (in < 0) {
            SetError(error, failed);
            return undo();
        }
        Done d{in, NamePart(rel), QByteArray()};
        struct stat st;
        if (::fstatat(in, d.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                SetError(error, QStringLiteral("%1 is a folder").arg(shown));
                return undo();
            }
            if (!SetAside(in, d.name, &d.aside)) {
                const QString words = SystemWords(errno);
                SetError(error, (S_ISLNK(st.st_mode) ? QStringLiteral("cannot set the link %1 aside: %2")
                                                     : QStringLiteral("cannot replace %1: %2"))
                                    .arg(shown, words));
                return undo();
            }
        } else if (errno != ENOENT) {
            SetError(error, QStringLiteral("cannot replace %1: %2").arg(shown, SystemWords(errno)));
            return undo();
        }
        bool moved = false;
        if (own.file && rel == own.placed) {
            moved = own.file->PlaceIn(in, d.name, &failed);
        } else {
            const int out = source.Below(FolderPart(rel), false, false, nullptr, &failed);
            moved = out >= 0 && MoveFile(out, in, d.name, &why);
            if (!moved && failed.isEmpty()) failed = SystemWords(out >= 0 ? why : ENOENT);
        }
        if (!moved) {
            if (!d.aside.isEmpty()) ::renameat(in, d.aside.constData(), in, d.name.constData());
            SetError(error, QStringLiteral("cannot move %1: %2").arg(shown, failed));
            return undo();
        }
        done.push_back(d);
    }
    for (const Done& d : done)
        if (!d.aside.isEmpty()) ::unlinkat(d.folder, d.aside.constData(), 0);
    return true;
}

struct Entry {
    zip_uint64_t index;
    QByteArray stored; // the name as the archive holds it
    QString name;      // where it lands (ZipPlacedName)
    bool folder;
    qint64 size;
    zip_uint32_t crc;
    bool deflated; // stored with deflate and not encrypted: inflated by Inflate
    // Where a deflated entry's pieces begin, when the archive gives them for just this entry.
    std::optional<ZipRestarts::Pieces> pieces;
};

using Progress = std::function<void(const ZipExtractEvent&)>;

// Inflates a deflated entry read as its stored bytes (zip_fopen_index with ZIP_FL_COMPRESSED), handing each
// piece to write(), which may end it. The entry must come out whole: its deflate stream ends, and its length
// and CRC-32 are those the archive gives. A catalogue's dump is one stream of hundreds of megabytes, which
// this inflater takes in a fraction of the time libzip's takes, the restore waiting on it.
using Write = std::function<bool(const char*, qint64, QString*)>;

// Reads exactly size stored bytes of an entry; false when it has fewer.
bool ReadStored(zip_file_t* in, uint8_t* into, qint64 size) {
    for (qint64 got = 0; got < size;) {
        const zip_int64_t n = zip_fread(in, into + got, zip_uint64_t(size - got));
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// The same for an entry whose pieces stand alone (ZipRestarts): they are inflated side by side, each on a
// thread of its own, and written in order. Each piece must come out whole, to just its length, the last
// ending the stream; the whole's CRC-32 is that the archive gives.
bool InflatePieces(zip_file_t* in, const Entry& e, const ZipRestarts::Pieces& pieces, const Write& write,
                   QString* failed) {
    const QString damaged = QStringLiteral("damaged entry %1").arg(e.name);
    const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
    // Each piece under way has a place of its own, taken again by the piece as many after it as there are
    // places, once this one was written: the memory stays that of a few pieces, touched once.
    struct Place {
        std::vector<uint8_t> packed;
        std::vector<uint8_t> bytes;
        qint64 size = 0;
        bool whole = false;
    };
    std::vector<Place> places(size_t(threads) + 1);
    std::deque<std::pair<Place*, std::future<void>>> underWay;
    uint32_t crc = 0;
    // Writes the oldest piece under way.
    auto settle = [&] {
        underWay.front().second.get();
        const Place& piece = *underWay.front().first;
        underWay.pop_front();
        if (!piece.whole) return Fail(failed, damaged);
        // Written as the inflating in turn writes, a slice at a time: each slice is still in the processor's
        // cache when the system copies it into the file.
        constexpr qint64 kSlice = 256 * 1024;
        for (qint64 at = 0; at < piece.size; at += kSlice) {
            const qint64 n = std::min(kSlice, piece.size - at);
            crc = crc32_gzip_refl(crc, piece.bytes.data() + at, uint64_t(n));
            if (!write(reinterpret_cast<const char*>(piece.bytes.data() + at), n, failed)) return false;
        }
        return true;
    };
    bool ok = true;
    for (size_t k = 0; ok && k < pieces.packs.size(); ++k) {
        Place& place = places[k % places.size()];
        place.packed.resize(pieces.packs[k]);
        if (!ReadStored(in, place.packed.data(), qint64(place.packed.size()))) {
            ok = Fail(failed, damaged);
            break;
        }
        place.size = pieces.Inflated(k);
        const bool last = k + 1 == pieces.packs.size();
        underWay.emplace_back(&place, std::async(std::launch::async, [&place, last] {
            // A byte more than the piece holds tells one that runs past its length.
            place.bytes.resize(size_t(place.size) + 1);
            auto state = std::make_unique<inflate_state>();
            isal_inflate_init(state.get());
            state->next_in = place.packed.data();
            state->avail_in = uint32_t(place.packed.size());
            state->next_out = place.bytes.data();
            state->avail_out = uint32_t(place.bytes.size());
            while (state->avail_in > 0 && state->avail_out > 0 && state->block_state != ISAL_BLOCK_FINISH) {
                const uint32_t before = state->avail_in + state->avail_out;
                if (isal_inflate(state.get()) < 0 || state->avail_in + state->avail_out == before) break;
            }
            const qint64 produced = qint64(place.bytes.size()) - state->avail_out;
            place.whole = produced == place.size && state->avail_in == 0 &&
                          (state->block_state == ISAL_BLOCK_FINISH) == last;
        }));
        if (qsizetype(underWay.size()) > threads) ok = settle();
    }
    // The pieces still under way end before their places go.
    while (!underWay.empty()) {
        if (ok)
            ok = settle();
        else
            underWay.pop_front();
    }
    if (!ok) return false;
    if (crc != e.crc) return Fail(failed, damaged);
    return true;
}

bool Inflate(zip_file_t* in, const Entry& e, const Write& write, QString* failed) {
    if (e.pieces) return InflatePieces(in, e, *e.pieces, write, failed);
    const QString damaged = QStringLiteral("damaged entry %1").arg(e.name);
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_GZIP_NO_HDR; // a raw stream, its CRC-32 kept in state->crc
    std::vector<uint8_t> input(256 * 1024);
    std::vector<uint8_t> output(256 * 1024);
    bool inputEnded = false;
    qint64 total = 0;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        if (state->avail_in == 0 && !inputEnded) {
            const zip_int64_t n = zip_fread(in, input.data(), input.size());
            if (n < 0) return Fail(failed, damaged);
            inputEnded = n == 0;
            state->next_in = input.data();
            state->avail_in = uint32_t(n);
        }
        const uint32_t before = state->avail_in;
        state->next_out = output.data();
        state->avail_out = uint32_t(output.size());
        if (isal_inflate(state.get()) < 0) return Fail(failed, damaged);
        const qint64 produced = qint64(output.size()) - state->avail_out;
        // A stream cut short: its input is all taken and nothing more comes out.
        if (produced == 0 && state->avail_in == before && (inputEnded || before != 0) &&
            state->block_state != ISAL_BLOCK_FINISH)
            return Fail(failed, damaged);
        total += produced;
        if (produced > 0 && !write(reinterpret_cast<const char*>(output.data()), produced, failed))
            return false;
    }
    if (total != e.size || state->crc != e.crc) return Fail(failed, damaged);
    return true;
}

// Unpacks one entry below `staging`: a folder is made, a file written (into `own` when given). The entry may
// come to at most `room` bytes; chunk() hears of every piece written, and returning false from it stops the
// entry. An empty text when it came out whole (or was stopped), else what went wrong.
QString UnpackEntry(zip_t* zip, const Entry& e, const QString& staging, bool ownerOnly, UnnamedFile* own,
                    const std::function<void(qint64)>& growing, qint64 room,
                    const std::function<bool(qint64)>& chunk) {
    const QString path = staging + QLatin1Char('/') + e.name;
    if (e.folder) return QDir().mkpath(path) ? QString() : QStringLiteral("cannot create %1").arg(e.name);
    if (!own && !QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create the folder of %1").arg(e.name);
    std::unique_ptr<zip_file_t, ZipFileCloser> in(
        zip_fopen_index(zip, e.index, e.deflated ? ZIP_FL_COMPRESSED : 0));
    QFile out(path);
    // A file made for its owner alone is so from its first byte.
    const bool opened = own         ? own->Clear() && (!growing || own->Lengthen(e.size))
                        : ownerOnly ? out.open(QIODevice::WriteOnly, kOwnerOnlyFile)
                                    : out.open(QIODevice::WriteOnly);
    if (!in || !opened) return QStringLiteral("cannot unpack %1").arg(e.name);
    const QString damaged = QStringLiteral("damaged entry %1").arg(e.name);
    qint64 done = 0;
    bool stopped = false;
    // Each piece as it comes out: false ends the entry (stopped tells whether chunk() stopped it).
    auto write = [&](const char* data, qint64 n, QString* failed) {
        // The stored sizes were checked; the data itself must not run past them either.
        if (done + n > room) {
            *failed = QStringLiteral("entry %1 is longer than stored").arg(e.name);
            return false;
        }
        if (own ? !own->Append(data, n) : out.write(data, n) != n) {
            *failed = QStringLiteral("cannot write %1").arg(e.name);
            return false;
        }
        done += n;
        if (growing) growing(done);
        stopped = !chunk(n);
        return !stopped;
    };
    if (growing) growing(0);
    QString failed;
    if (e.deflated) {
        if (!Inflate(in.get(), e, write, &failed)) return stopped ? QString() : failed;
    } else {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) return damaged;
            if (n == 0) break;
            if (!write(buffer.data(), n, &failed)) return stopped ? QString() : failed;
        }
    }
    if (!own && !out.flush()) return QStringLiteral("cannot write %1").arg(e.name);
    return QString();
}

UnnamedFile* OwnFile(const ZipEntryInto& into, const Entry& e) {
    return into.file && !e.folder && e.name == into.placed ? into.file : nullptr;
}

std::function<void(qint64)> GrowingOf(const ZipEntryInto& into, const Entry& e) {
    return OwnFile(into, e) ? into.growing : std::function<void(qint64)>();
}

// Every entry in the archive's order on this thread, reporting as it goes; stops at the first that fails.
bool UnpackInTurn(zip_t* zip, const std::vector<Entry>& entries, const QString& staging, bool ownerOnly,
                  const ZipEntryInto& into, qint64 totalBytes, int fileCount, const Progress& progress,
                  qint64* bytesDone, QString* error) {
    int fileNumber = 0;
    for (const Entry& e : entries) {
        if (!e.folder) {
            ++fileNumber;
            if (progress)
                progress({ZipExtractEvent::NewFile, fileNumber, fileCount, e.name, *bytesDone, totalBytes});
        }
        const QString failed = UnpackEntry(zip, e, staging, ownerOnly, OwnFile(into, e), GrowingOf(into, e),
                                           totalBytes - *bytesDone, [&](qint64 n) {
                                               *bytesDone += n;
                                               if (progress)
                                                   progress({ZipExtractEvent::Progress, fileNumber, fileCount,
                                                             e.name, *bytesDone, totalBytes});
                                               return true;
                                           });
        if (!failed.isEmpty()) {
            SetError(error, failed);
            return false;
        }
    }
    return true;
}

// Below this many bytes outside the largest file, more threads gain less than they cost to start.
constexpr qint64 kBytesForThreads = qint64(4) * 1024 * 1024;

// How many threads unpack the entries: one for a small archive, and one where two entries would land on
// the same file or one on another's folder, since then the archive's order decides what stays.
int UnpackThreads(const std::vector<Entry>& entries, int fileCount, qint64 totalBytes) {
    qint64 largest = 0;
    for (const Entry& e : entries)
        if (!e.folder) largest = std::max(largest, e.size);
    const int threads = std::min({4, QThread::idealThreadCount(), fileCount});
    if (threads < 2 || totalBytes - largest < kBytesForThreads) return 1;
    QSet<QString> files;
    QSet<QString> folders;
    for (const Entry& e : entries) {
        const QString clean = QDir::cleanPath(e.name);
        if (e.folder) {
            folders.insert(clean);
        } else {
            // A name that QFile would read otherwise ("a//b", "a/./b") is left to the archive's order.
            if (clean != e.name || clean == QStringLiteral(".") || files.contains(clean)) return 1;
            files.insert(clean);
        }
        for (qsizetype slash = clean.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = clean.lastIndexOf(QLatin1Char('/'), slash - 1))
            folders.insert(clean.left(slash));
    }
    for (const QString& folder : std::as_const(folders))
        if (files.contains(folder)) return 1;
    return threads;
}

// The entries on several threads at once, each reading the archive through its own handle; the largest
// files go first, so that none of them is left to run alone at the end. What the unpacking reports is
// reported on this thread, file by file in the archive's order. When entries fail, the error is that of
// the first of them in the archive's order, as unpacking them in turn would give: the entries after it
// are stopped, the ones before it still run.
bool UnpackAtOnce(const QString& archive, const std::vector<Entry>& entries, int threads,
                  const QString& staging, bool ownerOnly, const ZipEntryInto& into, qint64 totalBytes,
                  int fileCount, const Progress& progress, qint64* bytesDone, QString* error) {
    const qsizetype count = qsizetype(entries.size());
    // Where each entry may come to: what the stored sizes of the files before it leave.
    std::vector<qint64> room(static_cast<size_t>(count), 0);
    qint64 before = 0;
    for (qsizetype i = 0; i < count; ++i) {
        room[size_t(i)] = totalBytes - before;
        if (!entries[size_t(i)].folder) before += entries[size_t(i)].size;
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = i;
    const qint64 big = totalBytes / (qint64(threads) * 4);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const qint64 sa = entries[size_t(a)].folder ? 0 : entries[size_t(a)].size;
        const qint64 sb = entries[size_t(b)].folder ? 0 : entries[size_t(b)].size;
        return (sa >= big && sb < big) || (sa >= big && sb >= big && sa > sb);
    });

    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> finished(static_cast<size_t>(count), 0); // under lock
    qsizetype finishedCount = 0;                               // under lock
    // Each written by the worker that ran the entry, read once they all ended.
    std::vector<QString> failures(static_cast<size_t>(count));
    std::atomic<qsizetype> next{0};            // into order
    std::atomic<qsizetype> firstFailed{count}; // the entries after it are not worth unpacking
    std::atomic<bool> abandoned{false};        // none is
    std::atomic<qint64> written{0};

    auto wanted = [&](qsizetype i) { return i < firstFailed.load() && !abandoned.load(); };
    auto fail = [&](qsizetype i, const QString& text) {
        failures[size_t(i)] = text;
        qsizetype seen = firstFailed.load();
        while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
        }
    };
    auto work = [&] {
        // Opened again by its name: each entry is taken only as the first reading judged it.
        int openError = 0;
        std::unique_ptr<zip_t, ZipCloser> own(
            zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &openError));
        for (qsizetype taken = next++; taken < count; taken = next++) {
            const qsizetype i = order[size_t(taken)];
            const Entry& e = entries[size_t(i)];
            if (wanted(i)) {
                zip_stat_t st;
                zip_stat_init(&st);
                if (!own || zip_stat_index(own.get(), e.index, ZIP_FL_ENC_GUESS, &st) != 0 ||
                    !(st.valid & ZIP_STAT_NAME) || std::strcmp(st.name, e.stored.constData()) != 0 ||
                    qint64((st.valid & ZIP_STAT_SIZE) ? st.size : 0) != e.size ||
                    ((st.valid & ZIP_STAT_CRC) ? st.crc : 0) != e.crc) {
                    fail(i, QStringLiteral("cannot unpack %1").arg(e.name));
                } else {
                    const QString failed = UnpackEntry(own.get(), e, staging, ownerOnly, OwnFile(into, e),
                                                       GrowingOf(into, e), room[size_t(i)], [&](qint64 n) {
                                                           written += n;
                                                           return wanted(i);
                                                       });
                    if (!failed.isEmpty()) fail(i, failed);
                }
            }
            {
                const std::lock_guard<std::mutex> hold(lock);
                finished[size_t(i)] = 1;
                ++finishedCount;
            }
            changed.notify_one();
        }
    };
    {
        std::vector<std::jthread> workers;
        // However this scope is left, the workers stop before what they write into goes.
        struct Abandon {
            std::atomic<bool>& abandoned;
            ~Abandon() { abandoned = true; }
        };
        const Abandon abandon{abandoned};
        for (int t = 0; t < threads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // the system gives no more threads: those started do the work
            }
        }
        if (workers.empty()) work();

        // Each file is reported once those before it came out (up to the first that failed), and the bytes
        // as they grow.
        qsizetype reported = 0; // the entries before it were reported
        int fileNumber = 0;
        QString current;
        qint64 bytesReported = 0;
        qsizetype seenFinished = 0;
        for (bool allDone = false; !allDone;) {
            qsizetype upTo = 0; // the first entry not finished
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait_for(hold, std::chrono::milliseconds(50),
                                 [&] { return finishedCount != seenFinished; });
                seenFinished = finishedCount;
                while (upTo < count && finished[size_t(upTo)])
                    ++upTo;
                allDone = finishedCount == count;
            }
            if (!progress) continue;
            const qint64 now = written.load();
            for (const qsizetype last = std::min({upTo, firstFailed.load(), count - 1}); reported <= last;
                 ++reported) {
                const Entry& e = entries[size_t(reported)];
                if (e.folder) continue;
                current = e.name;
                progress(
                    {ZipExtractEvent::NewFile, ++fileNumber, fileCount, current, bytesReported, totalBytes});
            }
            if (now != bytesReported && fileNumber > 0) {
                bytesReported = now;
                progress({ZipExtractEvent::Progress, fileNumber, fileCount, current, now, totalBytes});
            }
        }
    }
    *bytesDone = written.load();
    const qsizetype first = firstFailed.load();
    if (first < count) {
        SetError(error, failures[size_t(first)]);
        return false;
    }
    return true;
}

} // namespace

bool IsSafeZipEntryName(const QString& placed) {
    if (placed.isEmpty() || placed.startsWith(QLatin1Char('/'))) return false;
    // A drive letter ("C:...") is absolute on the system the archive came from.
    if (placed.size() >= 2 && placed.at(1) == QLatin1Char(':')) return false;
    if (placed.contains(QChar(0))) return false;
    const QStringList parts = placed.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QStringLiteral("..")) return false;
    return true;
}

QString ZipPlacedName(const QString& stored, bool madeOnWindows) {
    QString placed = stored;
    if (madeOnWindows || !stored.contains(QLatin1Char('/')))
        placed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading "./" is the target itself: the program writes it before a file name that holds "\"
    // (WriteZip).
    while (placed.startsWith(QLatin1String("./")) && placed.size() > 2)
        placed.remove(0, 2);
    return placed;
}

bool ExtractZip(const QString& archive, const QString& targetFolder,
                const std::function<void(const ZipExtractEvent&)>& progress, QString* error,
                const ZipLimits& limits, bool ownerOnly, const ZipEntryInto& into) {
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
        // The check and the unpacking both take the placed name, so they read every "\" alike.
        const Origin origin = OriginOf(zip.get(), zip_uint64_t(i));
        const QString stored = QString::fromUtf8(st.name);
        const QString name = ZipPlacedName(stored, MadeOnWindows(origin));
        if (!IsSafeZipEntryName(name) || IsLink(origin)) {
            SetError(error, QStringLiteral("refused entry %1").arg(stored));
            return false;
        }
        const bool folder = name.endsWith(QLatin1Char('/'));
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        const bool deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                              (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE;
        const zip_uint32_t crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        std::optional<ZipRestarts::Pieces> pieces;
        zip_uint16_t fieldSize = 0;
        if (const zip_uint8_t* field =
                deflated && (st.valid & ZIP_STAT_COMP_SIZE)
                    ? zip_file_extra_field_get_by_id(zip.get(), zip_uint64_t(i), ZipRestarts::kFieldId, 0,
                                                     &fieldSize, ZIP_FL_CENTRAL)
                    : nullptr)
            pieces = ZipRestarts::Decode(QByteArrayView(reinterpret_cast<const char*>(field), fieldSize),
                                         size, qint64(st.comp_size), crc);
        entries.push_back({zip_uint64_t(i), QByteArray(st.name), name, folder, size, crc, deflated, pieces});
        if (!folder) totalBytes += size;
        if (size < 0 || totalBytes > limits.maxBytes) {
            SetError(error, QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxBytes));
            return false;
        }
    }
    const qint64 archiveBytes = std::max<qint64>(1, QFileInfo(archive).size());
    if (totalBytes > limits.ratioFrom && totalBytes / archiveBytes > limits.maxRatio) {
        SetError(error,
                 QStringLiteral("the archive unpacks to %1 times its size").arg(totalBytes / archiveBytes));
        return false;
    }

    if (!QDir().mkpath(targetFolder)) {
        SetError(error, QStringLiteral("cannot create %1").arg(targetFolder));
        return false;
    }
    // Beside the target, so that the final move is a rename on the same file system.
    const QString parent = QFileInfo(QDir::cleanPath(targetFolder)).absolutePath();
    RemoveStaleStaging(parent);
    QTemporaryDir staging(parent + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid()) {
        SetError(error, QStringLiteral("cannot create a temporary folder in %1").arg(parent));
        return false;
    }

    int fileCount = 0;
    int intoFound = 0;
    for (const Entry& e : entries) {
        if (!e.folder) ++fileCount;
        if (into.file && !e.folder && e.name == into.placed) ++intoFound;
    }
    // Where several entries go into the file in turn, what a reader saw of one would not stay.
    ZipEntryInto used = into;
    if (intoFound != 1) used.growing = {};
    if (into.file && !intoFound) {
        SetError(error, QStringLiteral("no entry %1").arg(into.placed));
        return false;
    }
    qint64 bytesDone = 0;
    const int threads = UnpackThreads(entries, fileCount, totalBytes);
    const bool unpacked =
        threads > 1
            ? UnpackAtOnce(archive, entries, threads, staging.path(), ownerOnly, used,
                           std::min(totalBytes, limits.maxBytes), fileCount, progress, &bytesDone, error)
            : UnpackInTurn(zip.get(), entries, staging.path(), ownerOnly, used,
                           std::min(totalBytes, limits.maxBytes), fileCount, progress, &bytesDone, error);
    if (!unpacked) return false;
    if (progress)
        progress({ZipExtractEvent::EndOfBatch, fileCount, fileCount, QString(), bytesDone, totalBytes});
    return MoveTree(staging.path(), QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath()), ownerOnly,
                    {}, error);
}

bool MoveZipFiles(const QString& from, const QString& to, bool ownerOnly, QString* error,
                  const ZipPlaceFrom& own) {
    SetError(error, QString());
    const QString target = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (!QDir().mkpath(target)) {
        SetError(error, QStringLiteral("cannot create %1").arg(target));
        return false;
    }
    return MoveTree(QDir::cleanPath(from), target, ownerOnly, own, error);
}

bool ZipFilesFit(const QString& from, const QString& to, QString* error) {
    SetError(error, QString());
    return Fits(FilesBelow(QDir::cleanPath(from)), QDir::cleanPath(QFileInfo(to).absoluteFilePath()), error);
}

bool ZipEntryNames(const QString& archive, QList<ZipEntryName>* names, QString* error) {
    names->clear();
    int zerr = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &zerr));
    if (!zip) {
        SetError(error, QStringLiteral("%1 is no readable ZIP archive").arg(archive));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name) {
            SetError(error, QStringLiteral("%1 is damaged").arg(archive));
            return false;
        }
        const QString stored = QString::fromUtf8(name);
        *names << ZipEntryName{stored,
                               ZipPlacedName(stored, MadeOnWindows(OriginOf(zip.get(), zip_uint64_t(i))))};
    }
    return true;
}
