#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engines/philox/philox_lanes.h"
#include "engines/philox/philox_parallel.h"
#include "engines/philox/philox_tally.h"

namespace zelkpick {
namespace {

const Game sixOf46{6, 46, 0, 0};

TicketMask oneTicket() {
    TicketMask ticket;
    for (const int n : {5, 12, 33, 7, 41, 2})
        ticket.main.low |= numberBit(n).low;
    return ticket;
}

// Philox draws of 6/46 against one ticket, counted per second, by kernel.
void philoxOneThread(benchmark::State& state) {
    const TicketMask ticket = oneTicket();
    const PhiloxRun run{sixOf46, 42, {&ticket, 1}, false};
    const auto kernel = static_cast<PhiloxKernel>(state.range(0));
    const std::uint64_t draws = 1 << 22;
    std::uint64_t first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tallyPhiloxRange(run, first, draws, kernel));
        first += draws;
    }
    state.SetLabel(philoxKernelName(kernel));
    state.counters["draws/s"] =
        benchmark::Counter(static_cast<double>(draws) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(philoxOneThread)
    ->Arg(static_cast<int>(PhiloxKernel::portable))
    ->Arg(static_cast<int>(PhiloxKernel::avx2))
    ->Arg(static_cast<int>(PhiloxKernel::avx512))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The generation ceiling: the lane kernels' philox blocks alone, one a draw, counted per second
// (a 6/46 draw takes about 1.009 blocks, so the draws could go at most this fast).
void philoxBlocks(benchmark::State& state) {
    const bool avx512 = state.range(0) == static_cast<int>(PhiloxKernel::avx512);
    const std::uint64_t blocks = 1 << 22;
    std::uint64_t first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(avx512 ? avx512LaneBlocks(42, first, blocks)
                                        : avx2LaneBlocks(42, first, blocks));
        first += blocks;
    }
    state.SetLabel(avx512 ? "avx512" : "avx2");
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(blocks) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(philoxBlocks)
    ->Arg(static_cast<int>(PhiloxKernel::avx2))
    ->Arg(static_cast<int>(PhiloxKernel::avx512))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void philoxThreads(benchmark::State& state) {
    const TicketMask ticket = oneTicket();
    const PhiloxRun run{sixOf46, 42, {&ticket, 1}, false};
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::uint64_t draws = std::uint64_t{1} << 24 << (threads > 1 ? 3 : 0);
    std::uint64_t first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tallyPhiloxParallel(run, first, draws, {threads}));
        first += draws;
    }
    state.counters["draws/s"] =
        benchmark::Counter(static_cast<double>(draws) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(philoxThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the cores give, for philoxThreads to be measured against in the same rounds: each thread
// draws a range of its own into a tally of its own, as one-thread runs side by side would, and
// draws/s is the sum of the threads' own rates (a slow core does not hold the others back).
void philoxApart(benchmark::State& state) {
    const TicketMask ticket = oneTicket();
    const PhiloxRun run{sixOf46, 42, {&ticket, 1}, false};
    const auto threads = static_cast<unsigned>(state.range(0));
    const std::uint64_t draws = std::uint64_t{1} << 24;
    std::uint64_t first = 0;
    double rates = 0;
    for (auto _ : state) {
        std::vector<double> rate(threads);
        std::vector<std::thread> apart;
        for (unsigned t = 0; t < threads; ++t) {
            apart.emplace_back([&, t, from = first + t * draws] {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(tallyPhiloxRange(run, from, draws));
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                rate[t] = static_cast<double>(draws) / took.count();
            });
        }
        for (std::thread& thread : apart)
            thread.join();
        for (const double r : rate)
            rates += r;
        first += threads * draws;
    }
    state.counters["draws/s"] = benchmark::Counter(rates, benchmark::Counter::kAvgIterations);
}
BENCHMARK(philoxApart)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs to the jackpot of 5/35 one after another, shared by the threads as one stream.
void philoxRuns(benchmark::State& state) {
    const Game fiveOf35{5, 35, 0, 0};
    TicketMask ticket;
    for (const int n : {1, 2, 3, 4, 5})
        ticket.main.low |= numberBit(n).low;
    const PhiloxRun run{fiveOf35, 42, {&ticket, 1}, true};
    const auto threads = static_cast<unsigned>(state.range(0));
    PhiloxSharing sharing{threads};
    sharing.chunkDraws = 1 << 16;
    std::uint64_t first = 0;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        const PhiloxRuns runs = tallyPhiloxRuns(run, first, 200, sharing);
        draws += runs.tally.draws;
        first = runs.jackpots.back() + 1;
    }
    state.counters["draws/s"] =
        benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsRate);
}
BENCHMARK(philoxRuns)
    ->Arg(1)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zelkpick
