#pragma once
// A click whose work lets the window handle its messages while it runs (it waits for a connection
// and keeps the window answering meanwhile) could come again among those messages and run the work
// inside itself. TRunningClick holds, for the work's run, a flag shared by the clicks that must not
// run inside one another, and keeps the clicked control disabled until the run ends, however it
// ends. A click that comes anyway while the flag is held (the program's own, or one on another
// control that shares the flag) is refused.

namespace tv {

class TControl;

class TRunningClick {
public:
    TRunningClick(bool& running, TControl& control);
    ~TRunningClick();
    TRunningClick(const TRunningClick&) = delete;
    TRunningClick& operator=(const TRunningClick&) = delete;

    // False when another click's work holds the flag: this click is refused.
    bool Acquired() const { return fAcquired; }

private:
    bool& fRunning;
    TControl& fControl;
    bool fAcquired;
    bool fWasEnabled = false;
};

}  // namespace tv
