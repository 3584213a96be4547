#include "platform/Heap.h"

#include <malloc.h>

namespace Heap {

void KeepOneHeap() {
#ifdef M_ARENA_MAX
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace Heap
