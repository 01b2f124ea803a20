#include "core/job_guard.h"

#include <algorithm>

#include "core/app_logger.h"
#include "core/core_messages.h"

namespace tv {

TJobGuard::TScope::TScope(TJobGuard& guard) : fGuard(guard), fAcquired(!guard.fBusy) {
    if (fAcquired) fGuard.SetBusy(true);
}

TJobGuard::TScope::~TScope() {
    if (!fAcquired) return;
    try {
        fGuard.SetBusy(false);
    } catch (const std::exception& e) {
        // The guard is free again whatever the listener did; its failure is not lost.
        AppLogger().LogError(kLogJobGuardFailed, e);
    }
}

TJobGuard::TListener::TListener(TJobGuard& guard, std::function<void(bool busy)> heard)
    : fGuard(guard), fHeard(std::move(heard)) {
    fGuard.fListeners.push_back(this);
}

TJobGuard::TListener::~TListener() {
    std::erase(fGuard.fListeners, this);
}

void TJobGuard::SetBusy(bool busy) {
    fBusy = busy;  // set first, so that a listener that raises leaves the guard right
    // By number: a listener may go while it is told.
    for (size_t i = 0; i < fListeners.size(); ++i)
        if (fListeners[i]->fHeard) fListeners[i]->fHeard(busy);
}

TJobGuard& JobGuard() {
    static TJobGuard guard;
    return guard;
}

}  // namespace tv
