#include "platform/MappedFile.h"

#include <QDir>
#include <chrono>
#include <sys/mman.h>

MappedFile::~MappedFile() {
    if (keeper_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        keeper_.join();
    }
    if (data_) file_.unmap(data_);
}

bool MappedFile::Open(const QString& path, QString* error) {
    const QString failed =
        QStringLiteral("Soubor %1 se nepodařilo přečíst.").arg(QDir::toNativeSeparators(path));
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        if (error) *error = failed;
        return false;
    }
    size_ = file_.size();
    if (size_ == 0) return true;
    data_ = file_.map(0, size_);
    if (!data_) {
        size_ = 0;
        if (error) *error = failed;
        return false;
    }
    keeper_ = std::thread([this] { LetGo(); });
    return true;
}

QByteArray MappedFile::Bytes(qsizetype from) const {
    if (!data_ || from >= size_) return QByteArray();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data_) + from, size_ - from);
}

void MappedFile::LetGo() {
    // The mapping starts on a page; the kernel takes back what this process reads of it and reads it anew
    // from its cache on the next touch, so letting go of all of it at any time is safe.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; }))
        ::madvise(data_, size_t(size_), MADV_DONTNEED);
}
