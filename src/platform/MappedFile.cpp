#include "platform/MappedFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>

MappedFile::~MappedFile() {
    if (keeper_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        keeper_.join();
    }
    if (data_) ::munmap(data_, size_t(size_));
}

bool MappedFile::Open(int handle, QString* error) {
    const auto fail = [error](int why) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(why));
        return false;
    };
    struct stat st;
    if (::fstat(handle, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);
    if (st.st_size <= 0) return true;
    void* mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, handle, 0);
    if (mapped == MAP_FAILED) return fail(errno);
    data_ = static_cast<char*>(mapped);
    size_ = qsizetype(st.st_size);
    keeper_ = std::thread([this] { LetGo(); });
    return true;
}

QByteArray MappedFile::Bytes(qsizetype from) const {
    if (!data_ || from >= size_) return QByteArray();
    return QByteArray::fromRawData(data_ + from, size_ - from);
}

void MappedFile::LetGo() {
    // The mapping starts on a page; the kernel takes back what this process reads of it and reads it anew
    // from its cache on the next touch, so letting go of all of it at any time is safe.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; }))
        ::madvise(data_, size_t(size_), MADV_DONTNEED);
}
