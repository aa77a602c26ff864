#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

namespace vantrel {

// The worker threads behind RenderThreads::run(). They start on the first run that wants them
// (so after the program's main thread has settled its first uses, see ProcessSetup), stay for
// the runs that follow, and end after half a minute without work, taking their per-thread
// scratch buffers with them.
//
// One run at a time. The caller publishes the job and a new generation and wakes every
// sleeping worker with one call; a worker that finished moments ago is still spinning on the
// generation and needs no wake-up at all, which is the common case for the two or three runs
// of one canvas frame. Each worker takes one of the seats the run offers (maxThreads - 1 of
// them) and then pieces until none are left; the caller works too, closes the seats and
// returns once every seated worker has left.
//
// A piece that throws ends the run early: the pieces not yet begun are abandoned, the ones
// under way finish, and the first exception thrown, on any thread, reaches the caller of
// tryRun() once every seated worker has left. A worker never lets an exception out (that
// would end the process), and the crew serves the next run as before.
//
// A worker that cannot be started (no memory for its stack, a thread limit) only means
// fewer helpers: the caller does the pieces nobody else takes.
//
// A run asked for while another holds the crew (a second thread, or a job that spreads pieces
// of its own) is refused, and RenderThreads does those pieces on the asking thread: the
// workers are busy with the first run, so there are no idle cores to give it, and a run that
// never waits for the crew cannot deadlock on it.
class RenderCrew {
public:
    // The process's crew. Never destroyed: idle workers may still be asleep in it at exit. A
    // child made by fork() gets a crew of its own, the parent's threads not being there.
    static RenderCrew &instance();

    // Runs job(i) for every i in [0, count) on the calling thread and up to `helpers` workers;
    // returns false, having run nothing, when the crew is taken by another run. Rethrows the
    // first exception a piece threw.
    bool tryRun(int count, const std::function<void(int)> &job, int helpers);

    RenderCrew(const RenderCrew &) = delete;
    RenderCrew &operator=(const RenderCrew &) = delete;

private:
    RenderCrew() = default;

    void hire(int workers, std::uint32_t generation);
    void work(std::uint32_t seen);
    bool awaitRun(std::uint32_t &seen);
    void runPieces();
    void fail(std::exception_ptr failure);
    void leave();
    void awaitHelpers();

    // Written by the running caller before it offers seats, read by the seated workers.
    const std::function<void(int)> *m_job = nullptr;
    int m_count = 0;
    // The run's first failure: set by the thread that wins m_failed, read by the caller after
    // every seated worker has left.
    std::exception_ptr m_failure;
    std::atomic<bool> m_failed{false};

    // Taken by the running caller. The number of live workers, raised by the running caller
    // and lowered by a worker that ends.
    alignas(64) std::atomic<bool> m_taken{false};
    std::atomic<int> m_workers{0};
    // What the workers watch: the run's generation (the word sleeping workers wait on) and the
    // seats left in it.
    alignas(64) std::atomic<std::uint32_t> m_generation{0};
    std::atomic<int> m_seats{0};
    alignas(64) std::atomic<int> m_sleepers{0};
    alignas(64) std::atomic<int> m_next{0};
    // Workers between looking for a seat and leaving (the word the caller waits on).
    alignas(64) std::atomic<std::uint32_t> m_inside{0};
    std::atomic<bool> m_callerAsleep{false};
};

} // namespace vantrel
