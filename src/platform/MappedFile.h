#pragma once
// A file read where it lies, through a mapping of it into memory, for a file far larger than what should
// stand in memory at once (a restore's dump of hundreds of megabytes of pictures). The pages read are let go
// again every few hundredths of a second, so that the process holds about what it reads now, whatever the
// file's size; a page read again comes back from the system's file cache. The file must not change while it
// is mapped: only a file of the program's own, in a folder of its own, is read so.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False with *error (a Czech sentence naming the file) when it cannot be read.
    [[nodiscard]] bool Open(const QString& path, QString* error);
    // Its bytes from `from` on, without a copy: valid while the object lives. An empty file gives none.
    QByteArray Bytes(qsizetype from = 0) const;
    qsizetype Size() const { return size_; }

private:
    void LetGo();
    QFile file_;
    uchar* data_ = nullptr;
    qsizetype size_ = 0;
    std::thread keeper_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};
