#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "engines/chain_meeting.h"
#include "engines/cpu_features.h"
#include "engines/game/game_engine.h"
#include "engines/generator_arithmetic.h"

#if defined(__x86_64__)
#include "engines/vector_intrinsics.h"

#include "engines/states_ahead.h"
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// The 6/46 kernel's gathered windows for any game of one ticket whose pools fit 127 numbers and
// whose draws mostly fit eight fractions a pool. Each stream position gets, for each pool, its
// number and one repeat byte: bit j (1 to 7) set when the number is new among the j before it,
// bit 0 whether the ticket holds it. A pool's draw at p is then one 8-byte load of the repeat
// bytes there, a pext of their diagonal (bit j of byte j: whether position p + j is new in the
// draw) and a table of the draw's length and of the byte mask of its numbers; a popcount of the
// masked bytes counts its matches. A whole draw is the main pool's draw at p and the extra
// pool's at p + its length. With none or one or two extra numbers, a vector pass makes each
// position's whole draw (its length and slot) that way for 64 positions at a time, and the walk
// is a load and an add a draw; with more, the walk makes it. Five chains walk a round in step
// from points one fifth apart, the first from the true draw; each goes on past the next one's
// start, and the true chain passes from one to the next where they meet. Between the steps the
// next round is drawn, 64 positions at a time.
#define ZELKPICK_GATHER_TARGET "avx2,bmi,bmi2,popcnt,avx512f,avx512vl,avx512bw,avx512vbmi"

constexpr int chains = 5;
constexpr std::uint32_t chainDraws = 1536;    // a chain's draws in a round
constexpr std::uint32_t recordedDraws = 512;  // the first draws of a chain, whose starts are kept
constexpr std::uint32_t overrunDraws = 96;    // draws past a chain's end, to meet the next
constexpr std::uint32_t lead = 256;     // the true draw lies within a few tens of this in a round
constexpr std::uint32_t lookBack = 64;  // bytes before position 0, never read as a draw
// The games this kernel takes draw at most this many fractions on average.
constexpr double longestMeanDraw = 12.0;
constexpr std::uint32_t longestSpacing = static_cast<std::uint32_t>(chainDraws * longestMeanDraw);
// A table length that marks a pool's draw longer than eight fractions: the two pools' lengths
// add up to at least this exactly when one of them is long.
constexpr std::uint32_t longMark = 64;
// Every position a chain can reach at sixteen fractions a draw, and the bytes read past it.
constexpr std::uint32_t capacity = (2 * lead + (chains - 1) * longestSpacing +
                                    16 * (chainDraws + overrunDraws) + 2 * longMark + 63) /
                                   64 * 64;
constexpr std::uint32_t chunk = 64;     // positions drawn at a time
constexpr std::uint32_t repeatLag = 2;  // chunks the repeat bytes trail the numbers by
// And the whole draws, which read the next chunk's: one more chunk, so that their loads find the
// stores before them done.
constexpr std::uint32_t wholeLag = repeatLag + 2;
constexpr std::uint32_t recordStride = (chainDraws + overrunDraws + 63) / 64 * 64;
// Slots of a draw: m + 16 e, m its main and e its extra matches (the extra draw bytes' high
// nibble).
constexpr int slotCount = 128;
constexpr int mostMain = 8;
constexpr int mostExtra = 7;

// How a whole draw takes its extra numbers: none; from the extra pool's repeat bytes as the main
// numbers; or, for one or two extra numbers, from a byte per position holding the extra draw
// that starts there, its length and 16 times its matches.
enum class Extra { none, gathered, bytes };

struct PoolStream {
    alignas(64) std::uint8_t numbers[lookBack + capacity];  // the number less one
    // Or the extra draw bytes; then the whole draws' lengths (main) and slots (extra).
    alignas(64) std::uint8_t repeats[lookBack + capacity];
};

struct Stream {
    PoolStream main;
    PoolStream extra;
};

// The arrays of a stream at fixed distances from the main pool's numbers.
constexpr std::ptrdiff_t toRepeats = offsetof(PoolStream, repeats) - offsetof(PoolStream, numbers);
constexpr std::ptrdiff_t toExtra = offsetof(Stream, extra) - offsetof(Stream, main);

struct Workspace {
    Stream streams[2];
    alignas(64) std::uint8_t notes[chains][recordStride];
    alignas(64) const std::uint8_t* starts[chains][recordedDraws];
    alignas(64) const std::uint8_t* overrunStarts[chains][overrunDraws];
    alignas(64) std::uint8_t late[recordedDraws];  // the true chain's draws after an overrun
};

Workspace* newWorkspace() {
    auto* space = new Workspace;
    // Read only where no draw starts; defined all the same.
    for (Stream& stream : space->streams) {
        for (PoolStream* pool : {&stream.main, &stream.extra}) {
            std::memset(pool->numbers, 0, lookBack);
            std::memset(pool->repeats, 0, lookBack);
        }
    }
    return space;
}

Workspace& workspace() {
    // Once per thread, so that no run of draws allocates.
    thread_local std::unique_ptr<Workspace> space(newWorkspace());
    return *space;
}

// A pool's tables by the seven gathered bits (bit j - 1 set when position j of the window is
// new; position 0 always is): the draw's length (longMark past eight fractions) and bit 0 of
// the bytes of its numbers.
struct PoolTables {
    std::uint64_t weightMask[128];
    std::uint8_t length[128];
};

PoolTables poolTables(int count) {
    PoolTables tables{};
    for (unsigned gathered = 0; gathered < 128; ++gathered) {
        const unsigned isNew = 1 | (gathered << 1);
        int found = 0;
        std::uint64_t bytes = 0;
        tables.length[gathered] = static_cast<std::uint8_t>(longMark);
        for (unsigned j = 0; j < 8 && found < count; ++j) {
            if ((isNew >> j & 1) == 0) continue;
            bytes |= std::uint64_t{1} << (8 * j);
            if (++found == count) tables.length[gathered] = static_cast<std::uint8_t>(j + 1);
        }
        tables.weightMask[gathered] = found == count ? bytes : 0;
    }
    return tables;
}

// The walk's tables, reached from the same register as the vectors.
struct WalkTables {
    std::uint64_t diagonal;  // bit j of byte j, j = 1 to 7
    PoolTables main;
    PoolTables extra;
};

// What a draw longer than its windows is drawn from, one fraction at a time.
struct LongDraws {
    int mainCount = 0;
    int extraCount = 0;
    std::uint8_t mainWeight[128] = {};  // by the number less one
    std::uint8_t extraWeight[128] = {};
};

// What the chains of a round read. The walks keep a copy in a local that nothing else sees, so
// that their byte stores cannot alias it and it stays in registers.
struct RoundView {
    const std::uint8_t* repeats;  // the main pool's, of position 0
    const std::uint8_t* numbers;
    const LongDraws* longDraws;
    std::uint32_t end;     // positions [0, end) hold numbers and repeat bytes
    bool overrun = false;  // a long draw ran past the end
};

struct LongDraw {
    std::uint32_t length;  // 0: it runs past the end
    std::uint32_t slot;
};

[[gnu::noinline, gnu::cold]] LongDraw longDraw(const RoundView& view, const std::uint8_t* at) {
    const LongDraws& rule = *view.longDraws;
    const std::uint32_t start = static_cast<std::uint32_t>(at - view.repeats);
    std::uint32_t p = start;
    const auto drawPool = [&](int count, const std::uint8_t* numbers, const std::uint8_t* weight) {
        NumberBits drawn = 0;
        int found = 0;
        std::uint32_t matches = 0;
        while (found < count) {
            if (p >= view.end) return ~0u;
            const int number = numbers[p++];
            const NumberBits bit = NumberBits{1} << number;
            if ((drawn & bit) != 0) continue;
            drawn |= bit;
            ++found;
            matches += weight[number];
        }
        return matches;
    };
    const std::uint32_t main = drawPool(rule.mainCount, view.numbers, rule.mainWeight);
    if (main == ~0u) return {0, 0};
    const std::uint32_t extra = drawPool(rule.extraCount, view.numbers + toExtra, rule.extraWeight);
    if (extra == ~0u) return {0, 0};
    return {p - start, main + 16 * extra};
}

// A pool's multipliers: the even lanes' products keep the number in byte 4 of each 64-bit lane,
// the odd lanes' (by 256 times the pool) in byte 5.
struct WidePool {
    __m512i even;
    __m512i odd;
};

struct WideVectors {
    __m512i multiplier;  // of 32 steps
    __m512i order;       // bytes 4 and 5 of each 64-bit lane, in position order
    WidePool main;
    WidePool extra;
    // Bits 1 to d - 1 for distance d; at 0, none within 7. The kernels of whole draws keep them
    // one bit down, and the weight in bit 7.
    __m512i repeatBits[8];
    // By the number less one: numbers 0-63, then 64-127.
    __m512i mainWeights[2];
    __m512i extraWeights[2];
    __m512i extraMatches[2];  // 16 times the weights: the high nibble of an extra draw byte
    __m512i lengths[9];       // each byte k at k, 15 (a long draw) at 0
    // The whole draws' pass: bit d - 1 of each byte; by the seven gathered bits (in bytes), the
    // main draw's length and the byte of the positions whose numbers it takes; the popcount of the
    // low seven bits.
    __m512i diagonalBits[8];
    __m512i ones;
    __m512i mainLengths[2];
    __m512i mainTaken[2];
    __m512i popcounts[2];
    __m512i positions;  // each byte k at k
    // The weights' bits of a chunk and the next as 16 bytes: qword k takes bytes k to k + 7, and
    // byte j of each qword the eight bits from its bit j on.
    __m512i spreadBytes;
    __m512i bitOffsets;
    int mainCount;
    int extraCount;
    // The second extra number is looked for three positions on, not seven: in pools of ten or
    // more, fewer than one extra draw in a thousand needs more.
    bool shallow;
};

// A pool's weight of each number less one: 1 when the ticket holds it.
using NumberWeights = std::uint8_t[128];

[[gnu::target(ZELKPICK_GATHER_TARGET)]] WideVectors wideVectors(int mainPool, int extraPool,
                                                                const NumberWeights& mainWeight,
                                                                const NumberWeights& extraWeight) {
    WideVectors vectors;
    vectors.multiplier = _mm512_set1_epi32(static_cast<int>(jumpOf32.multiplier));
    alignas(64) std::uint8_t order[64] = {};
    for (int k = 0; k < 32; ++k)
        order[k] = static_cast<std::uint8_t>(64 * (k / 16) + 8 * (k % 16 / 2) + 4 + k % 2);
    vectors.order = _mm512_load_si512(order);
    vectors.main = {_mm512_set1_epi64(mainPool), _mm512_set1_epi64(std::int64_t{mainPool} << 8)};
    vectors.extra = {_mm512_set1_epi64(extraPool), _mm512_set1_epi64(std::int64_t{extraPool} << 8)};
    vectors.repeatBits[0] = _mm512_set1_epi8(static_cast<char>(0xFE));
    for (int d = 1; d < 8; ++d)
        vectors.repeatBits[d] = _mm512_set1_epi8(static_cast<char>((1 << d) - 2));
    alignas(64) std::uint8_t spread[64];
    alignas(64) std::uint8_t offsets[64];
    for (int k = 0; k < 64; ++k) {
        spread[k] = static_cast<std::uint8_t>(k / 8 + k % 8);
        offsets[k] = static_cast<std::uint8_t>(k % 8);
    }
    vectors.spreadBytes = _mm512_load_si512(spread);
    vectors.bitOffsets = _mm512_load_si512(offsets);
    vectors.ones = _mm512_set1_epi8(1);
    for (int d = 1; d < 8; ++d)
        vectors.diagonalBits[d] = _mm512_set1_epi8(static_cast<char>(1 << (d - 1)));
    vectors.lengths[0] = _mm512_set1_epi8(15);
    for (int k = 1; k < 9; ++k)
        vectors.lengths[k] = _mm512_set1_epi8(static_cast<char>(k));
    for (int t = 0; t < 2; ++t) {
        vectors.mainWeights[t] = _mm512_loadu_si512(mainWeight + 64 * t);
        vectors.extraWeights[t] = _mm512_loadu_si512(extraWeight + 64 * t);
        vectors.extraMatches[t] = _mm512_slli_epi16(vectors.extraWeights[t], 4);
    }
    return vectors;
}

// The numbers less one of a pool at the 32 positions ahead, from the states and their odd lanes
// moved down.
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m256i wideNumbers(
    const WideStatesAhead& ahead, const __m512i (&high)[2], const WidePool& pool, __m512i order) {
    constexpr __mmask64 oddBytes = 0x2020202020202020u;
    __m512i both[2];
    for (int v = 0; v < 2; ++v) {
        both[v] = _mm512_mask_blend_epi8(oddBytes, _mm512_mul_epu32(ahead.state[v], pool.even),
                                         _mm512_mul_epu32(high[v], pool.odd));
    }
    return _mm512_castsi512_si256(_mm512_permutex2var_epi8(both[0], order, both[1]));
}

// Drawing the next round between the chains' steps: numbers of both pools chunk by chunk, repeat
// bytes a few chunks behind.
struct NextRound {
    WideStatesAhead ahead;
    std::uint8_t* first = nullptr;  // the main numbers of position 0
    std::uint8_t* at = nullptr;     // those of the next chunk
    std::uint8_t* end = nullptr;
    std::uint32_t pace = 0;  // chunks a walk's step, in units of 1 / creditUnit
    std::uint32_t credit = 0;
};

constexpr std::uint32_t creditUnit = 1 << 16;

struct Constants {
    WideVectors wide;
    WalkTables walk;
};

// The weight of each number less one (below 128).
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i weightsOf(
    __m512i numbers, const __m512i (&weights)[2]) {
    return _mm512_permutex2var_epi8(weights[0], numbers, weights[1]);
}

// Each position's byte d positions on in a chunk, from the chunk and the next, or d positions
// back, from the one before: in-lane shifts of the chunk and of the chunks put a 128-bit lane on
// (no loads across cache lines, no permutes that overwrite their indices).
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i lanesOn(__m512i current,
                                                                                   __m512i after) {
    return _mm512_alignr_epi64(after, current, 2);
}

[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i lanesBack(
    __m512i before, __m512i current) {
    return _mm512_alignr_epi64(current, before, 6);
}

template <int d>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i bytesOn(
    __m512i current, __m512i lanesOn) {
    return _mm512_alignr_epi8(lanesOn, current, d);
}

template <int d>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i bytesBack(
    __m512i lanesBack, __m512i current) {
    return _mm512_alignr_epi8(current, lanesBack, 16 - d);
}

// The repeat bits of each position, from the numbers d positions back in turn.
template <int... d>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i repeatBitsOf(
    __m512i current, __m512i back, const WideVectors& wide, std::integer_sequence<int, d...>) {
    __m512i bits = wide.repeatBits[0];
    ((bits = _mm512_mask_mov_epi8(
          bits, _mm512_cmpeq_epi8_mask(current, bytesBack<d>(back, current)), wide.repeatBits[d])),
     ...);
    return bits;
}

// The repeat bytes of the chunk whose numbers are at `numbers`, from their numbers and the seven
// before (the farthest first, so that the nearest equal number decides), with the weights.
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline void repeatChunk(
    std::uint8_t* numbers, const WideVectors& wide, const __m512i (&weights)[2]) {
    const __m512i current = _mm512_load_si512(numbers);
    const __m512i back = lanesBack(_mm512_load_si512(numbers - chunk), current);
    const __m512i bits =
        repeatBitsOf(current, back, wide, std::integer_sequence<int, 7, 6, 5, 4, 3, 2, 1>());
    _mm512_store_si512(numbers + toRepeats, _mm512_or_si512(bits, weightsOf(current, weights)));
}

// The extra draw bytes of the chunk whose extra numbers are at `numbers`: one number, or two,
// the second the first position after the first with another number (within seven), its weights
// read from the weights of the chunk and the next.
// The length and the second number of the two-number extra draws, the second number looked for
// up to Depth positions on (a draw longer than that is drawn one fraction at a time).
template <int d>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline void lookOn(
    __m512i current, __m512i after, const WideVectors& wide, __m512i& length, __m512i& second) {
    const __m512i on = bytesOn<d>(current, after);
    const __mmask64 other = _mm512_cmpneq_epi8_mask(current, on);
    length = _mm512_mask_mov_epi8(length, other, wide.lengths[d + 1]);
    second = _mm512_mask_mov_epi8(second, other, on);
}

template <int Depth, int... k>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i twoNumberDraws(
    const std::uint8_t* numbers, __m512i current, const WideVectors& wide, __m512i& second,
    std::integer_sequence<int, k...>) {
    const __m512i after = lanesOn(current, _mm512_load_si512(numbers + chunk));
    __m512i length = wide.lengths[0];
    // The farthest first, so that the nearest other number decides.
    (lookOn<Depth - k>(current, after, wide, length, second), ...);
    return length;
}

[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline void extraDrawChunk(
    std::uint8_t* numbers, const WideVectors& wide) {
    const __m512i current = _mm512_load_si512(numbers);
    const __m512i matches = weightsOf(current, wide.extraMatches);
    __m512i draws;
    if (wide.extraCount == 1) {
        draws = _mm512_or_si512(wide.lengths[1], matches);
    } else {
        // A long draw's second number is its first: its weight is never read.
        __m512i second = current;
        const __m512i length = wide.shallow
                                   ? twoNumberDraws<3>(numbers, current, wide, second,
                                                       std::make_integer_sequence<int, 3>())
                                   : twoNumberDraws<7>(numbers, current, wide, second,
                                                       std::make_integer_sequence<int, 7>());
        draws =
            _mm512_or_si512(length, _mm512_add_epi8(matches, weightsOf(second, wide.extraMatches)));
    }
    _mm512_store_si512(numbers + toRepeats, draws);
}

// The repeat bytes (or the extra draw bytes) of the chunk at `numbers`.
template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET)]] inline void repeatChunk(std::uint8_t* numbers,
                                                                const Constants& constants) {
    const WideVectors& wide = constants.wide;
    repeatChunk(numbers, wide, wide.mainWeights);
    if constexpr (kind == Extra::gathered) repeatChunk(numbers + toExtra, wide, wide.extraWeights);
    if constexpr (kind == Extra::bytes) extraDrawChunk(numbers + toExtra, wide);
}

// The kernels whose walk reads whole draws: each position's length and slot, from the repeat
// bytes (and the extra draw bytes) of its chunk and the next, written over them.
template <Extra kind>
constexpr bool wholeDraws = kind != Extra::gathered;

// Bit d - 1 of the repeat byte d positions on, for each d.
template <int... d>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline __m512i diagonalOf(
    __m512i current, __m512i on, const WideVectors& wide, std::integer_sequence<int, d...>) {
    __m512i gathered = _mm512_setzero_si512();
    ((gathered =
          _mm512_ternarylogic_epi32(gathered, bytesOn<d>(current, on), wide.diagonalBits[d], 0xF8)),
     ...);
    return gathered;
}

// The whole draws of the chunk whose main numbers are at `numbers`: per position the main draw
// as the walk with three or more extra numbers takes it (bit d - 1 of the repeat byte d positions
// on, for d = 1 to 7, gathered by in-lane shifts; its length and its positions by tables), its
// matches the popcount of those positions' weight bits (the chunk's and the next one's as a string
// of bits, eight from each position on by a multishift), then the extra draw byte where it ends.
// The length goes over the main repeat byte, the slot over the extra draw byte of the same
// position.
template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::always_inline]] inline void wholeChunk(
    std::uint8_t* numbers, const WideVectors& wide) {
    std::uint8_t* repeats = numbers + toRepeats;
    const __m512i current = _mm512_load_si512(repeats);
    const __m512i after = _mm512_load_si512(repeats + chunk);
    const __m512i gathered = diagonalOf(current, lanesOn(current, after), wide,
                                        std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7>());
    const __m512i length =
        _mm512_permutex2var_epi8(wide.mainLengths[0], gathered, wide.mainLengths[1]);
    const __m512i taken = _mm512_permutex2var_epi8(wide.mainTaken[0], gathered, wide.mainTaken[1]);
    const __m128i weightBits =
        _mm_set_epi64x(static_cast<long long>(_cvtmask64_u64(_mm512_movepi8_mask(after))),
                       static_cast<long long>(_cvtmask64_u64(_mm512_movepi8_mask(current))));
    const __m512i weights = _mm512_multishift_epi64_epi8(
        wide.bitOffsets,
        _mm512_permutexvar_epi8(wide.spreadBytes, _mm512_zextsi128_si512(weightBits)));
    const __m512i matched = _mm512_and_si512(weights, taken);
    // The popcount: the low seven bits by the table, one more where bit 7 is set.
    const __m512i low = _mm512_permutex2var_epi8(wide.popcounts[0], matched, wide.popcounts[1]);
    const __m512i main = _mm512_mask_add_epi8(low, _mm512_movepi8_mask(matched), low, wide.ones);
    std::uint8_t* extras = numbers + toExtra + toRepeats;
    if constexpr (kind == Extra::bytes) {
        const __m512i extra = _mm512_permutex2var_epi8(_mm512_load_si512(extras),
                                                       _mm512_add_epi8(wide.positions, length),
                                                       _mm512_load_si512(extras + chunk));
        _mm512_store_si512(repeats,
                           _mm512_add_epi8(length, _mm512_and_si512(extra, wide.lengths[0])));
        _mm512_store_si512(extras,
                           _mm512_add_epi8(main, _mm512_andnot_si512(wide.lengths[0], extra)));
    } else {
        _mm512_store_si512(repeats, length);
        _mm512_store_si512(extras, main);
    }
}

template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET)]] inline void drawNextChunk(NextRound& next,
                                                                  const Constants& constants) {
    if (next.at >= next.end) return;
    const WideVectors& wide = constants.wide;
    for (std::uint32_t half = 0; half < chunk; half += 32) {
        const __m512i high[2] = {_mm512_srli_epi64(next.ahead.state[0], 32),
                                 _mm512_srli_epi64(next.ahead.state[1], 32)};
        _mm256_store_si256(reinterpret_cast<__m256i*>(next.at + half),
                           wideNumbers(next.ahead, high, wide.main, wide.order));
        if constexpr (kind != Extra::none) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(next.at + half + toExtra),
                               wideNumbers(next.ahead, high, wide.extra, wide.order));
        }
        stepWideAhead(next.ahead, wide.multiplier);
    }
    if (next.at >= next.first + chunk * repeatLag)
        repeatChunk<kind>(next.at - chunk * repeatLag, constants);
    if constexpr (wholeDraws<kind>) {
        if (next.at >= next.first + chunk * wholeLag)
            wholeChunk<kind>(next.at - chunk * wholeLag, wide);
    }
    next.at += chunk;
}

template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::noinline, gnu::flatten]] void finishRound(
    NextRound& shared, const Constants& constants) {
    NextRound next = shared;
    while (next.at < next.end)
        drawNextChunk<kind>(next, constants);
    std::uint8_t* from = next.end - chunk * repeatLag;
    for (std::uint8_t* at = std::max(from, next.first); at < next.end; at += chunk)
        repeatChunk<kind>(at, constants);
    if constexpr (wholeDraws<kind>) {
        // The last chunk's draws read repeat bytes past the end: a draw there runs past it.
        from = next.end - chunk * wholeLag;
        for (std::uint8_t* at = std::max(from, next.first); at < next.end; at += chunk)
            wholeChunk<kind>(at, constants.wide);
    }
    shared = next;
}

// A round of `positions` from `state` (the state before position 0) to be drawn into `stream`.
[[gnu::target(ZELKPICK_GATHER_TARGET)]] NextRound startRound(Stream& stream, std::uint32_t state,
                                                             std::uint32_t positions) {
    NextRound next;
    next.ahead = wideStatesAhead(state);
    next.first = stream.main.numbers + lookBack;
    next.at = next.first;
    next.end = next.first + (positions + chunk - 1) / chunk * chunk;
    const std::uint64_t chunks = (positions + chunk - 1) / chunk;
    next.pace = static_cast<std::uint32_t>(chunks * creditUnit / (chainDraws + overrunDraws) + 1);
    return next;
}

// One chain's draw at `at` (its main repeat byte): its slot noted, the next draw's place
// returned.
template <Extra kind>
[[gnu::target("bmi,bmi2,popcnt")]] inline const std::uint8_t* stepAt(RoundView& view,
                                                                     const WalkTables& tables,
                                                                     const std::uint8_t* at,
                                                                     std::uint8_t* note) {
    std::size_t length;
    unsigned slot;
    if constexpr (wholeDraws<kind>) {
        length = at[0];
        slot = at[toExtra];
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, at, 8);
        const std::uint64_t gathered = _pext_u64(bits, tables.diagonal);
        length = tables.main.length[gathered];
        slot = static_cast<unsigned>(std::popcount(bits & tables.main.weightMask[gathered]));
        std::uint64_t extraBits;
        std::memcpy(&extraBits, at + length + toExtra, 8);
        const std::uint64_t extraGathered = _pext_u64(extraBits, tables.diagonal);
        length += tables.extra.length[extraGathered];
        slot += static_cast<unsigned>(
            16 * std::popcount(extraBits & tables.extra.weightMask[extraGathered]));
    }
    // A whole draw's length is past 16 when the main one is long or the extra draw byte's is 15.
    constexpr std::size_t longest = wholeDraws<kind> ? 16 : longMark - 1;
    if (length > longest) [[unlikely]] {
        const LongDraw draw = longDraw(view, at);
        view.overrun = view.overrun || draw.length == 0;
        length = draw.length;
        slot = draw.slot;
    }
    *note = static_cast<std::uint8_t>(slot);
    return at + length;
}

using ChainPositions = std::array<std::uint32_t, chains>;

// The chains' draws [from, to) in step, the next round drawn between them; with a `stride`, each
// draw's start is kept at starts[c * stride + i - from].
template <Extra kind, std::size_t stride, std::size_t... c>
[[gnu::target(ZELKPICK_GATHER_TARGET), gnu::noinline, gnu::flatten]] void walkChains(
    RoundView& shared, ChainPositions& positions, std::uint8_t (*notes)[recordStride],
    const std::uint8_t** starts, std::uint32_t from, std::uint32_t to, NextRound& sharedNext,
    const Constants& sharedConstants, std::index_sequence<c...>) {
    RoundView view = shared;
    NextRound next = sharedNext;
    // A copy that the byte stores cannot reach.
    const Constants constants = sharedConstants;
    const std::uint8_t* at[chains] = {view.repeats + positions[c]...};
    for (std::uint32_t i = from; i < to; ++i) {
        if constexpr (stride != 0) {
            ((starts[c * stride + i - from] = at[c]), ...);
        }
        ((at[c] = stepAt<kind>(view, constants.walk, at[c], &notes[c][i])), ...);
        // The chunks spread evenly over the walk's steps.
        next.credit += next.pace;
        if (next.credit >= creditUnit) {
            next.credit -= creditUnit;
            drawNextChunk<kind>(next, constants);
        }
    }
    ((positions[c] = static_cast<std::uint32_t>(at[c] - view.repeats)), ...);
    shared.overrun = view.overrun;
    sharedNext = next;
}

using SlotCounts = std::array<std::int64_t, slotCount>;

// The slots a draw of the game can take.
struct Slots {
    int count = 0;
    std::uint8_t slot[(mostMain + 1) * (mostExtra + 1)];
};

// Counts of each slot among a chain's noted draws: each slot but the first counted 64 draws at a
// time, six slots a pass, a byte count per lane (a chain's draws fit 255 to a lane); the first
// slot takes the rest.
[[gnu::target(ZELKPICK_GATHER_TARGET)]] void countNotes(const std::uint8_t* notes,
                                                        const Slots& slots, SlotCounts& counts) {
    static_assert(chainDraws % 64 == 0 && chainDraws / 64 <= 255);
    constexpr int perPass = 6;
    const __m512i minusOne = _mm512_set1_epi8(-1);
    std::int64_t others = 0;
    for (int s = 1; s < slots.count; s += perPass) {
        __m512i slot[perPass];
        __m512i count[perPass];
        for (int k = 0; k < perPass; ++k) {
            // Past the last slot, one that no note holds.
            const int value = s + k < slots.count ? slots.slot[s + k] : slotCount;
            slot[k] = _mm512_set1_epi8(static_cast<char>(value));
            count[k] = _mm512_setzero_si512();
        }
        for (std::uint32_t i = 0; i < chainDraws; i += 64) {
            const __m512i noted = _mm512_load_si512(notes + i);
            for (int k = 0; k < perPass; ++k) {
                count[k] = _mm512_mask_sub_epi8(count[k], _mm512_cmpeq_epi8_mask(noted, slot[k]),
                                                count[k], minusOne);
            }
        }
        for (int k = 0; k < perPass && s + k < slots.count; ++k) {
            const std::int64_t found =
                _mm512_reduce_add_epi64(_mm512_sad_epu8(count[k], _mm512_setzero_si512()));
            counts[slots.slot[s + k]] += found;
            others += found;
        }
    }
    counts[slots.slot[0]] += std::int64_t{chainDraws} - others;
}

void addNotes(const std::uint8_t* notes, std::uint32_t n, SlotCounts& counts, int sign) {
    for (std::uint32_t i = 0; i < n; ++i)
        counts[notes[i]] += sign;
}

struct RoundPlan {
    std::uint32_t first;    // the true draw's position
    std::uint32_t spacing;  // positions between the chains' starts
    std::size_t jackpot;    // the slot that stops the run, or slotCount
};

// The true chain's draws in a round, and where it stands after them.
struct RoundResult {
    bool valid = false;    // false: a chain ran past the positions drawn; nothing counts
    bool whole = false;    // the true chain went through every chain's part
    bool jackpot = false;  // its draws hold the jackpot: nothing counts
    std::int64_t draws = 0;
    SlotCounts counts{};
    std::uint32_t end = 0;
};

bool holds(const std::uint8_t* notes, std::uint32_t n, std::size_t slot) {
    return slot < slotCount && std::memchr(notes, static_cast<int>(slot), n) != nullptr;
}

// Chain c - 1's overrun missed chain c's first starts: the true chain goes on alone from
// `from` until it draws at one of them (k), its draws noted in `late`; how many, or ~0u when it
// passes them all without meeting.
template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET)]] std::uint32_t walkOn(RoundView& view,
                                                             const WalkTables& tables,
                                                             const std::uint8_t* from,
                                                             const std::uint8_t* const* theirs,
                                                             std::uint32_t& k, std::uint8_t* late) {
    const std::uint8_t* p = from;
    std::uint32_t n = 0;
    k = 0;
    while (n < recordedDraws && !view.overrun) {
        while (k < recordedDraws && theirs[k] < p)
            ++k;
        if (k == recordedDraws) break;
        if (theirs[k] == p) return n;
        p = stepAt<kind>(view, tables, p, &late[n++]);
    }
    return ~0u;
}

template <Extra kind>
[[gnu::target(ZELKPICK_GATHER_TARGET)]] RoundResult walkRound(Workspace& space, RoundView& view,
                                                              const RoundPlan& plan,
                                                              NextRound& next,
                                                              const Constants& constants,
                                                              const Slots& slots) {
    ChainPositions at;
    for (int c = 0; c < chains; ++c)
        at[c] = plan.first + static_cast<std::uint32_t>(c) * plan.spacing;
    constexpr auto all = std::make_index_sequence<chains>();
    walkChains<kind, recordedDraws>(view, at, space.notes, &space.starts[0][0], 0, recordedDraws,
                                    next, constants, all);
    walkChains<kind, 0>(view, at, space.notes, nullptr, recordedDraws, chainDraws, next, constants,
                        all);
    const ChainPositions ends = at;
    walkChains<kind, overrunDraws>(view, at, space.notes, &space.overrunStarts[0][0], chainDraws,
                                   chainDraws + overrunDraws, next, constants, all);

    RoundResult result;
    for (int c = 0; c < chains; ++c) {
        if (at[c] + 2 * longMark > view.end) return result;
    }
    if (view.overrun) return result;
    result.valid = true;
    result.jackpot = holds(space.notes[0], chainDraws, plan.jackpot);
    countNotes(space.notes[0], slots, result.counts);
    result.draws = chainDraws;
    result.end = ends[0];
    for (int c = 1; c < chains; ++c) {
        // The first start of chain c - 1's overrun that is also one of chain c's first starts.
        const std::uint8_t* const* theirs = space.starts[c];
        const ChainMeeting meeting =
            firstMeeting(space.overrunStarts[c - 1], overrunDraws, theirs, recordedDraws);
        const std::uint32_t o = meeting.overrun;
        std::uint32_t k = meeting.start;  // where the true chain meets chain c, when it goes on
        const std::uint8_t* overrun = space.notes[c - 1] + chainDraws;
        if (!meeting.met) {
            std::uint32_t late = ~0u;
            if (o == overrunDraws)
                late = walkOn<kind>(view, constants.walk, view.repeats + at[c - 1], theirs, k,
                                    space.late);
            if (late != ~0u && !view.overrun) {
                result.jackpot = result.jackpot || holds(overrun, overrunDraws, plan.jackpot) ||
                                 holds(space.late, late, plan.jackpot) ||
                                 holds(space.notes[c] + k, chainDraws - k, plan.jackpot);
                addNotes(overrun, overrunDraws, result.counts, +1);
                addNotes(space.late, late, result.counts, +1);
                countNotes(space.notes[c], slots, result.counts);
                addNotes(space.notes[c], k, result.counts, -1);
                result.draws += static_cast<std::int64_t>(overrunDraws + late) + chainDraws - k;
                result.end = ends[c];
                continue;
            }
            // They did not meet: the round ends after chain c - 1's overrun.
            result.jackpot = result.jackpot || holds(overrun, overrunDraws, plan.jackpot);
            addNotes(overrun, overrunDraws, result.counts, +1);
            result.draws += overrunDraws;
            result.end = at[c - 1];
            return result;
        }
        result.jackpot = result.jackpot || holds(overrun, o, plan.jackpot) ||
                         holds(space.notes[c] + k, chainDraws - k, plan.jackpot);
        addNotes(overrun, o, result.counts, +1);
        countNotes(space.notes[c], slots, result.counts);
        addNotes(space.notes[c], k, result.counts, -1);
        result.draws += static_cast<std::int64_t>(o) + chainDraws - k;
        result.end = ends[c];
    }
    result.whole = true;
    return result;
}

// The whole draws' tables of the main pool, from the walk's.
[[gnu::target(ZELKPICK_GATHER_TARGET)]] void setWholeTables(WideVectors& wide,
                                                            const PoolTables& main) {
    alignas(64) std::uint8_t taken[128];
    alignas(64) std::uint8_t popcounts[128];
    alignas(64) std::uint8_t positions[64];
    for (unsigned gathered = 0; gathered < 128; ++gathered) {
        unsigned bits = 0;
        for (unsigned j = 0; j < 8; ++j)
            bits |= (main.weightMask[gathered] >> (8 * j) & 1) << j;
        taken[gathered] = static_cast<std::uint8_t>(bits);
        popcounts[gathered] = static_cast<std::uint8_t>(std::popcount(gathered));
    }
    for (int k = 0; k < 64; ++k)
        positions[k] = static_cast<std::uint8_t>(k);
    for (int t = 0; t < 2; ++t) {
        wide.mainLengths[t] = _mm512_loadu_si512(main.length + 64 * t);
        wide.mainTaken[t] = _mm512_load_si512(taken + 64 * t);
        wide.popcounts[t] = _mm512_load_si512(popcounts + 64 * t);
    }
    wide.positions = _mm512_load_si512(positions);
}

[[gnu::target(ZELKPICK_GATHER_TARGET)]] Constants constantsOf(const GameSetup& setup, bool whole) {
    const Game& game = setup.game;
    const DirectTicket& ticket = setup.directTickets[0];
    Constants constants;
    NumberWeights mainWeight = {};
    NumberWeights extraWeight = {};
    for (int n = 0; n < game.mainPool; ++n)
        mainWeight[n] = static_cast<std::uint8_t>((ticket.ones >> (n + 1)) & 1);
    for (int n = 0; n < game.extraPool; ++n)
        extraWeight[n] = static_cast<std::uint8_t>((ticket.extra >> (n + 1)) & 1);
    constants.wide = wideVectors(game.mainPool, game.extraPool, mainWeight, extraWeight);
    if (whole) {
        // The whole draws' repeat bytes: the diagonal in bits 0 to 6, as the tables read it.
        constants.wide.repeatBits[0] = _mm512_set1_epi8(0x7F);
        for (int d = 1; d < 8; ++d)
            constants.wide.repeatBits[d] = _mm512_set1_epi8(static_cast<char>((1 << (d - 1)) - 1));
        for (__m512i& weights : constants.wide.mainWeights)
            weights = _mm512_slli_epi16(weights, 7);
    }
    constants.wide.mainCount = game.mainCount;
    constants.wide.extraCount = game.extraCount;
    constants.wide.shallow = game.extraPool >= 10;
    constants.walk.diagonal = 0x8040201008040200u;
    constants.walk.main = poolTables(game.mainCount);
    constants.walk.extra = poolTables(game.extraCount);
    setWholeTables(constants.wide, constants.walk.main);
    return constants;
}

LongDraws longDrawsOf(const GameSetup& setup) {
    const Game& game = setup.game;
    const DirectTicket& ticket = setup.directTickets[0];
    LongDraws rule;
    rule.mainCount = game.mainCount;
    rule.extraCount = game.extraCount;
    for (int n = 0; n < game.mainPool; ++n)
        rule.mainWeight[n] = static_cast<std::uint8_t>((ticket.ones >> (n + 1)) & 1);
    for (int n = 0; n < game.extraPool; ++n)
        rule.extraWeight[n] = static_cast<std::uint8_t>((ticket.extra >> (n + 1)) & 1);
    return rule;
}

Slots slotsOf(const Game& game) {
    Slots slots;
    for (int m = 0; m <= game.mainCount; ++m) {
        for (int e = 0; e <= game.extraCount; ++e)
            slots.slot[slots.count++] = static_cast<std::uint8_t>(m + 16 * e);
    }
    return slots;
}

template <Extra kind>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void gatherKernel(GameEngineRun& run,
                                                          const GameSetup& setup,
                                                          std::int64_t maxDraws,
                                                          std::uint64_t fractionLimit,
                                                          bool stopAtJackpot) {
    const Game& game = setup.game;
    const GameKernel others = gameKernel(setup, GamePath::window);
    Workspace& space = workspace();
    const Constants constants = constantsOf(setup, wholeDraws<kind>);
    const LongDraws longDraws = longDrawsOf(setup);
    const Slots slots = slotsOf(game);
    const auto spacing = static_cast<std::uint32_t>(chainDraws * meanFractionsPerDraw(game) + 0.5);
    // Past the chains' starts: room for the last one's overrun, and for the draws of its part to
    // spread.
    const auto roundMargin =
        static_cast<std::uint32_t>(overrunDraws * meanFractionsPerDraw(game) + 512);
    const std::uint32_t generated =
        (2 * lead + chains * spacing + roundMargin + chunk - 1) / chunk * chunk;
    const std::size_t jackpot =
        stopAtJackpot ? static_cast<std::size_t>(game.mainCount + 16 * game.extraCount) : slotCount;
    // A round's true chain makes at most this many draws; the last ones are made by the other
    // kernels.
    constexpr std::int64_t fullDraws = chains * chainDraws + (chains - 1) * overrunDraws;
    const std::int64_t target = run.draws + maxDraws;
    SlotCounts counts{};
    int current = 0;
    bool ready = false;             // streams[current] holds the true draw at `first`
    std::uint32_t streamState = 0;  // the state before position 0 of streams[current]
    std::uint32_t streamEnd = 0;    // and the positions it holds
    std::uint32_t first = 0;
    bool hit = false;
    while (target - run.draws > fullDraws && run.fractions < fractionLimit &&
           fractionLimit - run.fractions > generated) {
        const bool fits = ready && first + chains * spacing + roundMargin <= streamEnd;
        if (!fits) {
            streamState = run.state;
            first = 0;
            streamEnd = generated;
            NextRound fresh = startRound(space.streams[current], streamState, streamEnd);
            finishRound<kind>(fresh, constants);
        }
        Stream& stream = space.streams[current];
        RoundView view{stream.main.repeats + lookBack, stream.main.numbers + lookBack, &longDraws,
                       streamEnd};
        // The next round's position 0 lies `lead` before where this one's true chain should end.
        const std::uint32_t nextZero = first + chains * spacing - lead;
        const std::uint32_t nextState = jumpState(streamState, nextZero);
        NextRound next = startRound(space.streams[current ^ 1], nextState, generated);
        const RoundResult result =
            walkRound<kind>(space, view, {first, spacing, jackpot}, next, constants, slots);
        finishRound<kind>(next, constants);
        if (!result.valid || result.jackpot) {
            // Drawn again by the other kernels: a round that held the jackpot, to stop at it, or
            // one whose chain ran past the stream (never seen).
            others(run, setup, std::min<std::int64_t>(fullDraws, target - run.draws), fractionLimit,
                   stopAtJackpot);
            if (run.jackpot) {
                hit = true;
                break;
            }
            ready = false;
            continue;
        }
        run.draws += result.draws;
        for (int s = 0; s < slots.count; ++s)
            counts[slots.slot[s]] += result.counts[slots.slot[s]];
        run.fractions += result.end - first;
        run.state = jumpState(streamState, result.end);
        ready = true;
        if (result.whole && result.end >= nextZero && result.end - nextZero <= 2 * lead) {
            current ^= 1;
            first = result.end - nextZero;
            streamState = nextState;
            streamEnd = generated;
        } else {
            first = result.end;
        }
    }
    const int stride = game.extraCount + 1;
    for (int m = 0; m <= game.mainCount; ++m) {
        for (int e = 0; e <= game.extraCount; ++e)
            run.tiers[m * stride + e] += counts[static_cast<std::size_t>(m + 16 * e)];
    }
    if (!hit && run.draws < target) {
        others(run, setup, target - run.draws, fractionLimit, stopAtJackpot);
        return;
    }
    run.jackpot = hit;
}

// The share of a pool's draws longer than eight fractions that the kernel still takes: each
// costs about a hundred instructions.
constexpr int gatherWindow = 8;
constexpr double mostLongDraws = 0.05;

}  // namespace

GameKernel gatherGameKernel(const GameSetup& setup) {
    const CpuFeatures& cpu = cpuFeatures();
    const bool instructions = cpu.avx2 && cpu.bmi1 && cpu.bmi2 && cpu.fastPext && cpu.popcnt &&
                              cpu.avx512f && cpu.avx512vl && cpu.avx512bw && cpu.avx512vbmi;
    const Game& game = setup.game;
    const bool fits = setup.tickets == 1 && setup.direct && !setup.repeats && game.mainCount >= 1 &&
                      game.mainCount <= mostMain && game.extraCount <= mostExtra &&
                      game.mainPool <= 127 && game.extraPool <= 127 &&
                      meanFractionsPerDraw(game) <= longestMeanDraw;
    if (!instructions || !fits) return nullptr;
    if (longDrawShare(game.mainCount, game.mainPool, gatherWindow) > mostLongDraws ||
        longDrawShare(game.extraCount, game.extraPool, gatherWindow) > mostLongDraws)
        return nullptr;
    if (game.extraCount == 0) return gatherKernel<Extra::none>;
    return game.extraCount <= 2 && game.mainCount >= 2 ? gatherKernel<Extra::bytes>
                                                       : gatherKernel<Extra::gathered>;
}

#else

GameKernel gatherGameKernel(const GameSetup&) {
    return nullptr;
}

#endif

}  // namespace zelkpick
