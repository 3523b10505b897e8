#include <benchmark/benchmark.h>

#include <csignal>

#include "simulation/draw_engine.h"
#include "simulation/draw_engine_kernel.h"
#include "simulation/draw_kernels.h"
#include "simulation/draw_loop.h"
#include "simulation/parallel_engine.h"

namespace zelkpick {
namespace {

// Draws per second of each engine over fixed counts of draws (sixes tallied, not stopping),
// from the state the previous iteration left, as a long headless run goes on.
template <class Engine>
void benchDraws(benchmark::State& bench, std::int64_t drawsPerIteration, Engine engine,
                const volatile std::sig_atomic_t* keyWaiting = nullptr) {
    SimulationState state;
    state.picks = {1, 2, 3, 4, 5, 6};
    RandomState random;
    seedRandom(random, 42.0);
    KeyboardState keyboard;
    DrawLimits limits;
    limits.stopAtSix = false;
    limits.keyWaiting = keyWaiting;
    std::int64_t draws = 0;
    for (auto _ : bench) {
        if (state.runCount > 2'000'000'000 - drawsPerIteration) state.runCount = 0;
        const std::int64_t before = state.runCount;
        limits.runLimit = before + drawsPerIteration;
        benchmark::DoNotOptimize(engine(state, random, keyboard, limits));
        draws += state.runCount - before;
    }
    bench.SetItemsProcessed(draws);
    bench.SetLabel(fastEngineName());
}

void literalLoop(benchmark::State& bench) {
    benchDraws(bench, 1'000'000, runDrawPasses);
}

void fastOneThread(benchmark::State& bench) {
    benchDraws(bench, 20'000'000, runDrawPassesFast);
}

// The interactive loop's form: a key word looked at once per batch, never set.
void fastWithKeyWord(benchmark::State& bench) {
    static volatile std::sig_atomic_t keyWaiting = 0;
    benchDraws(bench, 20'000'000, runDrawPassesFast, &keyWaiting);
}

void parallelThreads(benchmark::State& bench) {
    const auto threads = static_cast<unsigned>(bench.range(0));
    benchDraws(bench, 25'000'000 * threads,
               [threads](SimulationState& state, RandomState& random, KeyboardState& keyboard,
                         const DrawLimits& limits) {
                   return runDrawPassesParallel(state, random, keyboard, limits, threads);
               });
}

// One kernel alone, so that kernels compare within one run: the index into drawKernels() (0
// pext, 1 multiply, 2 window, 3 popcount, 4 portable).
void kernelDraws(benchmark::State& bench) {
    const NamedKernel named = drawKernels()[static_cast<std::size_t>(bench.range(0))];
    if (named.kernel == nullptr) {
        bench.SkipWithError("not on this processor");
        return;
    }
    const PickMasks masks = pickMasks({1, 2, 3, 4, 5, 6});
    EngineRun run;
    run.state = 42u;
    for (auto _ : bench) {
        named.kernel(run, masks, 20'000'000, false);
        benchmark::DoNotOptimize(run.state);
    }
    bench.SetItemsProcessed(run.draws);
    bench.SetLabel(named.name);
}

BENCHMARK(kernelDraws)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(literalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(fastOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(fastWithKeyWord)->Unit(benchmark::kMillisecond);
BENCHMARK(parallelThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zelkpick
