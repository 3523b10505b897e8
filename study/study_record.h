#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/game_odds.h"
#include "game/tickets.h"
#include "study/goodness_of_fit.h"
#include "study/money.h"
#include "study/report_options.h"
#include "study/study_run.h"
#include "study/wait_statistics.h"

namespace zelkpick {

// The money after so many draws of the study, in cents, for the picture.
struct MoneyPoint {
    std::uint64_t draws = 0;
    std::int64_t spentCents = 0;
    std::int64_t wonCents = 0;
};

// The figures of the program's game with one ticket, which its reports have always given.
struct SixFigures {
    double meanDrawsToSix = 0;
    double sixWithin = 0;  // the chance of a six within the draws made
};

// A ticket's own odds, for the breakdown of several tickets: the draws are tallied over all the
// tickets together, so only the odds are each ticket's.
struct TicketFigures {
    std::vector<double> probability;           // by tier
    double jackpot = 0;                        // its chance of the jackpot in a draw
    double expectedWonCents = 0;               // what it wins in a draw, on average
    std::optional<double> expectedValueCents;  // that less the price, with a price
};

// Every figure a report of a study shows, worked out once by the study; each writer only
// formats them.
struct StudyRecord {
    const TicketSet* tickets = nullptr;
    ReportOptions options;
    StudyResult result;
    std::string seedText;
    bool defaultGenerator = true;  // the registry's first, whose reports never named it

    GameOdds odds;
    std::vector<double> expected;  // by tier
    BinFit fit;
    bool fitTested = false;  // one ticket: the tiers of a draw are one observation
    double drawsPerSecond = 0;
    std::optional<double> meanDrawsToJackpot;  // when a jackpot can happen
    double jackpotWithin = 0;                  // the chance of one within the draws made
    std::optional<SixFigures> six;             // the program's game with one ticket
    std::optional<std::string> pastCycle;      // the note of draws past the generator's cycle
    double years = 0;                          // the draws made, in years of play
    std::optional<double> meanYearsToJackpot;

    MoneyFigures money;
    double expectedWonCents = 0;               // a ticket, a draw, by the odds
    std::optional<double> wonPerDraw;          // a ticket, a draw, in whole units
    std::optional<double> returnPerSpent;      // won per unit spent
    std::optional<double> expectedReturn;      // the same by the odds
    std::optional<double> expectedValueCents;  // a ticket, a draw: won by the odds less the price
    std::optional<double> breakEvenJackpotCents;  // the jackpot prize that makes it nil
    std::vector<MoneyPoint> moneyTrace;           // from (0, 0, 0), while the sums fit 64 bits

    std::optional<WaitSummary> waits;  // with --runs and a finished run
    std::optional<WaitHistogram> waitHistogram;
    std::optional<WaitLaw> waitLaw;  // with --runs, when the jackpot chance is known
    std::optional<double> meanWaitYears;
    std::uint64_t markedDraws = 0;        // the draws the jackpot charts mark: the study's, or the
                                          // median wait of its runs
    std::optional<double> cycleMeanWait;  // draws between sixes around the cycle
};

// The record of a study's result for its tickets and report options.
StudyRecord studyRecord(StudyResult result, const TicketSet& tickets, const ReportOptions& options);

// Each ticket's odds, worked out when asked, once for each shape of ticket: by symmetry the odds
// of a ticket depend only on how often it repeats each of its numbers, so a million quick picks
// take one reckoning and are not kept twice.
class TicketOddsTable {
  public:
    explicit TicketOddsTable(const StudyRecord& record) : record_(record) {}
    const TicketFigures& of(std::int64_t index);

  private:
    const StudyRecord& record_;
    std::map<std::vector<int>, TicketFigures> byShape_;
};

}  // namespace zelkpick
