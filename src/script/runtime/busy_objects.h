#pragma once
// Host objects whose methods a script called and that have not returned yet. An event handler that
// such a method fired may free the object (Sender.Free in a list's OnChanging): the object is then
// freed once the method returns, never under it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/object.h"

namespace tv::script {

namespace busy_detail {

struct Pending {
    TObject* obj;
    uint64_t serial;  // tells it from a new object made where it was, once it is freed otherwise
};

struct BusyObjects {
    // One entry per running call, innermost last, in the first `depth` places; the places beyond
    // are kept for the next calls, so that a call in a loop only stores and counts.
    std::vector<TObject*> running;
    size_t depth = 0;
    std::vector<Pending> pending;  // freed by a script while busy, in the order freed
};

// The thread's list, reached through a plain pointer so that a call finds it without the guard of
// a thread-local object; made on the thread's first call.
extern constinit thread_local BusyObjects* tBusy;

}  // namespace busy_detail

// Marks `obj` as running a method for as long as it lives. A call in a loop marks and unmarks in
// line; the first call of a thread, a list to grow and pending frees go out of line.
class TBusyObject {
public:
    [[gnu::always_inline]] explicit TBusyObject(TObject* obj) : fObj(obj) {
        if (!obj) return;
        busy_detail::BusyObjects* const b = busy_detail::tBusy;
        if (b && b->depth < b->running.size())
            b->running[b->depth++] = obj;
        else
            Enter();
    }
    [[gnu::always_inline]] ~TBusyObject() {
        if (!fObj) return;
        busy_detail::BusyObjects& b = *busy_detail::tBusy;
        --b.depth;  // calls end in the reverse order they began
        if (!b.pending.empty()) Leave();
    }
    TBusyObject(const TBusyObject&) = delete;
    TBusyObject& operator=(const TBusyObject&) = delete;

private:
    void Enter();
    void Leave();

    TObject* fObj;
};

// Frees `obj` now, unless a method of it (besides the `ownCalls` calls of the caller itself) is
// running; then once the last of them has returned.
void FreeWhenIdle(TObject* obj, int ownCalls);

}  // namespace tv::script
