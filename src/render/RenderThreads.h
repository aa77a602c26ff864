#pragma once

#include <functional>

namespace vantrel {

// Spreads independent pieces of rendering (bands of an image, flares of a canvas) over the
// application's render threads (RenderCrew). The threads start with the first call that wants
// them and persist between calls, so their per-thread scratch buffers (ScratchImage) are reused
// from one export or frame to the next instead of being allocated, page-faulted and freed each
// time. Calls may come from several threads at once and from inside a job.
namespace RenderThreads {
// Runs job(i) for every i in [0, count), on up to `maxThreads` threads (0: one per core
// available to the process) including the calling one; returns when all are done. While
// the threads serve another call, this one does its pieces on the calling thread.
void run(int count, const std::function<void(int)> &job, int maxThreads = 0);
// The number of cores available to the process.
int available();
} // namespace RenderThreads

} // namespace vantrel
