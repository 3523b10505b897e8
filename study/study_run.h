#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engines/generators.h"
#include "game/tickets.h"
#include "study/study_watch.h"

namespace zelkpick {

// What a study is asked to make.
struct StudyOptions {
    const GeneratorEntry* generator = &generators().front();
    std::uint64_t seed = 0;             // as the generator's parseSeed or unseeded gives it
    std::optional<std::int64_t> draws;  // to the first jackpot when absent
    std::optional<std::int64_t> runs;   // that many runs to the jackpot, one after another
    unsigned threads = 1;
    DrawEngine engine = DrawEngine::fast;
    bool cycle = false;           // after the draws, walk the generator's draw cycle for the ticket
    std::uint64_t firstDraw = 0;  // with draws: the index of the first (--shard, --range)
    bool jackpotDraws = false;    // with draws: keep the jackpot draws' indices (--waits)
};

// What a study made: the draws' figures, and the draw cycle when it was walked.
struct StudyResult {
    const GeneratorEntry* generator = &generators().front();
    std::uint64_t seed = 0;
    std::optional<std::uint32_t> state;  // the generator's state right after seeding
    GameTally tally;                     // of all the runs
    double seconds = 0;                  // of the draws, on the steady clock
    bool countFull = false;              // the program's draw loop filled runCount before a six
    bool stopped = false;                // the watch's stop ended the draws or the walk early
    std::vector<std::uint64_t> waits;    // with runs: each finished run's draws to its jackpot
    std::optional<RepeatedWaits> repeat;
    std::vector<TallyPoint> trace;  // the tiers after chunks of the draws, across the runs
    std::optional<CycleFacts> cycle;
    std::uint64_t firstDraw = 0;
    std::vector<std::uint64_t> jackpotDraws;  // when asked: the jackpot draws' indices, in order
};

// The study for any game, tickets and generator: the draws in chunks, so that the watch's
// stop ends them soon, and the figures are those of the chunks made; then, when asked and not
// stopped, the walk of the generator's draw cycle, which the stop ends too.
StudyResult makeStudy(const TicketSet& tickets, const StudyOptions& options,
                      const StudyWatch& watch = {});

}  // namespace zelkpick
