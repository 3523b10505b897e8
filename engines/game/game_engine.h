#pragma once

#include <cstdint>
#include <vector>

#include "console/random_state.h"
#include "engines/game/game_literal_loop.h"
#include "game/tickets.h"

namespace zelkpick {

__extension__ typedef unsigned __int128 NumberBits;  // bit n for each number n from 1 to 99

// A few tickets, each checked on its own: its main numbers by the bits of their multiplicity
// (only the program's game repeats a number, and its numbers fit the low word), its extras.
struct DirectTicket {
    NumberBits ones = 0;
    std::uint64_t twos = 0;
    std::uint64_t fours = 0;
    NumberBits extra = 0;
};

// The tickets in the form the fast engines check them, built once before a run and only read by
// the draws. Many tickets are bit planes: for each number, one bit per ticket (64 tickets a
// word), so that a draw adds up every ticket's matches with a few word operations per number.
struct GameSetup {
    Game game;
    std::int64_t tickets = 0;
    bool repeats = false;
    bool direct = false;  // few tickets: checked one by one
    int mainBits = 1;     // bits of a ticket's main match count
    int extraBits = 0;
    std::vector<DirectTicket> directTickets;
    std::int64_t words = 0;                  // words of each plane
    int weights = 1;                         // planes per main number: the bits of its multiplicity
    std::vector<std::uint64_t> mainPlanes;   // [(number * weights + weight) * words + word]
    std::vector<std::uint64_t> extraPlanes;  // [number * words + word]
    int mainWindow = 0;  // fractions a windowed draw of each pool looks at; 0: too many
    int extraWindow = 0;
};

GameSetup gameSetup(const TicketSet& tickets);

// One draw's numbers.
struct GameDraw {
    NumberBits main = 0;
    NumberBits extra = 0;
    int fractions = 0;
};

// One draw from `state` (advanced past it), by the same rule as the literal engine.
GameDraw drawGameOnce(std::uint32_t& state, const Game& game);

// Adds every ticket's tier for this draw to `tiers`; true when a ticket hit the jackpot.
bool tallyGameDraw(const GameSetup& setup, const GameDraw& draw, std::int64_t* tiers);

// A run of draws as the kernels make it.
struct GameEngineRun {
    std::uint32_t state = 0;      // after the last fraction taken
    std::uint64_t fractions = 0;  // taken
    std::int64_t draws = 0;
    std::int64_t* tiers = nullptr;  // added to
    bool jackpot = false;           // stopped after a jackpot
};

// Makes up to maxDraws draws, none starting once run.fractions has reached fractionLimit; with
// stopAtJackpot stops after a draw that gives a ticket all its numbers.
using GameKernel = void (*)(GameEngineRun& run, const GameSetup& setup, std::int64_t maxDraws,
                            std::uint64_t fractionLimit, bool stopAtJackpot);

// The fractions a windowed kernel looks at for a draw of `count` numbers of a pool of `pool`,
// so that only a rare draw needs more; 0 when no such window is short enough.
int drawWindow(int count, int pool);
// The share of a pool's draws of `count` numbers from `pool` that take more than `window`
// fractions.
double longDrawShare(int count, int pool, int window);
// The kernel that finds every draw of one ticket in tables made ahead in vectors, when this
// processor has AVX2 and the game's windows allow it, else null.
GameKernel windowGameKernel(const GameSetup& setup);
// The kernel that walks the draws of one ticket in chains over repeat bytes gathered with pext,
// when this processor has AVX-512 (VL, BW, VBMI) and a fast pext and the game's pools fit 127
// numbers and eight fractions a draw, else null.
GameKernel gatherGameKernel(const GameSetup& setup);

// Which kernels a run may take: the best this processor runs, the best without the gathered
// draws, or the portable one (the tests force each).
enum class GamePath { best, window, portable };

// The best kernel of the path this processor runs for the setup.
GameKernel gameKernel(const GameSetup& setup, GamePath path = GamePath::best);
const char* gameKernelName(const GameSetup& setup, GamePath path = GamePath::best);
// The kernels this processor gives the games, in a word: "gather", "window" (and bit planes for
// many tickets) or "portable".
const char* gameKernelsHere();

// Exactly runGameLiteral's draws and tiers, on this thread.
void runGameFast(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                 GameTally& tally, GamePath path = GamePath::best);

}  // namespace zelkpick
