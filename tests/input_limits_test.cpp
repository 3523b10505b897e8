/*
 * Checks that input is escaped and shortened before a message shows it, and that ticket lines are
 * bounded in length. The first test calls quotedInput and escapedInput directly. The second goes
 * through addTicket and addTicketsStream and compares their errors word for word, so the quoting
 * is seen there in use.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "game/input_text.h"
#include "game/tickets.h"

namespace zelkpick {
namespace {

TEST(InputText, MessagesQuoteInputWithControlsEscapedAndLongValuesCut) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // The cut counts bytes of the input, not of the result: 60 control bytes still become 240
    // characters. A backslash is doubled so that a typed \x1b cannot pass for an escaped byte.
    // Some literals are split because a hex escape would take the 2 after \x9b as one more digit.
    const Case cases[] = {
        {"5,12,33", "\"5,12,33\""},
        {"\x1b[31mred", "\"\\x1b[31mred\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"tab\there\r\n", "\"tab\\x09here\\x0d\\x0a\""},
        {"\x7f", "\"\\x7f\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 text stays as it is
        {"\xc2\x9b"
         "2J",
         "\"\\xc2\\x9b2J\""},  // C1 control in UTF-8
        {"\x9b"
         "2J",
         "\"\\x9b2J\""},                          // C1 control as one byte
        {"\xe0\x80\xaf", "\"\\xe0\\x80\\xaf\""},  // overlong
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // surrogate
        {"\xc3", "\"\\xc3\""},                    // cut short
        {"a\\x1b", "\"a\\\\x1b\""},
        {std::string(60, '7'), "\"" + std::string(60, '7') + "\""},
        {std::string(61, '7'), "\"" + std::string(60, '7') + "...\" (61 bytes)"},
        {std::string(1 << 20, '\x1b'), "\"" +
                                           [] {
                                               std::string escapes;
                                               for (int i = 0; i < 60; ++i)
                                                   escapes += "\\x1b";
                                               return escapes;
                                           }() +
                                           "...\" (1048576 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotedInput(c.text), c.quoted) << c.quoted;
    EXPECT_EQ(escapedInput("tickets\n.txt"), "tickets\\x0a.txt");
}

// The file name is only a label for the messages; the lines come from the string.
std::string ticketsRead(const std::string& lines, TicketSet& tickets) {
    std::istringstream in(lines);
    return addTicketsStream(tickets, in, "t.txt");
}

TEST(InputText, TicketLinesHaveABoundAndTheirMessagesShowNoRawBytes) {
    TicketSet tickets;
    // The ticket and the # take 13 bytes, so the line has exactly the 4096 allowed, and one x more
    // is refused. The ticket after it counts too, though it has no line end.
    const std::string longest = "1,2,3,4,5,6 #" + std::string(mostTicketLineBytes - 13, 'x');
    EXPECT_EQ(ticketsRead("7,8,9,10,11,12\n" + longest + "\n1,2,3,4,5,7", tickets), "");
    EXPECT_EQ(tickets.count, 3);
    EXPECT_EQ(ticketsRead("1,2,3,4,5,6\n" + longest + "x\n", tickets),
              "t.txt line 2: longer than 4096 bytes");
    // A stream without line ends stops at the bound, not at the end of the memory.
    EXPECT_EQ(ticketsRead(std::string(1 << 20, '\0'), tickets),
              "t.txt line 1: longer than 4096 bytes");
    const std::string error = ticketsRead("1,2,3,4,5,\x1b[2J\n", tickets);
    EXPECT_EQ(error, "t.txt line 1: \"\\x1b[2J\" is not a whole number from 1 to 46");
    EXPECT_EQ(
        addTicket(tickets, std::string(5000, '1') + ",2,3"),
        "\"" + std::string(60, '1') + "...\" (5000 bytes) is not a whole number from 1 to 46");
    // Blanks for commas: the hint only while the numbers are shown whole.
    EXPECT_EQ(addTicket(tickets, "1 2 3 4 5 6"),
              "\"1 2 3 4 5 6\" is not a whole number from 1 to 46; put commas between the "
              "numbers: 1,2,3,4,5,6");
    // 300 times "1 " is 600 bytes. The message says 599, without the blank at the end.
    std::string blanks;
    for (int i = 0; i < 300; ++i)
        blanks += "1 ";
    EXPECT_EQ(addTicket(tickets, blanks),
              "\"" + blanks.substr(0, 60) + "...\" (599 bytes) is not a whole number from 1 to 46");
}

}  // namespace
}  // namespace zelkpick
