/*
 * Turns game and tier text such as 5/50+2/12 and 5+1 into checked values and back, and computes
 * the chance of each tier. Parsing splits at the plus sign, then at the slash, and reports bad
 * input as an error string beside an empty optional instead of throwing. The tier numbering of the
 * header ties the parts together: a parsed tier indexes the vector of probabilities directly.
 */
#include "game/game.h"

#include <charconv>

#include "game/input_text.h"

namespace zelkpick {

namespace {

// The whole text must be one decimal int: a space, a leading plus, trailing characters or an
// overflowing value give nothing. A minus sign is accepted, so callers check the range themselves.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "K/N": K and N, or nothing when the text has another form.
std::optional<std::pair<int, int>> countOfPool(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto count = wholeNumber(text.substr(0, slash));
    const auto pool = wholeNumber(text.substr(slash + 1));
    if (!count || !pool) return std::nullopt;
    return std::pair{*count, *pool};
}

// Multiplying before dividing keeps each step a whole number, exact until a product outgrows a
// double's 53 bits; larger values are rounded. The zero for k out of range makes impossible match
// counts come out with no chance.
double choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    double result = 1;
    for (int i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

// The chance of m matches when `count` numbers of `pool` are drawn against `count` picked.
double hypergeometric(int pool, int count, int m) {
    // For 6 of 46 and m = 6 this is 1 * 1 / 9,366,819. With 5 of 6 and m = 0 the second factor is
    // C(1, 5) = 0, since five draws cannot all miss.
    return choose(count, m) * choose(pool - count, count - m) / choose(pool, count);
}

// With `drawn` numbers already out, a fraction gives a new one with chance (pool - drawn) / pool,
// so it takes the inverse on average. A count of 0 skips the loop, so an empty pool never divides
// by zero.
double meanFractions(int pool, int count) {
    double sum = 0;
    for (int drawn = 0; drawn < count; ++drawn)
        sum += static_cast<double>(pool) / (pool - drawn);
    return sum;
}

}  // namespace

std::string gameText(const Game& game) {
    std::string text = std::to_string(game.mainCount) + "/" + std::to_string(game.mainPool);
    if (game.extraCount > 0)
        text += "+" + std::to_string(game.extraCount) + "/" + std::to_string(game.extraPool);
    return text;
}

std::string gameWords(const Game& game) {
    std::string text = std::to_string(game.mainCount) + " of " + std::to_string(game.mainPool);
    if (game.extraCount > 0) {
        text += " + " + std::to_string(game.extraCount) + " of " + std::to_string(game.extraPool);
    }
    return text;
}

std::string tierText(const Game& game, int tier) {
    std::string text = std::to_string(tierMain(game, tier));
    if (game.extraCount > 0) text += "+" + std::to_string(tierExtra(game, tier));
    return text;
}

GameParse parseGame(std::string_view text) {
    const std::string quoted = quotedInput(text);
    const std::size_t plus = text.find('+');
    const auto main = countOfPool(text.substr(0, plus));
    // Preset so that a text without a plus passes the check below as a game without extras.
    std::optional<std::pair<int, int>> extra{{0, 0}};
    if (plus != std::string_view::npos) extra = countOfPool(text.substr(plus + 1));
    if (!main || !extra) {
        return {std::nullopt,
                quoted + " is not of the form K/N or K/N+E/M, e.g. 6/49 or 5/50+2/12"};
    }
    const auto [k, n] = *main;
    const auto [e, m] = *extra;
    if (k < 1 || k >= n || n > largestPool) {
        return {std::nullopt, quoted + ": the main numbers need 1 <= K < N <= 99"};
    }
    // Checked just for a typed extra part, because the preset 0/0 would fail e >= m.
    if (plus != std::string_view::npos && (e < 0 || e >= m || m > largestPool)) {
        return {std::nullopt, quoted + ": the extra numbers need 0 <= E < M <= 99"};
    }
    // Drops the pool of zero extras, so 6/46+0/5 equals 6/46 and still counts as the program's
    // game.
    if (e == 0) return {Game{k, n, 0, 0}, {}};
    return {Game{k, n, e, m}, {}};
}

TierParse parseTier(const Game& game, std::string_view text) {
    const std::string quoted = quotedInput(text);
    const std::size_t plus = text.find('+');
    const auto main = wholeNumber(text.substr(0, plus));
    // A tier without a plus means no extra matches: in 5/50+2/12, "5" is index 5 * 3 + 0 = 15 and
    // "5+1" is 16.
    std::optional<int> extra = 0;
    if (plus != std::string_view::npos) extra = wholeNumber(text.substr(plus + 1));
    if (!main || !extra) return {std::nullopt, quoted + " is not a tier such as 6 or 5+1"};
    if (*main < 0 || *main > game.mainCount || *extra < 0 || *extra > game.extraCount) {
        return {std::nullopt, "the game " + gameText(game) + " has no tier " + quoted};
    }
    return {tierIndex(game, *main, *extra), {}};
}

std::vector<double> tierProbabilities(const Game& game) {
    std::vector<double> probability(static_cast<std::size_t>(tierCount(game)));
    for (int tier = 0; tier < tierCount(game); ++tier) {
        const double main = hypergeometric(game.mainPool, game.mainCount, tierMain(game, tier));
        const double extra = game.extraCount == 0 ? 1.0
                                                  : hypergeometric(game.extraPool, game.extraCount,
                                                                   tierExtra(game, tier));
        // The two pools are drawn independently, so their chances multiply.
        probability[static_cast<std::size_t>(tier)] = main * extra;
    }
    return probability;
}

double meanFractionsPerDraw(const Game& game) {
    return meanFractions(game.mainPool, game.mainCount) +
           meanFractions(game.extraPool, game.extraCount);
}

}  // namespace zelkpick
