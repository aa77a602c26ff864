// Probe: many threads make the process's first uses at once, as render threads do when they
// draw sprites and read images: the resource folder (which asks Qt for the executable's
// folder) and the image reader (whose plugin loader asks for it too).
//
//   first_use_probe settled|unsettled [THREADS]
//
// "settled" calls ProcessSetup::settleBeforeWorkers() on the main thread first, as the
// program does; "unsettled" lets the threads race for the first use. Exit 0 when every thread
// got the answers the main thread gets afterwards, 2 when one got another, 3 when Qt's cache of
// the executable's folder was filled by two threads at once, 1 for bad arguments; a crash (what
// the race does to the cache's strings under a memory checker) ends it by a signal.
#include "model/ImageReader.h"
#include "model/ProcessSetup.h"
#include "model/ResourcePaths.h"

#include "../support/CraftedImages.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

using namespace vantrel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool settled = args.size() >= 2 && args.at(1) == QLatin1String("settled");
    if (args.size() < 2 || args.size() > 3 || (!settled && args.at(1) != QLatin1String("unsettled"))) {
        std::fprintf(stderr, "usage: first_use_probe settled|unsettled [THREADS]\n");
        return 1;
    }
    const int threadCount = args.size() == 3 ? args.at(2).toInt() : 32;
    if (threadCount < 2 || threadCount > 1024) {
        std::fprintf(stderr, "first_use_probe: THREADS is 2 to 1024\n");
        return 1;
    }
    // The folder must come from the executable, not from the tests' override.
    qunsetenv("VANTREL_DATA_DIR");
    // Made without Qt's image writer, which would load the image plugins (and so settle the
    // executable's folder) on this thread.
    const QByteArray png = crafted::flatPng(QSize(1, 1), 8);
    if (settled)
        ProcessSetup::settleBeforeWorkers();

    const auto count = std::size_t(threadCount);
    std::vector<QString> folders(count);
    std::vector<QString> executableFolders(count);
    std::vector<char> read(count, 0); // not vector<bool>: each thread writes its own element
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(threadCount));
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            const auto at = std::size_t(i);
            start.arrive_and_wait();
            // Each first use comes first on some of the threads: a sprite's folder, an image,
            // and the executable's folder as Qt's plugin and library paths ask for it.
            switch (i % 3) {
            case 0:
                folders[at] = ResourcePaths::spriteFolder();
                executableFolders[at] = QCoreApplication::applicationDirPath();
                read[at] = !ImageReader::readData(png).isNull();
                break;
            case 1:
                read[at] = !ImageReader::readData(png).isNull();
                folders[at] = ResourcePaths::spriteFolder();
                executableFolders[at] = QCoreApplication::applicationDirPath();
                break;
            default:
                executableFolders[at] = QCoreApplication::applicationDirPath();
                folders[at] = ResourcePaths::spriteFolder();
                read[at] = !ImageReader::readData(png).isNull();
                break;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const QString folder = ResourcePaths::spriteFolder();
    const QString executableFolder = QCoreApplication::applicationDirPath();
    for (std::size_t i = 0; i < count; ++i) {
        if (folders[i] != folder || executableFolders[i] != executableFolder || !read[i]) {
            std::fprintf(stderr, "first_use_probe: thread %zu got \"%s\", \"%s\"%s\n", i, qUtf8Printable(folders[i]),
                         qUtf8Printable(executableFolders[i]), read[i] ? "" : ", no image");
            return 2;
        }
        // Qt hands out copies of one cached string; a thread holding a string of its own
        // filled the cache at the same time as another, which is the race itself, whether or
        // not it crashed this time.
        if (executableFolders[i].constData() != executableFolder.constData()) {
            std::fprintf(stderr, "first_use_probe: thread %zu filled the executable's folder's cache too\n", i);
            return 3;
        }
    }
    return 0;
}
