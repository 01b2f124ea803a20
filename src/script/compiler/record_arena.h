#pragma once
// Room for records of one kind that a compile makes one after another and gives back all at once.
// The records lie side by side in blocks, so a walk over them in order reads memory in order; none
// costs an allocation of its own; and the blocks stay with the owner for its next compile. Under the
// address sanitizer the room of every record given back is marked unusable until handed out again,
// so a record used after its compile is reported as it would be after a delete.

#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TV_ARENA_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define TV_ARENA_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define TV_ARENA_POISON(at, size) ((void)(at), (void)(size))
#define TV_ARENA_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace tv::script {

template <class T>
class TRecordArena {
public:
    TRecordArena() = default;
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;
    ~TRecordArena() {
        for (auto& block : fBlocks) TV_ARENA_UNPOISON(block.get(), sizeof(Slot) * kPerBlock);
    }

    // Room for one record: the slot after the last one handed out since the last Reuse.
    void* Take() {
        if (fUsed == fBlocks.size() * kPerBlock)
            fBlocks.push_back(std::make_unique_for_overwrite<Slot[]>(kPerBlock));
        Slot* slot = &fBlocks[fUsed / kPerBlock][fUsed % kPerBlock];
        ++fUsed;
        TV_ARENA_UNPOISON(slot, sizeof(Slot));
        return slot;
    }
    // Every record placed here has been destroyed: their room is handed out again from the first.
    void Reuse() {
        for (auto& block : fBlocks) TV_ARENA_POISON(block.get(), sizeof(Slot) * kPerBlock);
        fUsed = 0;
    }

    // Every record placed here has been destroyed: the blocks go back to the heap, for what runs
    // after the compile.
    void Release() {
        Reuse();
        for (auto& block : fBlocks) TV_ARENA_UNPOISON(block.get(), sizeof(Slot) * kPerBlock);
        fBlocks.clear();
        fBlocks.shrink_to_fit();
    }

private:
    static constexpr size_t kPerBlock = 256;
    struct alignas(T) Slot {
        std::byte bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> fBlocks;
    size_t fUsed = 0;
};

}  // namespace tv::script

#undef TV_ARENA_POISON
#undef TV_ARENA_UNPOISON
