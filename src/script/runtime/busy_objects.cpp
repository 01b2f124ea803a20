#include "script/runtime/busy_objects.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/object_handles.h"

namespace tv::script {

using namespace busy_detail;

constinit thread_local BusyObjects* busy_detail::tBusy = nullptr;

namespace {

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
void FreeIdle(BusyObjects& b) {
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

void TBusyObject::Enter() {
    BusyObjects& b = Busy();
    if (b.depth == b.running.size()) MakeRoom(b);
    b.running[b.depth++] = fObj;
}

void TBusyObject::Leave() {
    FreeIdle(*tBusy);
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
