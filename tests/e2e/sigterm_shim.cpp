// Preloaded into the program by the signal test, to send SIGTERM at a chosen moment. With
// ZELKPICK_TEST_SIGTERM_AT=setup: right after the program's first change of the terminal's
// modes, before anything else of the set-up has run. With =restore: right before the modes
// are given back (TCSAFLUSH), so that it arrives inside the handler of another signal.
#include <dlfcn.h>
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>

extern "C" int tcsetattr(int fd, int when, const termios* modes) {
    using Call = int (*)(int, int, const termios*);
    static const Call next = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "tcsetattr"));
    // Read at the first call, from the program's thread; later calls may come from a handler.
    static const char* const moment = std::getenv("ZELKPICK_TEST_SIGTERM_AT");
    static bool sent = false;
    const bool atRestore = moment != nullptr && std::strcmp(moment, "restore") == 0;
    if (!sent && atRestore && when == TCSAFLUSH) {
        sent = true;
        raise(SIGTERM);
    }
    const int result = next(fd, when, modes);
    if (!sent && !atRestore) {
        sent = true;
        raise(SIGTERM);
    }
    return result;
}
