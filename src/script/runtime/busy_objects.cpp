#include "script/runtime/busy_objects.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/object_handles.h"

namespace tv::script {

namespace {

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
thread_local BusyObjects* tBusy = nullptr;

[[gnu::noinline]] BusyObjects& MakeBusy() {
    thread_local BusyObjects busy;
    tBusy = &busy;
    return busy;
}

BusyObjects& Busy() {
    BusyObjects* b = tBusy;
    return b ? *b : MakeBusy();
}

// Whether a call on `obj` is running beyond the `ownCalls` of the caller itself.
bool IsBusy(const BusyObjects& b, const TObject* obj, int ownCalls) {
    return std::count(b.running.begin(), b.running.begin() + static_cast<std::ptrdiff_t>(b.depth), obj) > ownCalls;
}

[[gnu::noinline]] void MakeRoom(BusyObjects& b) {
    b.running.resize(std::max<size_t>(16, b.running.size() * 2));
}

// Frees the pending objects no running call uses any more.
[[gnu::noinline]] void FreeIdle(BusyObjects& b) {
    for (size_t i = 0; i < b.pending.size();) {
        const Pending p = b.pending[i];
        if (IsBusy(b, p.obj, 0)) {
            ++i;
            continue;
        }
        b.pending.erase(b.pending.begin() + static_cast<std::ptrdiff_t>(i));
        // Freed meanwhile through another way (its owner) it is only forgotten.
        if (TObjectHandles::IsLive(p.obj, p.serial)) delete p.obj;
    }
}

}  // namespace

TBusyObject::TBusyObject(TObject* obj) : fObj(obj) {
    if (!fObj) return;
    BusyObjects& b = Busy();
    if (b.depth == b.running.size()) MakeRoom(b);
    b.running[b.depth++] = fObj;
}

TBusyObject::~TBusyObject() {
    if (!fObj) return;
    BusyObjects& b = Busy();
    --b.depth;  // calls end in the reverse order they began
    if (!b.pending.empty()) FreeIdle(b);
}

void FreeWhenIdle(TObject* obj, int ownCalls) {
    if (!obj) return;
    BusyObjects& b = Busy();
    if (!IsBusy(b, obj, ownCalls)) {
        delete obj;
        return;
    }
    if (std::none_of(b.pending.begin(), b.pending.end(), [obj](const Pending& p) { return p.obj == obj; }))
        b.pending.push_back({obj, TObjectHandles::SerialOf(obj)});
}

}  // namespace tv::script
