#include "engines/philox/philox_bytes_avx2.h"

#include <array>
#include <bit>
#include <cstring>

#include "engines/philox/philox_avx2.h"
#include "engines/philox/philox_kernel.h"
#include "engines/philox/philox_lanes.h"

namespace zelkpick {

bool byteFormSuits(const PhiloxRun& run) {
    return lanesSuit(run) && run.tickets.size() <= byteTicketsAtMost;
}

#if defined(__x86_64__)

namespace {

using namespace avx2;

// Three groups of eight draws a step, their philox rounds interleaved. The numbers of a group
// are packed to bytes, a draw to a 64-bit lane; compares against the lane's own bytes rotated
// find, for every fraction, whether it is refused or repeats one before it, and byte lookups
// whether its number is on a ticket. Those masks leave the vectors (a bit a fraction, a byte a
// draw) and tables give the draw (the first K fresh fractions) and each ticket's tier.
constexpr int groups = 3;
constexpr int stepDraws = groups * 8;

// Byte b of a group's masks belongs to draw drawAt[b] of the group: the low halves of the
// unpacks hold draws 0, 1, 4 and 5, the high halves 2, 3, 6 and 7.
constexpr int drawAt[8] = {0, 1, 4, 5, 2, 3, 6, 7};

constexpr std::uint16_t notWhole = 0x100;

// Indexed by the fractions that are not fresh (bit p: fraction p refused, or the number of a
// fraction before it): the first K fresh fractions, or notWhole when fewer than K are fresh.
template <int count>
constexpr std::array<std::uint16_t, 256> firstFresh = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned repeats = 0; repeats < 256; ++repeats) {
        unsigned fresh = ~repeats & 0xffu;
        unsigned taken = 0;
        for (int k = 0; k < count && fresh != 0; ++k) {
            taken |= fresh & (~fresh + 1);
            fresh &= fresh - 1;
        }
        table[repeats] =
            static_cast<std::uint16_t>(std::popcount(taken) == count ? taken : notWhole);
    }
    return table;
}();

// Indexed by the fractions of a draw whose numbers are on a ticket: one in the byte of its tier.
constexpr std::array<std::uint64_t, 256> tierOne = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned matched = 0; matched < 256; ++matched)
        if (std::popcount(matched) < 8)
            table[matched] = std::uint64_t{1} << 8 * std::popcount(matched);
    return table;
}();

constexpr std::uint64_t everyByte(unsigned bits) {
    return bits * 0x0101010101010101ull;
}

struct Setup {
    RoundKeys keys;
    __m256i pool;       // 16-bit lanes
    __m256i floor;      // Lemire's: a fraction whose low product is below it is refused
    __m256i gather;     // per 128 bits: fractions 0 to 3 of each draw side by side
    __m256i rotate[3];  // byte p of each 64-bit lane from byte p - k (mod 8), for k = 1, 2, 3
    __m256i refused;
    __m256i nibble;
    __m256i bitOf;                           // byte i: 1 << (i mod 8)
    __m256i ticketBytes[byteTicketsAtMost];  // byte i: the ticket's numbers 8i + 1 .. 8i + 8
    int ticketCount;
};

[[gnu::target("avx2")]] Setup setupOf(const PhiloxRun& run) {
    Setup s;
    s.keys = roundKeys(run.seed);
    s.pool = _mm256_set1_epi16(static_cast<short>(run.game.mainPool));
    s.floor = _mm256_set1_epi16(static_cast<short>(refusedBelow(run.game.mainPool)));
    s.gather = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
                                3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    for (int k = 1; k <= 3; ++k) {
        alignas(32) std::uint8_t from[32];
        for (int i = 0; i < 32; ++i)
            from[i] = static_cast<std::uint8_t>((i & 8) + ((i - k) & 7));
        s.rotate[k - 1] = _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
    }
    s.refused = _mm256_set1_epi8(-1);
    s.nibble = _mm256_set1_epi8(0x0f);
    s.bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                               8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    s.ticketCount = static_cast<int>(run.tickets.size());
    for (int t = 0; t < s.ticketCount; ++t) {
        const std::uint64_t numbers = run.tickets[static_cast<std::size_t>(t)].main.low >> 1;
        alignas(32) std::uint8_t bytes[32] = {};
        for (int i = 0; i < 8; ++i)
            bytes[i] = bytes[16 + i] = static_cast<std::uint8_t>(numbers >> 8 * i);
        s.ticketBytes[t] = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
    }
    return s;
}

// Each 16-bit fraction of the words as its number less one by Lemire's rule; a refused
// fraction 256 or more, which the pack to bytes makes 255.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i numbersOf(__m256i word, const Setup& s) {
    const __m256i refused = _mm256_subs_epu16(s.floor, _mm256_mullo_epi16(word, s.pool));
    return _mm256_add_epi16(_mm256_mulhi_epu16(word, s.pool), _mm256_slli_epi16(refused, 8));
}

// A group's numbers as bytes, fraction p of a draw in byte p of its 64-bit lane: draws 0, 1, 4
// and 5 in `low`, 2, 3, 6 and 7 in `high`.
[[gnu::target("avx2"), gnu::always_inline]] inline void bytesOf(const Words& words, const Setup& s,
                                                                __m256i& low, __m256i& high) {
    const __m256i first = _mm256_shuffle_epi8(
        _mm256_packus_epi16(numbersOf(words.w[0], s), numbersOf(words.w[1], s)), s.gather);
    const __m256i last = _mm256_shuffle_epi8(
        _mm256_packus_epi16(numbersOf(words.w[2], s), numbersOf(words.w[3], s)), s.gather);
    low = _mm256_unpacklo_epi32(first, last);
    high = _mm256_unpackhi_epi32(first, last);
}

// The byte masks of the two halves of a group as one bit a fraction, a byte a draw.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t joined(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// Fraction p of each draw against fraction p - k (mod 8).
template <int k>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i sameAsBefore(__m256i numbers,
                                                                        const Setup& s) {
    if constexpr (k == 4) return _mm256_cmpeq_epi8(numbers, _mm256_shuffle_epi32(numbers, 0xb1));
    return _mm256_cmpeq_epi8(numbers, _mm256_shuffle_epi8(numbers, s.rotate[k - 1]));
}

// The fractions that repeat a number k places before them, or 8 - k places (the bits below k,
// where the rotation compared a fraction with one after it, moved to that one).
template <int k>
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t repeatsAt(__m256i low,
                                                                           __m256i high,
                                                                           const Setup& s) {
    const std::uint64_t same = joined(sameAsBefore<k>(low, s), sameAsBefore<k>(high, s));
    const std::uint64_t before = same & everyByte((0xffu << k) & 0xffu);
    if constexpr (k == 4) return before;
    return before | (same & everyByte((1u << k) - 1)) << (8 - k);
}

// The fractions whose numbers are on the ticket; refused ones count too, but are never drawn.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i onTicket(__m256i numbers,
                                                                    __m256i ticketBytes,
                                                                    const Setup& s) {
    const __m256i byte =
        _mm256_shuffle_epi8(ticketBytes, _mm256_and_si256(_mm256_srli_epi16(numbers, 3), s.nibble));
    const __m256i bit = _mm256_shuffle_epi8(s.bitOf, numbers);
    return _mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), bit);
}

// The tier counters, a byte a tier, emptied into the tally before a byte could overflow.
struct TierBytes {
    std::uint64_t held = 0;
    int steps = 0;

    void empty(PhiloxTally& tally) {
        for (std::size_t t = 0; t < tally.tiers.size(); ++t)
            tally.tiers[t] += held >> 8 * t & 0xff;
        held = 0;
        steps = 0;
    }
};

// The draws of a step that need more fractions: their index and their numbers less one as bits.
struct Unfinished {
    std::uint64_t index[stepDraws];
    std::uint64_t sets[stepDraws];
    int size = 0;

    [[gnu::noinline, gnu::cold]] void note(std::uint64_t draw, const std::uint8_t* numbers,
                                           unsigned repeats) {
        std::uint64_t set = 0;
        for (unsigned fresh = ~repeats & 0xffu; fresh != 0; fresh &= fresh - 1)
            set |= std::uint64_t{1} << numbers[std::countr_zero(fresh)];
        index[size] = draw;
        sets[size] = set;
        ++size;
    }
};

template <int count, bool oneTicket>
[[gnu::target("avx2,popcnt,bmi,bmi2")]] void rangeOf(const PhiloxRun& run, std::uint64_t first,
                                                     std::uint64_t draws, PhiloxTally& tally) {
    const Setup setup = setupOf(run);
    const int tickets = oneTicket ? 1 : setup.ticketCount;
    const int stepsPerEmpty = 255 / (stepDraws * tickets);
    const std::uint64_t jackpotByte = std::uint64_t{0xff} << 8 * count;
    TierBytes bytes;
    std::uint64_t done = 0;
    for (; done + stepDraws <= draws; done += stepDraws) {
        const std::uint64_t index = first + done;
        Words words[groups];
        for (int g = 0; g < groups; ++g)
            words[g] = countersOf(index + 8 * static_cast<std::uint64_t>(g), 0);
        philoxGroups(words, setup.keys);
        const std::uint64_t before = bytes.held;
        Unfinished unfinished;
        alignas(32) std::uint8_t numbers[groups][64];
        alignas(8) std::uint8_t repeats[groups][8];
        alignas(8) std::uint8_t picked[groups][byteTicketsAtMost][8];
#pragma GCC unroll 3
        for (int g = 0; g < groups; ++g) {
            __m256i low, high;
            bytesOf(words[g], setup, low, high);
            _mm256_store_si256(reinterpret_cast<__m256i*>(numbers[g]), low);
            _mm256_store_si256(reinterpret_cast<__m256i*>(numbers[g] + 32), high);
            const std::uint64_t notFresh =
                joined(_mm256_cmpeq_epi8(low, setup.refused),
                       _mm256_cmpeq_epi8(high, setup.refused)) |
                repeatsAt<1>(low, high, setup) | repeatsAt<2>(low, high, setup) |
                repeatsAt<3>(low, high, setup) | repeatsAt<4>(low, high, setup);
            std::memcpy(repeats[g], &notFresh, 8);
            for (int t = 0; t < tickets; ++t) {
                const std::uint64_t on = joined(onTicket(low, setup.ticketBytes[t], setup),
                                                onTicket(high, setup.ticketBytes[t], setup));
                std::memcpy(picked[g][t], &on, 8);
            }
        }
        // Read back byte by byte: one load a byte, where the compiler would shift the words.
        asm("" : "+m"(repeats), "+m"(picked));
#pragma GCC unroll 24
        for (int d = 0; d < stepDraws; ++d) {
            const int g = d / 8;
            const int b = d % 8;
            const unsigned drawn = firstFresh<count>[repeats[g][b]];
            for (int t = 0; t < tickets; ++t)
                bytes.held += tierOne[drawn & picked[g][t][b]];
            if (drawn & notWhole) [[unlikely]] {
                bytes.held -= static_cast<std::uint64_t>(tickets);  // counted at tier 0
                unfinished.note(index + static_cast<std::uint64_t>(8 * g + drawAt[b]),
                                numbers[g] + 8 * b, repeats[g][b]);
            }
        }
        const bool jackpot = ((bytes.held - before) & jackpotByte) != 0;
        if (!jackpot &&
            (unfinished.size == 0 || !stepHasJackpot(run, unfinished.index, unfinished.sets,
                                                     unfinished.size, false, tally))) {
            tally.draws += stepDraws;
            if (++bytes.steps == stepsPerEmpty) bytes.empty(tally);
            continue;
        }
        // A jackpot in the step: drawn again one by one, to find its index.
        bytes.held = before;
        if (!drawOneByOne(run, index, stepDraws, tally)) {
            done += stepDraws;
            break;
        }
    }
    bytes.empty(tally);
    if (run.stopAtJackpot && tally.jackpot) return;
    drawOneByOne(run, first + done, draws - done, tally);
}

}  // namespace

void avx2BytesRange(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                    PhiloxTally& tally) {
    withMainCount(run.game.mainCount, [&]<int mainCount>() {
        if (run.tickets.size() == 1)
            rangeOf<mainCount, true>(run, first, count, tally);
        else
            rangeOf<mainCount, false>(run, first, count, tally);
    });
}

#else

void avx2BytesRange(const PhiloxRun&, std::uint64_t, std::uint64_t, PhiloxTally&) {}

#endif

}  // namespace zelkpick
