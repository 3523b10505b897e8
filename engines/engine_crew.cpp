/*
 * Hands a job to kept threads by raising a generation number under the mutex, then counts them
 * back in. CrewJob calls start and, when destroyed, waitUntilIdle; between the two, serve runs the
 * job on each thread wanted.
 */
#include "engines/engine_crew.h"

#include <utility>

namespace zelkpick {

EngineCrew::~EngineCrew() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void EngineCrew::start(unsigned threads, std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        // The crew only grows. A new thread blocks on mutex_ until this function lets go, then
        // finds a generation other than its 0 and joins the job.
        while (threads_.size() < threads)
            threads_.emplace_back(&EngineCrew::serve, this, static_cast<unsigned>(threads_.size()));
        job_ = std::move(job);
        wanted_ = threads;
        running_ = threads;
        ++generation_;
    }
    wake_.notify_all();
}

void EngineCrew::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return running_ == 0; });
    // Frees whatever the job captured, now that no thread runs it.
    job_ = nullptr;
}

void EngineCrew::serve(unsigned index) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || generation_ != seen; });
        if (closing_) return;
        seen = generation_;
        // A thread beyond the job's count sits this one out; the job cannot end without the
        // others, so the generation it saw is still the one in hand.
        if (index >= wanted_) continue;
        lock.unlock();
        job_();
        lock.lock();
        if (--running_ == 0) idle_.notify_all();
    }
}

EngineCrew& engineCrew() {
    static EngineCrew crew;
    return crew;
}

CrewJob::CrewJob(EngineCrew& crew, unsigned threads, std::function<void()> job)
    : crew_(crew), held_(crew.oneJob_) {
    crew_.start(threads, std::move(job));
}

CrewJob::~CrewJob() {
    // held_ is released after this body, so the next job cannot start before this one is idle.
    crew_.waitUntilIdle();
}

}  // namespace zelkpick
