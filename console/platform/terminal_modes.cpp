#include "console/platform/terminal_modes.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "console/platform/system_call.h"
#include "console/platform/terminal_sequences.h"
#include "console/platform/tick_clock.h"

namespace zelkpick {

namespace {

termios foundModes{};
termios programModes{};
// What a restore has to undo: the program's modes, the setup sequences. Each is noted before
// it is changed, so that a signal arriving in between gives back whatever may have changed;
// exchanged for nothing so that only one restore runs, even when a signal arrives during the
// normal end.
constexpr unsigned modesTaken = 1;
constexpr unsigned sequencesSent = 2;
std::atomic<unsigned> terminalTaken{0};
std::atomic<int> outputRow{1};
std::atomic<int> outputColumn{1};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the restore runs in signal handlers");

termios programModesFrom(termios modes) {
    // ISIG stays on: Ctrl+C is the break key's signal, Ctrl+Z suspends.
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    // Enter arrives as CR; Ctrl+S and Ctrl+Q are keys like any other.
    modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// The program's modes, then its sequences.
bool setProgramModes() {
    terminalTaken.fetch_or(modesTaken);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes) != 0) return false;
    terminalTaken.fetch_or(sequencesSent);
    writeAll(STDOUT_FILENO, terminalSetup.data(), terminalSetup.size());
    return true;
}

void writeRestore() noexcept {
    ByteBuilder<64> restore;
    appendCursorPosition(restore, static_cast<unsigned>(outputRow.load()),
                         static_cast<unsigned>(outputColumn.load()));
    restore.append(terminalRestore);
    writeAll(STDOUT_FILENO, restore.view().data(), restore.view().size());
}

// Undoes what was taken, leaving the keys typed meanwhile to the flush given; true when
// anything was.
bool giveBack(int flush) noexcept {
    const unsigned taken = terminalTaken.exchange(0);
    if ((taken & sequencesSent) != 0) writeRestore();
    if ((taken & modesTaken) != 0) tcsetattr(STDIN_FILENO, flush, &foundModes);
    return taken != 0;
}

}  // namespace

std::optional<TerminalSize> terminalSize() {
    if (!isatty(STDOUT_FILENO)) return std::nullopt;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return TerminalSize{25, 80};
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

bool otherGroupHasTerminal(int fd) noexcept {
    const pid_t foreground = tcgetpgrp(fd);
    return foreground >= 0 && foreground != getpgrp();
}

void awaitForegroundStart(bool backgroundOutputStopOff) {
    if (!backgroundOutputStopOff) return;
    while (otherGroupHasTerminal(STDIN_FILENO)) {
        pauseSeconds(0.1);
    }
}

bool takeTerminal() {
    if (tcgetattr(STDIN_FILENO, &foundModes) != 0) return false;
    programModes = programModesFrom(foundModes);
    if (setProgramModes()) return true;
    terminalTaken.store(0);
    return false;
}

void retakeTerminal() {
    setProgramModes();
}

void noteOutputPosition(int row, int column) noexcept {
    outputRow.store(row);
    outputColumn.store(column);
}

void restoreTerminal() noexcept {
    giveBack(TCSAFLUSH);
}

bool releaseTerminalForStop() noexcept {
    // The keys typed so far stay for the program: TCSADRAIN, not TCSAFLUSH.
    return giveBack(TCSADRAIN);
}

void resumeTerminalModes() noexcept {
    // The sequences follow from the program's thread, which sends them again.
    terminalTaken.fetch_or(modesTaken);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
}

}  // namespace zelkpick
