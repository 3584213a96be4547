#include "platform/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's pages the process may hold at once before they are let go. A touch of one byte maps the whole
// block of the file the system keeps together in its cache (up to megabytes): a reading that picks a few
// bytes from each row of the file maps all of it within a few hundredths of a second.
constexpr long kHeldBytes = long(8) << 20;

// The pages of files the process holds mapped now (the third figure of /proc/self/statm), read through the
// open handle; -1 when it cannot be read.
long FilePages(int statm) {
    char text[128];
    const ssize_t n = statm >= 0 ? ::pread(statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return -1;
    text[n] = 0;
    char* at = text;
    for (int field = 0; field < 2; ++field)
        std::strtol(at, &at, 10);
    char* end = nullptr;
    const long pages = std::strtol(at, &end, 10);
    return end == at ? -1 : pages;
}

} // namespace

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
    // from its cache on the next touch, so letting go of all of it at any time is safe. It is let go as soon
    // as the process holds more of its files' pages than when it was last let go by kHeldBytes, looked at
    // every millisecond; where that cannot be read, every few hundredths of a second.
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    const long held = kHeldBytes / ::sysconf(_SC_PAGESIZE);
    long since = FilePages(statm);
    const bool counted = since >= 0;
    const auto period = counted ? std::chrono::milliseconds(1) : std::chrono::milliseconds(50);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, period, [this] { return stopping_; })) {
        if (counted) {
            const long now = FilePages(statm);
            // Another mapping of the process let go of its pages: counted from there.
            since = std::min(since, now);
            if (now - since < held) continue;
        }
        ::madvise(data_, size_t(size_), MADV_DONTNEED);
        if (counted) since = FilePages(statm);
    }
    if (statm >= 0) ::close(statm);
}
