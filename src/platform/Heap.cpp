#include "platform/Heap.h"

#include <cstdlib> // tells whether the C library is glibc

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#endif

void PrepareHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    {
        // Huge pages "never": nothing to gain, and the heap keeps its usual settings.
        std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string modes;
        if (!thp || !std::getline(thp, modes) || modes.find("[never]") != std::string::npos) return;
    }
    constexpr size_t kRoom = size_t(256) << 20, kHuge = size_t(2) << 20;
    // The heap is not trimmed below its room, which would hand the marked pages back. Blocks of 128 KB and
    // more keep mappings of their own (setting this fixes that threshold where it starts): freed, they go
    // back at once, where in the heap a grown list's old blocks would stay resident.
    mallopt(M_TRIM_THRESHOLD, int(kRoom + (64 << 20)));
    // The heap grows by what a block needs and this much more; one block larger than what is left of it
    // makes it grow now.
    mallopt(M_TOP_PAD, int(kRoom));
    // Worker threads share the heap: in heaps of their own they would fill 4 KB pages again (the search
    // copies of a list are made on them).
    mallopt(M_ARENA_MAX, 1);
    void* block = std::malloc(16 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    if (!block) return;
    const auto from = reinterpret_cast<uintptr_t>(block), to = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t begin = (from + kHuge - 1) & ~(kHuge - 1), end = to & ~(kHuge - 1);
    if (to != uintptr_t(-1) && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
#endif
}
