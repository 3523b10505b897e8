#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/tickets.h"
#include "study/option_values.h"
#include "study/report_options.h"
#include "study/study_run.h"

namespace zelkpick {

// The headless options as typed, each absent or empty when not given.
struct HeadlessArguments {
    std::optional<std::string> seed;
    std::optional<std::string> game;
    std::vector<std::string> picks;
    std::optional<std::string> ticketsFile;
    std::optional<std::string> quickPicks;
    std::optional<std::string> draws;
    std::optional<std::string> price;
    std::vector<std::string> prizes;
    std::optional<std::string> drawsPerWeek;
    std::optional<std::string> interest;
    std::optional<std::string> generator;
    std::optional<std::string> runs;
    std::optional<std::string> plot;
    std::optional<std::string> saveTickets;
    std::optional<std::string> csvTickets;
    std::optional<std::string> csvWaits;
    bool noChart = false;
    bool noLists = false;
    bool cycle = false;
    bool waits = false;                // --waits
    std::optional<std::string> shard;  // --shard I/N
    std::optional<std::string> range;  // --range FIRST:END
    std::optional<std::string> save;   // --save FILE: the piece file
    bool literalEngine = false;        // --engine literal
    std::uint64_t freshSeed =
        0;  // random bits for a seed when --seed is not given, from the caller
};

// The most runs --runs takes: their waits are kept, a few bytes each.
inline constexpr std::int64_t mostRuns = 100'000'000;

// Everything a study needs, read and checked.
struct HeadlessPlan {
    TicketSet tickets;
    StudyOptions study;
    ReportOptions report;
    std::int64_t studyDraws = 0;  // --draws: the whole study's, of which run.draws are a stretch
    std::int64_t quickPicks = 0;  // the tickets --quick-picks added, after the others
    std::optional<std::string> save;  // --save: the piece file of the run
};

// The plan, or a message naming the option and what is wrong with it ("--game: ...").
struct HeadlessPlanParse {
    std::optional<HeadlessPlan> plan;
    std::string error;
};
HeadlessPlanParse planHeadless(const HeadlessArguments& arguments);

// --waits, --shard, --range and --save, after the rest of the plan (piece_options.cpp).
std::string readPieceOptions(const HeadlessArguments& arguments, HeadlessPlan& plan);

// A file the report writes, in a folder that is there: what is wrong with its name, or "".
std::string readOutputFile(const std::string& path);
// --plot FILE: the same, for a .png or .svg file.
std::string readPlot(const std::string& path);
// --save-tickets, --csv-tickets and --csv-waits when given: what is wrong, named, or "".
std::string readReportFiles(const std::optional<std::string>& saveTickets,
                            const std::optional<std::string>& csvTickets,
                            const std::optional<std::string>& csvWaits);

// The seed the interactive run takes: absent, or a finite real.
OptionValue<double> parseSeedOption(const std::optional<std::string>& text);

}  // namespace zelkpick
