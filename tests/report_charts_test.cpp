/*
 * Checks the text charts of the report by reading them back as a terminal user would: line by
 * line, counting glyphs and measuring bars. linesOf splits a chart, countOf finds marks and escape
 * codes, and barEighths turns a drawn bar into a number, so that the tests can compare lengths
 * without fixing whole lines. Width, colour and the ASCII fallback are checked apart from what the
 * bars say.
 */
#include "report/report_charts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zelkpick {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the very end adds no empty line, and the tests that expect 6 or 9 lines count
    // on that.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The columns of the bar (full and partial blocks) on a line, in eighths.
int barEighths(const std::string& line) {
    int eighths = 0;
    for (int k = 1; k <= 8; ++k) {
        // The block glyphs take three bytes in UTF-8, so the last three bytes of barText are the
        // glyph for k eighths. Two full blocks and a half block count as 2 * 8 + 4 = 20.
        const std::string glyph = barText(k / 8.0).substr(barText(k / 8.0).size() - 3);
        eighths += k * countOf(line, glyph);
    }
    return eighths;
}

const TierBar sixOf46[] = {
    {"6", 1, 1.07},
    {"5", 231, 247.2},
    {"4", 12004, 11985.5},
    {"3", 205000, 205463.3},
    {"2", 1500000, 1498170.6},
    {"1", 4100000, 4094839.9},
    {"0", 4110000, 4108527.3},
};

TEST(ReportChartsTest, EveryChartKeepsToItsWidthAndColourSwitch) {
    const WaitHistogram histogram = waitHistogram(
        std::vector<std::uint64_t>{5, 90, 1200, 4000000, 9000000, 30000000}, 1.0 / 9366819, 6);
    for (const int width : {60, 80}) {
        for (const bool colour : {false, true}) {
            const ChartStyle style{colour, width};
            const std::string charts[] = {
                tierChart(sixOf46, style),
                jackpotChanceChart(1.0 / 9366819, 928352, 104, style),
                jackpotChanceChart(1.0 / 9366819, 999999999999, 104, style),
                waitChart(histogram, style),
            };
            for (const std::string& chart : charts) {
                // displayWidth and not size(): a block glyph is three bytes but one column, and
                // colour codes take bytes without taking columns.
                for (const std::string& line : linesOf(chart))
                    EXPECT_LE(displayWidth(line), width) << line;
                EXPECT_EQ(chart.find('\x1b') != std::string::npos, colour);
                // The reset code also begins with the escape and bracket, so a chart whose colours
                // are all closed has two such beginnings for every reset: one to open, one to
                // close.
                EXPECT_EQ(countOf(chart, "\x1b["), 2 * countOf(chart, "\x1b[0m"));
            }
        }
    }
}

TEST(ReportChartsTest, BarsInEighthsOfACell) {
    struct Case {
        double cells;
        std::string text;
    };
    const Case cases[] = {
        {0, ""}, {0.125, "\u258f"}, {1, "\u2588"}, {2.5, "\u2588\u2588\u258c"}, {-3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barText(c.cells), c.text) << c.cells;
    // ASCII: a '#' a cell, half a cell and more counting as one.
    const Case ascii[] = {{0, ""}, {0.375, ""}, {0.5, "#"}, {2.5, "###"}, {2.25, "##"}};
    for (const Case& c : ascii)
        EXPECT_EQ(barText(c.cells, false), c.text) << c.cells;
    ChartStyle plain;
    plain.unicode = false;
    for (const std::string& chart :
         {tierChart(sixOf46, plain), jackpotChanceChart(1.0 / 9366819, 928352, 104, plain, true)}) {
        // Read as unsigned char because plain char may be signed, and the bytes of a block glyph
        // would then be negative and pass as below 0x80.
        for (const unsigned char c : chart)
            EXPECT_LT(c, 0x80) << chart;
    }
    EXPECT_NE(jackpotChanceChart(1.0 / 9366819, 928352, 104, plain, true).find("< the median run"),
              std::string::npos);
}

TEST(ReportChartsTest, TierBarsGrowByLogOfTheirCounts) {
    const TierBar tiers[] = {{"a", 100, 0}, {"b", 1000, 0}, {"c", 10000, 0}, {"d", 0, 0.5}};
    const std::vector<std::string> lines = linesOf(tierChart(tiers, {}));
    ASSERT_EQ(lines.size(), 6u);  // heading, legend, four tiers
    const int a = barEighths(lines[2]), b = barEighths(lines[3]), c = barEighths(lines[4]);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // On a linear scale the second step would be ten times the first (9000 against 900). Bars end
    // on whole eighths, so the two steps may differ a little even on a true log scale.
    EXPECT_NEAR(c - b, b - a, 2);               // equal steps per power of ten
    EXPECT_EQ(barEighths(lines[5]), 0);         // nothing drawn
    EXPECT_EQ(countOf(lines[5], "\u2502"), 1);  // but its expected count is marked
}

TEST(ReportChartsTest, TheRunIsMarkedAmongTheChances) {
    const double p = 1.0 / 9366819;
    const std::vector<std::string> lines = linesOf(jackpotChanceChart(p, 928352, 104, {}));
    ASSERT_EQ(lines.size(), 9u);  // heading, seven shares of the mean wait, this run
    int marked = 0;
    // Starts below zero so that a first bar too short to draw still passes.
    int previous = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        marked += countOf(lines[i], "\u25c0");
        const int bar = barEighths(lines[i]);
        EXPECT_GE(bar, previous) << lines[i];  // the chance only grows with the draws
        previous = bar;
    }
    EXPECT_EQ(marked, 1);
    // The run's 928,352 draws come before a tenth of the mean wait.
    EXPECT_NE(lines[1].find("928,352"), std::string::npos);
    // 1 - exp(-928352 / 9366819) = 1 - exp(-0.0991) = 0.0944.
    EXPECT_NE(lines[1].find("9.44%"), std::string::npos);
    EXPECT_NE(lines[1].find("\u25c0"), std::string::npos);
    // The run sorts in ahead of the shares and moves them down a line, which puts the mean wait,
    // fourth among them, at index 5.
    EXPECT_NE(lines[5].find("63.21%"), std::string::npos);  // the mean wait: 1 - 1/e
}

}  // namespace
}  // namespace zelkpick
