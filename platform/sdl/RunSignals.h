#pragma once
// The signals a run answers: SIGINT and SIGTERM end it at the next frame, and
// a fatal signal leaves the game's replay beside the store first. Each is
// installed for the length of one run and put back after it.
#include <signal.h>

#include <string>

#include "platform/CrashText.h"

namespace eng {

// SIGINT and SIGTERM end the run at the next frame, through finish(), so the
// store is flushed. A second signal, once the first was not heeded, ends the
// process the default way.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught since the run began, or 0.
    static int caught();

private:
    struct sigaction m_oldInt {
    }, m_oldTerm{};
};

// A fatal signal (a crash, or the abort of a usage-check failure) leaves
// the game's replay beside the store before the process ends the default
// way. The path is made at start and the text kept current by the game, so
// the handler only opens, writes and closes.
class FatalSignalReport {
public:
    FatalSignalReport(const std::string& path, const CrashText* text);
    ~FatalSignalReport();
    FatalSignalReport(const FatalSignalReport&) = delete;
    FatalSignalReport& operator=(const FatalSignalReport&) = delete;
};

}  // namespace eng
