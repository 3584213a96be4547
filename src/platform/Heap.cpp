#include "platform/Heap.h"

#include <malloc.h>

namespace Heap {

void KeepFewHeaps() {
#ifdef M_ARENA_MAX
    ::mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace Heap
