/*
 * Plays lottery draws from the generator's stream and counts, for every ticket, the tier it
 * reaches: main matches times (extraCount + 1) plus extra matches. gameSetup first turns the
 * tickets into masks, for a few tickets, or into bit planes, for many. gameKernel then picks a
 * draw loop that fits the setup and the processor, and runGameFast runs it and carries the
 * generator state and the counts back to its caller. drawGameOnce and tallyGameDraw do the same
 * work one draw at a time.
 */
#include "engines/game/game_engine.h"

#include <array>
#include <bit>
#include <limits>
#include <utility>

#include "engines/cpu_features.h"
#include "engines/generator_arithmetic.h"

namespace zelkpick {

namespace {

// Up to this many tickets are checked one by one; more are added up in bit planes.
constexpr std::int64_t directTicketLimit = 8;

// The kernels take the generator's states from a buffer filled eight at a time, each lane
// jumping eight steps, so that no fraction waits for the one before it.
constexpr int streamStates = 256;
constexpr int streamLanes = 8;

constexpr GeneratorJump laneJump = generatorJump(streamLanes);

// Before the first next(), the caller must put the starting state in the last slot, because refill
// continues from there. After any next(), states[position - 1] is the state last handed out.
struct Stream {
    alignas(32) std::uint32_t states[streamStates];
    int position = streamStates;
    // States produced so far, including those in the buffer that nobody has taken yet.
    std::uint64_t filled = 0;

    // states[i] becomes the state i + 1 steps after the last one of the buffer.
    [[gnu::always_inline]] void refill() {
        // Eight single steps seed the lanes; from then on each lane jumps eight. Lane 0 yields
        // steps 1, 9, 17 and so on, lane 1 steps 2, 10, 18, so the buffer ends up in stream order.
        // The old last state has to be read before the loop overwrites it.
        std::uint32_t lane[streamLanes];
        std::uint32_t state = states[streamStates - 1];
        for (int j = 0; j < streamLanes; ++j) {
            state = stepRandom(state);
            lane[j] = state;
        }
        for (int i = 0; i < streamStates; i += streamLanes) {
            for (int j = 0; j < streamLanes; ++j) {
                states[i + j] = lane[j];
                lane[j] = jumped(lane[j], laneJump);
            }
        }
        filled += streamStates;
        position = 0;
    }
    [[gnu::always_inline]] std::uint32_t next() {
        if (position == streamStates) [[unlikely]]
            refill();
        return states[position++];
    }
};

[[gnu::always_inline]] inline int poolNumber(std::uint32_t stepped, std::uint32_t pool) {
    return poolDrawNumber(stepped, pool);
}

[[gnu::always_inline]] inline int bitCount(std::uint64_t bits) {
    return __builtin_popcountll(bits);
}
[[gnu::always_inline]] inline int bitCount(NumberBits bits) {
    return bitCount(static_cast<std::uint64_t>(bits)) +
           bitCount(static_cast<std::uint64_t>(bits >> 64));
}

// Draws `count` different numbers, returning them as a set and listing them in the order drawn. A
// number already in the set is thrown away and costs a fraction, so `count` must not exceed the
// pool or the loop would not end. Bits needs a bit for the pool's highest number.
template <class Bits>
[[gnu::always_inline]] inline Bits drawPool(Stream& stream, int count, std::uint32_t pool,
                                            std::uint8_t* list) {
    Bits bits = 0;
    for (int i = 0; i < count; ++i) {
        for (;;) {
            const int number = poolNumber(stream.next(), pool);
            const Bits bit = Bits{1} << number;
            if ((bits & bit) == 0) {
                bits |= bit;
                list[i] = static_cast<std::uint8_t>(number);
                break;
            }
        }
    }
    return bits;
}

// Adds each ticket to its tier and tells whether one hit the jackpot. With repeats, a number's
// multiplicity is split into binary digits over three masks: a ticket holding 7 three times has it
// in `ones` and `twos`, so drawing 7 scores 1 + 2 = 3. The masks for twos and fours meet only the
// low 64 bits, so repeats rely on a main pool below 64.
[[gnu::always_inline]] inline bool directTally(const GameSetup& setup, NumberBits main,
                                               NumberBits extra, std::int64_t* tiers) {
    const int stride = setup.game.extraCount + 1;
    const int jackpot = jackpotTier(setup.game);
    const auto low = static_cast<std::uint64_t>(main);
    bool hit = false;
    for (const DirectTicket& ticket : setup.directTickets) {
        int matches = bitCount(main & ticket.ones);
        if (setup.repeats)
            matches += 2 * bitCount(low & ticket.twos) + 4 * bitCount(low & ticket.fours);
        // With 2 extra numbers the stride is 3, so 4 main matches and 1 extra land in tier 13.
        const int tier = matches * stride + bitCount(extra & ticket.extra);
        ++tiers[tier];
        hit = hit || tier == jackpot;
    }
    return hit;
}

// Bit-sliced counters: bit b of every ticket's count in counter[b], a plane added from bit
// `from` on (its weight 2^from).
template <int Bits>
[[gnu::always_inline]] inline void addPlane(std::uint64_t* counter, std::uint64_t plane, int from) {
    // A ripple-carry addition for 64 tickets at once: a ticket at 3 has bits 0 and 1 set, and one
    // more match clears both and sets bit 2. A carry out of the top plane is lost, so Bits must be
    // wide enough for the largest count.
    std::uint64_t carry = plane;
    for (int b = from; b < Bits; ++b) {
        const std::uint64_t next = counter[b] & carry;
        counter[b] ^= carry;
        carry = next;
    }
}

// The tickets whose count equals value.
[[gnu::always_inline]] inline std::uint64_t equalTo(const std::uint64_t* counter, int bits,
                                                    int value) {
    // With no bits to compare, the mask stays full. That is the case of a game without extra
    // numbers, where every ticket has the 0 extra matches asked for.
    std::uint64_t mask = ~std::uint64_t{0};
    for (int b = 0; b < bits; ++b)
        mask &= (value >> b & 1) ? counter[b] : ~counter[b];
    return mask;
}

constexpr int mostCounterBits = 7;  // counts up to 98

// Tallies 64 tickets per word: the planes of the drawn numbers are added into bit-sliced counters,
// and each tier's tickets are then found by comparison and counted. MainBits must be the bit width
// of mainCount.
template <int MainBits>
[[gnu::always_inline]] inline bool slicedTally(const GameSetup& setup, const std::uint8_t* mainList,
                                               const std::uint8_t* extraList, std::int64_t* tiers) {
    const Game& game = setup.game;
    const std::int64_t words = setup.words;
    const int weights = setup.weights;
    const int stride = game.extraCount + 1;
    const int extraBits = setup.extraBits;
    const std::uint64_t* mainPlanes = setup.mainPlanes.data();
    const std::uint64_t* extraPlanes = setup.extraPlanes.data();
    std::int64_t counted = 0;
    std::uint64_t jackpot = 0;
    for (std::int64_t w = 0; w < words; ++w) {
        std::uint64_t main[MainBits] = {};
        for (int i = 0; i < game.mainCount; ++i) {
            // A number's planes lie one after another, `words` apart, in the layout gameSetup
            // writes: weight 1 at plane[0], weight 2 at plane[words], weight 4 at plane[2 *
            // words].
            const std::uint64_t* plane = mainPlanes + mainList[i] * weights * words + w;
            addPlane<MainBits>(main, plane[0], 0);
            if (weights > 1) {
                addPlane<MainBits>(main, plane[words], 1);
                // When MainBits is 2 this adds nothing, and nothing is lost: a ticket of at most 3
                // main numbers cannot hold one of them four times.
                addPlane<MainBits>(main, plane[2 * words], 2);
            }
        }
        std::uint64_t extra[mostCounterBits] = {};
        for (int i = 0; i < game.extraCount; ++i) {
            // Extra numbers carry a single plane of weight 1, and their counter width is known
            // only at run time, hence the loop in place of addPlane.
            std::uint64_t carry = extraPlanes[extraList[i] * words + w];
            for (int b = 0; b < extraBits; ++b) {
                const std::uint64_t next = extra[b] & carry;
                extra[b] ^= carry;
                carry = next;
            }
        }
        for (int m = 0; m <= game.mainCount; ++m) {
            const std::uint64_t hasMain = equalTo(main, MainBits, m);
            if (hasMain == 0) continue;
            // Tier 0 is left out because the unused bits of the last word also show no matches: 70
            // tickets fill two words and leave 58 such bits, which would be counted as losing
            // tickets.
            for (int e = m == 0 ? 1 : 0; e < stride; ++e) {
                const int count = bitCount(hasMain & equalTo(extra, extraBits, e));
                tiers[m * stride + e] += count;
                counted += count;
            }
        }
        jackpot |=
            equalTo(main, MainBits, game.mainCount) & equalTo(extra, extraBits, game.extraCount);
    }
    // Tier 0 gets the tickets that no other tier claimed.
    tiers[0] += setup.tickets - counted;
    return jackpot != 0;
}

// CounterBits 0: the tickets one by one.
template <class Bits, int CounterBits>
[[gnu::always_inline]] inline void gameDraws(GameEngineRun& run, const GameSetup& setup,
                                             std::int64_t maxDraws, std::uint64_t fractionLimit,
                                             bool stopAtJackpot) {
    const Game& game = setup.game;
    // Stops at 0 instead of wrapping round when the run has already used up its limit, in which
    // case no draw is made.
    const std::uint64_t fractionsLeft =
        fractionLimit > run.fractions ? fractionLimit - run.fractions : 0;
    const auto mainPool = static_cast<std::uint32_t>(game.mainPool);
    const auto extraPool = static_cast<std::uint32_t>(game.extraPool);
    Stream stream;
    stream.states[streamStates - 1] = run.state;
    std::uint8_t mainList[largestPool];
    std::uint8_t extraList[largestPool];
    std::int64_t draws = 0;
    bool jackpot = false;
    // Fractions used in this call: after one refill with position at 10, 256 - 246 = 10. It is 0
    // before the first refill too, as position starts at the end.
    const auto taken = [&] {
        return stream.filled - static_cast<std::uint64_t>(streamStates - stream.position);
    };
    // The fraction limit is looked at only between draws, so the last draw may run past it but is
    // always completed.
    while (draws < maxDraws && taken() < fractionsLeft) {
        const Bits main = drawPool<Bits>(stream, game.mainCount, mainPool, mainList);
        const NumberBits extra =
            drawPool<NumberBits>(stream, game.extraCount, extraPool, extraList);
        ++draws;
        bool hit = false;
        if constexpr (CounterBits == 0) {
            hit = directTally(setup, main, extra, run.tiers);
        } else {
            hit = slicedTally<CounterBits>(setup, mainList, extraList, run.tiers);
        }
        // The jackpot draw is already counted and tallied here. Without stopAtJackpot a hit is not
        // reported in run.jackpot.
        if (hit && stopAtJackpot) {
            jackpot = true;
            break;
        }
    }
    // The buffer may hold states beyond the last one used, so the run resumes from the last one
    // taken. If no draw was made, this is the starting state put in the last slot.
    run.state = stream.states[stream.position - 1];
    run.fractions += taken();
    run.draws += draws;
    run.jackpot = jackpot;
}

template <class Bits, int CounterBits>
void portableKernel(GameEngineRun& run, const GameSetup& setup, std::int64_t maxDraws,
                    std::uint64_t fractionLimit, bool stopAtJackpot) {
    gameDraws<Bits, CounterBits>(run, setup, maxDraws, fractionLimit, stopAtJackpot);
}

template <class Bits, std::size_t... CounterBits>
constexpr std::array<GameKernel, sizeof...(CounterBits)> portableKernels(
    std::index_sequence<CounterBits...>) {
    // Entry i is the kernel with i counter bits, so entry 0 takes the tickets one by one.
    return {portableKernel<Bits, static_cast<int>(CounterBits)>...};
}

#if defined(__x86_64__)
// The same loop as portableKernel; being always inlined, it is compiled here with these
// instructions. It may be called only where bitPlaneInstructions is true, and the two lists of
// features must stay in step.
template <class Bits, int CounterBits>
[[gnu::target("avx2,popcnt,bmi,bmi2")]] void avx2Kernel(GameEngineRun& run, const GameSetup& setup,
                                                        std::int64_t maxDraws,
                                                        std::uint64_t fractionLimit,
                                                        bool stopAtJackpot) {
    gameDraws<Bits, CounterBits>(run, setup, maxDraws, fractionLimit, stopAtJackpot);
}

template <class Bits, std::size_t... CounterBits>
constexpr std::array<GameKernel, sizeof...(CounterBits)> avx2Kernels(
    std::index_sequence<CounterBits...>) {
    return {avx2Kernel<Bits, static_cast<int>(CounterBits)>...};
}

bool bitPlaneInstructions() {
    const CpuFeatures& cpu = cpuFeatures();
    return cpu.avx2 && cpu.popcnt && cpu.bmi1 && cpu.bmi2;
}
#else
bool bitPlaneInstructions() {
    return false;
}
#endif

using Counters = std::make_index_sequence<mostCounterBits + 1>;

// Gives the inlined tally an address, so that tallyGameDraw can pick a width at run time.
template <int MainBits>
bool slicedTallyOf(const GameSetup& setup, const std::uint8_t* mainList,
                   const std::uint8_t* extraList, std::int64_t* tiers) {
    return slicedTally<MainBits>(setup, mainList, extraList, tiers);
}

using SlicedTally = bool (*)(const GameSetup&, const std::uint8_t*, const std::uint8_t*,
                             std::int64_t*);
template <std::size_t... MainBits>
constexpr std::array<SlicedTally, sizeof...(MainBits)> slicedTallies(
    std::index_sequence<MainBits...>) {
    // Entry i handles i + 1 bits, so callers index with mainBits - 1.
    return {slicedTallyOf<static_cast<int>(MainBits) + 1>...};
}

int counterBits(const GameSetup& setup) {
    return setup.direct ? 0 : setup.mainBits;
}

void setBit(NumberBits& bits, int number) {
    bits |= NumberBits{1} << number;
}

// The list comes out in ascending order and not in the order drawn, which does not change the
// tally: it only adds up planes.
void listNumbers(NumberBits bits, std::uint8_t* list) {
    int count = 0;
    for (int number = 1; number <= largestPool; ++number) {
        if ((bits >> number) & 1) list[count++] = static_cast<std::uint8_t>(number);
    }
}

}  // namespace

GameSetup gameSetup(const TicketSet& tickets) {
    const Game& game = tickets.game;
    GameSetup setup;
    setup.game = game;
    setup.tickets = tickets.count;
    setup.repeats = tickets.repeats;
    setup.direct = tickets.count <= directTicketLimit;
    // Wide enough for every count from 0 to all matched: 5 main numbers need 3 bits. Without extra
    // numbers extraBits is 0.
    setup.mainBits = std::bit_width(static_cast<unsigned>(game.mainCount));
    setup.extraBits = std::bit_width(static_cast<unsigned>(game.extraCount));
    setup.mainWindow = drawWindow(game.mainCount, game.mainPool);
    setup.extraWindow = drawWindow(game.extraCount, game.extraPool);
    if (setup.direct) {
        for (std::int64_t t = 0; t < tickets.count; ++t) {
            const std::uint8_t* numbers = tickets.ticket(t);
            std::array<int, largestPool + 1> times{};
            for (int i = 0; i < game.mainCount; ++i)
                ++times[numbers[i]];
            DirectTicket ticket;
            for (int number = 1; number <= game.mainPool; ++number) {
                // The three binary digits cover a number held up to 7 times.
                if (times[number] & 1) setBit(ticket.ones, number);
                if (times[number] & 2) ticket.twos |= std::uint64_t{1} << number;
                if (times[number] & 4) ticket.fours |= std::uint64_t{1} << number;
            }
            for (int i = 0; i < game.extraCount; ++i)
                setBit(ticket.extra, numbers[game.mainCount + i]);
            setup.directTickets.push_back(ticket);
        }
        // The planes stay empty on this path, so only the ticket-by-ticket tally suits such a
        // setup; counterBits returns 0 to select it.
        return setup;
    }
    setup.words = (tickets.count + 63) / 64;
    setup.weights = tickets.repeats ? 3 : 1;
    const auto words = static_cast<std::size_t>(setup.words);
    // One row more than the pool, so that numbers, which count from 1, index the rows directly.
    setup.mainPlanes.assign(static_cast<std::size_t>((game.mainPool + 1) * setup.weights) * words,
                            0);
    setup.extraPlanes.assign(static_cast<std::size_t>(game.extraPool + 1) * words, 0);
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        const std::uint8_t* numbers = tickets.ticket(t);
        // Ticket 70 is bit 6 of word 1.
        const std::uint64_t bit = std::uint64_t{1} << (t % 64);
        const auto word = static_cast<std::size_t>(t / 64);
        std::array<int, largestPool + 1> times{};
        for (int i = 0; i < game.mainCount; ++i)
            ++times[numbers[i]];
        for (int number = 1; number <= game.mainPool; ++number) {
            for (int weight = 0; weight < setup.weights; ++weight) {
                if (times[number] >> weight & 1) {
                    // For number 7 with 3 weights and 2 words, the weight 2 digit of ticket 70
                    // goes to (7 * 3 + 1) * 2 + 1 = 45. slicedTally reads the same place, so the
                    // two formulas must change together.
                    setup.mainPlanes[static_cast<std::size_t>(number * setup.weights + weight) *
                                         words +
                                     word] |= bit;
                }
            }
        }
        for (int i = 0; i < game.extraCount; ++i)
            setup.extraPlanes[numbers[game.mainCount + i] * words + word] |= bit;
    }
    return setup;
}

GameDraw drawGameOnce(std::uint32_t& state, const Game& game) {
    GameDraw draw;
    const auto drawPoolOnce = [&](int count, int pool, NumberBits& bits) {
        for (int i = 0; i < count; ++i) {
            for (;;) {
                state = stepRandom(state);
                ++draw.fractions;
                const NumberBits bit = NumberBits{1}
                                       << poolNumber(state, static_cast<std::uint32_t>(pool));
                if ((bits & bit) == 0) {
                    bits |= bit;
                    break;
                }
            }
        }
    };
    drawPoolOnce(game.mainCount, game.mainPool, draw.main);
    drawPoolOnce(game.extraCount, game.extraPool, draw.extra);
    return draw;
}

bool tallyGameDraw(const GameSetup& setup, const GameDraw& draw, std::int64_t* tiers) {
    if (setup.direct) return directTally(setup, draw.main, draw.extra, tiers);
    std::uint8_t mainList[largestPool];
    std::uint8_t extraList[largestPool];
    listNumbers(draw.main, mainList);
    listNumbers(draw.extra, extraList);
    static constexpr auto tallies = slicedTallies(std::make_index_sequence<mostCounterBits>());
    // mainBits has to be 1 to 7 here, so the game needs at least one main number.
    return tallies[static_cast<std::size_t>(setup.mainBits - 1)](setup, mainList, extraList, tiers);
}

// Tries the most specialised kernel first: gather, for the best path only, then window, then the
// AVX2 loop. A null from gatherGameKernel or windowGameKernel means the next one is tried.
GameKernel gameKernel(const GameSetup& setup, GamePath path) {
    const auto bits = static_cast<std::size_t>(counterBits(setup));
    // Numbers count from 1, so a pool of 64 would need bit 64 and already takes the wide type.
    const bool narrow = setup.game.mainPool < 64;
#if defined(__x86_64__)
    if (path != GamePath::portable && bitPlaneInstructions()) {
        if (path == GamePath::best) {
            if (const GameKernel gather = gatherGameKernel(setup)) return gather;
        }
        if (const GameKernel window = windowGameKernel(setup)) return window;
        static constexpr auto narrowKernels = avx2Kernels<std::uint64_t>(Counters());
        static constexpr auto wideKernels = avx2Kernels<NumberBits>(Counters());
        return narrow ? narrowKernels[bits] : wideKernels[bits];
    }
#endif
    static constexpr auto narrowKernels = portableKernels<std::uint64_t>(Counters());
    static constexpr auto wideKernels = portableKernels<NumberBits>(Counters());
    return narrow ? narrowKernels[bits] : wideKernels[bits];
}

const char* gameKernelsHere() {
    // A small sample setup with one direct ticket, used only to ask whether a gather kernel is
    // offered for it. The answer describes the machine, not the kernel that another setup will
    // get.
    GameSetup fiveOfFifty;
    fiveOfFifty.game = Game{5, 50, 2, 12};
    fiveOfFifty.tickets = 1;
    fiveOfFifty.direct = true;
    fiveOfFifty.directTickets.resize(1);
    if (gatherGameKernel(fiveOfFifty) != nullptr) return "gather";
    return bitPlaneInstructions() ? "window" : "portable";
}

// Follows gameKernel's order of choice, so a change there has to be repeated here for the name to
// stay true.
const char* gameKernelName(const GameSetup& setup, GamePath path) {
    const bool portable = path == GamePath::portable;
    if (path == GamePath::best && gatherGameKernel(setup) != nullptr)
        return "avx-512, draws gathered in chains";
    if (!portable && windowGameKernel(setup) != nullptr) return "avx2, draws found in windows";
    if (!portable && bitPlaneInstructions())
        return setup.direct ? "avx2, tickets one by one" : "avx2, bit planes";
    return setup.direct ? "portable, tickets one by one" : "portable, bit planes";
}

void runGameFast(const GameSetup& setup, RandomState& random, const GameLimits& limits,
                 GameTally& tally, GamePath path) {
    GameEngineRun run;
    run.state = random.state;
    // The kernel adds straight into the caller's tiers, so only the remaining counts are carried
    // over afterwards.
    run.tiers = tally.tiers.data();
    if (tally.draws < limits.draws) {
        // limits.draws is a total over calls: with 900 of 1000 draws in the tally, 100 are asked
        // for. The fraction limit is set to the largest value, leaving the draws and the jackpot
        // to end the run.
        gameKernel(setup, path)(run, setup, limits.draws - tally.draws,
                                std::numeric_limits<std::uint64_t>::max(), limits.stopAtJackpot);
    }
    random.state = run.state;
    tally.draws += run.draws;
    tally.fractions += run.fractions;
    // Set, not accumulated: it speaks of this call alone.
    tally.jackpot = run.jackpot;
}

}  // namespace zelkpick
