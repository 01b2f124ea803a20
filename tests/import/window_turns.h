#pragma once
// An event sink that tells how long a job would hold the window: the window handles its messages
// at the end of a report or a KeepAlive, never at a step of the progress bar or the closing of an
// item. It counts the steps between two of those turns (the longest stretch) and the turns, and
// writes the lines down as TRecordingSink does.

#include <algorithm>
#include <string_view>

#include "tests/support/recording_sink.h"

namespace tv::test {

class TTurnsSink : public TRecordingSink {
public:
    int LongestStretch = 0;  // the most progress steps between two turns
    int Turns = 0;

    // Counting starts anew, as after a turn.
    void Restart() {
        LongestStretch = 0;
        Turns = 0;
        fStretch = 0;
    }

    void addEventItem(std::string_view message, bool nested) override {
        Turn();
        TRecordingSink::addEventItem(message, nested);
    }
    void reportError(std::string_view message, int level) override {
        Turn();
        TRecordingSink::reportError(message, level);
    }
    void reportFilename(std::string_view message, int level, std::string_view fileName) override {
        Turn();
        TRecordingSink::reportFilename(message, level, fileName);
    }
    void logOrderMessage(std::string_view message, int level) override {
        Turn();
        TRecordingSink::logOrderMessage(message, level);
    }
    void setEventCount(int count) override {
        Turn();
        TRecordingSink::setEventCount(count);
    }
    void nextEvent(std::string_view title, int picture) override {
        Turn();
        TRecordingSink::nextEvent(title, picture);
    }
    void KeepAlive() override {
        Turn();
        TRecordingSink::KeepAlive();
    }
    void StepProgress() override {
        LongestStretch = std::max(LongestStretch, ++fStretch);
        TRecordingSink::StepProgress();
    }

private:
    void Turn() {
        ++Turns;
        fStretch = 0;
    }

    int fStretch = 0;
};

}  // namespace tv::test
