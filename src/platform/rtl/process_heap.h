#pragma once
// The C library's heap set up for the program: kept for strings that grow and are let go in loops,
// and its first megabyte faulted in at start (process_heap.cpp).

namespace tv {

// Sets the heap's thresholds once per process; later calls do nothing.
void KeepHeapForStrings();

// KeepHeapForStrings, then the heap's first block (what a trivial job's start-up uses) made present
// with one call rather than page by page as it is first written. Called first thing in a program's main.
void PrefaultStartupHeap();

}  // namespace tv
