#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>

#include "engines/game/game_engine.h"
#include "engines/philox/philox_tally.h"
#include "simulation/seeding.h"
#include "study/study_run.h"
#include "study/study_watch.h"
#include "tests/build_speed.h"

namespace zelkpick {
namespace {

unsigned allThreads() {
    return std::max(2u, std::thread::hardware_concurrency());
}

TicketSet ticketsOf(const Game& game, std::initializer_list<const char*> texts) {
    TicketSet tickets;
    tickets.game = game;
    for (const char* text : texts)
        EXPECT_EQ(addTicket(tickets, text), "");
    return tickets;
}

std::int64_t sumOf(const std::vector<std::int64_t>& tiers) {
    return std::accumulate(tiers.begin(), tiers.end(), std::int64_t{0});
}

std::vector<std::int64_t> philoxTiers(const TicketSet& tickets, std::uint64_t seed,
                                      std::uint64_t first, std::uint64_t count) {
    const std::vector<TicketMask> masks = ticketMasks(tickets);
    const PhiloxRun run{tickets.game, seed, masks, false, tickets.repeats};
    const PhiloxTally tally = tallyPhiloxRange(run, first, count);
    return {tally.tiers.begin(), tally.tiers.end()};
}

// A study's options for the generator of that name, seeded from that text.
StudyOptions optionsFor(std::string_view generator, const char* seed) {
    StudyOptions options;
    options.generator = generatorNamed(generator);
    options.seed = *options.generator->parseSeed(seed).seed;
    return options;
}

// A run made in chunks, with a stop that never comes, has the draws of one call of the
// engines over the same range.
TEST(StudyRun, ChunksMakeTheEnginesDraws) {
    const Game sixOf49{6, 49, 0, 0};
    const Game euro{5, 50, 2, 12};
    struct Case {
        TicketSet tickets;
        std::string_view generator;
        std::int64_t draws;
    };
    const Case cases[] = {
        {ticketsOf(Game{}, {"5,12,33,7,41,2"}), "program", 3'000'000},
        {ticketsOf(sixOf49, {"4,8,15,16,23,42", "1,2,3,4,5,6"}), "program", 2'000'000},
        {ticketsOf(Game{}, {"5,12,33,7,41,2"}), "philox", 3'000'000},
        {ticketsOf(euro, {"1,17,23,49,50+3,12"}), "philox", 1'000'000},
        {ticketsOf(Game{}, {"1,1,2,3,4,5", "5,12,33,7,41,2"}), "philox", 500'000},
    };
    const std::atomic<bool> never{false};
    for (const Case& c : cases) {
        StudyOptions options = optionsFor(c.generator, "7");
        options.draws = c.draws;
        options.threads = allThreads();
        const StudyResult result = makeStudy(c.tickets, options, {&never});
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.tally.draws, c.draws);
        std::vector<std::int64_t> expected;
        if (c.generator == "philox") {
            expected = philoxTiers(c.tickets, 7, 0, static_cast<std::uint64_t>(c.draws));
        } else {
            RandomState random;
            seedAndResetClock(random, 7.0);
            GameTally tally;
            tally.tiers.assign(result.tally.tiers.size(), 0);
            runGameFast(gameSetup(c.tickets), random, {c.draws, false}, tally);
            expected = tally.tiers;
        }
        EXPECT_EQ(result.tally.tiers, expected) << gameText(c.tickets.game);
        EXPECT_EQ(sumOf(result.tally.tiers), c.draws * c.tickets.count);
    }
}

// The program's game with one ticket draws as the program's draw loop: seed 0 gives the six of
// 5,12,33,7,41,2 after 928,352 draws from state 0.
TEST(StudyRun, TheProgramsGameDrawsAsTheDrawLoop) {
    const StudyResult six =
        makeStudy(ticketsOf(Game{}, {"5,12,33,7,41,2"}), optionsFor("program", "0"));
    EXPECT_EQ(six.tally.draws, 928352);
    EXPECT_TRUE(six.tally.jackpot);
    EXPECT_EQ(six.state, 0u);
    StudyOptions fixed = optionsFor("program", "3.5");
    fixed.draws = 100000;
    const StudyResult sevens = makeStudy(ticketsOf(Game{}, {"7,7,7,7,7,7"}), fixed);
    EXPECT_EQ(sevens.tally.draws, 100000);
    EXPECT_FALSE(sevens.tally.jackpot);
    EXPECT_GT(sevens.tally.tiers[6], 10000);  // a draw holds 7 with probability 6/46
}

// A stop asked before the first chunk leaves no draws, and says the run was stopped.
TEST(StudyRun, AStopBeforeTheFirstChunkLeavesNoDraws) {
    const std::atomic<bool> stop{true};
    for (const std::string_view generator : {"program", "philox"}) {
        for (const Game& game : {Game{}, Game{5, 50, 2, 12}}) {
            StudyOptions options = optionsFor(generator, "1");
            options.threads = 2;
            const TicketSet tickets =
                ticketsOf(game, {game == Game{} ? "5,12,33,7,41,2" : "1,2,3,4,5+1,2"});
            const StudyResult result = makeStudy(tickets, options, {&stop});
            EXPECT_TRUE(result.stopped);
            EXPECT_EQ(result.tally.draws, 0);
            EXPECT_EQ(sumOf(result.tally.tiers), 0);
        }
    }
}

// Runs one after another: each wait is the draws from the end of the last run to the next
// jackpot of one stream, for both generators and on several threads.
TEST(StudyRun, RunsFollowOneAnotherInTheStream) {
    const TicketSet tickets = ticketsOf(Game{4, 20, 0, 0}, {"1,5,9,13"});  // 1 in 4,845
    constexpr int runs = 12;
    for (const std::string_view generator : {"program", "philox"}) {
        StudyOptions options = optionsFor(generator, "3");
        options.runs = runs;
        options.threads = allThreads();
        const StudyResult result = makeStudy(tickets, options);
        ASSERT_EQ(result.waits.size(), std::size_t{runs});

        std::vector<std::uint64_t> waits;
        if (generator == "philox") {
            const std::vector<TicketMask> masks = ticketMasks(tickets);
            const PhiloxRun run{tickets.game, 3, masks, true, false};
            std::uint64_t first = 0;
            for (int r = 0; r < runs; ++r) {
                const PhiloxTally tally = tallyPhiloxRange(run, first, 1 << 30);
                waits.push_back(*tally.jackpot - first + 1);
                first = *tally.jackpot + 1;
            }
        } else {
            RandomState random;
            seedAndResetClock(random, 3.0);
            const GameSetup setup = gameSetup(tickets);
            for (int r = 0; r < runs; ++r) {
                GameTally tally;
                tally.tiers.assign(5, 0);
                runGameFast(setup, random, {}, tally);
                waits.push_back(static_cast<std::uint64_t>(tally.draws));
            }
        }
        EXPECT_EQ(result.waits, waits);
        const auto total = std::accumulate(waits.begin(), waits.end(), std::uint64_t{0});
        EXPECT_EQ(result.tally.draws, static_cast<std::int64_t>(total));
        EXPECT_EQ(result.tally.tiers[4], runs);
        EXPECT_FALSE(result.repeat);
    }
}

// Runs to the jackpot with the program generator give the same waits and tiers on any number
// of threads: through the program's draw loop and the game engines, long waits shared out
// and a short one kept on one thread.
TEST(StudyRun, RunsAreTheSameOnEveryThreadCount) {
    struct Case {
        TicketSet tickets;
        std::int64_t runs;
    };
    const std::int64_t longRuns = slowBuild ? 1 : 3;
    const Case cases[] = {
        {ticketsOf(Game{}, {"5,12,33,7,41,2"}), longRuns},          // 1 in 9,366,819
        {ticketsOf(Game{6, 40, 0, 0}, {"1,2,3,4,5,6"}), longRuns},  // 1 in 3,838,380
        {ticketsOf(Game{}, {"5,12,33,7,41,2", "1,1,2,3,4,5"}), 2},  // 1 in 212,882
        {ticketsOf(Game{4, 30, 0, 0}, {"1,2,3,4"}), 40},            // 1 in 27,405
    };
    const GeneratorEntry& program = *generatorNamed("program");
    for (const Case& c : cases) {
        DrawRequest request;
        request.seed = *program.parseSeed("5").seed;
        request.runs = c.runs;
        request.threads = 1;
        const DrawOutcome one = program.draw(c.tickets, request, {});
        ASSERT_EQ(one.waits.size(), static_cast<std::size_t>(c.runs));
        for (const unsigned threads : {2u, 5u}) {
            request.threads = threads;
            const DrawOutcome many = program.draw(c.tickets, request, {});
            EXPECT_EQ(many.waits, one.waits) << gameText(c.tickets.game) << " " << threads;
            EXPECT_EQ(many.tally.draws, one.tally.draws);
            EXPECT_EQ(many.tally.tiers, one.tally.tiers);
            EXPECT_EQ(many.tally.fractions, one.tally.fractions);
        }
    }
}

TEST(StudyRun, TheTraceKeepsAFewHundredPointsOverTheWholeRun) {
    TallyTrace trace;
    for (std::int64_t draws = 1000; draws <= 10'000'000; draws += 1000)
        trace.add(draws, {draws});
    const std::vector<TallyPoint>& points = trace.points();
    EXPECT_GT(points.size(), 200u);
    EXPECT_LE(points.size(), TallyTrace::mostPoints);
    EXPECT_EQ(points.front().draws, 1000);
    EXPECT_GT(points.back().draws, 9'900'000);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i - 1].draws, points[i].draws);
    // Each point keeps its own tiers through the thinning, the first one too.
    for (const TallyPoint& point : points)
        EXPECT_EQ(point.tiers, std::vector<std::int64_t>{point.draws}) << point.draws;
}

// Past 2^31 draws on several threads, both generators count every draw.
TEST(StudyRun, CountsPast2To31OnSeveralThreads) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    const TicketSet tickets = ticketsOf(Game{}, {"5,12,33,7,41,2"});
    const std::int64_t draws = (std::int64_t{1} << 31) + 4321;
    for (const std::string_view generator : {"program", "philox"}) {
        StudyOptions options = optionsFor(generator, "11");
        options.draws = draws;
        options.threads = allThreads();
        const StudyResult result = makeStudy(tickets, options);
        EXPECT_FALSE(result.countFull);
        EXPECT_EQ(result.tally.draws, draws);
        EXPECT_EQ(sumOf(result.tally.tiers), draws);
        EXPECT_GT(result.tally.tiers[0], std::int64_t{1} << 29);
    }
}

}  // namespace
}  // namespace zelkpick
