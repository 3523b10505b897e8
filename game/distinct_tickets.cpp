#include "game/distinct_tickets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <unordered_set>
#include <vector>

#include "game/match_probability.h"

namespace zelkpick {

namespace {

constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

// C(n, k) for every n and k up to the largest pool, saturated at 64 bits. An entry that fits is
// exact, since both its addends fit too.
using ChooseTable = std::array<std::array<std::uint64_t, largestPool + 1>, largestPool + 1>;

const ChooseTable& chooseTable() {
    static const ChooseTable table = [] {
        ChooseTable choose{};
        for (std::size_t n = 0; n <= largestPool; ++n) {
            choose[n][0] = 1;
            for (std::size_t k = 1; k <= n; ++k) {
                std::uint64_t sum = 0;
                choose[n][k] = __builtin_add_overflow(choose[n - 1][k - 1], choose[n - 1][k], &sum)
                                   ? saturated
                                   : sum;
            }
        }
        return choose;
    }();
    return table;
}

std::uint64_t choose(int n, int k) {
    return chooseTable()[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

// How many different tickets the game has; saturated where that passes 64 bits.
std::uint64_t possibleTickets(const Game& game) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(choose(game.mainPool, game.mainCount),
                               choose(game.extraPool, game.extraCount), &product))
        return saturated;
    return product;
}

// A pool's numbers as bits, number n at bit n - 1.
using PoolBits = std::array<std::uint64_t, 2>;

PoolBits poolBits(const std::uint8_t* numbers, int count) {
    PoolBits bits{};
    for (int i = 0; i < count; ++i) {
        const unsigned bit = numbers[i] - 1u;
        bits[bit / 64] |= std::uint64_t{1} << bit % 64;
    }
    return bits;
}

// The place of a set among the sets of its size, by the combinatorial number system: the sum
// over its members m, in ascending order, of C(m, place). Each term is at most the rank, so a
// rank that fits in 64 bits is exact.
std::uint64_t rankOf(const PoolBits& bits) {
    std::uint64_t rank = 0;
    int place = 0;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            const int member = static_cast<int>(w * 64) + std::countr_zero(word);
            rank += choose(member, ++place);
        }
    }
    return rank;
}

std::uint64_t ticketRank(const TicketSet& tickets, std::int64_t index) {
    const Game& game = tickets.game;
    const std::uint8_t* numbers = tickets.ticket(index);
    return rankOf(poolBits(numbers, game.mainCount)) * choose(game.extraPool, game.extraCount) +
           rankOf(poolBits(numbers + game.mainCount, game.extraCount));
}

// One bit for each possible ticket, set as the tickets come: for games with few tickets.
class TicketBitmap {
  public:
    explicit TicketBitmap(std::uint64_t size) : words_((size + 63) / 64) {}

    void add(std::uint64_t rank) {
        std::uint64_t& word = words_[rank / 64];
        const std::uint64_t bit = std::uint64_t{1} << rank % 64;
        count_ += (word & bit) == 0;
        word |= bit;
    }
    std::int64_t count() const { return count_; }

  private:
    std::vector<std::uint64_t> words_;
    std::int64_t count_ = 0;
};

template <typename Key>
std::int64_t distinctKeys(std::vector<Key>& keys) {
    std::sort(keys.begin(), keys.end());
    return std::unique(keys.begin(), keys.end()) - keys.begin();
}

// The main numbers' bits, then the extras' after them, in as few words as hold both pools.
template <std::size_t Words>
std::int64_t distinctByBits(const TicketSet& tickets) {
    const Game& game = tickets.game;
    std::vector<std::array<std::uint64_t, Words>> keys(static_cast<std::size_t>(tickets.count));
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        const std::uint8_t* numbers = tickets.ticket(t);
        auto& key = keys[static_cast<std::size_t>(t)];
        for (int i = 0; i < tickets.width(); ++i) {
            const unsigned bit = numbers[i] - 1u + (i < game.mainCount ? 0u : 0u + game.mainPool);
            key[bit / 64] |= std::uint64_t{1} << bit % 64;
        }
    }
    return distinctKeys(keys);
}

// Adds to `draw` the values still to choose from `from` on, and counts each full draw.
void addSupersets(TicketBitmap& draws, std::uint64_t draw, int from, int left) {
    if (left == 0) {
        draws.add(rankOf({draw, 0}));
        return;
    }
    for (int value = from; value <= 46 - left; ++value) {
        if ((draw >> value & 1) == 0)
            addSupersets(draws, draw | std::uint64_t{1} << value, value + 1, left - 1);
    }
}

bool holdsKeptSubset(std::uint64_t values, const std::unordered_set<std::uint64_t>& kept) {
    for (std::uint64_t part = (values - 1) & values; part != 0; part = (part - 1) & values) {
        if (kept.count(part) != 0) return true;
    }
    return false;
}

}  // namespace

std::int64_t distinctTickets(const TicketSet& tickets) {
    const Game& game = tickets.game;
    const std::uint64_t possible = possibleTickets(game);
    const std::uint64_t ticketBytes =
        static_cast<std::uint64_t>(tickets.count) * static_cast<std::uint64_t>(tickets.width());
    // A bitmap no larger than the tickets themselves (or than a few megabytes) takes one pass.
    if (possible / 8 <= std::max<std::uint64_t>(ticketBytes, std::uint64_t{1} << 24)) {
        TicketBitmap bitmap(possible);
        for (std::int64_t t = 0; t < tickets.count; ++t)
            bitmap.add(ticketRank(tickets, t));
        return bitmap.count();
    }
    if (possible != saturated) {
        std::vector<std::uint64_t> keys(static_cast<std::size_t>(tickets.count));
        for (std::int64_t t = 0; t < tickets.count; ++t)
            keys[static_cast<std::size_t>(t)] = ticketRank(tickets, t);
        return distinctKeys(keys);
    }
    // A game of more tickets than 64 bits count: its pools hold more than 64 numbers.
    const int bits = game.mainPool + game.extraPool;
    if (bits <= 128) return distinctByBits<2>(tickets);
    if (bits <= 192) return distinctByBits<3>(tickets);
    return distinctByBits<4>(tickets);
}

std::int64_t jackpotDraws(const TicketSet& tickets) {
    TicketBitmap draws(possibleDraws);
    // The value sets of the tickets that repeat a number: fewer than six values each.
    std::vector<std::uint64_t> partial;
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        const std::uint64_t values = poolBits(tickets.ticket(t), 6)[0];
        if (std::popcount(values) == 6)
            draws.add(rankOf({values, 0}));
        else
            partial.push_back(values);
    }
    std::sort(partial.begin(), partial.end(), [](std::uint64_t a, std::uint64_t b) {
        return std::popcount(a) != std::popcount(b) ? std::popcount(a) < std::popcount(b) : a < b;
    });
    partial.erase(std::unique(partial.begin(), partial.end()), partial.end());
    // A set that holds a smaller one kept before has all its draws among that one's.
    std::unordered_set<std::uint64_t> kept;
    for (const std::uint64_t values : partial) {
        if (holdsKeptSubset(values, kept)) continue;
        kept.insert(values);
        addSupersets(draws, values, 0, 6 - std::popcount(values));
    }
    return draws.count();
}

}  // namespace zelkpick
