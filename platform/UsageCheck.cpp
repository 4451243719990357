/*
 * Keeps one handler for broken usage rules: ReportUsageError passes it the message, or prints and
 * aborts when none is set, while FatalUsageError aborts without asking it.
 */
#include "platform/UsageCheck.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
// Built on first call, so it is ready even during static initialisation.
UsageErrorHandler& handlerSlot() {
    static UsageErrorHandler handler;
    return handler;
}
}  // namespace

void SetUsageErrorHandler(UsageErrorHandler handler) { handlerSlot() = std::move(handler); }

bool ReportUsageError(const char* message) {
    if (const UsageErrorHandler& handler = handlerSlot()) {
        handler(message);
        return false;
    }
    std::fprintf(stderr, "fourwalls: usage error: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

void FatalUsageError(const char* message) {
    std::fprintf(stderr, "fourwalls: usage error: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
