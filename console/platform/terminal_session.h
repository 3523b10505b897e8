#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/platform/display.h"

namespace zelkpick {

// Why the program cannot run here, as one line for standard error (without the program's
// name), or nothing when it can: standard input and output must be a terminal that places the
// cursor (TERM set, and not "dumb") and has at least 80 columns and 25 rows.
std::optional<std::string> terminalProblem();

// The terminal in the program's hands, for as long as the object lives: keys arrive one by
// one without echo (Ctrl+C stays a signal), the hardware cursor is hidden, autowrap is off, the
// cells are drawn by presentCells, and bell tones sound. Only one exists at a time.
class TerminalSession {
  public:
    // Throws std::runtime_error when standard input is not a terminal; see terminalProblem.
    TerminalSession();
    ~TerminalSession() noexcept;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The end of every run: plays out the waiting tones, leaves the cursor shown at the final
    // output position with the final screen in place, and gives the terminal back as it was
    // found, discarding keys typed meanwhile. Later calls, and the destructor, do nothing more.
    void end(CursorView finalCursor) noexcept;

  private:
    std::unique_ptr<class TonePlayer> tonePlayer;
    bool ended = false;
};

// Called from the program's thread: when a resize or a return from suspension asked for it,
// sets the terminal up again if needed and draws the whole grid again. Cheap otherwise.
void redrawTerminalIfRequested();

// Whether a session is attached, so that the terminal is the program's to read and draw.
bool terminalSessionActive();

}  // namespace zelkpick
