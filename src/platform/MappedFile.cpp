#include "platform/MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The mappings open now, so that only their pages are ever let go: letting go of any other memory would
// throw its content away. Held while pages are let go, so that no mapping ends (and its addresses are given
// to other memory) meanwhile.
struct Mappings {
    std::mutex lock;
    std::vector<std::pair<const char*, const char*>> open;
};

Mappings& Mapped() {
    static Mappings mappings;
    return mappings;
}

std::uintptr_t PageSize() {
    static const std::uintptr_t size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

MappedFile::~MappedFile() {
    if (!data_) return;
    {
        Mappings& mapped = Mapped();
        const std::lock_guard<std::mutex> hold(mapped.lock);
        std::erase(mapped.open, std::pair<const char*, const char*>(data_, data_ + size_));
    }
    ::munmap(data_, size_t(size_));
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
    Mappings& mappings = Mapped();
    const std::lock_guard<std::mutex> hold(mappings.lock);
    mappings.open.emplace_back(data_, data_ + size_);
    return true;
}

QByteArray MappedFile::Bytes(qsizetype from) const {
    if (!data_ || from >= size_) return QByteArray();
    return QByteArray::fromRawData(data_ + from, size_ - from);
}

void MappedFile::LetGo(const char* from, const char* to) {
    if (!from || to <= from) return;
    // Whole pages only: the rest of a page at either end may be another reading's.
    const std::uintptr_t page = PageSize();
    Mappings& mapped = Mapped();
    const std::lock_guard<std::mutex> hold(mapped.lock);
    const auto place = [](const char* at) { return reinterpret_cast<std::uintptr_t>(at); };
    for (const auto& [begin, end] : mapped.open) {
        const std::uintptr_t first = (std::max(place(from), place(begin)) + page - 1) & ~(page - 1);
        const std::uintptr_t last = std::min(place(to), place(end)) & ~(page - 1);
        // A mapped file's pages are the file's: read again, they come back from the system's cache as they
        // were, so no reading loses a byte, whatever it still holds a view of.
        if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

void MappedFile::Behind::LetGoTo(const char* at) {
    LetGo(from_, at);
    // The page `at` stands in is let go with the next stretch.
    from_ = reinterpret_cast<const char*>(std::uintptr_t(at) & ~(PageSize() - 1));
}
