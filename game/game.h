#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkpick {

// A lottery game: mainCount distinct numbers from 1 to mainPool, then extraCount distinct numbers
// from their own pool 1 to extraPool. The program's own game is 6 of 46 without extras.
struct Game {
    int mainCount = 6;
    int mainPool = 46;
    int extraCount = 0;
    int extraPool = 0;
    friend bool operator==(const Game&, const Game&) = default;
};

inline constexpr int largestPool = 99;

inline bool isProgramGame(const Game& game) {
    return game == Game{};
}

// A tier is (main matches, extra matches); its index grows with the matches, the extras fastest.
inline int tierCount(const Game& game) {
    return (game.mainCount + 1) * (game.extraCount + 1);
}
inline int tierIndex(const Game& game, int main, int extra) {
    return main * (game.extraCount + 1) + extra;
}
inline int tierMain(const Game& game, int tier) {
    return tier / (game.extraCount + 1);
}
inline int tierExtra(const Game& game, int tier) {
    return tier % (game.extraCount + 1);
}
inline int jackpotTier(const Game& game) {
    return tierCount(game) - 1;
}

// "6/49" or "5/50+2/12", as --game takes it.
std::string gameText(const Game& game);
// "6 of 49" or "5 of 50 + 2 of 12", for people.
std::string gameWords(const Game& game);
// A tier as --prize takes it: "6", or "5+1" in a game with extras.
std::string tierText(const Game& game, int tier);

struct GameParse {
    std::optional<Game> game;
    std::string error;
};
GameParse parseGame(std::string_view text);

struct TierParse {
    std::optional<int> tier;
    std::string error;
};
TierParse parseTier(const Game& game, std::string_view text);

// The chance of each tier for one ticket of distinct numbers: hypergeometric in each pool.
std::vector<double> tierProbabilities(const Game& game);

// The mean number of fractions a draw of the game takes: N (H(N) - H(N - K)) for each pool.
double meanFractionsPerDraw(const Game& game);

}  // namespace zelkpick
