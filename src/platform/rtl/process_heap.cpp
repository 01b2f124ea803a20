#include "platform/rtl/process_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace tv {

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

// A trivial job writes about 1.1 MB of fresh heap while it starts (the settings tables, the script
// catalogue, the compiler's tables). Each page first written is a trap into the kernel; on a virtual
// machine that costs three times what making the same page present in a batch does, and it was a
// fifth of such a job's time. kStartupHeap is about what the start-up writes: beyond it the batch
// would clear pages nobody uses.
constexpr size_t kStartupHeap = size_t{1} << 20;
constexpr uintptr_t kPage = 4096;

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

void PrefaultStartupHeap() {
    KeepHeapForStrings();
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    // The block is taken from the heap's top and given back to it: the thresholds above keep it in
    // the heap (not mapped apart, not returned to the kernel), so the allocations that follow are
    // served from pages already present. Without kernel support the call fails and pages come one by
    // one as before: only time is at stake, so its answer is not looked at.
    void* block = std::malloc(kStartupHeap);
    if (!block) return;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + kStartupHeap) & ~(kPage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    std::free(block);
#endif
}

}  // namespace tv
