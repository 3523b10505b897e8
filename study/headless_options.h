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
    bool noChart = false;
    bool noLists = false;
    bool cycle = false;
    bool literalEngine = false;  // --engine literal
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
};

// The plan, or a message naming the option and what is wrong with it ("--game: ...").
struct HeadlessPlanParse {
    std::optional<HeadlessPlan> plan;
    std::string error;
};
HeadlessPlanParse planHeadless(const HeadlessArguments& arguments);

// The seed the interactive run takes: absent, or a finite real.
OptionValue<double> parseSeedOption(const std::optional<std::string>& text);

}  // namespace zelkpick
