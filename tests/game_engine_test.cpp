#include "engines/game/game_engine.h"

#include <gtest/gtest.h>

#include "engines/game/game_literal_loop.h"
#include "engines/game/game_parallel.h"
#include "engines/program/draw_engine.h"
#include "engines/program/literal_loop.h"

namespace zelkpick {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr std::int64_t scale = 10;
#else
constexpr std::int64_t scale = 1;
#endif

TicketSet ticketsOf(const Game& game, std::int64_t count, std::uint64_t seed) {
    TicketSet tickets;
    tickets.game = game;
    addQuickPicks(tickets, count, seed);
    return tickets;
}

struct Outcome {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
    bool jackpot = false;
    std::uint64_t fractions = 0;
    std::uint32_t state = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "draws " << o.draws << " jackpot " << o.jackpot << " fractions " << o.fractions
        << " state " << o.state << " tiers";
    for (const auto count : o.tiers)
        out << ' ' << count;
    return out;
}

enum class Engine { literal, fast, window, portable, parallel2, parallel5 };

Outcome run(Engine engine, const TicketSet& tickets, std::uint32_t seedState,
            const GameLimits& limits) {
    RandomState random{seedState};
    GameTally tally;
    tally.tiers.assign(static_cast<std::size_t>(tierCount(tickets.game)), 0);
    const GameSetup setup = gameSetup(tickets);
    // Short stretches, so that small runs are shared out and cross many stretch ends; on five
    // threads some draws on this thread first, so that a run may end before the others start.
    GameParallelTuning small;
    small.shortestSharedRun = 100;
    small.narrowDraws = engine == Engine::parallel5 ? 150 : 0;
    small.firstStretch = 2000;
    small.shortestStretch = 2000;
    switch (engine) {
        case Engine::literal:
            runGameLiteral(tickets, random, limits, tally);
            break;
        case Engine::fast:
            runGameFast(setup, random, limits, tally);
            break;
        case Engine::window:
            runGameFast(setup, random, limits, tally, GamePath::window);
            break;
        case Engine::portable:
            runGameFast(setup, random, limits, tally, GamePath::portable);
            break;
        case Engine::parallel2:
            runGameParallel(setup, random, limits, tally, 2, small);
            break;
        case Engine::parallel5:
            runGameParallel(setup, random, limits, tally, 5, small);
            break;
    }
    return {tally.draws, tally.tiers, tally.jackpot, tally.fractions, random.state};
}

GameLimits fixedCount(std::int64_t draws) {
    return {draws, false};
}

TEST(GameEngines, TheProgramsGameDrawsExactlyAsTodaysLiteralLoop) {
    // Picks with repeats, against the 6/46 literal draw loop, pass by pass.
    const std::array<std::array<std::int16_t, 6>, 3> picks = {
        {{5, 12, 33, 7, 41, 2}, {7, 7, 1, 2, 3, 46}, {9, 9, 9, 9, 9, 9}}};
    for (const auto& pick : picks) {
        TicketSet tickets;
        std::string text;
        for (const auto number : pick)
            text += (text.empty() ? "" : ",") + std::to_string(number);
        ASSERT_EQ(addTicket(tickets, text), "");
        for (const Engine engine : {Engine::literal, Engine::fast}) {
            SimulationState state;
            state.picks = pick;
            RandomState random{12345};
            DrawRun fixed;
            fixed.runLimit = 200000 / scale;
            fixed.stopAtSix = false;
            static_cast<void>(runDrawPasses(state, random, fixed, DrawEngine::literal, 1));
            const Outcome outcome = run(engine, tickets, 12345, fixedCount(200000 / scale));
            EXPECT_EQ(outcome.draws, state.runCount);
            EXPECT_EQ(outcome.state, random.state);
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(outcome.tiers[static_cast<std::size_t>(k)], state.matchTally[k]);
        }
    }
}

TEST(GameEngines, FastAndParallelMakeTheLiteralDrawsForEveryGame) {
    struct Case {
        Game game;
        std::int64_t tickets;
        std::uint32_t seed;
        std::int64_t draws;  // 0: to the jackpot
    };
    // Then: one ticket of games whose draws often outrun their window, with the widest window,
    // and with too many numbers for a window; one ticket of 7/35 over a fixed count; one ticket
    // of a game with three extra numbers (the gathered kernel reads them as the main ones), and
    // one of a small game to the jackpot; then the whole draws at their edges: one number a draw,
    // and seven from the largest pool, past 64, whose draws often take all eight fractions of the
    // window.
    const Case cases[] = {
        {{6, 49, 0, 0}, 1, 7, 0},         {{6, 49, 0, 0}, 2, 8, 300000},
        {{6, 49, 0, 0}, 100, 9, 40000},   {{5, 50, 2, 12}, 1, 10, 300000},
        {{5, 50, 2, 12}, 2, 11, 200000},  {{5, 50, 2, 12}, 100, 12, 30000},
        {{5, 69, 1, 26}, 1, 13, 300000},  {{5, 69, 1, 26}, 100, 14, 30000},
        {{7, 35, 0, 0}, 1, 15, 0},        {{7, 35, 0, 0}, 2, 16, 0},
        {{7, 35, 0, 0}, 100, 17, 30000},  {{3, 8, 1, 3}, 100, 18, 0},
        {{20, 99, 3, 99}, 70, 19, 20000}, {{6, 46, 0, 0}, 100, 20, 50000},
        {{3, 8, 1, 3}, 1, 21, 300000},    {{10, 40, 2, 5}, 1, 22, 200000},
        {{20, 99, 3, 99}, 1, 23, 20000},  {{7, 35, 0, 0}, 1, 24, 300000},
        {{5, 40, 3, 20}, 1, 25, 300000},  {{4, 20, 2, 6}, 1, 26, 0},
        {{1, 20, 0, 0}, 1, 27, 300000},   {{7, 99, 1, 10}, 1, 28, 300000},
    };
    for (const Case& c : cases) {
        const TicketSet tickets = ticketsOf(c.game, c.tickets, c.seed);
        // To the jackpot, or as far as a slow build goes.
        const GameLimits limits = c.draws == 0 ? GameLimits{40'000'000 / scale / scale, true}
                                               : fixedCount(c.draws / scale);
        const Outcome reference = run(Engine::literal, tickets, c.seed, limits);
        if (c.draws == 0 && scale == 1) {
            EXPECT_TRUE(reference.jackpot) << gameText(c.game);
        }
        for (const Engine engine : {Engine::fast, Engine::window, Engine::portable,
                                    Engine::parallel2, Engine::parallel5}) {
            const Outcome outcome = run(engine, tickets, c.seed, limits);
            EXPECT_EQ(outcome, reference) << gameText(c.game) << " tickets " << c.tickets
                                          << " engine " << static_cast<int>(engine);
        }
    }
}

}  // namespace
}  // namespace zelkpick
