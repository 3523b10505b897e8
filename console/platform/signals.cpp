#include "console/platform/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/pending_file.h"
#include "console/platform/signal_roles.h"
#include "console/platform/system_call.h"
#include "console/platform/terminal_modes.h"

namespace zelkpick {

namespace {

volatile std::sig_atomic_t notes[3] = {0, 0, 0};
volatile std::sig_atomic_t wakeReadFd = -1;
volatile std::sig_atomic_t wakeWriteFd = -1;

// The handlers found at start, by signal number, for those the program takes.
std::array<struct sigaction, NSIG> previousHandlers{};
std::array<bool, NSIG> handlerTaken{};
bool handlersInstalled = false;

// The ending signals and Ctrl+Z, held back while any handler runs: a second ending signal (a
// SIGTERM after the SIGHUP of a closing terminal) waits until the first has given the terminal
// back and ended the program. Made before the first handler is installed, as the handlers
// themselves cannot ask which signals these are.
sigset_t heldInHandlers;

void fillHeldInHandlers() noexcept {
    sigemptyset(&heldInHandlers);
    for (int signal = 1; signal < signalLimit(); ++signal) {
        const SignalRole role = signalRole(signal);
        if (role == SignalRole::ending || role == SignalRole::stop) {
            sigaddset(&heldInHandlers, signal);
        }
    }
}

void setHandler(int signal, void (*handler)(int), struct sigaction* previous) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = heldInHandlers;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

// Lets the signal through to this thread, which runs its handler with it blocked.
void unblock(int signal) noexcept {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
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
// the program once the terminal is given back. It ends it here, with the other ending signals
// still held, so that the first signal's status is the one seen.
void onEndingSignal(int signal) {
    restoreTerminal();
    setHandler(signal, SIG_DFL, nullptr);
    unblock(signal);
    raise(signal);
}

void onStop(int signal) {
    const int savedErrno = errno;
    const bool wasTaken = releaseTerminalForStop();
    setHandler(signal, SIG_DFL, nullptr);
    unblock(signal);
    raise(signal);
    // Here again after SIGCONT. Continued in the background (bg, with SIGTTOU ignored), the
    // program's thread sets the modes once it is in the foreground again.
    setHandler(signal, onStop, nullptr);
    if (wasTaken) {
        if (!otherGroupHasTerminal(STDIN_FILENO)) resumeTerminalModes();
        note(SignalNote::resume);
    }
    errno = savedErrno;
}

void (*handlerFor(SignalRole role))(int) {
    switch (role) {
        case SignalRole::breakKey:
            return onInterrupt;
        case SignalRole::resize:
            return onResize;
        case SignalRole::resume:
            return onContinue;
        case SignalRole::stop:
            return onStop;
        case SignalRole::ending:
            return onEndingSignal;
        case SignalRole::none:
            break;
    }
    return SIG_DFL;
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
    fillHeldInHandlers();
    for (int signal = 1; signal < signalLimit(); ++signal) {
        const SignalRole role = signalRole(signal);
        if (role == SignalRole::none) continue;
        const auto index = static_cast<std::size_t>(signal);
        if (sigaction(signal, nullptr, &previousHandlers[index]) != 0) continue;
        // A signal ignored by whoever started the program (nohup, a shell without job
        // control) stays ignored; the break key is the program's own.
        if (role != SignalRole::breakKey && previousHandlers[index].sa_handler == SIG_IGN) {
            continue;
        }
        setHandler(signal, handlerFor(role), nullptr);
        handlerTaken[index] = true;
    }
    handlersInstalled = true;
}

SignalHandlers::~SignalHandlers() noexcept {
    if (!handlersInstalled) return;
    for (int signal = 1; signal < signalLimit(); ++signal) {
        const auto index = static_cast<std::size_t>(signal);
        if (!handlerTaken[index]) continue;
        sigaction(signal, &previousHandlers[index], nullptr);
        handlerTaken[index] = false;
    }
    handlersInstalled = false;
    closeWakePipe();
}

bool backgroundOutputStopIsOff() noexcept {
    struct sigaction outputStop {};
    sigaction(SIGTTOU, nullptr, &outputStop);
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    return outputStop.sa_handler == SIG_IGN || sigismember(&blocked, SIGTTOU) == 1;
}

void restoreTerminalWithSignalsHeld() noexcept {
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &heldInHandlers, &previous);
    restoreTerminal();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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
// Who sent the first signal and when, to tell a sender's repeat from a second signal.
volatile pid_t headlessSender = 0;
timespec headlessFirstAt{};
struct sigaction headlessPreviousInterrupt {};
struct sigaction headlessPreviousTerminate {};

// How close a sender's repeat follows its first signal: timeout(1) signals the program and then
// its process group, one call after the other.
constexpr long repeatNanoseconds = 200'000'000;

bool isRepeat(int signal, const siginfo_t* info, const timespec& now) {
    if (signal != headlessSignal || info == nullptr || info->si_code != SI_USER ||
        info->si_pid != headlessSender)
        return false;
    const long long apart = (now.tv_sec - headlessFirstAt.tv_sec) * 1'000'000'000LL +
                            (now.tv_nsec - headlessFirstAt.tv_nsec);
    return apart < repeatNanoseconds;
}

void onHeadlessStop(int signal, siginfo_t* info, void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (headlessSignal == 0) {
        headlessSignal = signal;
        headlessSender = info != nullptr && info->si_code == SI_USER ? info->si_pid : 0;
        headlessFirstAt = now;
        headlessStop.store(true, std::memory_order_relaxed);
        return;
    }
    if (isRepeat(signal, info, now)) return;
    // A second Ctrl+C or SIGTERM: the program ends at once with what it has written, the
    // file it was writing removed, and the status of the signal.
    removePendingFile();
    _exit(128 + signal);
}

void setHeadlessHandler(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_sigaction = onHeadlessStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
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

// The pending file of a report and the handlers that remove it when a signal ends the program.
namespace zelkpick {

namespace {

// The path as a handler reads it: written before `pendingSet` is raised, cleared after it is
// lowered.
std::array<char, 4096> pendingPath{};
volatile std::sig_atomic_t pendingSet = 0;

// The handlers this object put in place of a default that ends the program.
std::array<struct sigaction, NSIG> pendingPreviousHandlers{};
std::array<bool, NSIG> pendingHandlerTaken{};

void onEndingSignalWithPendingFile(int signal) {
    removePendingFile();
    // The handler was reset to the default on entry and the signal is not held: it now ends
    // the program as it would have.
    raise(signal);
}

bool pendingFileSignal(int signal) {
    const SignalRole role = signalRole(signal);
    return role == SignalRole::ending || role == SignalRole::breakKey;
}

void takePendingFileSignals() {
    for (int signal = 1; signal < signalLimit() && signal < NSIG; ++signal) {
        if (!pendingFileSignal(signal)) continue;
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        // An ignored signal stays ignored, and a handler of the program's own stays.
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = onEndingSignalWithPendingFile;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        pendingHandlerTaken[static_cast<std::size_t>(signal)] =
            sigaction(signal, &action,
                      &pendingPreviousHandlers[static_cast<std::size_t>(signal)]) == 0;
    }
}

void givePendingFileSignalsBack() noexcept {
    for (int signal = 1; signal < signalLimit() && signal < NSIG; ++signal) {
        auto& taken = pendingHandlerTaken[static_cast<std::size_t>(signal)];
        if (taken)
            sigaction(signal, &pendingPreviousHandlers[static_cast<std::size_t>(signal)], nullptr);
        taken = false;
    }
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    // A name longer than the system takes cannot be written anyway; a second file at once
    // is left to its own destructor.
    if (path_.size() >= pendingPath.size() || pendingSet != 0) return;
    std::memcpy(pendingPath.data(), path_.c_str(), path_.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pendingSet = 1;
    watched_ = true;
    takePendingFileSignals();
}

PendingFile::~PendingFile() noexcept {
    if (watched_) {
        givePendingFileSignalsBack();
        pendingSet = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    if (!kept_) unlink(path_.c_str());
}

std::optional<std::string> PendingFile::keepAs(const std::string& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) return std::string(std::strerror(errno));
    // From here a signal leaves the finished file in place.
    if (watched_) pendingSet = 0;
    kept_ = true;
    return std::nullopt;
}

void removePendingFile() noexcept {
    if (pendingSet == 0) return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int saved = errno;
    unlink(pendingPath.data());
    errno = saved;
}

}  // namespace zelkpick
