#pragma once
// At most one job at a time. Every report of a running job processes pending messages, so a click,
// a timer or a command handed over by a second start can ask for another job (or for the settings
// window, which saves the settings the job uses) in the middle of one. Whoever starts such work
// takes a scope first; while one is held, the next request is refused.

#include <functional>
#include <vector>

namespace tv {

class TJobGuard {
public:
    // Holds the guard for its lifetime when it got it.
    class TScope {
    public:
        explicit TScope(TJobGuard& guard);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;
        // False when another job already held the guard: the request is refused.
        bool Acquired() const { return fAcquired; }

    private:
        TJobGuard& fGuard;
        bool fAcquired;
    };

    // Told, for as long as it lives, when a job begins (true) and ends (false), so that a window
    // greys what would start another one (the main window's job actions, the script list's "Kör").
    class TListener {
    public:
        TListener(TJobGuard& guard, std::function<void(bool busy)> heard);
        ~TListener();
        TListener(const TListener&) = delete;
        TListener& operator=(const TListener&) = delete;

    private:
        friend class TJobGuard;
        TJobGuard& fGuard;
        std::function<void(bool busy)> fHeard;
    };

    bool Busy() const { return fBusy; }

private:
    void SetBusy(bool busy);
    bool fBusy = false;
    std::vector<TListener*> fListeners;  // in the order they came
};

// The process-wide guard.
TJobGuard& JobGuard();

}  // namespace tv
