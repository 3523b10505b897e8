#include <algorithm>
#include <chrono>

#include "engines/philox/philox_parallel.h"
#include "game/game_odds.h"
#include "study/game_run.h"

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;

// Draws per chunk: about a million ticket checks, so that a chunk takes a few milliseconds and
// a stop is seen soon. Runs to the jackpot take smaller chunks still, since the threads draw
// a few chunks each beyond the last jackpot before they learn of it.
std::uint64_t chunkDraws(const TicketSet& tickets, const GameRunOptions& options,
                         std::optional<double> jackpot) {
    std::uint64_t draws = std::max<std::uint64_t>(
        64, (std::uint64_t{1} << 20) / static_cast<std::uint64_t>(tickets.count));
    if (!options.draws && jackpot && *jackpot > 0) {
        const double runs = static_cast<double>(options.runs.value_or(1));
        const double share = runs / *jackpot / (32.0 * std::max(1u, options.threads));
        draws = std::min(draws, static_cast<std::uint64_t>(std::max(4096.0, share)));
    }
    return draws;
}

void addTiers(const PhiloxTally& from, std::vector<std::int64_t>& to) {
    for (std::size_t t = 0; t < to.size(); ++t)
        to[t] += static_cast<std::int64_t>(from.tiers[t]);
}

}  // namespace

GameResult runPhiloxGame(const TicketSet& tickets, const GameRunOptions& options,
                         const RunWatch& watch) {
    GameResult result;
    result.generator = Generator::philox;
    result.philoxSeed = options.philoxSeed;
    result.tally.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);

    const std::vector<TicketMask> masks = ticketMasks(tickets);
    PhiloxRun run{tickets.game, options.philoxSeed, masks, !options.draws, tickets.repeats};
    std::atomic<std::uint64_t> done{0};
    TallyTrace trace;
    PhiloxSharing sharing;
    sharing.threads = options.threads;
    sharing.chunkDraws = chunkDraws(tickets, options, gameOdds(tickets).jackpot);
    sharing.stop = watch.stop;
    sharing.chunkAdded = [&](const PhiloxTally& total) {
        done.store(total.draws, std::memory_order_relaxed);
        std::vector<std::int64_t> tiers(result.tally.tiers.size(), 0);
        addTiers(total, tiers);
        trace.add(static_cast<std::int64_t>(total.draws), tiers);
    };
    ProgressDisplay progress(
        watch,
        options.draws ? std::optional(static_cast<std::uint64_t>(*options.draws)) : std::nullopt,
        done);

    const Clock::time_point start = Clock::now();
    PhiloxTally tally;
    if (options.draws) {
        const auto count = static_cast<std::uint64_t>(*options.draws);
        tally = tallyPhiloxParallel(run, 0, count, sharing);
        result.stopped = tally.draws != count;
    } else {
        // The runs take disjoint ranges of the one stream of draws, each beginning at the draw
        // after the last one's jackpot: one tally over the stream, whose jackpots end the runs,
        // keeps every thread busy across them.
        const auto runs = static_cast<std::uint64_t>(options.runs.value_or(1));
        const PhiloxRuns ended = tallyPhiloxRuns(run, 0, runs, sharing);
        tally = ended.tally;
        result.stopped = ended.jackpots.size() != runs;
        result.tally.jackpot = !ended.jackpots.empty();
        std::uint64_t first = 0;
        for (const std::uint64_t jackpot : ended.jackpots) {
            if (options.runs) result.waits.push_back(jackpot + 1 - first);
            first = jackpot + 1;
        }
    }
    addTiers(tally, result.tally.tiers);
    result.tally.draws = static_cast<std::int64_t>(tally.draws);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.trace = trace.take();
    return result;
}

}  // namespace zelkpick
