#include "console/platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "console/platform/locale_charset.h"
#include "console/platform/system_call.h"
#include "console/platform/terminal_modes.h"
#include "console/platform/terminal_sequences.h"
#include "console/platform/tick_clock.h"
#include "console/platform/tone_player.h"

namespace zelkpick {

namespace {

bool terminalActive = false;

void restoreAtExit() {
    restoreTerminal();
}

// The terminal of standard input opened again, so that its file-status flags (non-blocking) are
// the program's own and standard input's stay as they were.
int openKeyReader() {
    const char* name = ttyname(STDIN_FILENO);
    if (name == nullptr) return -1;
    return open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

TerminalSize currentSize() {
    return terminalSize().value_or(TerminalSize{25, 80});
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
    const std::optional<TerminalSize> size = terminalSize();
    if (size && (size->rows < screenRows || size->columns < screenColumns)) {
        return "the terminal must have at least 80 columns and 25 rows; this one has " +
               std::to_string(size->columns) + " columns and " + std::to_string(size->rows) +
               " rows";
    }
    return std::nullopt;
}

Terminal::Terminal() {
    if (terminalActive) throw std::logic_error("a terminal is already in use");
    keyFd_ = openKeyReader();
    if (keyFd_ >= 0) awaitForegroundStart(backgroundOutputStopIsOff());
    if (keyFd_ < 0 || !takeTerminal()) {
        if (keyFd_ >= 0) close(keyFd_);
        throw std::runtime_error("standard input is not a terminal");
    }
    keys_ = KeyInput(keyFd_);
    // Registered once: an exit() anywhere still gives the terminal back.
    static const bool restoreRegistered = std::atexit(restoreAtExit) == 0;
    (void)restoreRegistered;
    mode_ = environmentColourMode();
    const TerminalSize size = currentSize();
    picture_.rows = size.rows;
    picture_.columns = size.columns;
    picture_.glyphs = environmentLocaleIsUtf8() ? GlyphSet::utf8 : GlyphSet::asciiLineDrawing;
    terminalActive = true;
    try {
        tonePlayer_ = TonePlayer::open();
    } catch (...) {
        end(picture_.cursor);
        throw;
    }
}

Terminal::~Terminal() noexcept {
    end(picture_.cursor);
}

void Terminal::send() {
    const std::string_view bytes = bytes_.view();
    if (!bytes.empty()) writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
    bytes_.clear();
    noteOutputPosition(picture_.cursor.row, picture_.cursor.column);
}

bool Terminal::takeRedrawRequest() {
    const bool resumed = takeSignalNote(SignalNote::resume) || keys_.takeForegroundReturn();
    const bool resized = takeSignalNote(SignalNote::resize);
    if (resumed) retakePending_ = true;
    // Continued in the background (bg), the program takes the terminal again only once it is
    // in the foreground, so that it changes no modes under the shell; nothing is sent meanwhile.
    if (retakePending_ && otherGroupHasTerminal(STDIN_FILENO)) return false;
    if (!retakePending_ && !resized) return false;
    if (retakePending_) retakeTerminal();
    retakePending_ = false;
    const TerminalSize size = currentSize();
    picture_.rows = size.rows;
    picture_.columns = size.columns;
    // The setup hid the cursor again, or the terminal's own state is unknown.
    picture_.cursorVisible = false;
    picture_.terminalCursor.reset();
    return true;
}

void Terminal::present(const ScreenCells& cells, CursorView cursor) {
    if (ended_) return;
    if (takeRedrawRequest()) picture_.redrawAll = true;
    if (retakePending_) return;
    ringDueBells();
    renderUpdate(picture_, cells, cursor, mode_, bytes_);
    send();
}

void Terminal::attend() {
    if (ended_) return;
    if (takeRedrawRequest()) {
        renderEverything(picture_, mode_, bytes_);
        send();
    }
    ringDueBells();
}

void Terminal::pauseUntil(double seconds) {
    for (;;) {
        attend();
        const double now = monotonicSeconds();
        if (now >= seconds) return;
        // Not wait: a key typed meanwhile would end every wait at once, and the pause would spin.
        keys_.sleepUntil(std::min(seconds, nextBellSeconds()));
    }
}

double Terminal::nextBellSeconds() const {
    if (bellCount_ == 0) return std::numeric_limits<double>::infinity();
    return bellStarts_[firstBell_];
}

void Terminal::playTone(double startSeconds) {
    lastToneEnd_ = startSeconds + bellToneSeconds;
    if (tonePlayer_) {
        tonePlayer_->enqueue(startSeconds);
        return;
    }
    // The bell's queue lets at most 33 tones out ahead, so the ring never overflows.
    if (bellCount_ == bellCapacity) return;
    bellStarts_[(firstBell_ + bellCount_) % bellCapacity] = startSeconds;
    ++bellCount_;
    ringDueBells();
}

void Terminal::ringDueBells() {
    if (bellCount_ == 0) return;
    const double now = monotonicSeconds();
    while (bellCount_ > 0 && bellStarts_[firstBell_] <= now) {
        writeAll(STDOUT_FILENO, terminalBell.data(), terminalBell.size());
        firstBell_ = (firstBell_ + 1) % bellCapacity;
        --bellCount_;
    }
}

void Terminal::end(CursorView finalCursor) noexcept {
    if (ended_) return;
    if (tonePlayer_) {
        tonePlayer_->finish();
        tonePlayer_.reset();
    } else {
        pauseUntil(lastToneEnd_);
    }
    attend();
    ended_ = true;
    terminalActive = false;
    noteOutputPosition(finalCursor.row, finalCursor.column);
    restoreTerminalWithSignalsHeld();
    keys_ = KeyInput();
    if (keyFd_ >= 0) close(keyFd_);
    keyFd_ = -1;
}

}  // namespace zelkpick
