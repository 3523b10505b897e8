/*
 * Checks reporting from its parts up: first the fit of a tally to its odds, then number and line
 * formats, and last whole JSON and text reports and the exit status. The report tests share one
 * path: ticket() builds the picks, runToASix() a finished run, and reportOf() joins both in a
 * StudyRecord and hands it to the writer of the named format. The run's tally is fixed, so the
 * expected figures follow from 6/46, which has 9,366,819 possible draws. The status test calls
 * writeStudyReport instead, with separate streams for figures and errors.
 */
#include "report/report_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engines/program/draw_passes.h"
#include "report/report_fit.h"
#include "report/report_format.h"

namespace zelkpick {
namespace {

TEST(FitMatches, ChiSquareOverTheClassesExpectedFiveTimes) {
    // 460 draws for 7 six times: 400 expected without a match, 60 with six; 390 and 70 seen.
    const MatchFit sevens = fitMatches(matchOdds({7, 7, 7, 7, 7, 7}), 460, {0, 0, 0, 0, 0, 0, 70});
    // Class 0 is passed as 0 and filled in from the rest: 460 - 70 = 390.
    EXPECT_EQ(sevens.observed[0], 390);
    EXPECT_DOUBLE_EQ(sevens.expected[6], 60.0);
    EXPECT_EQ(sevens.degreesOfFreedom, 1);  // the empty classes 1 to 5 go with class 6
    EXPECT_NEAR(sevens.chiSquare, 100.0 / 400 + 100.0 / 60, 1e-12);
    // With one degree of freedom the chi-square tail is erfc(sqrt(x / 2)), so the p-value can be
    // checked without a table. Three degrees, further down, add a second term to it.
    EXPECT_NEAR(sevens.pValue, std::erfc(std::sqrt(sevens.chiSquare / 2)), 1e-12);

    // 1000 draws for distinct picks: classes 4 to 6 are expected fewer than 5 times, so they
    // are tested with class 3.
    const MatchFit distinct =
        fitMatches(matchOdds({1, 2, 3, 4, 5, 6}), 1000, {0, 420, 150, 25, 2, 0, 0});
    EXPECT_EQ(distinct.observed[0], 403);
    // Four groups are left, 0, 1, 2 and 3 to 6. Their counts must add up to the draws, which takes
    // one degree away.
    EXPECT_EQ(distinct.degreesOfFreedom, 3);
    EXPECT_NEAR(distinct.chiSquare, 1.1666003794971131, 1e-12);
    const double x = distinct.chiSquare;
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(distinct.pValue,
                std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / pi) * std::exp(-x / 2), 1e-12);

    // Ten draws expect about 4.1 in class 0, 4.2 in class 1 and 1.7 above, so no split gives two
    // groups of 5 or more, and one group alone leaves nothing to test.
    const MatchFit few = fitMatches(matchOdds({1, 2, 3, 4, 5, 6}), 10, {0, 4, 1, 0, 0, 0, 0});
    EXPECT_EQ(few.degreesOfFreedom, 0);
}

TEST(ReportFormat, GroupsThousandsAndCountsYearsOfPlay) {
    struct Grouped {
        std::int64_t value;
        const char* text;
    };
    const Grouped numbers[] = {{0, "0"},
                               {999, "999"},
                               {1000, "1,000"},
                               {9366819, "9,366,819"},
                               {-1234567, "-1,234,567"},
                               {4294967296, "4,294,967,296"}};
    for (const Grouped& g : numbers)
        EXPECT_EQ(groupedNumber(g.value), g.text);
    EXPECT_EQ(groupedDecimal(380424.53363943513, 2), "380,424.53");
    // Rounding carries into a new thousand here, so the commas have to follow the rounded digits.
    EXPECT_EQ(groupedDecimal(999.996, 2), "1,000.00");
    EXPECT_EQ(groupedDecimal(-0.5, 1), "-0.5");

    struct Play {
        std::int64_t draws;
        const char* text;
    };
    // Two draws a week make 104 in a year of 52 weeks, so 9,366,819 / 104 = 90,065.6 years. 103
    // draws are 51.5 weeks, short of a year, and are shown as 52 weeks.
    const Play plays[] = {
        {9366819, "9,366,819 draws: 90,065.6 years of two draws a week"},
        {104, "104 draws: 1.0 year of two draws a week"},
        {103, "103 draws: 52 weeks of two draws a week"},
        {1, "1 draw: 1 week of two draws a week"},
        {2147483647, "2,147,483,647 draws: 20,648,881.2 years of two draws a week"},
    };
    for (const Play& p : plays)
        EXPECT_EQ(playTimeText(p.draws), p.text);
    EXPECT_EQ(playTimeText(1040, 0.5), "1,040 draws: 40.0 years of 0.5 draws a week");
    EXPECT_EQ(playTimeText(3, 1.5), "3 draws: 2 weeks of 1.5 draws a week");
    EXPECT_EQ(playTimeText(1040, 7), "1,040 draws: 2.9 years of 7 draws a week");
}

TEST(ReportFormat, OneNumberStyleWithoutFalseDigits) {
    struct Text {
        std::string got;
        const char* text;
    };
    // The last argument of fittedNumber is the room in characters. 123,456,789,012 takes 15 even
    // without decimals, more than 12, so it turns scientific, while 1,234.50 fits.
    const Text texts[] = {
        {shareText(0), "0%"},
        {shareText(1), "100%"},
        {shareText(0.7654), "76.54%"},
        {shareText(0.99998), "99.998%"},  // never 100 % unless it is
        {shareText(0.9999999), "99.99999%"},
        {shareText(0.0106192), "1.06%"},
        {shareText(0.000123456), "0.0123%"},
        {shareText(1.07e-20), "1.07e-18%"},  // not 0.000000000000%
        {chanceText(0.40978479), "0.4098"},
        {chanceText(0.00124909), "0.001249"},
        {chanceText(1.0675982956e-07), "1.068e-07"},
        {chanceText(0), "0"},
        {oddsText(9366819), "9,366,819.00"},
        {oddsText(1.114278980343767891968e21), "1.1143e+21"},  // not 22 digits, most false
        {yearsText(1), "1.0 year"},
        {yearsText(2.857), "2.9 years"},
        {fittedNumber(123456789012.5, 2, 12), "1.23457e+11"},
        {fittedNumber(1234.5, 2, 12), "1,234.50"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(t.got, t.text);

    // A column takes one style: two decimals, else whole, else scientific for every row.
    struct Column {
        std::vector<double> values;
        std::vector<std::string> texts;
    };
    // Each value has room for 10 characters. 12,345,678.90 needs 13 but 12,345,679 just 10, so
    // that column goes whole and 0.01 becomes 0. 1.2e12 is too wide even when whole, so its column
    // goes scientific, where a true zero stays 0.
    const Column columns[] = {
        {{0.01, 1234.5}, {"0.01", "1,234.50"}},
        {{0.01, 12345678.9}, {"0", "12,345,679"}},
        {{0, 0.01, 1.2e12}, {"0", "1.000e-02", "1.200e+12"}},
    };
    for (const Column& c : columns)
        EXPECT_EQ(fittedColumn(c.values, 2, 10), c.texts);
}

TEST(ReportFormat, LongLinesGoOnUnderTheirValue) {
    std::string out;
    // The value starts after 19 characters of label and padding. The first line ends at 57, since
    // the next word would make it 61.
    addLine(out, "p-value",
            "0.7654: fair draws stray this far from the odds in 76.54% of studies, so these "
            "draws fit the odds.",
            60);
    EXPECT_EQ(out,
              "p-value            0.7654: fair draws stray this far from\n"
              "                   the odds in 76.54% of studies, so these\n"
              "                   draws fit the odds.\n");
    // addLine appends, so the earlier text has to go first.
    out.clear();
    addLine(out, "savings", std::string(70, 'x'), 60);  // a word longer than the room stays whole
    EXPECT_EQ(out, "savings            " + std::string(70, 'x') + "\n");
}

// The game text must be one that parseGame accepts, as its result is dereferenced at once.
// ASSERT_EQ works only in functions returning void, so a refused ticket is recorded as a failure
// and the test goes on.
TicketSet ticket(const char* picks, const char* game = "6/46") {
    TicketSet tickets;
    tickets.game = *parseGame(game).game;
    EXPECT_EQ(addTicket(tickets, picks), "");
    return tickets;
}

// A run of the program's draw loop for 5,12,33,7,41,2 that ended in a six.
StudyResult runToASix() {
    // The tiers add up to the 928,352 draws, and the one in the last tier goes with the jackpot
    // flag. Over 0.1 seconds they give the 9,283,520 runs a second expected in the JSON.
    StudyResult result;
    result.state = 0;
    result.tally.draws = 928352;
    result.tally.tiers = {380619, 391555, 135552, 19409, 1183, 33, 1};
    result.tally.jackpot = true;
    result.seconds = 0.1;
    return result;
}

// The result comes in by value, so the cycle can be set and the whole moved into the record
// without touching a caller's variable.
std::string reportOf(std::string_view format, StudyResult result, const TicketSet& tickets,
                     std::optional<CycleFacts> cycle = std::nullopt) {
    result.cycle = cycle;
    const StudyRecord record = studyRecord(std::move(result), tickets, {});
    std::string out;
    EXPECT_EQ(reportWriter(format)->write(record, out), std::nullopt);
    return out;
}

// Drops one line end at the back, so a line break found afterwards lies inside the JSON.
std::string headlessJson(StudyResult result, const TicketSet& tickets,
                         std::optional<CycleFacts> cycle = std::nullopt) {
    std::string json = reportOf("json", std::move(result), tickets, cycle);
    if (!json.empty() && json.back() == '\n') json.pop_back();
    return json;
}

TEST(HeadlessJson, KeepsTheRunsFieldsFirstAndAddsTheFiguresOnOneLine) {
    const std::string json = headlessJson(runToASix(), ticket("5,12,33,7,41,2"));
    // The JSON tally has six entries for the run's seven tiers: it starts at one match and leaves
    // out the draws without any.
    const std::string start =
        "{\"picks\":[5,12,33,7,41,2],\"seed\":0,\"state\":0,\"runs\":928352,"
        "\"tally\":[391555,135552,19409,1183,33,1],\"seconds\":0.1,\"runsPerSecond\":9283520,"
        "\"stop\":\"six\",\"expected\":[";
    EXPECT_EQ(json.substr(0, start.size()), start);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_EQ(json.back(), '}');
    // The position carries over from one search to the next, so the fields must come in this
    // order. The years are 928352 / 104, and the chance of a six within the run is 1 - (1 -
    // 1/9366819)^928352, about 0.0944.
    std::size_t at = 0;
    for (const char* field :
         {"\"probability\":[0.4097847946031625", "\"chiSquare\":7.322", "\"degreesOfFreedom\":5",
          "\"pValue\":0.197", "\"meanDrawsToSix\":9366819,", "\"sixWithin\":0.0943575",
          "\"years\":8926.46"}) {
        at = json.find(field, at);
        EXPECT_NE(at, std::string::npos) << field;
    }
    EXPECT_EQ(json.find("\"cycle\""), std::string::npos);

    StudyResult shortRun = runToASix();
    // Three draws are too few for two groups, so chi-square and p-value are null, not zero.
    shortRun.tally.draws = 3;
    shortRun.tally.tiers = {2, 1, 0, 0, 0, 0, 0};
    // The mean wait is the cycle's length over its sixes: 675880434 / 76 = 8893163.6.
    CycleFacts cycle{675880434, 1ull << 32, 76, 41714989};
    const std::string withCycle = headlessJson(shortRun, ticket("5,12,33,7,41,2"), cycle);
    EXPECT_NE(withCycle.find("\"chiSquare\":null,\"degreesOfFreedom\":0,\"pValue\":null"),
              std::string::npos);
    EXPECT_NE(withCycle.find(",\"cycle\":{\"length\":675880434,\"sixes\":76,\"meanWait\":"
                             "8893163.6052631587,\"longestWait\":41714989,"
                             "\"fractions\":4294967296},\"game\":\"6/46\",\"tickets\":1,"),
              std::string::npos)
        << withCycle;
    // With no six there is nothing to divide by. The longest wait turns null as well, although the
    // struct still holds a number.
    cycle.sixes = 0;
    EXPECT_NE(headlessJson(shortRun, ticket("5,12,33,7,41,2"), cycle)
                  .find("\"meanWait\":null,\"longestWait\":null"),
              std::string::npos);
}

TEST(HeadlessText, ShowsTheTableTheFitAndTheYears) {
    const std::string text = reportOf("text", runToASix(), ticket("5,12,33,7,41,2"),
                                      CycleFacts{675880434, 1ull << 32, 76, 41714989});
    // Each search starts at the top, so the exact spacing is checked but not the order. Tier 0
    // expects 928,352 * 0.40978 = 380,424.53. The two mean waits differ because one comes from the
    // odds and the other from the cycle.
    for (const char* line :
         {"tier           observed          expected probability              1 in\n",
          "0               380,619        380,424.53      0.4098              2.44\n",
          "6                     1              0.10   1.068e-07      9,366,819.00\n",
          "chi-square         7.3229 on 5 degrees of freedom\n",
          "p-value            0.1977: fair draws stray this far from the odds in 19.77% of\n"
          "                   studies, so these draws fit the odds.\n",
          "draws              928,352\n",
          "mean wait          9,366,819.00 draws to a jackpot, 90,065.6 years of play\n",
          "jackpot this soon  9.44% of studies have a jackpot within 928,352 draws\n",
          "years of play      928,352 draws: 8,926.5 years of two draws a week\n",
          "generator state    00000000, the state the seed gives, where the walk starts\n",
          "draw cycle         675,880,434 draws from 4,294,967,296 generator states\n",
          "sixes in cycle     76\n", "mean wait          8,893,163.61 draws between sixes\n",
          "longest wait       41,714,989 draws: the longest run these picks allow\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(HeadlessOutcome, AFullCountEndsInError6sReportAndStatus) {
    struct Case {
        DrawStop stop;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {DrawStop::six, 0, ""},
        {DrawStop::runLimit, 0, ""},
        {DrawStop::countFull, 6, "Error 6  at pgm-ctr: 1002\n"},
    };
    for (const Case& c : cases) {
        // The stop reaches the record only through the flags: jackpot for a six, countFull for a
        // full count, neither for the run limit.
        StudyResult run;
        run.state = 0;
        // 2147483647 is the largest signed 32-bit number.
        run.tally.draws = c.stop == DrawStop::countFull ? 2147483647 : 1000;
        run.tally.tiers = {run.tally.draws, 0, 0, 0, 0, 0, 0};
        run.tally.jackpot = c.stop == DrawStop::six;
        run.countFull = c.stop == DrawStop::countFull;
        const TicketSet tickets = ticket("5,12,33,7,41,2");
        const StudyRecord record = studyRecord(std::move(run), tickets, {});
        std::ostringstream out, err;
        EXPECT_EQ(writeStudyReport(record, out, err), c.status);
        EXPECT_EQ(err.str(), c.error);
        EXPECT_EQ(out.str().empty(), c.status != 0) << "the figures only after a run that ended";
    }
}

}  // namespace
}  // namespace zelkpick
