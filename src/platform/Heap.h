#pragma once
// The heap of a program that loads large lists. On virtual machines the first touch of every 4 KB page of
// fresh memory costs 15-20 µs in the kernel, and a 50 000-film list touches tens of thousands of them; the
// same memory in 2 MB pages costs half of that or less. The heap is therefore grown once at start, its
// untouched room marked for transparent huge pages (where the system offers them on request), and kept: the
// room costs address space only until it is used.
void PrepareHeap();
