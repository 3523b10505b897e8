#pragma once

namespace zelkpick {

// Takes SIGTERM, SIGHUP and SIGQUIT (the terminal given back, then the signal's own end),
// SIGTSTP and SIGCONT (the terminal given back while stopped, set up again after), and SIGWINCH
// (a redraw); the previous handlers are saved.
void installTerminalSignals();
// Puts the saved handlers back.
void restoreTerminalSignals() noexcept;

// Whether a resize asked for a redraw, or a continue after a stop for the terminal to be set
// up again, since the last call; each clears its request.
bool takeRedrawRequest() noexcept;
bool takeResumeRequest() noexcept;

}  // namespace zelkpick
