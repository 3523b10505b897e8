#include "engines/philox/philox_parallel.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace zelkpick {

namespace {

// Chunks may finish out of order; each waits in a slot of a ring until those before it are
// added. A thread runs at most this many chunks ahead of the oldest one not yet added.
constexpr std::uint64_t slotsPerThread = 4;

// What a chunk's draws made.
struct ChunkFigures {
    std::uint64_t first = 0;  // the chunk's first draw
    PhiloxTally tally;
    std::vector<std::uint64_t> jackpots;  // a run to its jackpots: those of the chunk, in order
};

// A chunk's figures, waiting to be added.
struct Slot {
    ChunkFigures figures;
    bool ready = false;
};

struct SharedRun {
    SharedRun(const PhiloxRun& run, std::uint64_t first, std::uint64_t count, std::uint64_t wanted,
              const PhiloxSharing& sharing)
        : run(run),
          first(first),
          count(count),
          wanted(wanted),
          sharing(sharing),
          kernel(bestPhiloxKernel(run.game)),
          chunks(count / sharing.chunkDraws + (count % sharing.chunkDraws != 0)),
          slotCount(slotsPerThread * sharing.threads),
          slots(slotCount, Slot{{0, emptyTally(run.game), {}}, false}),
          total(emptyTally(run.game)) {}

    const PhiloxRun& run;
    const std::uint64_t first;
    const std::uint64_t count;
    const std::uint64_t wanted;  // jackpot draws to end after; 0 when the run counts on past them
    const PhiloxSharing& sharing;
    const PhiloxKernel kernel;
    const std::uint64_t chunks;
    const std::uint64_t slotCount;

    std::mutex mutex;
    std::condition_variable slotFreed;
    std::uint64_t nextChunk = 0;
    std::uint64_t addedChunks = 0;
    std::vector<Slot> slots;
    PhiloxTally total;
    std::vector<std::uint64_t> jackpots;
    bool finished = false;  // the last jackpot wanted is in the total

    bool stopAsked() const {
        return sharing.stop != nullptr && sharing.stop->load(std::memory_order_relaxed);
    }
};

// Draws the chunk; a run to its jackpots goes on past each one, up to as many as the whole run
// wants.
void drawChunk(const SharedRun& shared, std::uint64_t first, std::uint64_t draws,
               ChunkFigures& chunk) {
    PhiloxTally& tally = chunk.tally;
    std::fill(tally.tiers.begin(), tally.tiers.end(), 0);
    tally.draws = 0;
    tally.jackpot.reset();
    chunk.first = first;
    chunk.jackpots.clear();
    if (shared.wanted == 0) {
        addPhiloxRange(shared.run, first, draws, shared.kernel, tally);
        return;
    }
    const std::uint64_t end = first + draws;
    for (std::uint64_t at = first; at < end;) {
        addPhiloxRange(shared.run, at, end - at, shared.kernel, tally);
        if (!tally.jackpot) break;
        chunk.jackpots.push_back(*tally.jackpot);
        if (chunk.jackpots.size() == shared.wanted) break;
        at = *tally.jackpot + 1;
        tally.jackpot.reset();
    }
    if (!chunk.jackpots.empty()) tally.jackpot = chunk.jackpots.front();
}

// The chunk's draws up to its jackpot that ends the run, when it drew on past it.
void cutAtLastJackpot(const SharedRun& shared, ChunkFigures& chunk) {
    if (shared.wanted == 0) return;
    const std::uint64_t wanted = shared.wanted - shared.jackpots.size();
    if (chunk.jackpots.size() < wanted) return;
    const std::uint64_t last = chunk.jackpots[wanted - 1];
    chunk.jackpots.resize(wanted);
    if (chunk.first + chunk.tally.draws == last + 1) return;
    PhiloxRun counting = shared.run;
    counting.stopAtJackpot = false;
    chunk.tally = tallyPhiloxRange(counting, chunk.first, last + 1 - chunk.first, shared.kernel);
}

// The next chunk in order, added to the total.
void addToTotal(SharedRun& shared, ChunkFigures& chunk) {
    cutAtLastJackpot(shared, chunk);
    PhiloxTally& total = shared.total;
    for (std::size_t k = 0; k < total.tiers.size(); ++k)
        total.tiers[k] += chunk.tally.tiers[k];
    total.draws += chunk.tally.draws;
    if (chunk.tally.jackpot && !total.jackpot) total.jackpot = chunk.tally.jackpot;
    shared.jackpots.insert(shared.jackpots.end(), chunk.jackpots.begin(), chunk.jackpots.end());
    shared.finished = shared.wanted != 0 && shared.jackpots.size() == shared.wanted;
    ++shared.addedChunks;
    if (shared.sharing.drawsDone != nullptr)
        shared.sharing.drawsDone->store(total.draws, std::memory_order_relaxed);
    if (shared.sharing.chunkAdded) shared.sharing.chunkAdded(total);
}

void work(SharedRun& shared) {
    // The kernels write the tally as they draw (the draws of each step, the tier bytes as they
    // empty): each thread draws into figures of its own, made here so that they lie apart from
    // the other threads', and copies them to the ring only when the chunk must wait there.
    // Drawing into the ring's tallies, side by side, cost four threads 2 to 4 % of their draws.
    ChunkFigures own{0, emptyTally(shared.run.game), {}};
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.slotFreed.wait(lock, [&] {
            return shared.finished || shared.nextChunk >= shared.chunks || shared.stopAsked() ||
                   shared.nextChunk < shared.addedChunks + shared.slotCount;
        });
        if (shared.finished || shared.nextChunk >= shared.chunks || shared.stopAsked()) break;
        const std::uint64_t chunk = shared.nextChunk++;
        lock.unlock();

        const std::uint64_t start = chunk * shared.sharing.chunkDraws;
        drawChunk(shared, shared.first + start,
                  std::min(shared.sharing.chunkDraws, shared.count - start), own);

        lock.lock();
        if (shared.finished) continue;
        if (chunk != shared.addedChunks) {
            Slot& slot = shared.slots[chunk % shared.slotCount];
            slot.figures = own;
            slot.ready = true;
            continue;
        }
        addToTotal(shared, own);
        for (;;) {
            Slot& next = shared.slots[shared.addedChunks % shared.slotCount];
            if (shared.finished || !next.ready) break;
            next.ready = false;
            addToTotal(shared, next.figures);
        }
        // An added chunk frees a slot that a waiting thread may want.
        shared.slotFreed.notify_all();
    }
    // A thread that leaves on a stop or at the end wakes the others, which may be waiting for
    // a slot.
    shared.slotFreed.notify_all();
}

PhiloxTally& runShared(SharedRun& shared) {
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < shared.sharing.threads; ++t)
        helpers.emplace_back(work, std::ref(shared));
    work(shared);
    for (std::thread& helper : helpers)
        helper.join();
    return shared.total;
}

PhiloxSharing checkedSharing(const PhiloxSharing& sharing) {
    PhiloxSharing checked = sharing;
    checked.threads = std::max(1u, sharing.threads);
    checked.chunkDraws = std::max<std::uint64_t>(1, sharing.chunkDraws);
    return checked;
}

}  // namespace

PhiloxTally tallyPhiloxParallel(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                                const PhiloxSharing& sharing) {
    const PhiloxSharing checked = checkedSharing(sharing);
    SharedRun shared(run, first, count, run.stopAtJackpot ? 1 : 0, checked);
    return std::move(runShared(shared));
}

PhiloxRuns tallyPhiloxRuns(const PhiloxRun& run, std::uint64_t first, std::uint64_t runs,
                           const PhiloxSharing& sharing) {
    const PhiloxSharing checked = checkedSharing(sharing);
    PhiloxRun toJackpots = run;
    toJackpots.stopAtJackpot = true;
    SharedRun shared(toJackpots, first, std::numeric_limits<std::uint64_t>::max() - first,
                     std::max<std::uint64_t>(1, runs), checked);
    PhiloxRuns result;
    result.tally = std::move(runShared(shared));
    result.jackpots = std::move(shared.jackpots);
    return result;
}

PhiloxRuns tallyPhiloxJackpots(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                               const PhiloxSharing& sharing) {
    const PhiloxSharing checked = checkedSharing(sharing);
    PhiloxRun toJackpots = run;
    toJackpots.stopAtJackpot = true;
    // More jackpots than any stretch holds: the run ends at its last draw, not at a jackpot.
    SharedRun shared(toJackpots, first, count, std::numeric_limits<std::uint64_t>::max(), checked);
    PhiloxRuns result;
    result.tally = std::move(runShared(shared));
    result.jackpots = std::move(shared.jackpots);
    return result;
}

}  // namespace zelkpick
