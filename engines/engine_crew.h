#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelkpick {

// Threads kept from one parallel call of the engines to the next, so that a study made of many
// short calls (runs to the jackpot, chunks) starts its threads once. One job at a time: a
// CrewJob holds the crew from its start to its end.
class EngineCrew {
  public:
    EngineCrew() = default;
    EngineCrew(const EngineCrew&) = delete;
    EngineCrew& operator=(const EngineCrew&) = delete;
    ~EngineCrew();

  private:
    friend class CrewJob;
    void start(unsigned threads, std::function<void()> job);
    void waitUntilIdle();
    void serve(unsigned index);

    std::mutex oneJob_;  // held by the job in hand
    std::mutex mutex_;   // guards what follows
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::thread> threads_;
    std::function<void()> job_;
    std::uint64_t generation_ = 0;  // jobs started
    unsigned wanted_ = 0;           // threads of the job in hand
    unsigned running_ = 0;          // of those, the ones not yet back
    bool closing_ = false;
};

// The crew of the whole program.
EngineCrew& engineCrew();

// `job` run on `threads` threads of the crew at once, from the constructor until the destructor
// has seen every one of them return.
class CrewJob {
  public:
    CrewJob(EngineCrew& crew, unsigned threads, std::function<void()> job);
    CrewJob(const CrewJob&) = delete;
    CrewJob& operator=(const CrewJob&) = delete;
    ~CrewJob();

  private:
    EngineCrew& crew_;
    std::unique_lock<std::mutex> held_;
};

}  // namespace zelkpick
