#include "console/platform/report_look.h"

#include <gtest/gtest.h>

namespace zelkpick {
namespace {

TEST(ReportLook, FollowsTheTerminalTheLocaleAndNoColor) {
    struct Case {
        bool terminal;
        int terminalColumns;
        const char* columns;
        const char* term;
        bool utf8;
        const char* noColour;
        ReportLook look;
    };
    const char* xterm = "xterm-256color";
    const Case cases[] = {
        {false, 0, nullptr, xterm, true, nullptr, {80, true, true}},  // piped: 80
        {false, 0, "60", xterm, true, nullptr, {60, true, true}},     // or COLUMNS
        {false, 0, "wide", xterm, true, nullptr, {80, true, true}},   // a COLUMNS that is no width
        {false, 0, "0", xterm, true, nullptr, {80, true, true}},
        {true, 200, "60", xterm, true, nullptr, {200, true, true}},      // the terminal's own width
        {true, 0, nullptr, xterm, true, nullptr, {80, true, true}},      // one that does not say
        {true, 80, nullptr, xterm, false, nullptr, {80, false, false}},  // LC_ALL=C: ASCII
        {true, 80, nullptr, "dumb", true, nullptr, {80, false, false}},
        {true, 80, nullptr, nullptr, true, nullptr, {80, false, false}},  // no TERM at all
        {true, 80, nullptr, xterm, true, "1", {80, true, false}},         // NO_COLOR: blocks stay
        {true, 80, nullptr, xterm, true, "", {80, true, true}},  // an empty NO_COLOR does not count
    };
    for (const Case& c : cases) {
        const ReportLook look =
            reportLookFor(c.terminal, c.terminalColumns, c.columns, c.term, c.utf8, c.noColour);
        const auto row = &c - cases;
        EXPECT_EQ(look.columns, c.look.columns) << "row " << row;
        EXPECT_EQ(look.unicode, c.look.unicode) << "row " << row;
        EXPECT_EQ(look.colour, c.look.colour) << "row " << row;
    }
}

}  // namespace
}  // namespace zelkpick
