#include "console/platform/terminal_signals.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "console/platform/attention.h"
#include "console/platform/terminal_modes.h"

namespace zelkpick {

namespace {

volatile std::sig_atomic_t redrawRequested = 0;
volatile std::sig_atomic_t resumeRequested = 0;

struct SavedHandler {
    int signal;
    struct sigaction previous;
};
// The ending signals, among them those of a crash, give the terminal back before the program
// goes; a stop gives it back until the program continues.
std::array<SavedHandler, 11> savedHandlers{{
    {SIGTERM, {}},
    {SIGHUP, {}},
    {SIGQUIT, {}},
    {SIGSEGV, {}},
    {SIGBUS, {}},
    {SIGFPE, {}},
    {SIGILL, {}},
    {SIGABRT, {}},
    {SIGTSTP, {}},
    {SIGCONT, {}},
    {SIGWINCH, {}},
}};
bool handlersInstalled = false;

void setHandler(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

// The shell must see the signal's own status (143 for SIGTERM), so the default action ends
// the program once the terminal is given back.
void onEndingSignal(int signal) {
    restoreTerminal();
    setHandler(signal, SIG_DFL, nullptr);
    raise(signal);
}

void onStopSignal(int signal);

void stopNow(int signal) {
    setHandler(signal, SIG_DFL, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal);
    // Here again after SIGCONT.
    setHandler(signal, onStopSignal, nullptr);
}

void onStopSignal(int signal) {
    const int savedErrno = errno;
    const bool wasTaken = releaseTerminalForStop();
    stopNow(signal);
    if (wasTaken) {
        resumeTerminalModes();
        resumeRequested = 1;
        platformAttention = 1;
    }
    errno = savedErrno;
}

void onContinueSignal(int) {
    resumeRequested = 1;
    platformAttention = 1;
}

void onResizeSignal(int) {
    redrawRequested = 1;
    platformAttention = 1;
}

void (*handlerFor(int signal))(int) {
    switch (signal) {
        case SIGTSTP:
            return onStopSignal;
        case SIGCONT:
            return onContinueSignal;
        case SIGWINCH:
            return onResizeSignal;
        default:
            return onEndingSignal;
    }
}

bool takeRequest(volatile std::sig_atomic_t& request) noexcept {
    if (request == 0) return false;
    request = 0;
    return true;
}

}  // namespace

void installTerminalSignals() {
    for (SavedHandler& saved : savedHandlers) {
        setHandler(saved.signal, handlerFor(saved.signal), &saved.previous);
        // A signal ignored by whoever started the program (nohup, a shell without job
        // control) stays ignored.
        if (saved.previous.sa_handler == SIG_IGN) sigaction(saved.signal, &saved.previous, nullptr);
    }
    handlersInstalled = true;
}

void restoreTerminalSignals() noexcept {
    if (!handlersInstalled) return;
    for (SavedHandler& saved : savedHandlers)
        sigaction(saved.signal, &saved.previous, nullptr);
    handlersInstalled = false;
}

bool takeRedrawRequest() noexcept {
    return takeRequest(redrawRequested);
}

bool takeResumeRequest() noexcept {
    return takeRequest(resumeRequested);
}

}  // namespace zelkpick
