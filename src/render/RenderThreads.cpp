#include "render/RenderThreads.h"

#include "render/RenderCrew.h"

#include <QThread>

#include <algorithm>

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
    if (threads > 1 && RenderCrew::instance().tryRun(count, job, threads - 1))
        return;
    // One thread asked for, or the crew busy with another run (another thread's, or the one
    // whose job this is): the pieces are done here.
    for (int i = 0; i < count; ++i)
        job(i);
}

} // namespace vantrel
