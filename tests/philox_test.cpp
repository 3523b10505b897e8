#include "engines/philox/philox_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engines/philox/philox_kernel.h"
#include "engines/philox/philox_lanes.h"
#include "engines/philox/philox_parallel.h"
#include "engines/philox/philox_tally.h"
#include "study/goodness_of_fit.h"
#include "tests/build_speed.h"

namespace zelkpick {
namespace {

unsigned allThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

TicketMask ticketOf(std::initializer_list<int> main, std::initializer_list<int> extra = {}) {
    TicketMask ticket;
    for (const int n : main) {
        ticket.main.low |= numberBit(n).low;
        ticket.main.high |= numberBit(n).high;
    }
    for (const int n : extra) {
        ticket.extra.low |= numberBit(n).low;
        ticket.extra.high |= numberBit(n).high;
    }
    return ticket;
}

std::uint64_t tierSum(const PhiloxTally& tally) {
    std::uint64_t sum = 0;
    for (const std::uint64_t count : tally.tiers)
        sum += count;
    return sum;
}

// Random123's published answers for philox4x32 with ten rounds.
struct KnownAnswer {
    PhiloxBlock counter;
    std::uint64_t key;  // (low word, high word)
    PhiloxBlock words;
};
constexpr KnownAnswer knownAnswers[] = {
    {{0, 0, 0, 0}, 0, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
    {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
     0xffffffffffffffff,
     {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
    {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
     0x299f31d0a4093822,
     {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
};

// Each vector path's philox, one whole step of lanes at a time: the known answer in every lane
// in turn, the other lanes counters of their own, checked against Random123.
TEST(PhiloxTest, KnownAnswersFromRandom123AndEveryLaneOfEveryPath) {
    struct Path {
        const char* name;
        bool (*words)(std::span<const PhiloxBlock>, std::uint64_t, std::span<PhiloxBlock>);
        std::size_t lanes;
    };
    const Path paths[] = {{"avx2", avx2LaneWords, 24},
                          {"avx512", avx512LaneWords, avx512StepDraws}};
    for (const KnownAnswer& answer : knownAnswers) {
        EXPECT_EQ(philoxWords(answer.counter, answer.key), answer.words);
        for (const Path& path : paths) {
            std::vector<PhiloxBlock> counters(path.lanes);
            std::vector<PhiloxBlock> out(path.lanes);
            for (std::size_t lane = 0; lane < path.lanes; ++lane) {
                for (std::size_t other = 0; other < path.lanes; ++other)
                    counters[other] = {static_cast<std::uint32_t>(other), 1, 2, 3};
                counters[lane] = answer.counter;
                if (!path.words(counters, answer.key, out)) break;  // not on this processor
                EXPECT_EQ(out[lane], answer.words) << path.name << " lane " << lane;
                const std::size_t other = (lane + 1) % path.lanes;
                EXPECT_EQ(out[other], philoxWords(counters[other], answer.key)) << path.name;
            }
        }
    }
}

// Draw 0 of seed 0 is made from the first known answer's words: fractions e8d5 6627 c58d e169
// ac4c bc57 dbd8 9b00, each number 1 + (f P) div 2^16.
TEST(PhiloxTest, TheDrawRuleOnTheFirstKnownAnswer) {
    struct Case {
        Game game;
        std::vector<int> numbers;
        std::uint32_t fractions;
    };
    const Case cases[] = {
        {{6, 46, 0, 0}, {42, 19, 36, 41, 31, 34}, 6},
        {{5, 50, 2, 12}, {46, 20, 39, 45, 34, 9, 11}, 7},
        {{3, 4, 0, 0}, {4, 2, 3}, 5},  // 4 and 4 again are skipped
    };
    for (const Case& c : cases) {
        const PhiloxDraw draw = drawPhilox(c.game, 0, 0);
        EXPECT_EQ(std::vector<int>(draw.numbers.begin(), draw.numbers.begin() + c.numbers.size()),
                  c.numbers);
        EXPECT_EQ(draw.fractions, c.fractions);
    }
}

TEST(PhiloxTest, LemireRuleTakesEveryNumberEquallyOften) {
    for (const int pool : {2, 7, 46, 99}) {
        std::vector<int> hits(pool + 1, 0);
        for (std::uint32_t f = 0; f < 65536; ++f)
            ++hits[numberOfFraction(f, pool)];
        for (int n = 1; n <= pool; ++n)
            EXPECT_EQ(hits[n], 65536 / pool) << pool << " " << n;
        EXPECT_EQ(hits[0], static_cast<int>(refusedBelow(pool))) << pool;
    }
}

// The lane kernels take games of one block without extra numbers (the first five, 6/63 with
// its largest pool, 4/16 and 7/35 with many draws that need a second block); the others take
// the general AVX2 kernel.
const Game games[] = {
    {6, 46, 0, 0}, {6, 49, 0, 0},  {6, 63, 0, 0},  {4, 16, 0, 0},  {7, 35, 0, 0},
    {1, 2, 0, 0},  {5, 50, 2, 12}, {5, 69, 1, 26}, {20, 80, 0, 0}, {10, 99, 5, 99},
};

// Every path the processor has; a path it lacks makes the draws of the next one down.
const PhiloxKernel vectorKernels[] = {PhiloxKernel::avx2, PhiloxKernel::avx512};

// Each draw is its own jackpot ticket: every kernel must find it at its index, in every lane of
// a step of either vector kernel, next to the low counter word's wrap and the index's.
TEST(PhiloxTest, KernelsMakeTheDrawsOfTheRule) {
    const std::uint64_t starts[] = {0, 5000, 0xffffffe0u, 0xffffffffffffff80u};
    for (const Game& game : games) {
        if (game.mainPool < 30) continue;  // earlier draws would be jackpots too
        for (const std::uint64_t start : starts) {
            for (std::uint64_t index = start; index < start + 64; index += game.mainCount) {
                const PhiloxDraw draw = drawPhilox(game, 99, index);
                const TicketMask ticket{draw.main, draw.extra};
                const PhiloxRun run{game, 99, {&ticket, 1}, true};
                for (const PhiloxKernel kernel :
                     {PhiloxKernel::portable, PhiloxKernel::avx2, PhiloxKernel::avx512}) {
                    const PhiloxTally tally = tallyPhiloxRange(run, start, 100, kernel);
                    ASSERT_TRUE(tally.jackpot) << philoxKernelName(kernel) << " " << index;
                    EXPECT_EQ(*tally.jackpot, index) << philoxKernelName(kernel);
                    EXPECT_EQ(tally.draws, index - start + 1);
                }
            }
        }
    }
}

// Each vector path against the portable one over long ranges that cross the low counter word's
// wrap, with 1, 3, 10 and 32 tickets (the AVX2 lanes' byte form takes up to 10, the lane kernels
// up to 32: with the most, the tier bytes come closest to overflowing) and with 32 copies of one
// ticket, whose draws pile into one tier byte.
TEST(PhiloxTest, KernelsAgreeOverLongRanges) {
    const std::uint64_t draws = slowBuild ? 20000 : 400000;
    struct Tickets {
        std::uint64_t count;
        std::uint64_t distinct;
    };
    for (const Game& game : games) {
        for (const Tickets set :
             {Tickets{1, 1}, Tickets{3, 3}, Tickets{10, 10}, Tickets{32, 32}, Tickets{32, 1}}) {
            std::vector<TicketMask> tickets;
            for (std::uint64_t i = 0; i < set.count; ++i) {
                const PhiloxDraw draw = drawPhilox(game, 12345, 1u << 30 | i % set.distinct);
                tickets.push_back({draw.main, draw.extra});
            }
            const PhiloxRun run{game, 7, tickets, false};
            const std::uint64_t count = (set.count <= 3 ? draws : draws / 8) + 3;
            const PhiloxTally portable =
                tallyPhiloxRange(run, 0xffffff00u, count, PhiloxKernel::portable);
            for (const PhiloxKernel kernel : vectorKernels)
                EXPECT_EQ(tallyPhiloxRange(run, 0xffffff00u, count, kernel), portable)
                    << philoxKernelName(kernel) << " " << set.count << " of " << set.distinct;
            EXPECT_EQ(tierSum(portable), set.count * count);
        }
    }
}

// The AVX-512 lanes put off the draws that need a second block and finish them later, sixteen
// at a time: such a draw as its own jackpot, or the draw after it, must still end the run at its
// index with the same tally as the portable path.
TEST(PhiloxTest, DrawsPutOffToASecondBlockEndTheRunAtTheirIndex) {
    for (const Game& game : {Game{6, 46, 0, 0}, Game{7, 35, 0, 0}}) {
        int found = 0;
        for (std::uint64_t index = 3000; found < 6; ++index) {
            if (drawPhilox(game, 99, index).fractions <= fractionsPerBlock) continue;
            ++found;
            for (const std::uint64_t jackpot : {index, index + 1}) {
                const PhiloxDraw draw = drawPhilox(game, 99, jackpot);
                const TicketMask ticket{draw.main, draw.extra};
                const PhiloxRun run{game, 99, {&ticket, 1}, true};
                const PhiloxTally portable =
                    tallyPhiloxRange(run, 0, 1 << 14, PhiloxKernel::portable);
                ASSERT_EQ(portable.jackpot, jackpot);
                for (const PhiloxKernel kernel : vectorKernels)
                    EXPECT_EQ(tallyPhiloxRange(run, 0, 1 << 14, kernel), portable)
                        << philoxKernelName(kernel) << " " << jackpot;
            }
        }
    }
}

TEST(PhiloxTest, EveryThreadCountGivesTheSameTallyAndJackpot) {
    const std::vector<TicketMask> tickets = {
        ticketOf({1, 2, 3, 4}, {1}), ticketOf({5, 9, 13, 17}, {2}), ticketOf({20, 19, 18, 2}, {3})};
    struct Case {
        Game game;
        bool stopAtJackpot;
        std::uint64_t draws;
    };
    const Case cases[] = {
        {{4, 20, 0, 0}, true, 1000000},  // 1 in 4,845: a jackpot within a few chunks
        {{6, 46, 0, 0}, false, 300000},
        {{4, 20, 1, 3}, true, 1000000},
    };
    for (const Case& c : cases) {
        const PhiloxRun run{c.game, 2024, tickets, c.stopAtJackpot};
        const PhiloxTally one = tallyPhiloxRange(run, 10, c.draws);
        if (c.stopAtJackpot) {
            ASSERT_TRUE(one.jackpot);
            EXPECT_EQ(one.draws, *one.jackpot - 10 + 1);
        }
        EXPECT_EQ(tierSum(one), one.draws * tickets.size());
        for (const unsigned threads : {1u, 2u, 8u}) {
            for (const std::uint64_t chunk : {std::uint64_t{997}, std::uint64_t{1} << 20}) {
                const PhiloxTally many =
                    tallyPhiloxParallel(run, 10, c.draws, {threads, chunk, nullptr, nullptr});
                EXPECT_EQ(many, one) << threads << " threads, chunks of " << chunk;
            }
        }
    }
}

// Runs one after another as one shared stream: each thread count and chunk size, with chunks
// that hold no jackpot or many, ends the runs at the jackpots of runs made one by one.
TEST(PhiloxTest, RunsSharedByThreadsEndAtTheJackpotsOfOneByOne) {
    const std::vector<TicketMask> tickets = {ticketOf({1, 2, 3, 4}, {1}),
                                             ticketOf({5, 9, 13, 17}, {2})};
    for (const Game& game : {Game{4, 20, 0, 0}, Game{4, 20, 1, 3}}) {
        const PhiloxRun run{game, 99, tickets, true};
        for (const std::uint64_t runs : {1u, 7u, 60u}) {
            PhiloxTally expected = emptyTally(game);
            std::vector<std::uint64_t> jackpots;
            std::uint64_t first = 5;
            for (std::uint64_t r = 0; r < runs; ++r) {
                addPhiloxRange(run, first, std::uint64_t{1} << 30, bestPhiloxKernel(game),
                               expected);
                jackpots.push_back(*expected.jackpot);
                first = *expected.jackpot + 1;
                if (r + 1 < runs) expected.jackpot.reset();
            }
            expected.jackpot = jackpots.front();
            for (const unsigned threads : {1u, 3u, 8u}) {
                for (const std::uint64_t chunk : {std::uint64_t{997}, std::uint64_t{1} << 20}) {
                    const PhiloxRuns shared = tallyPhiloxRuns(run, 5, runs, {threads, chunk});
                    EXPECT_EQ(shared.jackpots, jackpots) << threads << " threads, " << chunk;
                    EXPECT_EQ(shared.tally, expected) << threads << " threads, " << chunk;
                }
            }
        }
    }
}

// The figures seen after each chunk are those of every draw before its end, whichever thread
// drew it; the waits of a fixed count of draws find every jackpot in order and count on past it.
TEST(PhiloxTest, TotalsAfterEachChunkAndEveryJackpotComeInOrder) {
    const TicketMask ticket = ticketOf({1, 2, 3, 4});
    const PhiloxRun run{{4, 20, 0, 0}, 7, {&ticket, 1}, false};  // a jackpot in 4,845
    const std::uint64_t draws = 60000;
    std::vector<std::uint64_t> jackpots;
    for (std::uint64_t i = 3; i < 3 + draws; ++i)
        if (drawPhilox(run.game, run.seed, i).main == NumberSet{ticket.main}) jackpots.push_back(i);
    ASSERT_GT(jackpots.size(), 3u);
    const PhiloxTally whole = tallyPhiloxRange(run, 3, draws);
    for (const unsigned threads : {1u, 3u, 8u}) {
        std::vector<PhiloxTally> seen;
        std::atomic<std::uint64_t> done{0};
        PhiloxSharing sharing{threads, 997, nullptr, &done};
        sharing.chunkAdded = [&](const PhiloxTally& total) { seen.push_back(total); };
        EXPECT_EQ(tallyPhiloxParallel(run, 3, draws, sharing), whole) << threads;
        ASSERT_EQ(seen.size(), (draws + 996) / 997) << threads;
        for (std::size_t c = 0; c < seen.size(); ++c)
            ASSERT_EQ(seen[c], tallyPhiloxRange(run, 3, std::min(draws, 997 * (c + 1))))
                << threads << " threads, chunk " << c;
        EXPECT_EQ(done.load(), draws);

        for (const std::uint64_t chunk : {std::uint64_t{997}, std::uint64_t{1} << 20}) {
            const PhiloxRuns waits = tallyPhiloxJackpots(run, 3, draws, {threads, chunk});
            EXPECT_EQ(waits.jackpots, jackpots) << threads << " threads, chunks of " << chunk;
            EXPECT_EQ(waits.tally, whole) << threads << " threads, chunks of " << chunk;
        }
    }
}

TEST(PhiloxTest, OtherSeedsMakeOtherDraws) {
    const TicketMask ticket = ticketOf({5, 12, 33, 7, 41, 2});
    const PhiloxRun first{{6, 46, 0, 0}, 1, {&ticket, 1}, false};
    PhiloxRun second = first;
    second.seed = std::uint64_t{1} << 32;  // the key's other word
    EXPECT_NE(tallyPhiloxRange(first, 0, 100000), tallyPhiloxRange(second, 0, 100000));
    EXPECT_NE(drawPhilox(first.game, 1, 0).main, drawPhilox(first.game, 2, 0).main);
    EXPECT_EQ(tallyPhiloxParallel(first, 0, 100000, {4}),
              tallyPhiloxParallel(first, 0, 100000, {4}));
}

TEST(PhiloxTest, AStopLeavesWholeChunksFromTheFirstDraw) {
    const TicketMask ticket = ticketOf({1, 2, 3, 4, 5, 6});
    const PhiloxRun run{{6, 46, 0, 0}, 3, {&ticket, 1}, false};
    std::atomic<bool> stop{true};
    std::atomic<std::uint64_t> done{0};
    const PhiloxTally stopped = tallyPhiloxParallel(run, 0, 1000000, {4, 1000, &stop, &done});
    EXPECT_EQ(stopped.draws % 1000, 0u);
    EXPECT_LE(stopped.draws, 4000u);
    EXPECT_EQ(done.load(), stopped.draws);
    EXPECT_EQ(stopped, tallyPhiloxRange(run, 0, stopped.draws));
}

// C(n, k) as a real, for the expected tiers.
double choose(int n, int k) {
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

// A pool's chance of m matches for a ticket of k numbers when k are drawn from n.
double hypergeometric(int n, int k, int m) {
    return choose(k, m) * choose(n - k, k - m) / choose(n, k);
}

BinFit tierFit(const Game& game, const PhiloxTally& tally) {
    std::vector<double> expected;
    for (int m = 0; m <= game.mainCount; ++m) {
        for (int x = 0; x <= game.extraCount; ++x) {
            const double extra =
                game.extraCount == 0 ? 1 : hypergeometric(game.extraPool, game.extraCount, x);
            expected.push_back(static_cast<double>(tally.draws) *
                               hypergeometric(game.mainPool, game.mainCount, m) * extra);
        }
    }
    return pearsonFit(tally.tiers, expected);
}

// 10^8 draws fit the exact tier odds; the seeds are fixed, so the bound never flakes.
TEST(PhiloxTest, TiersOf100MillionDrawsFitTheOdds) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    struct Case {
        Game game;
        TicketMask ticket;
    };
    const Case cases[] = {
        {{6, 46, 0, 0}, ticketOf({5, 12, 33, 7, 41, 2})},
        {{5, 50, 2, 12}, ticketOf({1, 17, 23, 49, 50}, {3, 12})},
    };
    for (const Case& c : cases) {
        const PhiloxRun run{c.game, 0x5eed, {&c.ticket, 1}, false};
        const PhiloxTally tally = tallyPhiloxParallel(run, 0, 100000000, {allThreads()});
        const BinFit fit = tierFit(c.game, tally);
        EXPECT_GT(fit.degreesOfFreedom, 4);
        EXPECT_GT(fit.pValue, 1e-4) << fit.chiSquare;
    }
}

TEST(PhiloxTest, CountsPast2To31OnSeveralThreads) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    const std::vector<TicketMask> tickets = {ticketOf({1}), ticketOf({2})};
    const PhiloxRun run{{1, 2, 0, 0}, 77, tickets, false};
    const std::uint64_t draws = (std::uint64_t{1} << 31) + 12345;
    const PhiloxTally tally =
        tallyPhiloxParallel(run, std::uint64_t{3} << 40, draws, {allThreads()});
    EXPECT_EQ(tally.draws, draws);
    // Each draw is 1 or 2: one ticket matches it and the other does not.
    EXPECT_EQ(tally.count(1, 0), draws);
    EXPECT_EQ(tally.count(0, 0), draws);
    EXPECT_GT(tally.count(1, 0), std::uint64_t{1} << 31);
}

}  // namespace
}  // namespace zelkpick
