#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/platform/key_input.h"
#include "console/platform/signal_roles.h"

namespace zelkpick {
namespace {

TEST(SignalRoles, TheSignalsWithAJobOfTheirOwn) {
    struct Case {
        int signal;
        SignalRole role;
    };
    const Case cases[] = {
        {SIGINT, SignalRole::breakKey}, {SIGWINCH, SignalRole::resize},
        {SIGCONT, SignalRole::resume},  {SIGTSTP, SignalRole::stop},
        {SIGKILL, SignalRole::none},    {SIGSTOP, SignalRole::none},
        {SIGCHLD, SignalRole::none},    {SIGTTIN, SignalRole::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signalRole(c.signal), c.role) << strsignal(c.signal);
    }
}

// What the signal's default does to a process, seen in a child that lets it happen.
enum class DefaultAction { ends, stops, nothing };

DefaultAction defaultActionOf(int signal) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return DefaultAction::stops;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signal ? DefaultAction::ends
                                                             : DefaultAction::nothing;
}

// Every signal that would end the program by default gives the terminal back first; Ctrl+C is
// the break key. The kernel's own defaults decide which those are.
TEST(SignalRoles, EverySignalThatEndsTheProgramByDefaultIsAnEndingOne) {
    for (int signal = 1; signal < signalLimit(); ++signal) {
        // SIGKILL and SIGSTOP cannot be caught; 32 and 33 belong to the threads library.
        if (signal == SIGKILL || signal == SIGSTOP || (signal > 31 && signal < SIGRTMIN)) continue;
        const bool ends = defaultActionOf(signal) == DefaultAction::ends;
        const bool ending = signalRole(signal) == SignalRole::ending;
        EXPECT_EQ(ending, ends && signal != SIGINT) << signal << " " << strsignal(signal);
    }
}

TEST(KeyRead, ABackgroundReadIsNoHangUp) {
    struct Case {
        long count;
        int error;
        bool otherGroupHasTerminal;
        KeyRead expected;
    };
    const Case cases[] = {
        {3, 0, false, KeyRead::bytes},
        {-1, EAGAIN, false, KeyRead::nothingYet},
        {-1, EWOULDBLOCK, true, KeyRead::nothingYet},
        // SIGTTIN ignored or blocked, or an orphaned group: the terminal is someone else's.
        {-1, EIO, true, KeyRead::background},
        // The terminal hung up: EIO in the foreground, or end of file.
        {-1, EIO, false, KeyRead::gone},
        {0, 0, false, KeyRead::gone},
        {0, 0, true, KeyRead::gone},
        {-1, EBADF, false, KeyRead::gone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyKeyRead(c.count, c.error, c.otherGroupHasTerminal), c.expected)
            << c.count << " " << strerror(c.error) << " " << c.otherGroupHasTerminal;
    }
}

}  // namespace
}  // namespace zelkpick
