#include <algorithm>
#include <chrono>
#include <limits>

#include "simulation/game_odds.h"
#include "simulation/game_run.h"
#include "simulation/philox_parallel.h"

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;

// Draws per chunk: about a million ticket checks, so that a chunk takes a few milliseconds and
// a stop is seen soon. A run to the jackpot takes smaller chunks still, since the threads draw
// a few chunks each beyond the jackpot before they learn of it.
std::uint64_t chunkDraws(const TicketSet& tickets, const GameRunOptions& options,
                         std::optional<double> jackpot) {
    std::uint64_t draws = std::max<std::uint64_t>(
        64, (std::uint64_t{1} << 20) / static_cast<std::uint64_t>(tickets.count));
    if (!options.draws && jackpot && *jackpot > 0) {
        const double share = 1 / *jackpot / (32.0 * std::max(1u, options.threads));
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
    std::uint64_t before = 0;  // draws of the runs already finished
    PhiloxSharing sharing;
    sharing.threads = options.threads;
    sharing.chunkDraws = chunkDraws(tickets, options, gameOdds(tickets).jackpot);
    sharing.stop = watch.stop;
    sharing.chunkAdded = [&](const PhiloxTally& total) {
        const std::uint64_t draws = before + total.draws;
        done.store(draws, std::memory_order_relaxed);
        std::vector<std::int64_t> tiers = result.tally.tiers;
        addTiers(total, tiers);
        trace.add(static_cast<std::int64_t>(draws), tiers);
    };
    ProgressDisplay progress(
        watch,
        options.draws ? std::optional(static_cast<std::uint64_t>(*options.draws)) : std::nullopt,
        done);

    const Clock::time_point start = Clock::now();
    // Each run begins at the draw after the last one's jackpot: the runs take disjoint ranges
    // of the one stream of draws.
    std::uint64_t first = 0;
    const std::int64_t runs = options.runs.value_or(1);
    for (std::int64_t r = 1; r <= runs; ++r) {
        const std::uint64_t count = options.draws
                                        ? static_cast<std::uint64_t>(*options.draws)
                                        : std::numeric_limits<std::uint64_t>::max() - first;
        const PhiloxTally tally = tallyPhiloxParallel(run, first, count, sharing);
        addTiers(tally, result.tally.tiers);
        result.tally.draws += static_cast<std::int64_t>(tally.draws);
        before += tally.draws;
        const bool finished = options.draws ? tally.draws == count : tally.jackpot.has_value();
        if (!finished) {
            result.stopped = true;
            break;
        }
        result.tally.jackpot = !options.draws;
        if (options.runs) result.waits.push_back(tally.draws);
        if (tally.jackpot) first = *tally.jackpot + 1;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.trace = trace.take();
    return result;
}

}  // namespace zelkpick
