/*
 * Asks the system afresh at each call, keeping nothing between calls.
 */
#include "console/platform/progress_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zelkpick {

bool stderrIsTerminal() noexcept {
    return isatty(STDERR_FILENO) == 1;
}

bool stdoutIsTerminal() noexcept {
    return isatty(STDOUT_FILENO) == 1;
}

int stderrColumns() noexcept {
    struct winsize size {};
    // A terminal may report width 0, which counts as unknown here.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

}  // namespace zelkpick
