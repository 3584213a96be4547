#pragma once
// How the process keeps its heap.

#include <cstddef>

namespace Heap {

// Every thread allocates from one of two heaps. The C library otherwise gives threads heaps of their own (up
// to eight for each processor), and the memory one of them frees stays in it, out of the others' reach: a
// restore reads its dump and checks its tables on several threads, and its helpers' heaps held tens of
// megabytes freed by then beside the one that holds the dump's statements. One heap alone costs more than
// it saves: its lock is taken by every allocation of every thread, and a restore's threads waited on it
// for a tenth of their processor time. Called first thing in main, before any thread starts.
void KeepFewHeaps();

// Asks the system to back the whole large pages (2 MB) inside a block of memory with one page each, where it
// lends them on request. A block of many megabytes written through at once (a dump's list of statements)
// otherwise costs a fault for every 4 KB, which took as long as writing the block itself. Nothing changes
// where the system has no such pages to lend.
void PreferLargePages(void* begin, std::size_t bytes);

} // namespace Heap
