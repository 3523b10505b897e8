/*
 * Checks how argument words become settings, which option name is offered for a mistyped one, and
 * how help text wraps. Parsing goes through one helper that builds argv and returns the result;
 * the other tests call their function directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/command_line.h"
#include "simulation/command_line_voice.h"

namespace zelkpick {
namespace {

// argv points into the strings of words, so the program name goes in before the pointers are
// taken. The 3 is the thread count a study gets when --threads is absent.
CommandLine read(std::vector<std::string> words) {
    words.insert(words.begin(), "zelkpick");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data(), 3);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return line;
}

TEST(CommandLine, EveryCountTakesOneNumberSyntax) {
    EXPECT_EQ(read({"--pace", "2e3"}).program.watching.pace, 2000);
    EXPECT_EQ(read({"--pace", "1000000000"}).program.watching.pace, 1000000000);
    const CommandLine line = read({"--picks", "1,2,3,4,5,6", "--threads", "1.6e1"});
    EXPECT_FALSE(line.exitStatus);
    EXPECT_TRUE(line.isStudy);
    EXPECT_EQ(line.study.threads, 16u);
    EXPECT_EQ(read({"--picks", "1,2,3,4,5,6"}).study.threads, 3u);
    // 2.5e0 is 2.5, not a whole count, so it ends with status 2, while 2e3 above is 2000.
    EXPECT_EQ(read({"--pace", "2.5e0"}).exitStatus, 2);
    EXPECT_EQ(read({"--help"}).exitStatus, 0);
}

TEST(CommandLine, TheNearestOptionIsAPrefixOrAFewLettersAway) {
    const std::vector<std::string> names = {
        "--picks",       "--pace",    "--draws",    "--draws-per-week",
        "--quick-picks", "--threads", "--no-chart", "--version",
        "--csv",         "merge"};
    // --draw begins both --draws and --draws-per-week and gets the shorter; v begins one name, p
    // both --picks and --pace.
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {
        {"--pick", "--picks"},
        {"-picks", "--picks"},
        {"picks", "--picks"},
        {"--Picks", "--picks"},
        {"--draw", "--draws"},
        {"--quick", "--quick-picks"},
        {"--thread", "--threads"},
        {"--nochart", "--no-chart"},
        {"--frobnicate", ""},
        {"merg", "merge"},
        {"--x", ""},
        {"-v", "--version"},
        {"-p", ""},
        {"--", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearestOption(c.typed, names), c.nearest) << c.typed;
}

TEST(CommandLine, HelpTextWrapsAtBlanksAndKeepsIndentedLines) {
    // At width 14 the first line ends after 13 characters, as the next word would make 18; the
    // indented line has 15 and stays whole.
    const std::string text = "one two three four five six seven eight nine ten\n  kept as it is";
    EXPECT_EQ(wrapped(text, 14),
              "one two three\nfour five six\nseven eight\nnine ten\n  kept as it is");
}

}  // namespace
}  // namespace zelkpick
