/*
 * Checks whether the terminal can carry the program, then holds it for one TerminalSession at a
 * time. The constructor takes the terminal, installs the signal handlers and attaches the display,
 * in that order; end gives it all back, the handlers last. While sessionActive is set,
 * redrawTerminalIfRequested answers what the signal handlers flagged; without a session it leaves
 * the requests pending.
 */
#include "console/platform/terminal_session.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "console/platform/colour.h"
#include "console/platform/terminal_display.h"
#include "console/platform/terminal_modes.h"
#include "console/platform/terminal_signals.h"
#include "console/platform/tone_player.h"

namespace zelkpick {

namespace {

bool sessionActive = false;

// exit() runs no destructors of local objects, so a session on the stack would not end itself.
void restoreAtExit() {
    restoreTerminal();
}

}  // namespace

std::optional<std::string> terminalProblem() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        return "standard input and output must be a terminal";
    }
    // A terminal that cannot place the cursor would show every escape sequence as text.
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") {
        return "the terminal must be able to move the cursor; TERM is " +
               (term == nullptr ? std::string("not set") : "\"" + std::string(term) + "\"");
    }
    // An unknown size passes; the constructor then assumes 25 by 80.
    const std::optional<TerminalSize> size = terminalSize();
    if (size && (size->rows < screenRows || size->columns < screenColumns)) {
        return "the terminal must have at least 80 columns and 25 rows; this one has " +
               std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
               " rows";
    }
    return std::nullopt;
}

TerminalSession::TerminalSession() {
    if (sessionActive) throw std::logic_error("a terminal session is already active");
    if (!takeTerminal()) throw std::runtime_error("standard input is not a terminal");
    // Registered once: an exit() anywhere still gives the terminal back.
    static const bool restoreRegistered = std::atexit(restoreAtExit) == 0;
    (void)restoreRegistered;
    installTerminalSignals();
    attachDisplay(environmentColourMode(), terminalSize().value_or(TerminalSize{25, 80}));
    sessionActive = true;
    try {
        tonePlayer = std::make_unique<TonePlayer>();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the terminal is given back here
        // before the exception goes on.
        end(detachDisplay());
        throw;
    }
}

TerminalSession::~TerminalSession() noexcept {
    if (!ended) end(detachDisplay());
}

void TerminalSession::end(CursorView finalCursor) noexcept {
    if (ended) return;
    ended = true;
    if (tonePlayer) tonePlayer->finish();
    tonePlayer.reset();
    // Must come before sessionActive is cleared, or a resize during the last tones would go
    // unanswered.
    redrawTerminalIfRequested();
    detachDisplay();
    sessionActive = false;
    noteOutputPosition(finalCursor.row, finalCursor.column);
    restoreTerminal();
    restoreTerminalSignals();
}

void redrawTerminalIfRequested() {
    if (!sessionActive) return;
    // Both requests are taken before either is tested, so a resume and a resize arriving together
    // cost one redraw.
    const bool resumed = takeResumeRequest();
    const bool resized = takeRedrawRequest();
    if (!resumed && !resized) return;
    if (resumed) retakeTerminal();
    redrawDisplay(terminalSize().value_or(TerminalSize{25, 80}));
}

bool terminalSessionActive() {
    return sessionActive;
}

}  // namespace zelkpick
