#pragma once

namespace vantrel {

// What the process settles once, on the main thread, right after the application object is
// made and before any worker thread starts: the process-wide state that Qt and this program
// fill lazily on first use, where two first uses at once on different threads are not safe.
// Qt 6.4 caches the executable's folder (QCoreApplication::applicationDirPath) unguarded, and
// render threads reach it through the resource folder and Qt's plugin loader; the image
// plugins, the reader's allocation limit and libheif are set up the same way.
//
// Also ignores SIGXFSZ, so that a file size limit turns a write into a failed write (reported,
// the old file kept) instead of ending the program.
//
// The program's main() calls it, and so does every test and tool main that renders or reads
// images; calling it again does nothing.
namespace ProcessSetup {
void settleBeforeWorkers();

// Starts every thread of Qt's global thread pool now and keeps them for the life of the
// process. Qt 6.4 splits large image scaling, conversion and painter fills into tasks for
// that pool and waits for them; a pool thread it fails to start (late in a large export,
// when the address space is used up) leaves its task never run and the wait endless.
// With the pool's threads all started, and none retiring, it never starts another and
// queues its tasks instead. Called by the program and the render probe after
// settleBeforeWorkers; not by tests, whose children made by fork() would find the pool's
// threads missing. Returns how many threads started.
int keepQtPoolThreads();
} // namespace ProcessSetup

} // namespace vantrel
