#pragma once

#include <atomic>

namespace zelkpick {

// What the signal handlers note for the program's thread, which acts on it at its own moments.
enum class SignalNote {
    interrupt,  // Ctrl+C: the break key
    resize,     // the terminal changed its size: draw it again
    resume,     // continued after a stop: set the terminal up again and draw it again
};

// Every signal handler of the program, for as long as the object lives. Ctrl+C, a resize and a
// continue only note the signal and wake the program's thread through a pipe. A stop (Ctrl+Z)
// gives the terminal back until the program continues; every signal whose default ends the
// program (signalRole) gives it back and then ends the program as the default would, with the
// status 128 + its number. A signal that whoever started the program ignores stays ignored,
// Ctrl+C excepted. The destructor puts the previous handlers back.
class SignalHandlers {
  public:
    SignalHandlers();
    ~SignalHandlers() noexcept;
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;
};

// Gives the terminal back (restoreTerminal) with the ending signals held meanwhile: one that
// arrives then ends the program afterwards, with the terminal given back, not half-way through.
void restoreTerminalWithSignalsHeld() noexcept;

// Whether the terminal's "stop on output in the background" (SIGTTOU) is ignored or blocked, so
// that a background program would not be stopped when it takes the terminal.
bool backgroundOutputStopIsOff() noexcept;

// Whether the signal was noted since the last call; clears the note.
bool takeSignalNote(SignalNote note) noexcept;

// A descriptor that becomes readable when a handler notes a signal, or -1 when none is
// installed; drainSignalWake empties it.
int signalWakeDescriptor() noexcept;
void drainSignalWake() noexcept;

}  // namespace zelkpick

namespace zelkpick {

// The headless run's ending signals. While the object lives, Ctrl+C (SIGINT) and SIGTERM only
// raise a flag that the draws look at between chunks, so that the run stops soon and still
// reports the draws it made; SIGQUIT still ends it at once. A second one (not the same
// sender's repeat right after the first) ends the program at once, with what it has written so
// far, the file it was writing removed, and the status 128 + its number. A SIGTERM ignored by
// whoever started the program stays ignored. The destructor puts the previous handlers back.
enum class StopSignal { none, interrupt, terminate };

class HeadlessStopSignals {
  public:
    HeadlessStopSignals();
    ~HeadlessStopSignals() noexcept;
    HeadlessStopSignals(const HeadlessStopSignals&) = delete;
    HeadlessStopSignals& operator=(const HeadlessStopSignals&) = delete;

    // Set by the first of the signals; stays set.
    const std::atomic<bool>& stopRequested() const noexcept;
    // Which signal it was.
    StopSignal caught() const noexcept;
    // The exit status the shell gives a program ended by the signal: 128 + its number.
    static int statusOf(StopSignal signal) noexcept;
};

}  // namespace zelkpick
