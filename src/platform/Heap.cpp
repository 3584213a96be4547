/*
 * Passes two memory hints to the C library and the kernel, each only where the headers define it.
 */
#include "platform/Heap.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

namespace Heap {

void KeepFewHeaps() {
#ifdef M_ARENA_MAX
    ::mallopt(M_ARENA_MAX, 2);
#endif
}

void PreferLargePages(void* begin, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    // The start is rounded up and the end down: 3 MB from address 1 MB leaves 2 MB to 4 MB.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kLarge - 1);
    if (from < to) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace Heap
