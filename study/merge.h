#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/tickets.h"
#include "study/draw_waits.h"
#include "study/money.h"
#include "study/stretch.h"

namespace zelkpick {

// The end of one piece in the merged draws: the study's figures so far, for the picture.
struct PieceEnd {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
};

// The pieces of one study put together: what one run of the whole study would have made (its
// seconds the sum of the pieces'), and with `partial` the stretches no piece made.
struct MergedStudy {
    TicketSet tickets;
    std::string generator;
    std::uint64_t seed = 0;
    MoneyOptions money;
    std::uint64_t studyDraws = 0;
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
    double seconds = 0;
    std::vector<PieceEnd> ends;
    bool waits = false;   // the pieces were made with --waits
    DrawWaits drawWaits;  // then the waits between the jackpots of the draws made
    std::vector<Stretch> missing;
};

struct MergeOutcome {
    std::optional<MergedStudy> study;
    std::string error;  // every line of what is wrong, naming the files
};

// zelkpick merge: the piece files and the report options that are its own.
struct MergeArguments {
    std::vector<std::string> files;
    bool partial = false;
    std::optional<std::string> plot;
    bool noChart = false;
    bool noLists = false;
    std::optional<std::string> saveTickets;
    std::optional<std::string> csvTickets;
    std::optional<std::string> csvWaits;
};

// Reads the piece files and checks that they are of one study and neither overlap nor, unless
// `partial`, leave a gap.
MergeOutcome mergePieceFiles(const std::vector<std::string>& paths, bool partial);

}  // namespace zelkpick
