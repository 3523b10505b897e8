#include "engines/program/draw_engine_pext.h"

#if defined(__x86_64__)
#include "engines/vector_intrinsics.h"
#endif

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "engines/chain_meeting.h"
#include "engines/cpu_features.h"
#include "engines/generator_arithmetic.h"
#include "engines/program/round_lanes.h"

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// A round is a stretch of the stream drawn ahead: for each position its number and one repeat
// byte, bit j (1 to 7) set when the number is new among the j before it, bit 0 its match
// weight (with repeated picks the weights are a byte array of their own). The draw starting at
// p then comes from the eight repeat bytes at p: bit j of byte p + j says whether position
// p + j is new in the draw, so one gather of those seven bits indexes a table of the draw's
// length and of the byte mask of its six numbers, and a popcount of the masked weights is its
// match count. Five chains walk the round in step from points one fifth apart, the first from
// the true draw; each chain goes on past its end and the next one's start, and the true chain
// passes from one to the next where they meet (chains from different points meet after about
// 19 draws). Between the steps the next round is drawn, 32 numbers at a time.
constexpr int chains = 5;  // six spill a chain's place from the registers; four are no faster
constexpr std::uint32_t chainDraws = 1920;    // a chain's draws in a full round
constexpr std::uint32_t recordedDraws = 512;  // the first draws of a chain, whose starts are kept
constexpr std::uint32_t overrunDraws = 96;    // draws past a chain's end, to meet the next
constexpr std::uint32_t meanLengthMicros = 6354636;  // fractions per draw, 1 + sum 46/(46 - j)
constexpr std::uint32_t spacingOf(std::uint32_t draws) {
    return static_cast<std::uint32_t>((std::uint64_t{draws} * meanLengthMicros + 500000) / 1000000);
}
constexpr std::uint32_t fullSpacing = spacingOf(chainDraws);
// The true draw's place in a round drawn ahead lies within a few tens of positions of lead.
constexpr std::uint32_t lead = 256;
constexpr std::uint32_t lookBack = 64;  // bytes before position 0, never read as a draw
// Past the chains' starts, room for the last one's overrun, and for the draws of its part to
// spread (their count of fractions varies by about 30 over a round).
constexpr std::uint32_t roundMargin = 1024;
constexpr std::uint32_t generated = (2 * lead + chains * fullSpacing + roundMargin + 31) / 32 * 32;
// Every position a chain can reach at eight fractions a draw, and the eight bytes read there.
constexpr std::uint32_t capacity =
    (2 * lead + (chains - 1) * fullSpacing + 8 * (chainDraws + overrunDraws) + 64 + 63) / 64 * 64;
static_assert(capacity >= generated + 64);
// The repeat bytes trail the numbers by a few chunks, so that their loads never wait on the
// stores of numbers just made.
constexpr std::uint32_t repeatLag = 4;
constexpr std::uint32_t recordStride = (chainDraws + overrunDraws + 63) / 64 * 64;
// Batches this short, or the last draws of one, are drawn one by one.
constexpr std::int64_t fewestRoundDraws = 200;

struct Stream {
    alignas(64) std::uint8_t numbers[lookBack + capacity];
    alignas(64) std::uint8_t repeats[lookBack + capacity];
    alignas(64) std::uint8_t weights[lookBack + capacity];
};

struct Workspace {
    Stream streams[2];
    alignas(64) std::uint8_t matches[chains][recordStride];
    // The places of the chains' first draws and of their overruns' draws, as repeat bytes.
    alignas(64) const std::uint8_t* starts[chains][recordedDraws];
    alignas(64) const std::uint8_t* overrunStarts[chains][overrunDraws];
};

Workspace* newWorkspace() {
    auto* space = new Workspace;
    // Read only where no draw starts; defined all the same.
    for (Stream& stream : space->streams) {
        std::memset(stream.numbers, 0, lookBack);
        std::memset(stream.repeats, 0, lookBack);
        std::memset(stream.weights, 0, lookBack);
    }
    return space;
}

Workspace& workspace() {
    // Once per thread, so that no run of draws allocates.
    thread_local std::unique_ptr<Workspace> space(newWorkspace());
    return *space;
}

// Draws one by one until `until` draws, or a six when asked; returns whether it stopped there.
bool drawOneByOne(EngineRun& run, const PickMasks& masks, std::int64_t until, bool stopAtSix) {
    while (run.draws < until) {
        if (drawInto(run, masks) == 6 && stopAtSix) {
            run.six = true;
            return true;
        }
    }
    return false;
}

// The tables indexed by the seven gathered bits: bit j - 1 set when position j of the window
// is new (position 0 always is). Length 0 for the one draw in a hundred that needs more than
// eight fractions.
struct WindowTables {
    std::uint8_t length[128];
    std::uint64_t weightBits[128];   // bit 0 of the bytes of the six numbers
    std::uint64_t weightBytes[128];  // the bytes of the six numbers
};

constexpr WindowTables windowTables() {
    WindowTables tables{};
    for (unsigned gathered = 0; gathered < 128; ++gathered) {
        const unsigned isNew = 1 | (gathered << 1);
        unsigned count = 0;
        std::uint64_t bytes = 0;
        for (unsigned j = 0; j < 8 && count < 6; ++j) {
            if ((isNew >> j & 1) == 0) continue;
            bytes |= std::uint64_t{0xFF} << (8 * j);
            if (++count == 6) tables.length[gathered] = static_cast<std::uint8_t>(j + 1);
        }
        if (count < 6) bytes = 0;
        tables.weightBytes[gathered] = bytes;
        tables.weightBits[gathered] = bytes & 0x0101010101010101u;
    }
    return tables;
}

constexpr WindowTables tables = windowTables();
constexpr std::uint64_t diagonal = 0x8040201008040200u;  // bit j of byte j, j = 1 to 7

// What the chains of a round read. The walks keep a copy in a local that nothing else sees, so
// that their byte stores cannot alias it and it stays in registers.
struct RoundView {
    const std::uint8_t* repeats;
    const std::uint8_t* weights;
    const std::uint8_t* numbers;
    const PickMasks* masks;
    std::uint32_t end;     // positions [0, end) hold numbers and repeat bytes
    bool overrun = false;  // a long draw ran past the end
};

struct RareDraw {
    std::uint32_t length;
    std::uint32_t matches;
};

// A draw longer than eight fractions, from its numbers; length 0 when it runs past the end. The
// first eight positions hold five distinct numbers or fewer, whatever their repeats.
[[gnu::target("popcnt"), gnu::noinline, gnu::cold]] RareDraw rareDraw(const std::uint8_t* numbers,
                                                                      const std::uint8_t* end,
                                                                      const PickMasks* masks) {
    std::uint64_t drawn = 0;
    for (int j = 0; j < 8; ++j)
        drawn |= std::uint64_t{2} << numbers[j];
    const std::uint8_t* at = numbers + 8;
    while (std::popcount(drawn) < 6) {
        if (at >= end) return {0, 0};
        drawn |= std::uint64_t{2} << *at++;
    }
    return {static_cast<std::uint32_t>(at - numbers),
            static_cast<std::uint32_t>(matchesOf(drawn, *masks))};
}

// The walk's tables, reached from the same register as the vectors, so that the chains' places
// stay in registers.
struct WalkTables {
    std::uint64_t diagonal;
    std::uint64_t spread;           // gathers the diagonal into the top byte by a multiply
    std::uint64_t weightMask[128];  // weightBits or weightBytes
    std::uint8_t length[128];
};

template <class Lanes>
struct DrawConstants {
    typename Lanes::Vectors vectors;
    WalkTables walk;
};

template <class Lanes>
void setConstants(DrawConstants<Lanes>& constants, const PickMasks& masks, bool repeated) {
    constants.walk.diagonal = diagonal;
    constants.walk.spread = 0x0101010101010101u;
    std::memcpy(constants.walk.weightMask, repeated ? tables.weightBytes : tables.weightBits,
                sizeof constants.walk.weightMask);
    std::memcpy(constants.walk.length, tables.length, sizeof constants.walk.length);
    NumberWeights weightOf = {};
    for (int n = 0; n < 46; ++n) {
        const std::uint64_t bit = std::uint64_t{2} << n;
        const int multiplicity = ((masks.ones & bit) ? 1 : 0) + ((masks.twos & bit) ? 2 : 0) +
                                 ((masks.fours & bit) ? 4 : 0);
        // With repeated picks a popcount of the weight counts the multiplicity.
        weightOf[n] = static_cast<std::uint8_t>(repeated ? (1 << multiplicity) - 1 : multiplicity);
    }
    Lanes::setVectors(constants.vectors, weightOf);
}

// The arrays of a stream at fixed distances from its numbers.
constexpr std::ptrdiff_t repeatsAfterNumbers =
    offsetof(Stream, repeats) - offsetof(Stream, numbers);
constexpr std::ptrdiff_t weightsAfterNumbers =
    offsetof(Stream, weights) - offsetof(Stream, numbers);

// Drawing the next round between the chains' steps: numbers chunk by chunk, repeat bytes a few
// chunks behind.
template <class Lanes>
struct NextRound {
    typename Lanes::Ahead ahead;
    std::uint8_t* first = nullptr;  // the numbers of position 0
    std::uint8_t* at = nullptr;     // those of the next chunk
    std::uint8_t* end = nullptr;
};

template <class Lanes, bool repeated>
inline void repeatChunk(std::uint8_t* numbers, const DrawConstants<Lanes>& constants) {
    Lanes::template repeatChunk<repeated>(numbers, repeatsAfterNumbers, weightsAfterNumbers,
                                          constants.vectors);
}

template <class Lanes, bool repeated>
inline void drawNextChunk(NextRound<Lanes>& next, const DrawConstants<Lanes>& constants) {
    if (next.at >= next.end) return;
    Lanes::drawChunk(next.ahead, constants.vectors, next.at);
    if (next.at >= next.first + 32 * repeatLag) {
        repeatChunk<Lanes, repeated>(next.at - 32 * repeatLag, constants);
    }
    next.at += 32;
}

template <class Lanes, bool repeated>
inline void finishRoundBody(NextRound<Lanes>& shared, const DrawConstants<Lanes>& constants) {
    // A copy that the byte stores cannot reach, so that the states stay in registers.
    NextRound<Lanes> next = shared;
    while (next.at < next.end)
        drawNextChunk<Lanes, repeated>(next, constants);
    std::uint8_t* from = next.end - 32 * repeatLag;
    for (std::uint8_t* chunk = std::max(from, next.first); chunk < next.end; chunk += 32)
        repeatChunk<Lanes, repeated>(chunk, constants);
    shared = next;
}

// Each instruction set's entry points: built for its instructions, the shared code taken whole.
template <bool repeated>
[[gnu::target("avx2"), gnu::noinline, gnu::flatten]] void finishRound(
    NextRound<Avx2Lanes>& next, const DrawConstants<Avx2Lanes>& constants) {
    finishRoundBody<Avx2Lanes, repeated>(next, constants);
}
template <bool repeated>
[[gnu::target("avx2,avx512f,avx512vl,avx512bw,avx512vbmi"), gnu::noinline, gnu::flatten]] void
finishRound(NextRound<Avx512WideLanes>& next, const DrawConstants<Avx512WideLanes>& constants) {
    finishRoundBody<Avx512WideLanes, repeated>(next, constants);
}

// A round of `positions` from `state` (the state before position 0) to be drawn into `stream`.
template <class Lanes>
NextRound<Lanes> startRound(Stream& stream, std::uint32_t state, std::uint32_t positions) {
    NextRound<Lanes> next;
    next.ahead = Lanes::statesAhead(state);
    next.first = stream.numbers + lookBack;
    next.at = next.first;
    next.end = next.first + (positions + 31) / 32 * 32;
    return next;
}

// One chain's draw at `at` (its repeat byte): its match count noted, the next draw's repeat
// byte returned.
template <bool repeated, bool byPext>
[[gnu::target("bmi,bmi2,popcnt")]] inline const std::uint8_t* stepAt(RoundView& view,
                                                                     const WalkTables& tables,
                                                                     const std::uint8_t* at,
                                                                     std::uint8_t* note) {
    std::uint64_t bits;
    std::memcpy(&bits, at, 8);
    std::uint64_t gathered;
    if constexpr (byPext) {
        gathered = _pext_u64(bits, tables.diagonal);
    } else {
        // Bit j of byte j moves to bit 56 + j: no two products meet, so nothing carries.
        gathered = ((bits & tables.diagonal) * tables.spread) >> 57;
    }
    std::size_t length = tables.length[gathered];
    std::uint64_t weights = bits;
    if constexpr (repeated) std::memcpy(&weights, at + (view.weights - view.repeats), 8);
    auto matches = static_cast<unsigned>(std::popcount(weights & tables.weightMask[gathered]));
    if (length == 0) [[unlikely]] {
        const RareDraw rare =
            rareDraw(view.numbers + (at - view.repeats), view.numbers + view.end, view.masks);
        view.overrun = view.overrun || rare.length == 0;
        length = rare.length;
        matches = rare.matches;
    }
    *note = static_cast<std::uint8_t>(matches);
    return at + length;
}

using Tally = std::array<std::int64_t, 7>;

// Where a round's chains stand, as positions of the round.
using ChainPositions = std::array<std::uint32_t, chains>;

// The chains' draws [from, to) in step, the next round drawn between them; with a `stride`, each
// draw's start is kept at starts[c * stride + i - from].
template <class Lanes, bool repeated, bool byPext, std::size_t stride, std::size_t... c>
inline void walkChainsBody(RoundView& shared, ChainPositions& positions,
                           std::uint8_t (*matches)[recordStride], const std::uint8_t** starts,
                           std::uint32_t from, std::uint32_t to, NextRound<Lanes>& sharedNext,
                           const DrawConstants<Lanes>& sharedConstants, std::index_sequence<c...>) {
    RoundView view = shared;
    NextRound<Lanes> next = sharedNext;
    // A copy that the byte stores cannot reach: in registers where there are enough of them (32
    // with AVX-512), else read from the stack, and never read again for fear of the stores.
    const DrawConstants<Lanes> constants = sharedConstants;
    const std::uint8_t* at[chains] = {view.repeats + positions[c]...};
    for (std::uint32_t i = from; i < to; ++i) {
        if constexpr (stride != 0) {
            ((starts[c * stride + i - from] = at[c]), ...);
        }
        ((at[c] = stepAt<repeated, byPext>(view, constants.walk, at[c], &matches[c][i])), ...);
        drawNextChunk<Lanes, repeated>(next, constants);
    }
    ((positions[c] = static_cast<std::uint32_t>(at[c] - view.repeats)), ...);
    shared.overrun = view.overrun;
    sharedNext = next;
}

template <bool repeated, bool byPext, std::size_t stride, std::size_t... c>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline, gnu::flatten]] void walkChains(
    RoundView& shared, ChainPositions& positions, std::uint8_t (*matches)[recordStride],
    const std::uint8_t** starts, std::uint32_t from, std::uint32_t to, NextRound<Avx2Lanes>& next,
    const DrawConstants<Avx2Lanes>& constants, std::index_sequence<c...> all) {
    walkChainsBody<Avx2Lanes, repeated, byPext, stride>(shared, positions, matches, starts, from,
                                                        to, next, constants, all);
}
template <bool repeated, bool byPext, std::size_t stride, std::size_t... c>
[[gnu::target("avx2,bmi,bmi2,popcnt,avx512f,avx512vl,avx512bw,avx512vbmi"), gnu::noinline,
  gnu::flatten]] void
walkChains(RoundView& shared, ChainPositions& positions, std::uint8_t (*matches)[recordStride],
           const std::uint8_t** starts, std::uint32_t from, std::uint32_t to,
           NextRound<Avx512WideLanes>& next, const DrawConstants<Avx512WideLanes>& constants,
           std::index_sequence<c...> all) {
    walkChainsBody<Avx512WideLanes, repeated, byPext, stride>(shared, positions, matches, starts,
                                                              from, to, next, constants, all);
}

// Counts of each match count among n noted draws.
[[gnu::target("avx2")]] void countNotes(const std::uint8_t* notes, std::uint32_t n, Tally& tally) {
    std::uint32_t i = 0;
    while (i + 32 <= n) {
        __m256i counts[7];
        for (__m256i& count : counts)
            count = _mm256_setzero_si256();
        for (int pass = 0; pass < 255 && i + 32 <= n; ++pass, i += 32) {
            const __m256i noted = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(notes + i));
            for (int m = 0; m < 7; ++m) {
                counts[m] = _mm256_sub_epi8(
                    counts[m], _mm256_cmpeq_epi8(noted, _mm256_set1_epi8(static_cast<char>(m))));
            }
        }
        for (int m = 0; m < 7; ++m) {
            alignas(32) std::uint64_t sums[4];
            _mm256_store_si256(reinterpret_cast<__m256i*>(sums),
                               _mm256_sad_epu8(counts[m], _mm256_setzero_si256()));
            tally[m] += static_cast<std::int64_t>(sums[0] + sums[1] + sums[2] + sums[3]);
        }
    }
    for (; i < n; ++i)
        ++tally[notes[i]];
}

// The same 64 notes at a time: a compare into a mask and a masked add for each count but the
// first, which the others leave.
[[gnu::target("avx2,avx512f,avx512bw")]] void countNotesWide(const std::uint8_t* notes,
                                                             std::uint32_t n, Tally& tally) {
    std::uint32_t i = 0;
    while (i + 64 <= n) {
        const std::uint32_t from = i;
        __m512i counts[6];
        for (__m512i& count : counts)
            count = _mm512_setzero_si512();
        const __m512i one = _mm512_set1_epi8(1);
        for (int pass = 0; pass < 255 && i + 64 <= n; ++pass, i += 64) {
            const __m512i noted = _mm512_loadu_si512(notes + i);
            for (int m = 1; m < 7; ++m) {
                const __mmask64 same =
                    _mm512_cmpeq_epi8_mask(noted, _mm512_set1_epi8(static_cast<char>(m)));
                counts[m - 1] = _mm512_mask_add_epi8(counts[m - 1], same, counts[m - 1], one);
            }
        }
        std::int64_t counted = 0;
        for (int m = 1; m < 7; ++m) {
            const auto sum = static_cast<std::int64_t>(
                _mm512_reduce_add_epi64(_mm512_sad_epu8(counts[m - 1], _mm512_setzero_si512())));
            tally[m] += sum;
            counted += sum;
        }
        tally[0] += (i - from) - counted;
    }
    for (; i < n; ++i)
        ++tally[notes[i]];
}

template <class Lanes>
void countRoundNotes(const std::uint8_t* notes, std::uint32_t n, Tally& tally) {
    if constexpr (std::is_same_v<Lanes, Avx512WideLanes>) {
        countNotesWide(notes, n, tally);
    } else {
        countNotes(notes, n, tally);
    }
}

void addNotes(const std::uint8_t* notes, std::uint32_t n, Tally& tally, int sign) {
    for (std::uint32_t i = 0; i < n; ++i)
        tally[notes[i]] += sign;
}

struct RoundPlan {
    std::uint32_t first;    // the true draw's position
    std::uint32_t draws;    // each chain's draws
    std::uint32_t spacing;  // positions between the chains' starts
};

// The true chain's draws in a round, and where it stands after them.
struct RoundResult {
    bool valid = false;  // false: a chain ran past the positions drawn; nothing counts
    bool whole = false;  // the true chain went through every chain's part
    std::int64_t draws = 0;
    Tally tally{};
    std::uint32_t end = 0;
};

template <class Lanes, bool repeated, bool byPext>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] RoundResult walkRound(
    Workspace& space, RoundView& view, const RoundPlan& plan, NextRound<Lanes>& next,
    const DrawConstants<Lanes>& constants) {
    const std::uint32_t recorded = std::min(recordedDraws, plan.draws);
    const std::uint32_t overrun = std::min(overrunDraws, plan.draws);
    ChainPositions at;
    for (int c = 0; c < chains; ++c)
        at[c] = plan.first + static_cast<std::uint32_t>(c) * plan.spacing;
    constexpr auto all = std::make_index_sequence<chains>();
    walkChains<repeated, byPext, recordedDraws>(view, at, space.matches, &space.starts[0][0], 0,
                                                recorded, next, constants, all);
    walkChains<repeated, byPext, 0>(view, at, space.matches, nullptr, recorded, plan.draws, next,
                                    constants, all);
    const ChainPositions ends = at;
    walkChains<repeated, byPext, overrunDraws>(view, at, space.matches, &space.overrunStarts[0][0],
                                               plan.draws, plan.draws + overrun, next, constants,
                                               all);

    RoundResult result;
    for (int c = 0; c < chains; ++c) {
        if (at[c] + 8 > view.end) return result;
    }
    if (view.overrun) return result;
    result.valid = true;
    countRoundNotes<Lanes>(space.matches[0], plan.draws, result.tally);
    result.draws = plan.draws;
    result.end = ends[0];
    for (int c = 1; c < chains; ++c) {
        // The first start of chain c - 1's overrun that is also one of chain c's first starts.
        const ChainMeeting meeting =
            firstMeeting(space.overrunStarts[c - 1], overrun, space.starts[c], recorded);
        const std::uint32_t o = meeting.overrun;
        const std::uint32_t k = meeting.start;
        if (!meeting.met) {
            // They did not meet: the round ends after chain c - 1's overrun.
            addNotes(space.matches[c - 1] + plan.draws, overrun, result.tally, +1);
            result.draws += overrun;
            result.end = at[c - 1];
            return result;
        }
        addNotes(space.matches[c - 1] + plan.draws, o, result.tally, +1);
        countRoundNotes<Lanes>(space.matches[c], plan.draws, result.tally);
        addNotes(space.matches[c], k, result.tally, -1);
        result.draws += static_cast<std::int64_t>(o) + plan.draws - k;
        result.end = ends[c];
    }
    result.whole = true;
    return result;
}

template <class Lanes, bool repeated, bool byPext>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void gatherDraws(EngineRun& run, const PickMasks& masks,
                                                         std::int64_t maxDraws, bool stopAtSix) {
    Workspace& space = workspace();
    DrawConstants<Lanes> constants;
    setConstants(constants, masks, repeated);

    const std::int64_t target = run.draws + maxDraws;
    int current = 0;
    bool ready = false;             // streams[current] holds the true draw at `first`
    std::uint32_t streamState = 0;  // the state before position 0 of streams[current]
    std::uint32_t streamEnd = 0;    // and the positions it holds
    std::uint32_t first = 0;
    for (;;) {
        const std::int64_t left = target - run.draws;
        // Each round leaves at least one draw to the last ones, so that the last draw's start
        // is known; a round's true chain makes at most chains * draws plus the overruns.
        constexpr std::int64_t fullDraws = chains * chainDraws + (chains - 1) * overrunDraws;
        const bool full = left > fullDraws;
        if (!full && left < fewestRoundDraws) break;
        const auto draws =
            full ? chainDraws : static_cast<std::uint32_t>((left - 1) / (2 * chains - 1));
        const std::uint32_t spacing = full ? fullSpacing : spacingOf(draws);
        // A round goes on in the stream drawn so far while every place it reaches is there.
        const std::uint32_t overrun = std::min(overrunDraws, draws);
        const bool fits = ready && first + chains * spacing + roundMargin <= streamEnd &&
                          first + (chains - 1) * spacing + 8 * (draws + overrun) + 8 <= capacity;
        if (!fits) {
            streamState = run.state;
            first = 0;
            streamEnd =
                std::min(generated, (chains * spacing + 2 * lead + roundMargin + 31) / 32 * 32);
            NextRound<Lanes> fresh =
                startRound<Lanes>(space.streams[current], streamState, streamEnd);
            finishRound<repeated>(fresh, constants);
        }
        Stream& stream = space.streams[current];
        RoundView view{stream.repeats + lookBack, stream.weights + lookBack,
                       stream.numbers + lookBack, &masks, streamEnd};
        // The next round's position 0 lies `lead` before where this one's true chain should end.
        const std::uint32_t nextZero = first + chains * fullSpacing - lead;
        const std::uint32_t nextState = jumpState(streamState, nextZero);
        NextRound<Lanes> next;
        if (full) next = startRound<Lanes>(space.streams[current ^ 1], nextState, generated);
        const RoundResult result = walkRound<Lanes, repeated, byPext>(
            space, view, {first, draws, spacing}, next, constants);
        if (full) finishRound<repeated>(next, constants);
        // A round that held a six is drawn again one by one; so is one whose chain ran past the
        // stream (never seen), before the rounds go on.
        if (stopAtSix && result.valid && result.tally[6] != 0) break;
        if (!result.valid) {
            if (drawOneByOne(run, masks, std::min(target, run.draws + chainDraws), stopAtSix))
                return;
            ready = false;
            continue;
        }
        run.draws += result.draws;
        for (int m = 0; m < 7; ++m)
            run.tally[m] += result.tally[m];
        run.fractions += result.end - first;
        run.state = jumpState(streamState, result.end);
        ready = true;
        if (full && result.whole && result.end >= nextZero && result.end - nextZero <= 2 * lead) {
            current ^= 1;
            first = result.end - nextZero;
            streamState = nextState;
            streamEnd = generated;
        } else {
            first = result.end;
        }
    }
    drawOneByOne(run, masks, target, stopAtSix);
}

template <class Lanes, bool byPext>
void gatherKernel(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws, bool stopAtSix) {
    if (masks.twos == 0 && masks.fours == 0) {
        gatherDraws<Lanes, false, byPext>(run, masks, maxDraws, stopAtSix);
    } else {
        gatherDraws<Lanes, true, byPext>(run, masks, maxDraws, stopAtSix);
    }
}

bool gatherInstructions() {
    const CpuFeatures& cpu = cpuFeatures();
    return cpu.avx2 && cpu.bmi1 && cpu.popcnt;
}

}  // namespace

DrawKernel avx512DrawKernel() {
    const CpuFeatures& cpu = cpuFeatures();
    const bool lanes = cpu.avx512f && cpu.avx512vl && cpu.avx512bw && cpu.avx512vbmi;
    return gatherInstructions() && cpu.bmi2 && lanes ? gatherKernel<Avx512WideLanes, true>
                                                     : nullptr;
}

DrawKernel pextDrawKernel() {
    return gatherInstructions() && cpuFeatures().bmi2 ? gatherKernel<Avx2Lanes, true> : nullptr;
}

DrawKernel multiplyDrawKernel() {
    return gatherInstructions() ? gatherKernel<Avx2Lanes, false> : nullptr;
}

#else

DrawKernel avx512DrawKernel() {
    return nullptr;
}

DrawKernel pextDrawKernel() {
    return nullptr;
}

DrawKernel multiplyDrawKernel() {
    return nullptr;
}

#endif

}  // namespace zelkpick
