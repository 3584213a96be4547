#pragma once
// How the process keeps its heap.

namespace Heap {

// Every thread allocates from the one heap. The C library otherwise gives threads heaps of their own (up to
// eight for each processor), and the memory one of them frees stays in it, out of the others' reach: a
// restore reads its dump and checks its tables on several threads, and its helpers' heaps held tens of
// megabytes freed by then beside the one that holds the dump's statements. Called first thing in main,
// before any thread starts.
void KeepOneHeap();

} // namespace Heap
