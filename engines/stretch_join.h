#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engines/engine_crew.h"
#include "engines/generator_arithmetic.h"

// The stretch-and-join driver that spreads one generator's stream over several threads with
// exactly the result of one. The stream of fractions is cut into stretches, each drawn by some
// thread from a guessed start at its beginning. The chain of draws from the true start meets each
// guessed chain within some draws (about 19, a few hundred at most), and from there on they are
// the same draws, so a stretch's tiers count once the draws before the meeting are taken off.
// Each engine family says how it draws a stretch and how a recorded draw adds to the tiers; the
// driver shares the stretches out, joins them along the true chain and finds where it stops.
namespace zelkpick {

inline constexpr int mostRecordedDraws = 512;

// Draws recorded one by one where stretches meet: where each starts, in fractions from the
// stretch's base, and what the family keeps of it.
template <class Draw>
struct RecordedDraws {
    int count = 0;
    std::array<std::uint32_t, mostRecordedDraws> offset;
    std::array<Draw, mostRecordedDraws> draw;

    void add(std::uint64_t at, const Draw& made) {
        offset[static_cast<std::size_t>(count)] = static_cast<std::uint32_t>(at);
        draw[static_cast<std::size_t>(count)] = made;
        ++count;
    }
};

// A point of a stretch's chain from which its draws can be made again.
struct StretchCheckpoint {
    std::int64_t draws = 0;    // draws of the stretch before this point
    std::uint64_t offset = 0;  // fractions from the stretch's base
    std::uint32_t state = 0;   // the generator state here
};

// What one thread found in one stretch of the stream, [base, base + length) in fractions. Draw
// i of the stretch is its i-th draw from where it was drawn from.
template <class Draw>
struct Stretch {
    std::uint64_t base = 0;
    std::uint64_t length = 0;
    RecordedDraws<Draw> prefix;   // the first draws, counted among the main draws
    std::int64_t mainDraws = 0;   // draws starting inside the stretch
    bool ended = false;           // a draw that ends a run, after the first draws, ended it early
    RecordedDraws<Draw> overrun;  // the draws after the stretch's end, where the next one's
                                  // chain joins; not counted
};

// How the stretches lie: rounds of `roundSize`, each round's stretches twice as long as the
// last's until they reach the longest, so that a run that ends soon has drawn little beyond its
// end; and what each stretch keeps.
struct StretchLayout {
    std::uint64_t firstLength = 0;  // fractions per stretch in the first round
    std::uint64_t longest = 0;      // fractions per stretch once widened
    int roundSize = 1;              // one stretch per thread
    std::int64_t stretchCount = std::numeric_limits<std::int64_t>::max();
    int slotCount = 1;  // stretches in use at once, in a ring
    int recordedDraws = mostRecordedDraws;
    int checkpointsPerStretch = 0;
    std::size_t tiers = 0;  // counts in a tally
    bool stopAtEnd = true;  // a draw that ends a run (a six, a jackpot) stops it

    std::pair<std::uint64_t, std::uint64_t> placeOf(std::int64_t index) const {
        std::uint64_t base = 0;
        std::uint64_t length = firstLength;
        while (length < longest && index >= roundSize) {
            base += static_cast<std::uint64_t>(roundSize) * length;
            index -= roundSize;
            length = std::min(2 * length, longest);
        }
        return {base + static_cast<std::uint64_t>(index) * length, length};
    }
};

// A stretch's place in the ring: the stretch, its checkpoints, and its tallies, [0] of its main
// draws and [1 + c] of the draws before checkpoint c.
template <class Draw>
struct StretchSlot {
    Stretch<Draw> stretch;
    std::vector<StretchCheckpoint> checkpoints;
    int checkpointCount = 0;
    std::size_t tiers = 0;
    std::vector<std::int64_t> tallies;
    std::atomic<std::int64_t> done{-1};  // the index of the stretch drawn in full here

    void reserve(const StretchLayout& layout) {
        tiers = layout.tiers;
        // One checkpoint more for a family's last word, such as the start of a six.
        checkpoints.resize(static_cast<std::size_t>(layout.checkpointsPerStretch) + 1);
        tallies.resize((checkpoints.size() + 1) * tiers);
    }
    std::int64_t* tally(int part) { return &tallies[static_cast<std::size_t>(part) * tiers]; }
    const std::int64_t* tally(int part) const {
        return &tallies[static_cast<std::size_t>(part) * tiers];
    }
    std::int64_t* mainTally() { return tally(0); }
    void addCheckpoint(const StretchCheckpoint& point, const std::int64_t* before) {
        checkpoints[static_cast<std::size_t>(checkpointCount)] = point;
        std::copy(before, before + tiers, tally(1 + checkpointCount));
        ++checkpointCount;
    }
};

// Where the true chain ends up: its draws and tiers up to a point of it in the stretch in which
// the run stops, and the generator there, from which one thread makes the rest.
struct ChainEnd {
    std::int64_t draws = 0;
    std::vector<std::int64_t> tiers;
    std::uint32_t state = 0;
    std::uint64_t offset = 0;  // fractions from the shared run's start
};

// A family of engines, as the driver uses it:
//   using Draw = ...;  what a recorded draw keeps
//   void drawStretch(StretchSlot<Draw>& slot, const StretchLayout&, std::uint64_t startOffset,
//                    std::uint32_t state, const std::atomic<bool>& cancel) const;
//       draws slot.stretch from `startOffset` fractions after its base with the generator state
//       there: its first draws recorded, its main draws tallied with checkpoints (none from a
//       cancel on), its overrun recorded unless a draw ended it.
//   bool tally(const Draw&, std::int64_t* tiers) const;  adds the draw; true if it ends a run
//   bool ends(const Draw&) const;                        true if it ends a run
template <class Family>
class StretchJoin {
  public:
    using Draw = typename Family::Draw;
    using Slot = StretchSlot<Draw>;

    StretchJoin(const Family& family, const StretchLayout& layout, std::uint32_t firstState)
        : family_(family),
          layout_(layout),
          firstState_(firstState),
          slots_(new Slot[static_cast<std::size_t>(layout.slotCount)]) {
        for (int s = 0; s < layout.slotCount; ++s)
            slots_[s].reserve(layout);
    }

    // Draws the stretches on `threads` threads of the crew, follows the true chain for at most
    // `budget` draws and hands where it stands to `finish`, on this thread, before the crew's
    // threads are waited for.
    template <class Finish>
    void run(EngineCrew& crew, unsigned threads, std::int64_t budget, Finish&& finish) {
        ChainEnd end;
        {
            const CrewJob job(crew, threads, [this] { drawStretches(); });
            end = followTrueChain(budget);
            cancel_.store(true);
            chainAt_.store(std::numeric_limits<std::int64_t>::max());
            chainAt_.notify_all();
            finish(end);
        }
    }

  private:
    Slot& slotOf(std::int64_t index) { return slots_[index % layout_.slotCount]; }
    Stretch<Draw>& stretchAt(std::int64_t index) { return slotOf(index).stretch; }

    void draw(std::int64_t index, std::uint64_t startOffset, std::uint32_t state) {
        Slot& slot = slotOf(index);
        slot.checkpointCount = 0;
        std::fill(slot.mainTally(), slot.mainTally() + layout_.tiers, 0);
        family_.drawStretch(slot, layout_, startOffset, state, cancel_);
    }

    void drawStretches() {
        for (;;) {
            const std::int64_t index = nextStretch_.fetch_add(1);
            if (index >= layout_.stretchCount) return;
            // Keep clear of the slots of the stretch the true chain is in and of the next.
            for (std::int64_t at = chainAt_.load(); index - at >= layout_.slotCount;
                 at = chainAt_.load())
                chainAt_.wait(at);
            if (cancel_.load()) return;
            Stretch<Draw>& stretch = stretchAt(index);
            std::tie(stretch.base, stretch.length) = layout_.placeOf(index);
            draw(index, 0, jumpState(firstState_, stretch.base));
            std::atomic<std::int64_t>& done = slotOf(index).done;
            done.store(index, std::memory_order_release);
            done.notify_all();
        }
    }

    void waitFor(std::int64_t index) {
        std::atomic<std::int64_t>& done = slotOf(index).done;
        for (std::int64_t seen = done.load(std::memory_order_acquire); seen != index;
             seen = done.load(std::memory_order_acquire))
            done.wait(seen, std::memory_order_acquire);
    }

    // Where the true chain stands: at draw `first` of stretch `index`, with `draws` and
    // `tiers` made before it.
    struct TrueChain {
        std::int64_t index = 0;
        int first = 0;
        std::int64_t draws = 0;
        std::vector<std::int64_t> tiers;
        std::vector<std::int64_t> scratch;
    };

    // Adds (sign 1) or takes off (sign -1) the tiers of recorded draws [0, count); true when
    // one of them ends a run.
    bool addRecorded(TrueChain& chain, const RecordedDraws<Draw>& draws, int count, int sign) {
        std::fill(chain.scratch.begin(), chain.scratch.end(), 0);
        bool ends = false;
        for (int i = 0; i < count; ++i)
            ends = family_.tally(draws.draw[static_cast<std::size_t>(i)], chain.scratch.data()) ||
                   ends;
        for (std::size_t t = 0; t < layout_.tiers; ++t)
            chain.tiers[t] += sign * chain.scratch[t];
        return ends;
    }

    static void addTally(TrueChain& chain, const std::int64_t* tally) {
        for (std::size_t t = 0; t < chain.tiers.size(); ++t)
            chain.tiers[t] += tally[t];
    }

    // Moves the true chain to the checkpoint of its stretch nearest before draw `last` of it.
    ChainEnd moveToLastPoint(TrueChain& chain, std::int64_t last) {
        const Slot& slot = slotOf(chain.index);
        const Stretch<Draw>& stretch = slot.stretch;
        ChainEnd end;
        end.offset = stretch.base + stretch.prefix.offset[static_cast<std::size_t>(chain.first)];
        end.state = jumpState(firstState_, end.offset);
        for (int c = slot.checkpointCount - 1; c >= 0; --c) {
            const StretchCheckpoint& point = slot.checkpoints[static_cast<std::size_t>(c)];
            if (point.draws >= chain.first && point.draws <= last) {
                chain.draws += point.draws - chain.first;
                addTally(chain, slot.tally(1 + c));
                addRecorded(chain, stretch.prefix, chain.first, -1);
                end.state = point.state;
                end.offset = stretch.base + point.offset;
                break;
            }
        }
        end.draws = chain.draws;
        end.tiers = std::move(chain.tiers);
        return end;
    }

    // Follows the true chain through the stretches to the one in which the run stops.
    ChainEnd followTrueChain(std::int64_t budget) {
        TrueChain chain;
        chain.tiers.assign(layout_.tiers, 0);
        chain.scratch.assign(layout_.tiers, 0);
        for (;; ++chain.index) {
            chainAt_.store(chain.index);
            chainAt_.notify_all();
            waitFor(chain.index);
            const Stretch<Draw>& stretch = stretchAt(chain.index);
            const std::int64_t lastWanted = chain.first + (budget - chain.draws) - 1;
            std::int64_t stop = std::min<std::int64_t>(lastWanted, stretch.mainDraws - 1);
            for (int i = chain.first; layout_.stopAtEnd && i < stretch.prefix.count; ++i) {
                if (family_.ends(stretch.prefix.draw[static_cast<std::size_t>(i)])) {
                    stop = std::min<std::int64_t>(stop, i);
                    break;
                }
            }
            const bool stopsHere =
                stop < stretch.mainDraws - 1 || stop == lastWanted || stretch.ended;
            if (stopsHere || chain.index + 1 >= layout_.stretchCount)
                return moveToLastPoint(chain, stop);

            const std::int64_t next = chain.index + 1;
            waitFor(next);
            const Stretch<Draw>& following = stretchAt(next);
            int o = 0;
            int k = 0;
            while (o < stretch.overrun.count && k < following.prefix.count) {
                const std::int64_t mine =
                    static_cast<std::int64_t>(stretch.overrun.offset[static_cast<std::size_t>(o)]) -
                    static_cast<std::int64_t>(stretch.length);
                const std::int64_t theirs = following.prefix.offset[static_cast<std::size_t>(k)];
                if (mine == theirs) break;
                if (mine < theirs) {
                    ++o;
                } else {
                    ++k;
                }
            }
            const bool met = o < stretch.overrun.count && k < following.prefix.count;
            const int joined = met ? o : 0;
            const std::vector<std::int64_t> before = chain.tiers;
            const bool endInOverrun =
                addRecorded(chain, stretch.overrun, joined, +1) && layout_.stopAtEnd;
            const std::int64_t drawsHere = stretch.mainDraws - chain.first + joined;
            if (endInOverrun || chain.draws + drawsHere >= budget) {
                chain.tiers = before;
                return moveToLastPoint(chain, stretch.mainDraws - 1);
            }
            chain.draws += drawsHere;
            addTally(chain, slotOf(chain.index).tally(0));
            addRecorded(chain, stretch.prefix, chain.first, -1);
            if (met) {
                chain.first = k;
            } else {
                // The chains did not meet: draw the next stretch again from the true chain's
                // start.
                const std::uint64_t start = stretch.overrun.offset[0] - stretch.length;
                draw(next, start, jumpState(firstState_, following.base + start));
                chain.first = 0;
            }
        }
    }

    const Family& family_;
    const StretchLayout layout_;
    const std::uint32_t firstState_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<std::int64_t> nextStretch_{0};
    std::atomic<std::int64_t> chainAt_{0};  // the stretch the true chain is in
    std::atomic<bool> cancel_{false};
};

}  // namespace zelkpick
