#include "script/runtime/string_heap.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv::script {

namespace {

// A job's strings grow by appends into blocks of a few hundred kilobytes (a document, a function's
// result built by concatenation) that are let go and made again at every step of a loop. The C
// library starts by mapping each block of more than 128 KB on its own and returns the heap's free
// top to the kernel once it passes twice its mapping threshold, which it raises only as such
// blocks are let go: a loop that makes and drops a tree of strings gave its top back and took it
// again each time round, every page of it faulted in anew and cleared (string_tree: 9,800 page
// faults against 1,100, a fifth of its time). Blocks up to kMappedFrom come from the heap, and up
// to kKeptTop of free heap stays with the process.
constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kKeptTop = size_t{8} << 20;

}  // namespace

void KeepHeapForStrings() {
    [[maybe_unused]] static const bool set = [] {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom));
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptTop));
#endif
        return true;
    }();
}

}  // namespace tv::script
