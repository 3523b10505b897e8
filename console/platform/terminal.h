#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "console/platform/colour.h"
#include "console/platform/display.h"
#include "console/platform/key_input.h"
#include "console/platform/signals.h"
#include "console/platform/terminal_render.h"

namespace zelkpick {

class TonePlayer;

// Why the program cannot run here, as one line for standard error (without the program's
// name), or nothing when it can: standard input and output must be a terminal that places the
// cursor (TERM set, and not "dumb") and has at least 80 columns and 25 rows.
std::optional<std::string> terminalProblem();

// The terminal in the program's hands for one run: its modes (keys one by one without echo,
// Ctrl+C a signal, the hardware cursor hidden, autowrap off), the picture it shows, the output
// buffer, the keys and the bell tones. Only the program's thread writes to it. Only one exists
// at a time.
class Terminal {
  public:
    // Throws std::runtime_error when standard input is not a terminal; see terminalProblem.
    Terminal();
    ~Terminal() noexcept;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    KeyInput& keys() { return keys_; }

    // Brings the terminal to the cells and cursor, sending only what changed, after a redraw
    // that a resize or a continue asked for, and rings the bells that are due.
    void present(const ScreenCells& cells, CursorView cursor);
    // What present does besides sending the cells: a redraw that was asked for, and the bells
    // that are due. Cheap when there is none.
    void attend();
    // Lets the time pass until the monotonic clock reaches the seconds, reading keys as they
    // come (so that they keep their gaps), redrawing when asked and ringing the bells when due.
    void pauseUntil(double seconds);
    // When the terminal next has something to do on its own: the next bell to ring.
    double nextBellSeconds() const;

    // One bell tone, to begin at the given time on the monotonic clock: on the sound device when
    // one plays, otherwise as the terminal's bell, rung at that time from the program's waits.
    void playTone(double startSeconds);

    // The end of every run: plays out the waiting tones, leaves the cursor shown at the final
    // output position with the final screen in place, and gives the terminal back as it was
    // found, discarding keys typed meanwhile. Later calls, and the destructor, do nothing more.
    void end(CursorView finalCursor) noexcept;

  private:
    void send();
    void ringDueBells();
    bool takeRedrawRequest();

    // Made first and ended last: every signal that would end the program finds its handler in
    // place from before the modes change until they are given back.
    SignalHandlers signals_;
    int keyFd_ = -1;
    KeyInput keys_;
    ColourMode mode_ = ColourMode::ansi16;
    TerminalPicture picture_;
    TerminalBytes bytes_;
    std::unique_ptr<TonePlayer> tonePlayer_;
    // The bells of the terminal, when no sound device plays them: their start times.
    static constexpr std::size_t bellCapacity = 64;
    std::array<double, bellCapacity> bellStarts_{};
    std::size_t firstBell_ = 0;
    std::size_t bellCount_ = 0;
    double lastToneEnd_ = 0;
    // Continued while the terminal was given back for a stop: the modes and the screen are to
    // be set up again once the program is in the foreground.
    bool retakePending_ = false;
    bool ended_ = false;
};

}  // namespace zelkpick
