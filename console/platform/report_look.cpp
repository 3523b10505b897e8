/*
 * Collects the facts about standard output and the environment in one function and decides the
 * look in another, which asks the system nothing and so gives the same look for the same
 * arguments.
 */
#include "console/platform/report_look.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "console/platform/locale_charset.h"

namespace zelkpick {

namespace {

// COLUMNS as a shell sets it: a width of 1 to 10,000, or nothing.
int widthOf(const char* text) {
    if (text == nullptr) return 0;
    const std::string_view value(text);
    int width = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
    // The whole text must be a number: "120" gives 120, while "120x", " 120" and "" give 0, which
    // the caller takes as no width.
    if (error != std::errc{} || end != value.data() + value.size()) return 0;
    return width >= 1 && width <= 10'000 ? width : 0;
}

}  // namespace

ReportLook reportLookFor(bool terminal, int terminalColumns, const char* columnsVariable,
                         const char* term, bool utf8, const char* noColour) {
    ReportLook look;
    if (terminal && terminalColumns > 0) {
        look.columns = terminalColumns;
    } else if (const int width = widthOf(columnsVariable)) {
        look.columns = width;
    }
    const bool dumb = term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
    look.unicode = utf8 && !dumb;
    // Colour builds on unicode, so a dumb terminal gets neither, even without NO_COLOR.
    look.colour = look.unicode && (noColour == nullptr || *noColour == '\0');
    return look;
}

ReportLook stdoutReportLook() {
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    struct winsize size {};
    // A failed call or a reported width of 0 leaves 0 here, so COLUMNS is tried next.
    const int columns = terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    return reportLookFor(terminal, columns, std::getenv("COLUMNS"), std::getenv("TERM"),
                         environmentLocaleIsUtf8(), std::getenv("NO_COLOR"));
}

}  // namespace zelkpick
