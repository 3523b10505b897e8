/*
 * Tallies a range of philox draws on several threads with the result one thread would give. The
 * range is cut into chunks; the calling thread and its helpers each claim the next chunk under a
 * mutex, draw it unlocked into a ring slot, then lock again to add the finished chunks in stream
 * order. That order makes the total a gapless prefix of the range, so its first jackpot is the
 * earliest one, even when a later chunk finished first.
 */
#include "simulation/philox_parallel.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zelkpick {

namespace {

// Chunks may finish out of order; each waits in a slot of a ring until those before it are
// added. A thread runs at most this many chunks ahead of the oldest one not yet added.
constexpr std::uint64_t slotsPerThread = 4;

struct SharedRun {
    // Rounds the chunk count up without adding to count first, since count may lie near 2^64 and
    // would wrap: 10 draws in chunks of 4 give 2 + 1 = 3.
    SharedRun(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
              const PhiloxSharing& sharing)
        : run(run),
          first(first),
          count(count),
          sharing(sharing),
          kernel(bestPhiloxKernel(run.game)),
          chunks(count / sharing.chunkDraws + (count % sharing.chunkDraws != 0)),
          slotCount(slotsPerThread * sharing.threads),
          slots(slotCount, emptyTally(run.game)),
          ready(slotCount, 0),
          total(emptyTally(run.game)) {}

    // References, so the caller's run and sharing must outlive every worker.
    const PhiloxRun& run;
    const std::uint64_t first;
    const std::uint64_t count;
    const PhiloxSharing& sharing;
    const PhiloxKernel kernel;
    const std::uint64_t chunks;
    const std::uint64_t slotCount;

    // Guards the counters, ready, total and finished. A slot's tally is written without it, by the
    // thread that claimed the chunk.
    std::mutex mutex;
    std::condition_variable slotFreed;
    std::uint64_t nextChunk = 0;
    std::uint64_t addedChunks = 0;
    std::vector<PhiloxTally> slots;
    std::vector<char> ready;
    PhiloxTally total;
    bool finished = false;  // the run's first jackpot is in the total

    bool stopAsked() const {
        return sharing.stop != nullptr && sharing.stop->load(std::memory_order_relaxed);
    }
};

// Called with the mutex held and in chunk order, so the callback sees growing totals, one call at
// a time, and a slow one delays the other threads.
void addToTotal(SharedRun& shared, const PhiloxTally& chunk) {
    PhiloxTally& total = shared.total;
    for (std::size_t k = 0; k < total.tiers.size(); ++k)
        total.tiers[k] += chunk.tiers[k];
    total.draws += chunk.draws;
    if (chunk.jackpot && !total.jackpot) {
        total.jackpot = chunk.jackpot;
        shared.finished = shared.run.stopAtJackpot;
    }
    if (shared.sharing.drawsDone != nullptr)
        shared.sharing.drawsDone->store(total.draws, std::memory_order_relaxed);
    if (shared.sharing.chunkAdded) shared.sharing.chunkAdded(total);
}

void work(SharedRun& shared) {
    std::unique_lock lock(shared.mutex);
    for (;;) {
        // Keeps two unfinished chunks out of one slot: with 8 slots and 3 chunks added, chunk 10
        // may start, but chunk 11 must wait for chunk 3 to leave slot 3.
        shared.slotFreed.wait(lock, [&] {
            return shared.finished || shared.nextChunk >= shared.chunks || shared.stopAsked() ||
                   shared.nextChunk < shared.addedChunks + shared.slotCount;
        });
        if (shared.finished || shared.nextChunk >= shared.chunks || shared.stopAsked()) break;
        const std::uint64_t chunk = shared.nextChunk++;
        const std::size_t slot = chunk % shared.slotCount;
        lock.unlock();

        const std::uint64_t start = chunk * shared.sharing.chunkDraws;
        PhiloxTally& tally = shared.slots[slot];
        std::fill(tally.tiers.begin(), tally.tiers.end(), 0);
        tally.draws = 0;
        tally.jackpot.reset();
        addPhiloxRange(shared.run, shared.first + start,
                       std::min(shared.sharing.chunkDraws, shared.count - start), shared.kernel,
                       tally);

        lock.lock();
        shared.ready[slot] = 1;
        // The thread that fills the gap also adds the chunks waiting behind it. Once finished is
        // set, later chunks are dropped, so the total ends at the jackpot.
        while (!shared.finished && shared.ready[shared.addedChunks % shared.slotCount]) {
            const std::size_t oldest = shared.addedChunks % shared.slotCount;
            addToTotal(shared, shared.slots[oldest]);
            shared.ready[oldest] = 0;
            ++shared.addedChunks;
        }
        shared.slotFreed.notify_all();
    }
    // A thread that leaves on a stop wakes the others, which may be waiting for a slot.
    shared.slotFreed.notify_all();
}

}  // namespace

PhiloxTally tallyPhiloxParallel(const PhiloxRun& run, std::uint64_t first, std::uint64_t count,
                                const PhiloxSharing& sharing) {
    // Zero threads or draws per chunk become one; a zero chunk size would divide by zero.
    PhiloxSharing checked = sharing;
    checked.threads = std::max(1u, sharing.threads);
    checked.chunkDraws = std::max<std::uint64_t>(1, sharing.chunkDraws);
    SharedRun shared(run, first, count, checked);

    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < checked.threads; ++t)
        helpers.emplace_back(work, std::ref(shared));
    work(shared);
    for (std::thread& helper : helpers)
        helper.join();
    return shared.total;
}

}  // namespace zelkpick
