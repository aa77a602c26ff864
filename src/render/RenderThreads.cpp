#include "render/RenderThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <vector>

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
    std::vector<std::unique_ptr<QRunnable>> helpers;
    helpers.reserve(std::size_t(threads - 1));
    for (int i = 1; i < threads; ++i) {
        helpers.push_back(std::unique_ptr<QRunnable>(QRunnable::create([&work, &done] {
            work();
            done.count_down();
        })));
        helpers.back()->setAutoDelete(false);
        pool->start(helpers.back().get());
    }
    work();
    // Helpers still queued (the pool busy elsewhere, perhaps with our own caller) are taken
    // back rather than waited for: all pieces are done by now.
    for (const auto &helper : helpers) {
        if (pool->tryTake(helper.get()))
            done.count_down();
    }
    done.wait();
}

} // namespace vantrel
