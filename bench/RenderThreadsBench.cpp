// What handing pieces to the render threads costs, with pieces too small to matter: the
// wake-up, the share-out and the wait for the last piece. A canvas frame pays it two or three
// times.
//
//   RenderThreadsBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "render/RenderThreads.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

using namespace vantrel;

namespace {

// run(count, a job that only counts) back to back.
void handOff(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
    for (auto _ : state) {
        RenderThreads::run(count, [&hits](int i) { hits[std::size_t(i)].fetch_add(1, std::memory_order_relaxed); });
    }
    benchmark::DoNotOptimize(hits.data());
}
BENCHMARK(handOff)->Name("RenderThreads/handOff")->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
