#include "console/platform/progress_terminal.h"

#include <unistd.h>

namespace zelkpick {

bool stderrIsTerminal() noexcept {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace zelkpick
