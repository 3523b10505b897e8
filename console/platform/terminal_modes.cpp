#include "console/platform/terminal_modes.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "console/platform/system_call.h"
#include "console/platform/terminal_sequences.h"

namespace zelkpick {

namespace {

termios foundModes{};
termios programModes{};
// True while the terminal is in the program's modes; exchanged so that only one restore runs,
// even when a signal arrives during the normal end.
std::atomic<bool> terminalTaken{false};
std::atomic<int> outputRow{1};
std::atomic<int> outputColumn{1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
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

void writeRestore() noexcept {
    ByteBuilder<64> restore;
    appendCursorPosition(restore, static_cast<unsigned>(outputRow.load()),
                         static_cast<unsigned>(outputColumn.load()));
    restore.append(terminalRestore);
    writeAll(STDOUT_FILENO, restore.view().data(), restore.view().size());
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

bool takeTerminal() {
    if (tcgetattr(STDIN_FILENO, &foundModes) != 0) return false;
    programModes = programModesFrom(foundModes);
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes) != 0) return false;
    terminalTaken.store(true);
    writeAll(STDOUT_FILENO, terminalSetup.data(), terminalSetup.size());
    return true;
}

void retakeTerminal() {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
    terminalTaken.store(true);
    writeAll(STDOUT_FILENO, terminalSetup.data(), terminalSetup.size());
}

void noteOutputPosition(int row, int column) noexcept {
    outputRow.store(row);
    outputColumn.store(column);
}

void restoreTerminal() noexcept {
    if (!terminalTaken.exchange(false)) return;
    writeRestore();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &foundModes);
}

bool releaseTerminalForStop() noexcept {
    if (!terminalTaken.exchange(false)) return false;
    writeRestore();
    // The keys typed so far stay for the program: TCSADRAIN, not TCSAFLUSH.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &foundModes);
    return true;
}

void resumeTerminalModes() noexcept {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
    terminalTaken.store(true);
}

}  // namespace zelkpick
