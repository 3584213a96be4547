#include "platform/zip/ZipExtract.h"

#include "platform/UnnamedFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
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
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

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

// Whether a file can be made in the folder: tried, since the permission bits do not tell (the owner of
// everything writes past them, a read-only file system refuses all).
bool CanWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.tavrino-probe-XXXXXX"));
    return probe.open();
}

// What can be seen beforehand of a move: a file whose place is a folder, or whose folder is a file, and a
// folder it writes into (or the nearest one that exists, for a folder it makes) that takes no file.
bool Fits(const QStringList& files, const QString& to, QString* error) {
    QStringList folders; // where the move makes a file or a folder: each tried once
    for (const QString& rel : files) {
        const QString target = to + QLatin1Char('/') + rel;
        if (QFileInfo(target).isDir()) {
            SetError(error, QStringLiteral("%1 is a folder").arg(target));
            return false;
        }
        for (QString up = QFileInfo(target).absolutePath(); up.size() > to.size();
             up = QFileInfo(up).absolutePath())
            if (QFileInfo(up).exists() && !QFileInfo(up).isDir()) {
                SetError(error, QStringLiteral("%1 is not a folder").arg(up));
                return false;
            }
        QString up = QFileInfo(target).absolutePath();
        while (!QFileInfo::exists(up) && QFileInfo(up).absolutePath() != up)
            up = QFileInfo(up).absolutePath();
        if (!folders.contains(up)) folders << up;
    }
    for (const QString& folder : folders)
        if (!CanWriteIn(folder)) {
            SetError(error, QStringLiteral("cannot write in %1").arg(folder));
            return false;
        }
    return true;
}

// Moves every file of `from` into `to`, making folders as needed and replacing files of the same name.
// A replaced file is first set aside in `backup`; when any step fails, every move made so far is undone,
// so the target holds either all the new files or none of them. ownerOnly: the folders it makes are the
// owner's alone.
bool MoveTree(const QString& from, const QString& to, const QString& backup, bool ownerOnly, QString* error) {
    const QStringList files = FilesBelow(from);
    // What can be seen beforehand is refused before anything is touched.
    if (!Fits(files, to, error)) return false;

    struct Done {
        QString target;
        QString saved; // where the old file waits; empty when there was none
    };
    std::vector<Done> done;
    QStringList madeFolders;
    auto undo = [&] {
        for (auto d = done.rbegin(); d != done.rend(); ++d) {
            QFile::remove(d->target);
            if (!d->saved.isEmpty()) QFile::rename(d->saved, d->target);
        }
        for (auto f = madeFolders.crbegin(); f != madeFolders.crend(); ++f)
            QDir().rmdir(*f); // only what this run made, and only while empty
        return false;
    };
    for (const QString& rel : files) {
        const QString path = from + QLatin1Char('/') + rel;
        const QString target = to + QLatin1Char('/') + rel;
        QStringList missing;
        for (QString up = QFileInfo(target).absolutePath(); !QFileInfo::exists(up);
             up = QFileInfo(up).absolutePath())
            missing.prepend(up);
        for (const QString& folder : missing) {
            if (!(ownerOnly ? QDir().mkdir(folder, kOwnerOnlyFolder) : QDir().mkdir(folder))) {
                SetError(error, QStringLiteral("cannot create the folder of %1").arg(target));
                return undo();
            }
            madeFolders << folder;
        }
        Done d{target, QString()};
        if (QFileInfo::exists(target)) {
            d.saved = backup + QLatin1Char('/') + QString::number(done.size());
            if (!QFile::rename(target, d.saved)) {
                SetError(error, QStringLiteral("cannot replace %1").arg(target));
                return undo();
            }
        }
        if (!QFile::rename(path, target)) {
            if (!d.saved.isEmpty()) QFile::rename(d.saved, target);
            SetError(error, QStringLiteral("cannot move %1").arg(target));
            return undo();
        }
        done.push_back(d);
    }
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
};

using Progress = std::function<void(const ZipExtractEvent&)>;

// Inflates a deflated entry read as its stored bytes (zip_fopen_index with ZIP_FL_COMPRESSED), handing each
// piece to write(), which may end it. The entry must come out whole: its deflate stream ends, and its length
// and CRC-32 are those the archive gives. A catalogue's dump is one stream of hundreds of megabytes, which
// this inflater takes in a fraction of the time libzip's takes, the restore waiting on it.
bool Inflate(zip_file_t* in, const Entry& e, const std::function<bool(const char*, qint64, QString*)>& write,
             QString* failed) {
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
        entries.push_back({zip_uint64_t(i), QByteArray(st.name), name, folder, size,
                           (st.valid & ZIP_STAT_CRC) ? st.crc : 0, deflated});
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
    QTemporaryDir backup(parent + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid() || !backup.isValid()) {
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
    return MoveTree(staging.path(), QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath()),
                    backup.path(), ownerOnly, error);
}

bool MoveZipFiles(const QString& from, const QString& to, bool ownerOnly, QString* error) {
    SetError(error, QString());
    const QString target = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (!QDir().mkpath(target)) {
        SetError(error, QStringLiteral("cannot create %1").arg(target));
        return false;
    }
    const QString parent = QFileInfo(target).absolutePath();
    QTemporaryDir backup(parent + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!backup.isValid()) {
        SetError(error, QStringLiteral("cannot create a temporary folder in %1").arg(parent));
        return false;
    }
    return MoveTree(QDir::cleanPath(from), target, backup.path(), ownerOnly, error);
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
