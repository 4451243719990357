#pragma once
// Checks of the rules the engine states but cannot enforce by its types: no
// child list changes while that list is being visited, no body created,
// destroyed or moved while the physics world steps. They are on in debug and
// sanitizer builds (and the default development build); a release build
// compiles them away.
//
// A broken rule is refused: the call does nothing, and the handler hears what
// was wrong. The default handler prints the message and aborts, so the fault
// shows where it happens; tests install one that records.
#include <functional>
#include <string>

namespace eng {

#ifdef FW_USAGE_CHECKS
inline constexpr bool UsageChecksOn = true;
#else
inline constexpr bool UsageChecksOn = false;
#endif

using UsageErrorHandler = std::function<void(const std::string& message)>;
// An empty handler restores the default (print and abort).
void SetUsageErrorHandler(UsageErrorHandler handler);
// Reports a broken rule to the handler; returns false (the caller refuses).
bool ReportUsageError(const char* message);

// For a rule whose breach leaves nothing to fall back on (no engine to
// serve a call): reports it and stops the program, in every build.
[[noreturn]] void FatalUsageError(const char* message);

// True when the call may go ahead: always in a release build, otherwise when
// `ruleHolds`, else the handler is told `message`.
inline bool CheckUsage(bool ruleHolds, const char* message) {
    if constexpr (!UsageChecksOn) return true;
    return ruleHolds || ReportUsageError(message);
}

}  // namespace eng
