#pragma once

#include <string_view>

namespace zelkpick {

// Whether standard error is a terminal: the progress line of a long run goes there only then.
bool stderrIsTerminal() noexcept;
// Whether standard output is a terminal: the report's charts are drawn only there.
bool stdoutIsTerminal() noexcept;
// The columns of the terminal on standard error, or 80 when it does not say.
int stderrColumns() noexcept;

// The progress line drawn over itself on standard error.
inline constexpr std::string_view progressRedraw =
    "\r"        // back to the line's first column
    "\x1b[2K";  // erase the whole line, so a shorter line leaves nothing of the last behind
// The progress line taken away at the end of the run, the cursor left at its start.
inline constexpr std::string_view progressErase = "\r\x1b[2K";

}  // namespace zelkpick
