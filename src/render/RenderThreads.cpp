#include "render/RenderThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>

#include <sched.h>

namespace vantrel {

int RenderThreads::available()
{
    // The cores this process may run on (taskset, containers), not the machine's total.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    return std::max(QThread::idealThreadCount(), 1);
}

void RenderThreads::run(int count, const std::function<void(int)> &job, int maxThreads)
{
    if (count <= 0)
        return;
    const int threads = std::clamp(maxThreads > 0 ? maxThreads : available(), 1, count);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            job(i);
    };
    if (threads == 1) {
        work();
        return;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->maxThreadCount() < threads - 1)
        pool->setMaxThreadCount(threads - 1);
    std::latch done(threads - 1);
    for (int i = 1; i < threads; ++i) {
        // A helper that finds no free pool thread simply starts late; the calling thread
        // takes pieces meanwhile, so nothing waits on a busy pool.
        pool->start([&work, &done] {
            work();
            done.count_down();
        });
    }
    work();
    done.wait();
}

} // namespace vantrel
