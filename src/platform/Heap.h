#pragma once
// How the process keeps its heap.

namespace Heap {

// Every thread allocates from one of two heaps. The C library otherwise gives threads heaps of their own (up
// to eight for each processor), and the memory one of them frees stays in it, out of the others' reach: a
// restore reads its dump and checks its tables on several threads, and its helpers' heaps held tens of
// megabytes freed by then beside the one that holds the dump's statements. One heap alone costs more than
// it saves: its lock is taken by every allocation of every thread, and a restore's threads waited on it
// for a tenth of their processor time. Called first thing in main, before any thread starts.
void KeepFewHeaps();

} // namespace Heap
