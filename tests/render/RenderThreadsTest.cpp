#include "render/RenderThreads.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

// Runs job(i) for every i and checks each ran exactly once, on at most `threads` threads, and
// only on the caller when `threads` is 1. Returns the number of threads that took part.
int runAndCheck(int count, int maxThreads, int threads)
{
    std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
    std::vector<std::thread::id> ranOn(static_cast<std::size_t>(count));
    RenderThreads::run(
        count,
        [&](int i) {
            hits[std::size_t(i)].fetch_add(1, std::memory_order_relaxed);
            ranOn[std::size_t(i)] = std::this_thread::get_id();
        },
        maxThreads);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(hits[std::size_t(i)].load(), 1) << "piece " << i << " of " << count;
    const std::set<std::thread::id> distinct(ranOn.begin(), ranOn.end());
    EXPECT_LE(int(distinct.size()), threads) << count << " pieces, maxThreads " << maxThreads;
    if (threads == 1) {
        EXPECT_EQ(*distinct.begin(), std::this_thread::get_id());
    }
    return int(distinct.size());
}

// Two pieces that each wait (ten seconds at most) for the other to start: they finish at once
// only if two threads ran them. Returns whether they did.
bool twoPiecesMeet()
{
    std::atomic<int> arrived{0};
    bool met = true;
    RenderThreads::run(
        2,
        [&](int) {
            arrived.fetch_add(1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (arrived.load() < 2) {
                if (std::chrono::steady_clock::now() > until) {
                    met = false;
                    return;
                }
                std::this_thread::yield();
            }
        },
        2);
    return met;
}

// The states of the render threads, from /proc: 'R' running, 'S' asleep.
std::vector<char> renderThreadStates()
{
    std::vector<char> states;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "vantrel-render")
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) S ...": the state follows the name's closing parenthesis.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size())
            states.push_back(line.at(close + 2));
    }
    return states;
}

} // namespace

TEST(RenderThreadsTest, EveryPieceRunsOnceOnAtMostMaxThreads)
{
    const int cores = RenderThreads::available();
    struct Case {
        int count;
        int maxThreads;
    };
    const Case cases[] = {
        {1, 0}, {2, 0}, {8, 0}, {100, 0}, {1000, 0}, {64, 1}, {64, 2}, {64, 3}, {5, cores + 3}, {40, cores + 3},
    };
    for (const Case &c : cases) {
        const int threads = std::clamp(c.maxThreads > 0 ? c.maxThreads : cores, 1, c.count);
        for (int call = 0; call < 200; ++call)
            runAndCheck(c.count, c.maxThreads, threads);
    }
}

TEST(RenderThreadsTest, WorkersTakePart)
{
    EXPECT_TRUE(twoPiecesMeet());
}

// The export draws on a worker thread while the canvas draws and thumbnails load.
TEST(RenderThreadsTest, SeveralThreadsMayRunAtOnce)
{
    const int cores = RenderThreads::available();
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([t, cores] {
            for (int call = 0; call < 300; ++call)
                runAndCheck(17 + t * 9, 0, std::min(cores, 17 + t * 9));
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_TRUE(twoPiecesMeet());
}

TEST(RenderThreadsTest, AJobMaySpreadPiecesOfItsOwn)
{
    for (int call = 0; call < 50; ++call) {
        std::vector<std::atomic<int>> hits(64);
        RenderThreads::run(8, [&hits](int outer) {
            RenderThreads::run(8, [&hits, outer](int inner) { hits[std::size_t(outer * 8 + inner)].fetch_add(1); });
        });
        for (std::size_t i = 0; i < hits.size(); ++i)
            ASSERT_EQ(hits[i].load(), 1) << "piece " << i;
    }
}

TEST(RenderThreadsTest, AJobThatThrowsOnTheCallerLeavesTheThreadsUsable)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> callerFailed{false};
    // The helpers' pieces wait for the caller's first (ten seconds at most), so the caller
    // surely gets one, and it throws.
    EXPECT_THROW(RenderThreads::run(
                     64,
                     [&](int) {
                         if (std::this_thread::get_id() == caller) {
                             callerFailed.store(true);
                             throw std::runtime_error("piece failed");
                         }
                         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                         while (!callerFailed.load() && std::chrono::steady_clock::now() < until)
                             std::this_thread::yield();
                     },
                     4),
                 std::runtime_error);
    EXPECT_TRUE(twoPiecesMeet());
}

// A piece that fails on a worker (out of memory, as a band's buffers may be) reaches the caller
// once no piece is running any more, and the threads serve the next run. Run in a child, where
// an exception escaping a worker ends only the child.
TEST(RenderThreadsTest, AJobThatThrowsOnAWorkerReachesTheCallerAfterEveryPiece)
{
    if (test::kUnderThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer does not follow threads started in a forked child";
    struct Case {
        const char *name;
        std::function<void()> fail;
        std::function<bool(std::exception_ptr)> recognised;
    };
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); },
         [](std::exception_ptr e) {
             try {
                 std::rethrow_exception(e);
             } catch (const std::bad_alloc &) {
                 return true;
             } catch (...) {
             }
             return false;
         }},
        {"runtime_error", [] { throw std::runtime_error("band failed"); },
         [](std::exception_ptr e) {
             try {
                 std::rethrow_exception(e);
             } catch (const std::runtime_error &error) {
                 return std::string(error.what()) == "band failed";
             } catch (...) {
             }
             return false;
         }},
    };
    for (const Case &c : cases) {
        const int outcome = test::runInChild(
            [&c] {
                for (int round = 0; round < 20; ++round) {
                    const std::thread::id caller = std::this_thread::get_id();
                    std::atomic<bool> workerFailed{false};
                    std::atomic<int> running{0};
                    std::exception_ptr caught;
                    try {
                        // The caller's pieces wait (ten seconds at most) for a worker's piece
                        // to fail, so a worker surely gets one.
                        RenderThreads::run(
                            64,
                            [&](int) {
                                running.fetch_add(1);
                                if (std::this_thread::get_id() != caller) {
                                    workerFailed.store(true);
                                    running.fetch_sub(1);
                                    c.fail();
                                }
                                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                                while (!workerFailed.load() && std::chrono::steady_clock::now() < until)
                                    std::this_thread::yield();
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                running.fetch_sub(1);
                            },
                            4);
                    } catch (...) {
                        caught = std::current_exception();
                    }
                    if (!caught)
                        return 2;
                    if (!c.recognised(caught))
                        return 3;
                    if (running.load() != 0)
                        return 4;
                }
                return twoPiecesMeet() ? 0 : 5;
            },
            qint64(1) << 30, 60);
        EXPECT_EQ(outcome, 0) << c.name
                              << ": 2: nothing reached the caller; 3: another exception; 4: a piece still ran; "
                                 "5: the threads were not usable after; -1: the child died (terminate) or hung";
    }
}

// After their short spin the render threads sleep: an idle program costs no CPU.
TEST(RenderThreadsTest, IdleThreadsSleep)
{
    ASSERT_TRUE(twoPiecesMeet());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<char> states = renderThreadStates();
    while (std::count(states.begin(), states.end(), 'S') != std::ptrdiff_t(states.size()) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        states = renderThreadStates();
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(std::count(states.begin(), states.end(), 'S'), std::ptrdiff_t(states.size()))
        << std::string(states.begin(), states.end());
}

// A child made by fork() has none of its parent's threads, and may have been made while they
// were busy: its own runs still use several threads and finish.
TEST(RenderThreadsTest, AForkedChildRunsOnThreadsOfItsOwn)
{
    if (test::kUnderThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer does not follow threads started in a forked child";
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        while (!stop.load())
            RenderThreads::run(16, [](int) { std::this_thread::yield(); });
    });
    const int outcome = test::runInChild(
        [] {
            std::vector<std::atomic<int>> hits(500);
            RenderThreads::run(500, [&hits](int i) { hits[std::size_t(i)].fetch_add(1); });
            for (const auto &hit : hits) {
                if (hit.load() != 1)
                    return 2;
            }
            return twoPiecesMeet() ? 0 : 3;
        },
        qint64(1) << 30, 60);
    stop.store(true);
    busy.join();
    EXPECT_EQ(outcome, 0) << "2: a piece ran other than once; 3: no second thread; -1: the child died or hung";
}
