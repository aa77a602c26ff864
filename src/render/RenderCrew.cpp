#include "render/RenderCrew.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <thread>
#include <utility>

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;

// How long a worker keeps looking for the next run after its last one before it sleeps: long
// enough to span the gap between the runs of one canvas frame, short enough that an idle
// program costs nothing.
constexpr auto kWorkerSpin = std::chrono::microseconds(50);
// How long the caller looks for the last helper to leave before it sleeps.
constexpr auto kCallerSpin = std::chrono::microseconds(50);
// How long a worker sleeps without work before it ends.
constexpr auto kIdleLifetime = std::chrono::seconds(30);

// The futex calls wait on and wake the atomic words themselves.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void futexWait(std::atomic<std::uint32_t> &word, std::uint32_t expected, const timespec *timeout)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t> &word, int count)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Tells the core this thread is spinning (it yields the pipeline to a sibling hyperthread).
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins until `done` or `limit` has passed; returns done().
template <typename Done> bool spinUntil(Done done, Clock::duration limit)
{
    const Clock::time_point until = Clock::now() + limit;
    for (int i = 1;; ++i) {
        if (done())
            return true;
        if (i % 16 == 0 && Clock::now() >= until)
            return false;
        spinPause();
    }
}

std::atomic<RenderCrew *> g_crew{nullptr};
// The crews a fork() left behind in the child, kept reachable (their threads are not there).
std::atomic<RenderCrew *> g_forsaken{nullptr};

} // namespace

RenderCrew &RenderCrew::instance()
{
    RenderCrew *crew = g_crew.load(std::memory_order_acquire);
    if (crew)
        return *crew;
    // A child made by fork() has none of the parent's workers, and the crew may have been
    // taken or had workers inside when the fork happened: the child starts a crew afresh.
    static const int registered = pthread_atfork(nullptr, nullptr, [] {
        if (RenderCrew *old = g_crew.exchange(nullptr))
            g_forsaken.store(old);
    });
    (void)registered;
    auto *fresh = new RenderCrew;
    if (g_crew.compare_exchange_strong(crew, fresh, std::memory_order_acq_rel))
        return *fresh;
    delete fresh;
    return *crew;
}

bool RenderCrew::tryRun(int count, const std::function<void(int)> &job, int helpers)
{
    if (m_taken.load(std::memory_order_relaxed) || m_taken.exchange(true, std::memory_order_acquire))
        return false;
    const std::uint32_t generation = m_generation.load(std::memory_order_relaxed);
    if (m_workers.load(std::memory_order_relaxed) < helpers)
        hire(helpers, generation);

    m_job = &job;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    m_seats.store(helpers, std::memory_order_release);
    m_failed.store(false, std::memory_order_relaxed);
    m_failure = nullptr;
    // Seen by spinning workers at once; sleeping ones are woken together, in one call.
    m_generation.store(generation + 1, std::memory_order_seq_cst);
    if (const int sleepers = m_sleepers.load(std::memory_order_seq_cst); sleepers > 0)
        futexWake(m_generation, std::min(sleepers, helpers));

    runPieces();
    // No worker takes a seat after this, so once the seated ones have left, none touches the
    // job again.
    m_seats.store(0, std::memory_order_seq_cst);
    awaitHelpers();
    // Taken before the crew is given up: the next run starts with no failure.
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    m_taken.store(false, std::memory_order_release);
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void RenderCrew::hire(int workers, std::uint32_t generation)
{
    while (m_workers.load(std::memory_order_relaxed) < workers) {
        try {
            // Started with the generation before this run's, so it joins this run.
            std::thread([this, generation] { work(generation); }).detach();
        } catch (...) {
            // No more threads to be had (std::system_error), or no memory for one's start
            // (std::bad_alloc): the run goes on with fewer.
            return;
        }
        m_workers.fetch_add(1, std::memory_order_relaxed);
    }
}

void RenderCrew::work(std::uint32_t seen)
{
    pthread_setname_np(pthread_self(), "vantrel-render");
    while (awaitRun(seen)) {
        // Inside before taking a seat, so that a caller that closes the seats and then finds
        // no one inside knows no one can still take one.
        m_inside.fetch_add(1, std::memory_order_seq_cst);
        if (m_seats.fetch_sub(1, std::memory_order_seq_cst) > 0)
            runPieces();
        leave();
    }
}

bool RenderCrew::awaitRun(std::uint32_t &seen)
{
    auto published = [this, &seen] { return m_generation.load(std::memory_order_acquire) != seen; };
    if (!spinUntil(published, kWorkerSpin)) {
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        const Clock::time_point until = Clock::now() + kIdleLifetime;
        while (m_generation.load(std::memory_order_seq_cst) == seen) {
            const Clock::duration left = until - Clock::now();
            if (left <= Clock::duration::zero()) {
                m_sleepers.fetch_sub(1, std::memory_order_relaxed);
                m_workers.fetch_sub(1, std::memory_order_relaxed);
                return false;
            }
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec timeout{time_t(seconds.count()),
                                   long(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
            futexWait(m_generation, seen, &timeout);
        }
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    seen = m_generation.load(std::memory_order_acquire);
    return true;
}

void RenderCrew::runPieces()
{
    const std::function<void(int)> &job = *m_job;
    const int count = m_count;
    for (int i = m_next.fetch_add(1, std::memory_order_relaxed); i < count;
         i = m_next.fetch_add(1, std::memory_order_relaxed)) {
        try {
            job(i);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
    }
}

void RenderCrew::fail(std::exception_ptr failure)
{
    // The pieces nobody has begun are abandoned: whatever the run was making is lost anyway.
    m_next.store(m_count, std::memory_order_relaxed);
    if (!m_failed.exchange(true, std::memory_order_acq_rel))
        m_failure = std::move(failure);
}

void RenderCrew::leave()
{
    if (m_inside.fetch_sub(1, std::memory_order_seq_cst) == 1 && m_callerAsleep.load(std::memory_order_seq_cst))
        futexWake(m_inside, 1);
}

void RenderCrew::awaitHelpers()
{
    auto allLeft = [this] { return m_inside.load(std::memory_order_acquire) == 0; };
    if (spinUntil(allLeft, kCallerSpin))
        return;
    m_callerAsleep.store(true, std::memory_order_seq_cst);
    for (std::uint32_t inside = m_inside.load(std::memory_order_seq_cst); inside != 0;
         inside = m_inside.load(std::memory_order_seq_cst))
        futexWait(m_inside, inside, nullptr);
    m_callerAsleep.store(false, std::memory_order_relaxed);
}

} // namespace vantrel
