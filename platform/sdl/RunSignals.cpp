/*
 * Installs signal handlers for the lifetime of two scope objects. Handlers receive no object, so
 * they work through the globals here. The stop handler only stores the signal number for caught();
 * the fatal one writes the prepared text to the prepared path, then re-raises under the default
 * action.
 */
#include "platform/sdl/RunSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace eng {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal) { g_stopSignal = signal; }

char g_crashPath[4096] = {0};
const CrashText* g_crashText = nullptr;
const int FatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Uses write because stdio is not async-signal-safe.
void say(const char* text) {
    const ssize_t written = ::write(2, text, std::strlen(text));
    (void)written;  // nothing more to do if standard error is gone
}

extern "C" void onFatalSignal(int signal) {
    // A different fatal signal raised during the write skips the block and goes straight to the
    // default action.
    static volatile std::sig_atomic_t inHandler = 0;
    if (!inHandler && g_crashText != nullptr && !g_crashText->empty() && g_crashPath[0] != 0) {
        inHandler = 1;
        const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool whole = g_crashText->writeTo(fd);
            if (::close(fd) == 0 && whole) {
                say("fourwalls: the game's replay was written to ");
                say(g_crashPath);
                say("\n");
            }
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

StopSignals::StopSignals() {
    // Cleared before installing, or a signal arriving in between would be lost.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // The reset is per signal: after one SIGINT, a first SIGTERM is still caught.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
}

int StopSignals::caught() { return g_stopSignal; }

FatalSignalReport::FatalSignalReport(const std::string& path, const CrashText* text) {
    // 4095 characters fit with the terminator; at 4096 no handler is installed.
    if (path.size() >= sizeof g_crashPath) return;
    std::memcpy(g_crashPath, path.c_str(), path.size() + 1);
    g_crashText = text;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int s : FatalSignals) sigaction(s, &action, nullptr);
}

FatalSignalReport::~FatalSignalReport() {
    for (int s : FatalSignals) ::signal(s, SIG_DFL);
    g_crashText = nullptr;
    g_crashPath[0] = 0;
}

}  // namespace eng
