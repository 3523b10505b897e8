#include <algorithm>
#include <cstring>
#include <iterator>

#include "simulation/draw_engine_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkpick {

#if defined(__x86_64__)

namespace {

// Blocks of the stream at fixed places, so that drawing ahead never waits for the walk, with no
// per-entry draw table: for each entry j (the number of the state after j + 1 steps from the
// block's start) one byte holding the distance back to the same number's last appearance, capped
// at `window`, and its match weight. A draw starting at p is found from the bytes at p: entry
// p + k is a new number when its distance exceeds k, and the draw ends at its sixth new entry
// (the eight bytes in one register, an add, the sixth set top bit by pdep; the match count by
// popcount of the selected weight bits). Eight chains walk the eight parts of a block in step so
// that the latency of one draw hides behind the others; the part chains are joined where the true
// chain meets them, the seven joins again walked in step.
constexpr int blockEntries = 8192;
constexpr int chainCount = 8;
constexpr int partEntries = blockEntries / chainCount;
// A draw's six numbers come within ten fractions but about twice in 10,000 draws; those few are
// drawn one fraction at a time.
constexpr int window = 10;
constexpr int lookBack = 32;  // entries before the block, never equal to a number
constexpr int aheadEntries = blockEntries + 32;
constexpr int arrayEntries = lookBack + aheadEntries + 32;
constexpr int mostBlockDraws = blockEntries / 6 + 1;
// A join nearly always meets its part's chain within a few tens of draws, so the part chains
// note only their first draws (fewer stores, a smaller table); a join that passes them walks
// the rest of its part itself, which is as exact.
constexpr std::size_t notedSteps = 128;

// The walk reaches the codes, the join marks and the chain words from one base register, so
// they share one array at fixed distances.
constexpr std::size_t stepOffset = arrayEntries;
constexpr std::size_t beforeOffset = stepOffset + blockEntries + 64;
constexpr std::size_t beforeStride = 8 * notedSteps;
constexpr std::size_t bitsOffset = beforeOffset + chainCount * beforeStride;  // 8 words
constexpr std::size_t tableBytes = bitsOffset + 64;

struct Block {
    alignas(32) std::uint8_t number[arrayEntries];
    // code: each number's match weight; then 8 d + weight, d its distance back capped at
    // `window`. step (at stepOffset): for the chains of parts 1 to 7, 1 + the step at which the
    // chain drew at an entry, else 0. before (at beforeOffset): the part chains' words before
    // each step.
    alignas(32) std::uint8_t table[tableBytes];
    std::uint8_t* code() { return table; }
    std::uint8_t* step() { return table + stepOffset; }
};

struct Jump {
    std::uint32_t multiplier;
    std::uint32_t increment;
};

constexpr Jump jumpOf(int steps) {
    Jump jump{1, 0};
    for (int i = 0; i < steps; ++i) {
        jump.multiplier *= randomMultiplier;
        jump.increment = jump.increment * randomMultiplier + 1;
    }
    return jump;
}

// The states of 32 consecutive entries, eight to a vector.
struct Ahead {
    __m256i s[4];
};

[[gnu::target("avx2")]] Ahead aheadFrom(std::uint32_t start) {
    alignas(32) std::uint32_t first[32];
    std::uint32_t state = start;
    for (std::uint32_t& s : first) {
        state = stepRandom(state);
        s = state;
    }
    Ahead ahead;
    for (int v = 0; v < 4; ++v)
        ahead.s[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8 * v));
    return ahead;
}

[[gnu::target("avx2")]] inline __m256i numbersOf(__m256i states) {
    const __m256i cleared = _mm256_and_si256(states, _mm256_set1_epi32(~1));
    const __m256i factor = _mm256_set1_epi32(46);
    const __m256i even = _mm256_mul_epu32(cleared, factor);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(cleared, 32), factor);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// Numbers and weights of entries [0, aheadEntries); `ahead` moves on to entry blockEntries.
[[gnu::target("avx2"), gnu::noinline]] void drawAhead(Block& block, Ahead& ahead,
                                                      const __m256i (&weightTables)[3]) {
    constexpr Jump step32 = jumpOf(32);
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(step32.multiplier));
    const __m256i increment = _mm256_set1_epi32(static_cast<int>(step32.increment));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i thirtyTwo = _mm256_set1_epi8(32);
    const __m256i lift = _mm256_set1_epi8(0x70);
    __m256i s0 = ahead.s[0], s1 = ahead.s[1], s2 = ahead.s[2], s3 = ahead.s[3];
    for (int j = 0; j < aheadEntries; j += 32) {
        if (j == blockEntries) ahead = Ahead{{s0, s1, s2, s3}};
        const __m256i low = _mm256_packus_epi32(numbersOf(s0), numbersOf(s1));
        const __m256i high = _mm256_packus_epi32(numbersOf(s2), numbersOf(s3));
        const __m256i numbers = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        // A table look-up of 46 weights as three of 16: an index outside a table gives 0.
        const __m256i w0 = _mm256_shuffle_epi8(weightTables[0], _mm256_adds_epu8(numbers, lift));
        const __m256i w1 = _mm256_shuffle_epi8(
            weightTables[1], _mm256_adds_epu8(_mm256_sub_epi8(numbers, sixteen), lift));
        const __m256i w2 = _mm256_shuffle_epi8(
            weightTables[2], _mm256_adds_epu8(_mm256_sub_epi8(numbers, thirtyTwo), lift));
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.number + lookBack + j), numbers);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.code() + lookBack + j),
                           _mm256_or_si256(_mm256_or_si256(w0, w1), w2));
        s0 = _mm256_add_epi32(_mm256_mullo_epi32(s0, multiplier), increment);
        s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, multiplier), increment);
        s2 = _mm256_add_epi32(_mm256_mullo_epi32(s2, multiplier), increment);
        s3 = _mm256_add_epi32(_mm256_mullo_epi32(s3, multiplier), increment);
    }
}

[[gnu::target("avx2")]] inline __m256i loadAt(const std::uint8_t* entries, int j) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + lookBack + j));
}

// In place of the weights: 8 d + w, with d the least s < window such that number[j - s] ==
// number[j], else window, and w the number's match weight, so that one load gives both.
[[gnu::target("avx2"), gnu::noinline]] void findRepeats(Block& block) {
    for (int j = 0; j < aheadEntries; j += 32) {
        const __m256i numbers = loadAt(block.number, j);
        // 8 (window - d), the largest over the matches found: an and and a max a distance.
        __m256i nearness = _mm256_setzero_si256();
        for (int s = 1; s < window; ++s) {
            const __m256i same = _mm256_cmpeq_epi8(numbers, loadAt(block.number, j - s));
            nearness = _mm256_max_epu8(
                nearness,
                _mm256_and_si256(same, _mm256_set1_epi8(static_cast<char>(8 * (window - s)))));
        }
        const __m256i distance = _mm256_sub_epi8(_mm256_set1_epi8(8 * window), nearness);
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.code() + lookBack + j),
                           _mm256_or_si256(distance, loadAt(block.code(), j)));
    }
}

[[gnu::target("avx2")]] void clearSteps(Block& block) {
    for (int j = 0; j < blockEntries; j += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(block.step() + j), _mm256_setzero_si256());
}

// What the walks share: the block's tables, its start state, the picks and the window's limits.
// Walks keep a copy in a local and the cold paths take one by value, so that the byte stores of
// the join marks cannot alias it and its pointers stay in registers.
struct Walk {
    std::uint8_t* code;  // entry 0's code; the marks and chain words at fixed distances from it
    const PickMasks* masks;
    std::uint32_t start;  // the state before the block's entry 0
    __m128i limits;       // 8 k + 7 for offsets k below window, then a code no entry exceeds
};

// A chain's tally in one word: eight bits per match count from 0 to 6 (a chain makes fewer than
// 256 draws in a part).
inline std::uint64_t chainBit(int matches) {
    return std::uint64_t{1} << (8 * matches);
}
// The draws counted in a chain word: the sum of its seven fields, in the top of the product.
inline std::int64_t drawsOf(std::uint64_t word) {
    return static_cast<std::int64_t>(((word * 0x0101010101010101ull) >> 48) & 0xFF);
}

using Tally = std::array<std::int64_t, 7>;

// The seven fields of a chain word added to a tally.
inline void addWord(Tally& tally, std::uint64_t word) {
    for (int k = 0; k < 7; ++k)
        tally[k] += static_cast<std::int64_t>((word >> (8 * k)) & 0xFF);
}

// One draw: its length in fractions and what it adds to a chain's tally word.
struct Step {
    std::size_t length;
    std::uint64_t bits;
};

// A draw needing more than `window` entries, drawn one fraction at a time.
[[gnu::noinline]] Step drawLong(Walk walk, std::size_t j) {
    std::uint32_t state = jumpState(walk.start, j);
    const OneDraw draw = drawOnce(state, *walk.masks);
    return {static_cast<std::size_t>(draw.fractions), chainBit(draw.matches)};
}

// The draw at entry j from the codes of entries j to j + 15: entry j + k is a new number when
// its distance back exceeds k; the draw ends at its sixth new entry. With one plane, every pick's
// multiplicity is one.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] Step drawWide(Walk walk, std::size_t j) {
    const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(walk.code + j));
    const auto fresh = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(codes, walk.limits)));
    // The sixth set bit: five lowest cleared, then the lowest (pdep is slow on some processors).
    unsigned rest = fresh;
    for (int k = 0; k < 5; ++k)
        rest &= rest - 1;
    const unsigned sixth = rest & (0u - rest);
    if (sixth == 0) return drawLong(walk, j);
    const unsigned taken = fresh & (sixth | (sixth - 1));
    auto weightBits = [codes](int bit) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_sll_epi16(codes, _mm_cvtsi32_si128(7 - bit))));
    };
    int matches = std::popcount(taken & weightBits(0));
    if constexpr (planes == 3) {
        matches +=
            2 * std::popcount(taken & weightBits(1)) + 4 * std::popcount(taken & weightBits(2));
    }
    return {static_cast<std::size_t>(std::countr_zero(sixth)) + 1u, chainBit(matches)};
}

// One chain: its next draw's entry and its tally word.
struct Chain {
    std::size_t entry = 0;
    std::uint64_t tally = 0;
};

// The same from the eight codes at j in one general register, which 99 draws in 100 fit: byte k
// plus 120 - 8 k has its top bit set when the distance exceeds k (codes stay below 88, so no byte
// carries into the next); a selected top bit shifted down by 7 - b meets bit b of the weight.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline void advance(const Walk& walk,
                                                                                Chain& chain) {
    const std::size_t j = chain.entry;
    constexpr std::uint64_t lift = 0x4048505860687078ull;
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    constexpr std::uint64_t lows = 0x0101010101010101ull;
    std::uint64_t codes;
    std::memcpy(&codes, walk.code + j, sizeof codes);
    int matches = 0;
    std::size_t length = 0;
    if constexpr (deposit) {
        const std::uint64_t fresh = (codes + lift) & tops;
        // The top bit of the draw's sixth new entry; its byte gives the length.
        const std::uint64_t sixth = _pdep_u64(1u << 5, fresh);
        if (sixth == 0) [[unlikely]] {
            const Step step = drawWide<planes, deposit>(walk, j);
            chain.entry += step.length;
            chain.tally += step.bits;
            return;
        }
        const std::uint64_t taken = fresh & _blsmsk_u64(sixth);
        matches = std::popcount((taken >> 7) & codes);
        if constexpr (planes == 3) {
            matches += 2 * std::popcount((taken >> 6) & codes & (lows << 1)) +
                       4 * std::popcount((taken >> 5) & codes & (lows << 2));
        }
        length = 1 + static_cast<std::size_t>(std::countr_zero(sixth) >> 3);
    } else {
        // Without pdep: byte k of the product counts the new entries up to j + k, and gets its
        // top bit from the sixth on.
        constexpr std::uint64_t sixOn = 0x7A7A7A7A7A7A7A7Aull;
        const std::uint64_t fresh = ((codes + lift) >> 7) & lows;
        const std::uint64_t reached = (fresh * lows + sixOn) & tops;
        if (reached == 0) [[unlikely]] {
            const Step step = drawWide<planes, deposit>(walk, j);
            chain.entry += step.length;
            chain.tally += step.bits;
            return;
        }
        const std::uint64_t taken = fresh & ~(reached << 1);
        matches = std::popcount(taken & codes);
        if constexpr (planes == 3) {
            matches +=
                2 * std::popcount((taken << 1) & codes) + 4 * std::popcount((taken << 2) & codes);
        }
        length = 1 + static_cast<std::size_t>(std::countr_zero(reached) >> 3);
    }
    // The word for the match count from the block's table, reached from the walk's one base.
    std::uint64_t bits;
    std::memcpy(&bits, walk.code + (bitsOffset - lookBack) + 8 * static_cast<unsigned>(matches),
                sizeof bits);
    chain.entry = j + length;
    chain.tally += bits;
}

// A part chain's draw, noted so that the true chain can join it: `mark` is 1 + the chain's draws
// so far, one register for both stores.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline void noted(const Walk& walk,
                                                                              Chain& chain, int c,
                                                                              std::size_t mark) {
    std::memcpy(walk.code + (beforeOffset - lookBack - 8) +
                    static_cast<std::size_t>(c) * beforeStride + 8 * mark,
                &chain.tally, sizeof chain.tally);
    walk.code[stepOffset - lookBack + chain.entry] = static_cast<std::uint8_t>(mark);
    advance<planes, deposit>(walk, chain);
}

// The true chain's part of a block.
struct BlockResult {
    std::size_t exit = 0;  // the entry after the last draw: the next block's first draw is there
    std::size_t last = 0;  // the last draw's entry (from walkSingly only)
    std::int64_t draws = 0;
    Tally tally{};  // draws by match count
};

constexpr std::size_t partEnd(int c) {
    return static_cast<std::size_t>(c + 1) * partEntries;
}

// A join of quarter c goes on while the true chain is inside the quarter at an entry the
// quarter's chain did not draw at.
inline bool joinOpen(const Walk& walk, const Chain& join, int c) {
    return join.entry < partEnd(c) && walk.code[stepOffset - lookBack + join.entry] == 0;
}

// A part chain's or a join's draw when it is still walking.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline bool partStep(const Walk& walk,
                                                                                 Chain& chain,
                                                                                 int c,
                                                                                 std::size_t mark) {
    if (chain.entry >= partEnd(c)) return false;
    if (mark <= notedSteps) {
        noted<planes, deposit>(walk, chain, c, mark);
    } else {
        advance<planes, deposit>(walk, chain);
    }
    return true;
}

template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline bool joinStep(const Walk& walk,
                                                                                 Chain& chain,
                                                                                 int c) {
    if (!joinOpen(walk, chain, c)) return false;
    advance<planes, deposit>(walk, chain);
    return true;
}

// Chain 0 walks part 0 from entry `first`, chain c part c from its first entry, all eight in
// step; chains 1 to 7 note the step at each entry they draw at and their word before it, so that
// the true chain can join them. Eight named chains rather than an array, so that every entry
// stays in a register. Only the first notedSteps draws are noted.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] void walkParts(const Walk& shared,
                                                                      std::size_t first,
                                                                      Chain (&out)[chainCount]) {
    const Walk walk = shared;
    Chain c0{first, 0}, c1{partEnd(0), 0}, c2{partEnd(1), 0}, c3{partEnd(2), 0}, c4{partEnd(3), 0},
        c5{partEnd(4), 0}, c6{partEnd(5), 0}, c7{partEnd(6), 0};
    // A chain stops once outside its part, so every chain still walking has made mark - 1 draws.
    std::size_t mark = 1;
    auto inside = [&] {
        return c0.entry < partEnd(0) && c1.entry < partEnd(1) && c2.entry < partEnd(2) &&
               c3.entry < partEnd(3) && c4.entry < partEnd(4) && c5.entry < partEnd(5) &&
               c6.entry < partEnd(6) && c7.entry < partEnd(7);
    };
    while (mark <= notedSteps && inside()) {
        advance<planes, deposit>(walk, c0);
        noted<planes, deposit>(walk, c1, 1, mark);
        noted<planes, deposit>(walk, c2, 2, mark);
        noted<planes, deposit>(walk, c3, 3, mark);
        noted<planes, deposit>(walk, c4, 4, mark);
        noted<planes, deposit>(walk, c5, 5, mark);
        noted<planes, deposit>(walk, c6, 6, mark);
        noted<planes, deposit>(walk, c7, 7, mark);
        ++mark;
    }
    // Past the noted draws (mark stays above notedSteps), or a chain has left its part.
    while (inside()) {
        advance<planes, deposit>(walk, c0);
        advance<planes, deposit>(walk, c1);
        advance<planes, deposit>(walk, c2);
        advance<planes, deposit>(walk, c3);
        advance<planes, deposit>(walk, c4);
        advance<planes, deposit>(walk, c5);
        advance<planes, deposit>(walk, c6);
        advance<planes, deposit>(walk, c7);
    }
    for (bool walking = true; walking; ++mark) {
        walking = false;
        if (c0.entry < partEnd(0)) {
            advance<planes, deposit>(walk, c0);
            walking = true;
        }
        walking |= partStep<planes, deposit>(walk, c1, 1, mark);
        walking |= partStep<planes, deposit>(walk, c2, 2, mark);
        walking |= partStep<planes, deposit>(walk, c3, 3, mark);
        walking |= partStep<planes, deposit>(walk, c4, 4, mark);
        walking |= partStep<planes, deposit>(walk, c5, 5, mark);
        walking |= partStep<planes, deposit>(walk, c6, 6, mark);
        walking |= partStep<planes, deposit>(walk, c7, 7, mark);
    }
    const Chain walked[chainCount] = {c0, c1, c2, c3, c4, c5, c6, c7};
    std::copy(std::begin(walked), std::end(walked), out);
}

// The seven joins walked in step from the entries where the part chains left their parts, each
// until it leaves its part or meets the part's chain.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] void walkJoins(
    const Walk& shared, const Chain (&chains)[chainCount], Chain (&out)[chainCount]) {
    const Walk walk = shared;
    Chain j1{chains[0].entry, 0}, j2{chains[1].entry, 0}, j3{chains[2].entry, 0},
        j4{chains[3].entry, 0}, j5{chains[4].entry, 0}, j6{chains[5].entry, 0},
        j7{chains[6].entry, 0};
    for (bool walking = true; walking;) {
        walking = false;
        walking |= joinStep<planes, deposit>(walk, j1, 1);
        walking |= joinStep<planes, deposit>(walk, j2, 2);
        walking |= joinStep<planes, deposit>(walk, j3, 3);
        walking |= joinStep<planes, deposit>(walk, j4, 4);
        walking |= joinStep<planes, deposit>(walk, j5, 5);
        walking |= joinStep<planes, deposit>(walk, j6, 6);
        walking |= joinStep<planes, deposit>(walk, j7, 7);
    }
    const Chain walked[chainCount] = {chains[0], j1, j2, j3, j4, j5, j6, j7};
    std::copy(std::begin(walked), std::end(walked), out);
}

// The block's draws from entry `first` (below partEntries).
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::noinline]] BlockResult walkBlock(const Walk& shared,
                                                                             std::size_t first) {
    const Walk walk = shared;
    Chain chains[chainCount];
    walkParts<planes, deposit>(walk, first, chains);
    Chain joins[chainCount];
    walkJoins<planes, deposit>(walk, chains, joins);
    // The true chain enters part c where part c - 1's chain left it, if it met that chain; a
    // join whose guess proves wrong is walked again from the true entry.
    BlockResult result;
    result.exit = chains[0].entry;
    result.draws = drawsOf(chains[0].tally);
    addWord(result.tally, chains[0].tally);
    for (int c = 1; c < chainCount; ++c) {
        Chain& join = joins[c];
        if (result.exit != chains[c - 1].entry) {
            join = Chain{result.exit, 0};
            while (joinOpen(walk, join, c))
                advance<planes, deposit>(walk, join);
        }
        result.draws += drawsOf(join.tally);
        addWord(result.tally, join.tally);
        result.exit = join.entry;
        if (join.entry < partEnd(c)) {
            // Met: from here on the true chain is part c's chain.
            const std::size_t met = walk.code[stepOffset - lookBack + join.entry] - 1u;
            std::uint64_t before;
            std::memcpy(&before,
                        walk.code + (beforeOffset - lookBack) +
                            static_cast<std::size_t>(c) * beforeStride + 8 * met,
                        sizeof before);
            const std::uint64_t rest = chains[c].tally - before;
            result.draws += drawsOf(rest);
            addWord(result.tally, rest);
            result.exit = chains[c].entry;
        }
    }
    return result;
}

// Draws from entry `first` one at a time, up to `maxDraws`, stopping after a six when asked;
// for the block in which a run ends.
template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] BlockResult walkSingly(const Walk& shared,
                                                               std::size_t first,
                                                               std::int64_t maxDraws,
                                                               bool stopAtSix, bool& six) {
    const Walk walk = shared;
    BlockResult result;
    Chain chain{first, 0};
    while (chain.entry < blockEntries && result.draws < maxDraws) {
        const std::uint64_t before = chain.tally;
        result.last = chain.entry;
        advance<planes, deposit>(walk, chain);
        ++result.draws;
        // Counted draw by draw: a block holds more draws than a chain word's fields.
        const std::uint64_t bits = chain.tally - before;
        addWord(result.tally, bits);
        if (stopAtSix && bits == chainBit(6)) {
            six = true;
            break;
        }
    }
    result.exit = chain.entry;
    return result;
}

template <int planes, bool deposit>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void windowDraws(EngineRun& run, const PickMasks& masks,
                                                         std::int64_t maxDraws, bool stopAtSix) {
    alignas(32) std::uint8_t weights[48] = {};
    for (int n = 0; n < 46; ++n) {
        const std::uint64_t bit = std::uint64_t{1} << (n + 1);
        weights[n] =
            static_cast<std::uint8_t>(((masks.ones & bit) ? 1 : 0) + ((masks.twos & bit) ? 2 : 0) +
                                      ((masks.fours & bit) ? 4 : 0));
    }
    __m256i weightTables[3];
    for (int t = 0; t < 3; ++t) {
        weightTables[t] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 16 * t)));
    }

    Block block;
    for (int j = 0; j < lookBack; ++j)
        block.number[j] = 0xFF;
    for (int matches = 0; matches < 8; ++matches) {
        const std::uint64_t bits = matches <= 6 ? chainBit(matches) : 0;
        std::memcpy(block.table + bitsOffset + 8 * static_cast<unsigned>(matches), &bits,
                    sizeof bits);
    }
    Walk walk{block.code() + lookBack, &masks, run.state,
              _mm_setr_epi8(7, 15, 23, 31, 39, 47, 55, 63, 71, 79, 127, 127, 127, 127, 127, 127)};
    constexpr Jump wholeBlock = jumpOf(blockEntries);
    Ahead ahead = aheadFrom(walk.start);
    std::size_t first = 0;             // the entry of the block's first draw
    std::uint32_t lastBlockStart = 0;  // the block of the last draw made, and its entry
    std::size_t lastEntry = 0;
    std::int64_t draws = 0;
    std::array<std::int64_t, 7> tally{};
    bool six = false;
    while (draws < maxDraws && !six) {
        if (first >= blockEntries) {
            // A long draw passed the whole block.
            walk.start = walk.start * wholeBlock.multiplier + wholeBlock.increment;
            run.fractions += blockEntries;
            first -= blockEntries;
            ahead = aheadFrom(walk.start);
            continue;
        }
        drawAhead(block, ahead, weightTables);
        findRepeats(block);
        const std::int64_t left = maxDraws - draws;
        // A whole block walked by chains can neither reach maxDraws nor need its last draw.
        bool whole = left > mostBlockDraws && first < partEntries;
        BlockResult result;
        if (whole) {
            clearSteps(block);
            result = walkBlock<planes, deposit>(walk, first);
            whole = !(stopAtSix && result.tally[6] != 0);
        }
        if (!whole) {
            result = walkSingly<planes, deposit>(walk, first, left, stopAtSix, six);
            lastBlockStart = walk.start;
            lastEntry = result.last;
        }
        draws += result.draws;
        for (int k = 0; k < 7; ++k)
            tally[k] += result.tally[k];
        if (result.exit < blockEntries && (draws >= maxDraws || six)) {
            // The run ended inside this block.
            first = result.exit;
            break;
        }
        walk.start = walk.start * wholeBlock.multiplier + wholeBlock.increment;
        run.fractions += blockEntries;
        first = result.exit - blockEntries;
    }
    run.state = jumpState(walk.start, first);
    run.fractions += first;
    if (draws > 0) run.lastDrawStart = jumpState(lastBlockStart, lastEntry);
    run.draws += draws;
    run.six = run.six || six;
    for (int k = 0; k < 7; ++k)
        run.tally[k] += tally[k];
}

template <bool deposit>
void windowDrawKernel(EngineRun& run, const PickMasks& masks, std::int64_t maxDraws,
                      bool stopAtSix) {
    if (masks.twos == 0 && masks.fours == 0) {
        windowDraws<1, deposit>(run, masks, maxDraws, stopAtSix);
    } else {
        windowDraws<3, deposit>(run, masks, maxDraws, stopAtSix);
    }
}

bool windowInstructions() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
}

}  // namespace

DrawKernel windowedDepositKernel() {
    return windowInstructions() ? windowDrawKernel<true> : nullptr;
}

DrawKernel windowedCountingKernel() {
    return windowInstructions() ? windowDrawKernel<false> : nullptr;
}

DrawKernel windowedDrawKernel() {
    return fastBitDeposit() ? windowedDepositKernel() : windowedCountingKernel();
}

#else

DrawKernel windowedDepositKernel() {
    return nullptr;
}

DrawKernel windowedCountingKernel() {
    return nullptr;
}

DrawKernel windowedDrawKernel() {
    return nullptr;
}

#endif

}  // namespace zelkpick
