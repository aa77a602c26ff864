#include "model/ProcessSetup.h"

#include "model/ImageReader.h"
#include "model/ResourcePaths.h"

#include <QSemaphore>
#include <QThreadPool>

#include <csignal>
#include <memory>

namespace vantrel {

void ProcessSetup::settleBeforeWorkers()
{
    std::signal(SIGXFSZ, SIG_IGN);
    ResourcePaths::settle();
    ImageReader::prepare();
}

int ProcessSetup::keepQtPoolThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return 0;
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all have begun, so every one runs on a thread of its
    // own. Shared, so that a task whose thread never started cannot outlive what it uses.
    const auto begun = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        pool->start([begun, release] {
            begun->release();
            release->acquire();
        });
    }
    int started = 0;
    while (started < count && begun->tryAcquire(1, 5000))
        ++started;
    release->release(count);
    return started;
}

} // namespace vantrel
