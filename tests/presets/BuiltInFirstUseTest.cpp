// The first use of the built-ins, in a process of its own so nothing has made them before:
// threads that reach them together get one value, and the fallback read before the list is
// the list's entry 0, element ids included.
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace vantrel;

TEST(BuiltInFirstUseTest, FallbackFirstThenListFromConcurrentThreads)
{
    std::array<const FlarePreset *, 4> fallbacks{};
    {
        std::array<std::thread, 4> threads;
        for (std::size_t i = 0; i < threads.size(); ++i)
            threads[i] = std::thread([&fallbacks, i] { fallbacks[i] = &BuiltInCatalogue::infinite1(); });
        for (std::thread &thread : threads)
            thread.join();
    }
    for (const FlarePreset *fallback : fallbacks)
        EXPECT_EQ(fallback, fallbacks.front());
    QList<QUuid> fallbackIDs;
    for (const FlareElement &e : fallbacks.front()->elements)
        fallbackIDs.append(e.id);

    std::array<const QList<FlarePreset> *, 4> lists{};
    {
        std::array<std::thread, 4> threads;
        for (std::size_t i = 0; i < threads.size(); ++i)
            threads[i] = std::thread([&lists, i] { lists[i] = &BuiltInCatalogue::presets(); });
        for (std::thread &thread : threads)
            thread.join();
    }
    for (const QList<FlarePreset> *list : lists)
        EXPECT_EQ(list, lists.front());

    const FlarePreset &entry0 = lists.front()->front();
    EXPECT_EQ(entry0.id, QStringLiteral("infinite1"));
    QList<QUuid> entryIDs;
    for (const FlareElement &e : entry0.elements)
        entryIDs.append(e.id);
    EXPECT_EQ(entryIDs, fallbackIDs);
    EXPECT_EQ(entryIDs.size(), 41);
}
