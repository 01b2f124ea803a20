#pragma once
// SIGTERM (what a service manager sends to stop a nightly run) and SIGINT (Ctrl+C) stop the program
// at its next step: a job at its next record (its next report into the event tree) or its script
// at its next statement, a program between jobs at once. What a job wrote is left as a crash would
// leave it, which the next run finishes (the import's journal sees to it): nothing more is written,
// committed or archived. The program says in the log and on standard error which signal stopped
// it, lets its job locks go and ends by that very signal, its default action restored, so that a
// shell sees 130 or 143 and a service manager a stop by signal. A second signal before that ends
// the process at once.

namespace tv {

class TStopSignals {
public:
    // Takes SIGTERM and SIGINT for the object's lifetime; a stop asked for and not yet answered
    // when it ends is answered then. Made and ended on the main thread, whose loop (or wait for
    // work) answers a stop that comes while no job runs.
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;
};

}  // namespace tv
