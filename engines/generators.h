#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/cycle_facts.h"
#include "engines/engine_choice.h"
#include "engines/game_tally.h"
#include "engines/stop_flag.h"
#include "game/tickets.h"

namespace zelkpick {

// What a generator is asked to draw.
struct DrawRequest {
    std::uint64_t seed = 0;             // the bits its parseSeed or unseeded gave
    std::optional<std::int64_t> draws;  // exactly this many; to a jackpot when absent
    std::optional<std::int64_t> runs;   // that many runs to the jackpot, one after another
    unsigned threads = 1;
    DrawEngine engine = DrawEngine::fast;
    std::uint64_t firstDraw = 0;  // with draws, for a generator of pieces: the first draw's index
    bool jackpotDraws = false;    // with draws: the index of every jackpot draw too
};

// How the draws are watched while they are made: the stop flag, looked at between chunks of
// draws, and the figures of all the draws so far after each chunk (the draws, and the tiers of
// every ticket), for the progress line and the trace.
struct DrawWatch {
    StopFlag stop;
    std::function<void(std::int64_t draws, const std::vector<std::int64_t>& tiers)> chunkDone;
};

// A run whose jackpot left the generator as an earlier one's did: from the next run on the
// waits repeat.
struct RepeatedWaits {
    std::int64_t run = 0;      // counted from 1
    std::int64_t earlier = 0;  // the run that had ended in the same state
};

// What the draws gave.
struct DrawOutcome {
    GameTally tally;                     // of all the runs
    std::optional<std::uint32_t> state;  // the generator's state right after seeding, if it has one
    bool stopped = false;                // the stop flag ended the draws early
    bool countFull = false;              // the program's draw loop filled runCount before a six
    std::vector<std::uint64_t> waits;    // with runs: each finished run's draws to its jackpot
    std::optional<RepeatedWaits> repeat;
    std::vector<std::uint64_t> jackpotDraws;  // when asked: the jackpot draws' indices, in order
};

// A seed read from --seed, or what is wrong with it (to follow "--seed: ").
struct SeedParse {
    std::optional<std::uint64_t> seed;
    std::string error;
};

// What a study without --seed may be seeded from.
struct SeedSources {
    double timeOfDay = 0;         // seconds since midnight
    std::uint64_t freshBits = 0;  // random bits chosen for the study
};

// The walk once around a generator's draw cycle, for --cycle.
struct CycleWalk {
    std::string_view fitsText;  // the tickets it is for, in words
    bool (*fits)(const TicketSet& tickets) = nullptr;
    // Stopped by the flag, or on tickets it does not fit, it gives nothing; `walked` counts the
    // draws walked so far, for a progress line.
    std::optional<CycleFacts> (*walk)(const TicketSet& tickets, std::uint64_t seed,
                                      unsigned threads, StopFlag stop,
                                      std::atomic<std::uint64_t>& walked) = nullptr;
    std::int64_t length = 0;  // draws around it, about, for the progress line
};

// A generator: its name, its seed, its draws, and what a study needs to know of it.
struct GeneratorEntry {
    std::string_view name;             // as --generator takes it
    std::string_view called;           // in a sentence: "the ... generator"
    std::string_view words;            // the report's generator line; empty: no such line
    std::string_view seedLabel;        // what the picture's title calls its seed
    std::string_view runsFrom;         // where each of --runs begins, in words
    bool seedShownWhenChosen = false;  // a study seeded without --seed says how to repeat it
    bool literalEngine = false;        // --engine literal makes its draws too
    bool pieces =
        false;  // each draw a function of the seed and its index: a study cuts into pieces
    SeedParse (*parseSeed)(const std::string& text) = nullptr;
    std::uint64_t (*unseeded)(const SeedSources& sources) = nullptr;
    std::string (*seedText)(std::uint64_t seed) = nullptr;
    DrawOutcome (*draw)(const TicketSet& tickets, const DrawRequest& request,
                        const DrawWatch& watch) = nullptr;
    // The note of a study whose draws went past the generator's cycle; null: it has none.
    std::optional<std::string> (*pastCycle)(const TicketSet& tickets,
                                            const GameTally& tally) = nullptr;
    std::optional<CycleWalk> cycle;  // none: --cycle is not for this generator
    std::string_view repeatAdvice;   // after the note on repeated waits, if they can repeat
};

// Every generator, the default first.
std::span<const GeneratorEntry> generators();

// The generator of that name, or null.
const GeneratorEntry* generatorNamed(std::string_view name);

// The names as a list in words: "a, b or c".
std::string generatorNames();

}  // namespace zelkpick
