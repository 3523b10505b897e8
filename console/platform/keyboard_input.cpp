#include "console/platform/keyboard_input.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "console/platform/attention.h"
#include "console/platform/key_queue.h"
#include "console/platform/system_call.h"
#include "console/platform/terminal_session.h"

namespace zelkpick {

namespace {

// Shared with the signal handlers.
std::atomic<int> readerFd{-1};
volatile std::sig_atomic_t readerGone = 0;
volatile std::sig_atomic_t bytesLeftUnread = 0;  // the ring was full: the terminal holds more
ArrivedByteRing arrivedBytes;
std::atomic<std::int64_t> lastArrivalMilliseconds{0};
std::int64_t previousArrivalMilliseconds = -1000;  // the producer's own
std::atomic<volatile std::sig_atomic_t*> breakFlag{nullptr};
// The break key's handler writes here, so that the wait wakes even when another thread
// takes the signal.
std::atomic<int> wakeReadFd{-1};
std::atomic<int> wakeWriteFd{-1};

// The program's thread alone.
KeyDecoder decoder;
KeyQueue waitingKeys;
bool breakKeyInstalled = false;
struct sigaction previousInterruptAction {};
struct sigaction previousInputAction {};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
static_assert(std::atomic<volatile std::sig_atomic_t*>::is_always_lock_free);

std::int64_t monotonicMilliseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The producer's side of the ring: the input signal's handler, or the program's thread with
// that signal blocked, never both at once.
void storeArrivedBytes(const char* bytes, std::size_t count) noexcept {
    const std::int64_t now = monotonicMilliseconds();
    const std::int64_t gap = std::clamp<std::int64_t>(now - previousArrivalMilliseconds, 0, 255);
    previousArrivalMilliseconds = now;
    for (std::size_t i = 0; i < count; ++i) {
        const auto gapBefore = static_cast<std::uint8_t>(i == 0 ? gap : 0);
        if (!arrivedBytes.push({static_cast<std::uint8_t>(bytes[i]), gapBefore})) break;
    }
    lastArrivalMilliseconds.store(now, std::memory_order_release);
    platformAttention = 1;
}

// Takes what the terminal holds, as far as the ring has room. Async-signal-safe.
void readTerminal() noexcept {
    const int fd = readerFd.load(std::memory_order_acquire);
    if (fd < 0) return;
    char buffer[256];
    for (;;) {
        const std::size_t room = arrivedBytes.room();
        if (room == 0) {
            bytesLeftUnread = 1;
            platformAttention = 1;
            return;
        }
        const ssize_t count = readSome(fd, buffer, std::min(room, sizeof buffer));
        if (count < 0 && errno == EIO) readerGone = 1;  // the terminal hung up
        if (count <= 0) return;
        storeArrivedBytes(buffer, static_cast<std::size_t>(count));
    }
}

void onInputArrived(int) {
    const int savedErrno = errno;
    readTerminal();
    errno = savedErrno;
}

void onBreakKey(int) {
    const int savedErrno = errno;
    if (volatile std::sig_atomic_t* flag = breakFlag.load()) *flag = 1;
    const int fd = wakeWriteFd.load();
    if (fd >= 0) {
        const char wake = 0;
        [[maybe_unused]] const ssize_t ignored = write(fd, &wake, 1);  // full pipe: already awake
    }
    errno = savedErrno;
}

// Every signal that a handler may send while the program waits; the faults that the program's
// own instructions raise cannot be held back.
sigset_t asynchronousSignals() {
    sigset_t signals;
    sigfillset(&signals);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
        sigdelset(&signals, fault);
    }
    return signals;
}

void readTerminalWithInputSignalBlocked() noexcept {
    sigset_t input;
    sigemptyset(&input);
    sigaddset(&input, SIGIO);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &input, &previous);
    readTerminal();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void keep(std::optional<KeyCode> key) {
    if (key) waitingKeys.push(*key);
}

int millisecondsSinceLastArrival() {
    const std::int64_t since =
        monotonicMilliseconds() - lastArrivalMilliseconds.load(std::memory_order_acquire);
    return static_cast<int>(std::clamp<std::int64_t>(since, 0, 1000000));
}

// Decodes as many bytes as the key queue has room for keys; the rest wait in the ring, and
// beyond it in the terminal, so that a long paste loses nothing.
void decodeArrivedBytes() {
    for (;;) {
        // A byte gives at most two keys: a lone Esc ended by its gap, and its own.
        while (waitingKeys.room() >= 2) {
            const std::optional<ArrivedByte> entry = arrivedBytes.pop();
            if (!entry) break;
            if (entry->gapMilliseconds != 0) keep(decoder.tick(entry->gapMilliseconds));
            keep(decoder.feed(entry->byte));
        }
        if (bytesLeftUnread == 0 || waitingKeys.room() < 2) break;
        bytesLeftUnread = 0;
        readTerminalWithInputSignalBlocked();
    }
    // The clock is read only while an Esc waits for the rest of its sequence.
    if (decoder.pending() && arrivedBytes.empty() && !waitingKeys.full()) {
        keep(decoder.tick(millisecondsSinceLastArrival()));
    }
}

bool somethingToLookAt() {
    const volatile std::sig_atomic_t* flag = breakFlag.load();
    return (flag != nullptr && *flag != 0) || !arrivedBytes.empty() || !waitingKeys.empty() ||
           bytesLeftUnread != 0 || (platformAttention != 0 && !decoder.pending());
}

void emptyWakePipe() {
    char bytes[64];
    while (readSome(wakeReadFd.load(), bytes, sizeof bytes) > 0) {
    }
}

// With every asynchronous signal blocked, so that none slips in between the look and the sleep.
bool sleepUntilSomethingArrives(const sigset_t& waitingMask) {
    const int reader = readerGone != 0 ? -1 : readerFd.load();
    if (reader < 0 && !decoder.pending()) return false;
    pollfd watched[2];
    nfds_t count = 0;
    if (reader >= 0) watched[count++] = {reader, POLLIN, 0};
    if (wakeReadFd.load() >= 0) watched[count++] = {wakeReadFd.load(), POLLIN, 0};
    timespec escapeWait{};
    const timespec* timeout = nullptr;
    if (decoder.pending()) {
        const int left = KeyDecoder::escapeWaitMilliseconds - millisecondsSinceLastArrival();
        escapeWait.tv_nsec = static_cast<long>(std::max(left, 0) + 1) * 1000000L;
        timeout = &escapeWait;
    }
    if (ppoll(watched, count, timeout, &waitingMask) <= 0) return true;
    for (nfds_t i = 0; i < count; ++i) {
        if (watched[i].fd == reader) {
            if ((watched[i].revents & POLLIN) != 0) readTerminal();
            if ((watched[i].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) readerGone = 1;
        } else if (watched[i].revents != 0) {
            emptyWakePipe();
        }
    }
    return true;
}

}  // namespace

void installBreakKey(volatile std::sig_atomic_t* flag) {
    breakFlag.store(flag);
    if (breakKeyInstalled) return;
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeReadFd.store(pipeFds[0]);
        wakeWriteFd.store(pipeFds[1]);
    }
    struct sigaction action {};
    action.sa_handler = onBreakKey;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    breakKeyInstalled = sigaction(SIGINT, &action, &previousInterruptAction) == 0;
}

void removeBreakKey() noexcept {
    if (breakKeyInstalled) sigaction(SIGINT, &previousInterruptAction, nullptr);
    breakKeyInstalled = false;
    breakFlag.store(nullptr);
    for (std::atomic<int>* fd : {&wakeWriteFd, &wakeReadFd}) {
        const int open = fd->exchange(-1);
        if (open >= 0) close(open);
    }
}

bool openKeyboardReader() {
    if (readerFd.load() >= 0) return true;
    if (isatty(STDIN_FILENO) == 0) return false;
    const char* name = ttyname(STDIN_FILENO);
    if (name == nullptr) return false;
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;

    struct sigaction action {};
    action.sa_handler = onInputArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGIO, &action, &previousInputAction);
    readerGone = 0;
    readerFd.store(fd, std::memory_order_release);
    // The input signal goes to this thread alone, so that its handler never runs twice at once
    // and is the only producer besides this thread with the signal blocked.
    f_owner_ex owner{F_OWNER_TID, gettid()};
    if (fcntl(fd, F_SETOWN_EX, &owner) != 0) fcntl(fd, F_SETOWN, getpid());
    fcntl(fd, F_SETFL, O_NONBLOCK | O_ASYNC);
    // Keys typed before the reader opened raise no signal.
    readTerminalWithInputSignalBlocked();
    return true;
}

void closeKeyboardReader() noexcept {
    const int fd = readerFd.load();
    if (fd >= 0) {
        sigset_t input;
        sigemptyset(&input);
        sigaddset(&input, SIGIO);
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &input, &previous);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        readerFd.store(-1, std::memory_order_release);
        // Ignoring the signal discards one still pending, which the previous (default) action
        // would otherwise take as a reason to end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGIO, &ignore, nullptr);
        sigaction(SIGIO, &previousInputAction, nullptr);
        close(fd);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    discardWaitingKeys();
}

std::optional<KeyCode> takeWaitingKey() {
    if (platformAttention == 0) return std::nullopt;
    platformAttention = 0;
    redrawTerminalIfRequested();
    decodeArrivedBytes();
    const std::optional<KeyCode> key = waitingKeys.pop();
    if (!waitingKeys.empty() || !arrivedBytes.empty() || decoder.pending()) platformAttention = 1;
    return key;
}

void discardWaitingKeys() noexcept {
    arrivedBytes.discard();
    bytesLeftUnread = 0;
    decoder.reset();
    waitingKeys.clear();
}

bool waitForKeyboard() {
    const sigset_t blocked = asynchronousSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const bool canArrive = somethingToLookAt() || sleepUntilSomethingArrives(previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return canArrive;
}

void injectKeyBytes(std::string_view bytes) {
    storeArrivedBytes(bytes.data(), bytes.size());
}

void injectKey(KeyCode key) {
    decodeArrivedBytes();  // after the bytes injected before it
    waitingKeys.push(key);
    platformAttention = 1;
}

}  // namespace zelkpick
