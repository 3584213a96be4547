#pragma once
// A file read where it lies, through a mapping of it into memory, for a file far larger than what should
// stand in memory at once (a restore's dump of hundreds of megabytes of pictures). What the process reads of
// it stays in its memory until it is let go: each reading that goes through the bytes lets go of the pages
// it has passed as it goes (Behind), so that the process holds about what its readings look at now, whatever
// the file's size; a page read again comes back from the system's file cache. The file must not change or
// shrink while it is mapped: only a file no other program can reach (UnnamedFile) is read so.
#include <QByteArray>
#include <QString>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file that the handle has open, at its size now. The handle stays the caller's: the
    // mapping holds the file by itself. False with *error (the system's words) when it cannot be mapped.
    [[nodiscard]] bool Open(int handle, QString* error);
    // Its bytes from `from` on, without a copy: valid while the object lives. An empty file gives none.
    QByteArray Bytes(qsizetype from = 0) const;
    qsizetype Size() const { return size_; }

    // Lets go of the whole pages between from and to that belong to a mapped file, wherever the bytes came
    // from: any other memory is left as it is. Their bytes stay readable, read again from the file's cache.
    static void LetGo(const char* from, const char* to);

    // A reading that goes through the bytes from `from` up to `to` in order: every few megabytes it passes,
    // the pages behind it are let go, where the bytes are a mapped file's, and the rest of them as it ends.
    // A view of them kept meanwhile stays valid: it only reads them again from the cache.
    class Behind {
    public:
        Behind(const char* from, const char* to) : from_(from), to_(to) {}
        ~Behind() { LetGo(from_, to_); }
        Behind(const Behind&) = delete;
        Behind& operator=(const Behind&) = delete;
        // Everything before `at` was read; a place behind the last one let go changes nothing.
        void Passed(const char* at) {
            if (at - from_ >= kPassedBytes) LetGoTo(at);
        }

    private:
        static constexpr qsizetype kPassedBytes = qsizetype(4) << 20;
        void LetGoTo(const char* at);
        const char* from_;
        const char* to_;
    };

private:
    char* data_ = nullptr;
    qsizetype size_ = 0;
};
