#pragma once
// A file read where it lies, through a mapping of it into memory, for a file far larger than what should
// stand in memory at once (a restore's dump of hundreds of megabytes of pictures). The pages read are let go
// again as soon as the process holds a few megabytes more of its files' pages, so that it holds about what it
// reads now, whatever the file's size and however it picks its bytes; a page read again comes back from the
// system's file cache. The file must not change or shrink while it is mapped: only a file no other program
// can reach (UnnamedFile) is read so.
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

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

private:
    void LetGo();
    char* data_ = nullptr;
    qsizetype size_ = 0;
    std::thread keeper_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};
