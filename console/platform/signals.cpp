#include "console/platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "console/platform/system_call.h"
#include "console/platform/terminal_modes.h"

namespace zelkpick {

namespace {

volatile std::sig_atomic_t notes[3] = {0, 0, 0};
volatile std::sig_atomic_t wakeReadFd = -1;
volatile std::sig_atomic_t wakeWriteFd = -1;

struct SavedHandler {
    int signal;
    struct sigaction previous;
};
std::array<SavedHandler, 12> savedHandlers{{
    {SIGINT, {}},
    {SIGWINCH, {}},
    {SIGCONT, {}},
    {SIGTSTP, {}},
    {SIGTERM, {}},
    {SIGHUP, {}},
    {SIGQUIT, {}},
    {SIGSEGV, {}},
    {SIGBUS, {}},
    {SIGFPE, {}},
    {SIGILL, {}},
    {SIGABRT, {}},
}};
bool handlersInstalled = false;

void setHandler(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

void note(SignalNote which) noexcept {
    notes[static_cast<int>(which)] = 1;
    const int fd = wakeWriteFd;
    if (fd >= 0) {
        const char wake = 0;
        [[maybe_unused]] const ssize_t ignored = write(fd, &wake, 1);  // full pipe: already awake
    }
}

void onInterrupt(int) {
    const int savedErrno = errno;
    note(SignalNote::interrupt);
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    note(SignalNote::resize);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    note(SignalNote::resume);
    errno = savedErrno;
}

// The shell must see the signal's own status (143 for SIGTERM), so the default action ends
// the program once the terminal is given back.
void onEndingSignal(int signal) {
    restoreTerminal();
    setHandler(signal, SIG_DFL, nullptr);
    raise(signal);
}

void onStop(int signal) {
    const int savedErrno = errno;
    const bool wasTaken = releaseTerminalForStop();
    setHandler(signal, SIG_DFL, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal);
    // Here again after SIGCONT.
    setHandler(signal, onStop, nullptr);
    if (wasTaken) {
        resumeTerminalModes();
        note(SignalNote::resume);
    }
    errno = savedErrno;
}

void (*handlerFor(int signal))(int) {
    switch (signal) {
        case SIGINT:
            return onInterrupt;
        case SIGWINCH:
            return onResize;
        case SIGCONT:
            return onContinue;
        case SIGTSTP:
            return onStop;
        default:
            return onEndingSignal;
    }
}

void openWakePipe() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    wakeReadFd = fds[0];
    wakeWriteFd = fds[1];
}

void closeWakePipe() noexcept {
    const int readFd = wakeReadFd;
    const int writeFd = wakeWriteFd;
    wakeWriteFd = -1;
    wakeReadFd = -1;
    if (writeFd >= 0) close(writeFd);
    if (readFd >= 0) close(readFd);
}

}  // namespace

SignalHandlers::SignalHandlers() {
    if (handlersInstalled) return;
    for (volatile std::sig_atomic_t& n : notes)
        n = 0;
    openWakePipe();
    for (SavedHandler& saved : savedHandlers) {
        setHandler(saved.signal, handlerFor(saved.signal), &saved.previous);
        // A signal ignored by whoever started the program (nohup, a shell without job
        // control) stays ignored; the break key is the program's own.
        if (saved.signal != SIGINT && saved.previous.sa_handler == SIG_IGN) {
            sigaction(saved.signal, &saved.previous, nullptr);
        }
    }
    handlersInstalled = true;
}

SignalHandlers::~SignalHandlers() noexcept {
    if (!handlersInstalled) return;
    for (SavedHandler& saved : savedHandlers)
        sigaction(saved.signal, &saved.previous, nullptr);
    handlersInstalled = false;
    closeWakePipe();
}

bool takeSignalNote(SignalNote which) noexcept {
    volatile std::sig_atomic_t& flag = notes[static_cast<int>(which)];
    if (flag == 0) return false;
    flag = 0;
    return true;
}

int signalWakeDescriptor() noexcept {
    return wakeReadFd;
}

void drainSignalWake() noexcept {
    const int fd = wakeReadFd;
    if (fd < 0) return;
    char bytes[64];
    while (readSome(fd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace zelkpick

// The headless run's ending signals, apart from the interactive program's handlers above.
namespace zelkpick {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a handler");
std::atomic<bool> headlessStop{false};
volatile std::sig_atomic_t headlessSignal = 0;
struct sigaction headlessPreviousInterrupt {};
struct sigaction headlessPreviousTerminate {};

void onHeadlessStop(int signal) {
    if (headlessSignal == 0) headlessSignal = signal;
    headlessStop.store(true, std::memory_order_relaxed);
}

void setHeadlessHandler(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = onHeadlessStop;
    sigemptyset(&action.sa_mask);
    // A second signal changes nothing: senders such as timeout(1) signal the program and then
    // its process group, and the report must still follow.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

}  // namespace

HeadlessStopSignals::HeadlessStopSignals() {
    headlessStop.store(false);
    headlessSignal = 0;
    setHeadlessHandler(SIGINT, &headlessPreviousInterrupt);
    setHeadlessHandler(SIGTERM, &headlessPreviousTerminate);
    if (headlessPreviousTerminate.sa_handler == SIG_IGN)
        sigaction(SIGTERM, &headlessPreviousTerminate, nullptr);
}

HeadlessStopSignals::~HeadlessStopSignals() noexcept {
    sigaction(SIGINT, &headlessPreviousInterrupt, nullptr);
    sigaction(SIGTERM, &headlessPreviousTerminate, nullptr);
}

const std::atomic<bool>& HeadlessStopSignals::stopRequested() const noexcept {
    return headlessStop;
}

StopSignal HeadlessStopSignals::caught() const noexcept {
    const int signal = headlessSignal;
    if (signal == SIGINT) return StopSignal::interrupt;
    if (signal == SIGTERM) return StopSignal::terminate;
    return StopSignal::none;
}

int HeadlessStopSignals::statusOf(StopSignal signal) noexcept {
    switch (signal) {
        case StopSignal::interrupt:
            return 128 + SIGINT;
        case StopSignal::terminate:
            return 128 + SIGTERM;
        case StopSignal::none:
            break;
    }
    return 0;
}

}  // namespace zelkpick
