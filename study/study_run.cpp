/*
 * Runs one study: the chosen generator makes the draws under a timer, and their outcome is moved
 * into a StudyResult. As chunks finish, a callback updates the trace and a shared count, which the
 * progress thread reads. The walk of the generator's cycle comes afterwards, and only if the draws
 * were neither stopped nor ended by a full count.
 */
#include "study/study_run.h"

#include <chrono>

namespace zelkpick {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::uint64_t> totalOf(const std::optional<std::int64_t>& draws) {
    if (!draws) return std::nullopt;
    return static_cast<std::uint64_t>(*draws);
}

}  // namespace

StudyResult makeStudy(const TicketSet& tickets, const StudyOptions& options,
                      const StudyWatch& watch) {
    const GeneratorEntry& generator = *options.generator;
    StudyResult result;
    result.generator = &generator;
    result.seed = options.seed;

    std::atomic<std::uint64_t> done{0};
    TallyTrace trace;
    DrawWatch drawWatch;
    drawWatch.stop = watch.stop;
    drawWatch.chunkDone = [&](std::int64_t draws, const std::vector<std::int64_t>& tiers) {
        // Relaxed order is enough: the count is there for display, and no other data is published
        // through it.
        done.store(static_cast<std::uint64_t>(draws), std::memory_order_relaxed);
        trace.add(draws, tiers);
    };
    const DrawRequest request{options.seed,        options.draws,  options.runs,
                              options.threads,     options.engine, options.firstDraw,
                              options.jackpotDraws};
    DrawOutcome outcome;
    {
        // The inner block joins this display's thread and erases its line before the walk can
        // start a second one.
        ProgressDisplay progress(watch, totalOf(options.draws), done);
        const Clock::time_point start = Clock::now();
        outcome = generator.draw(tickets, request, drawWatch);
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    result.state = outcome.state;
    result.tally = std::move(outcome.tally);
    result.countFull = outcome.countFull;
    result.stopped = outcome.stopped;
    result.waits = std::move(outcome.waits);
    result.repeat = outcome.repeat;
    result.firstDraw = options.firstDraw;
    result.jackpotDraws = std::move(outcome.jackpotDraws);
    result.trace = trace.take();

    if (options.cycle && generator.cycle && !result.stopped && !result.countFull) {
        std::atomic<std::uint64_t> walked{0};
        const ProgressDisplay progress(watch, static_cast<std::uint64_t>(generator.cycle->length),
                                       walked);
        result.cycle =
            generator.cycle->walk(tickets, options.seed, options.threads, watch.stop, walked);
        // A walk without a result counts as stopped only when the flag is up; one that gave its
        // facts leaves stopped false, even if the flag was raised late.
        if (!result.cycle && watch.stop.raised()) result.stopped = true;
    }
    return result;
}

}  // namespace zelkpick
