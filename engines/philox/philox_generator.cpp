// The counter-based generator as the studies see it: an integer seed, and draws that are a pure
// function of the seed and the draw's index, shared by the threads in chunks.
#include <algorithm>
#include <charconv>

#include "engines/generators.h"
#include "engines/philox/philox_parallel.h"
#include "game/game_odds.h"
#include "game/input_text.h"

namespace zelkpick {

namespace {

// Draws per chunk: about a million ticket checks, so that a chunk takes a few milliseconds and
// a stop is seen soon. Runs to the jackpot take smaller chunks still, since the threads draw
// a few chunks each beyond the last jackpot before they learn of it.
std::uint64_t chunkDraws(const TicketSet& tickets, const DrawRequest& request,
                         std::optional<double> jackpot) {
    std::uint64_t draws = std::max<std::uint64_t>(
        64, (std::uint64_t{1} << 20) / static_cast<std::uint64_t>(tickets.count));
    if (!request.draws && jackpot && *jackpot > 0) {
        const double runs = static_cast<double>(request.runs.value_or(1));
        const double share = runs / *jackpot / (32.0 * std::max(1u, request.threads));
        draws = std::min(draws, static_cast<std::uint64_t>(std::max(4096.0, share)));
    }
    return draws;
}

void addTiers(const PhiloxTally& from, std::vector<std::int64_t>& to) {
    for (std::size_t t = 0; t < to.size(); ++t)
        to[t] += static_cast<std::int64_t>(from.tiers[t]);
}

DrawOutcome draw(const TicketSet& tickets, const DrawRequest& request, const DrawWatch& watch) {
    DrawOutcome outcome;
    outcome.tally.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);

    const std::vector<TicketMask> masks = ticketMasks(tickets);
    const PhiloxRun stream{tickets.game, request.seed, masks, !request.draws, tickets.repeats};
    PhiloxSharing sharing;
    sharing.threads = request.threads;
    sharing.chunkDraws = chunkDraws(tickets, request, gameOdds(tickets).jackpot);
    sharing.stop = watch.stop.flag;
    if (watch.chunkDone) {
        sharing.chunkAdded = [&](const PhiloxTally& total) {
            std::vector<std::int64_t> tiers(outcome.tally.tiers.size(), 0);
            addTiers(total, tiers);
            watch.chunkDone(static_cast<std::int64_t>(total.draws), tiers);
        };
    }

    PhiloxTally tally;
    if (request.draws && request.jackpotDraws) {
        const auto count = static_cast<std::uint64_t>(*request.draws);
        PhiloxRuns counted = tallyPhiloxJackpots(stream, request.firstDraw, count, sharing);
        tally = std::move(counted.tally);
        outcome.jackpotDraws = std::move(counted.jackpots);
        outcome.stopped = tally.draws != count;
    } else if (request.draws) {
        const auto count = static_cast<std::uint64_t>(*request.draws);
        tally = tallyPhiloxParallel(stream, request.firstDraw, count, sharing);
        outcome.stopped = tally.draws != count;
    } else {
        // The runs take disjoint ranges of the one stream of draws, each beginning at the draw
        // after the last one's jackpot: one tally over the stream, whose jackpots end the runs,
        // keeps every thread busy across them.
        const auto runs = static_cast<std::uint64_t>(request.runs.value_or(1));
        const PhiloxRuns ended = tallyPhiloxRuns(stream, 0, runs, sharing);
        tally = ended.tally;
        outcome.stopped = ended.jackpots.size() != runs;
        outcome.tally.jackpot = !ended.jackpots.empty();
        std::uint64_t first = 0;
        for (const std::uint64_t jackpot : ended.jackpots) {
            if (request.runs) outcome.waits.push_back(jackpot + 1 - first);
            first = jackpot + 1;
        }
    }
    addTiers(tally, outcome.tally.tiers);
    outcome.tally.draws = static_cast<std::int64_t>(tally.draws);
    return outcome;
}

SeedParse parseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || end != text.data() + text.size() || error != std::errc{}) {
        return {std::nullopt, quotedInput(text) +
                                  " is not a philox seed: a whole number from 0 to "
                                  "18446744073709551615 is needed"};
    }
    return {seed, {}};
}

std::uint64_t unseeded(const SeedSources& sources) {
    return sources.freshBits;
}

std::string seedText(std::uint64_t seed) {
    return std::to_string(seed);
}

}  // namespace

GeneratorEntry philoxGenerator() {
    GeneratorEntry entry;
    entry.name = "philox";
    entry.called = "the philox generator";
    entry.words = "philox (Philox4x32-10): each draw made from the seed and its index";
    entry.seedLabel = "philox seed";
    entry.runsFrom = "each from the draw after the last one's jackpot";
    entry.seedShownWhenChosen = true;
    entry.pieces = true;
    entry.parseSeed = parseSeed;
    entry.unseeded = unseeded;
    entry.seedText = seedText;
    entry.draw = draw;
    return entry;
}

}  // namespace zelkpick
