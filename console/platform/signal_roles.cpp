/*
 * Maps signal numbers to roles without keeping state, and gives the bound for loops that ask about
 * signals one by one.
 */
#include "console/platform/signal_roles.h"

#include <signal.h>

namespace zelkpick {

SignalRole signalRole(int signal) noexcept {
    // The C library may work these bounds out at run time, so they cannot be case labels and are
    // tested before the switch.
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return SignalRole::ending;
    switch (signal) {
        case SIGINT:
            return SignalRole::breakKey;
        case SIGWINCH:
            return SignalRole::resize;
        case SIGCONT:
            return SignalRole::resume;
        case SIGTSTP:
            return SignalRole::stop;
        case SIGHUP:
        case SIGQUIT:
        case SIGTERM:
        case SIGUSR1:
        case SIGUSR2:
        case SIGALRM:
        case SIGPIPE:
        case SIGXCPU:
        case SIGXFSZ:
        case SIGVTALRM:
        case SIGPROF:
        case SIGSYS:
        case SIGTRAP:
        case SIGSTKFLT:
        case SIGPWR:
        case SIGIO:
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGABRT:
            return SignalRole::ending;
        // SIGCHLD, SIGTTOU and numbers that are no signal, such as 0, end up here.
        default:
            return SignalRole::none;
    }
}

int signalLimit() noexcept {
    return SIGRTMAX + 1;
}

}  // namespace zelkpick
