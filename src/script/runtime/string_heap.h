#pragma once
// The C library's heap set up for the script engine's strings (string_heap.cpp).

namespace tv::script {

// Sets the heap's thresholds once per process; later calls do nothing.
void KeepHeapForStrings();

}  // namespace tv::script
