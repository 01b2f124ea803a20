#pragma once
// A step of a job that waits for the disk and reports nothing meanwhile (a commit that syncs the
// import journal, the sync that makes a job's writes durable), run while the window keeps
// answering: the step runs on a helper thread (one, kept for the steps) and this thread calls
// `keepAlive` (the event tree's KeepAlive) every kKeepAliveInterval until the step has ended. The
// step must touch nothing the messages handled meanwhile touch: a job is refused while one runs,
// and the windows only read the event tree.

#include <chrono>
#include <functional>

namespace tv {

// Well below the event tree's pump interval, so that a wait adds little to it.
inline constexpr std::chrono::milliseconds kKeepAliveInterval{4};

// Runs `step` and returns what it raised. Outside the main thread, without `keepAlive`, or while no
// window is shown (the GUI's answer below), the step simply runs here: a helper thread would only
// add its start and its own heap to a job that no window watches.
void RunBlockingStep(const std::function<void()>& step, const std::function<void()>& keepAlive);

// The GUI's answer to whether a window is shown, asked on the main thread before each step; empty
// (no GUI connected): a window is taken to be shown.
void SetWindowShownQuery(std::function<bool()> windowShown);

}  // namespace tv
