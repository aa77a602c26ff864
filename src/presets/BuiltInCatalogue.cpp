// No file is read and nothing is parsed: the presets are made from the constant tables.
#include "presets/BuiltInCatalogue.h"

#include "presets/BuiltInTables.h"

#include <array>

namespace vantrel {

namespace {

FlareElement makeElement(const BuiltInRow &row)
{
    FlareElement element;
    element.id = QUuid::createUuid();
    element.kind = row.kind;
    element.color = systemColor(row.color);
    for (const BuiltInRealColumn &real : kBuiltInRealColumns)
        element.*real.field = row.*real.column;
    if (row.chainCount != kNoChainCount)
        element.chainCount = row.chainCount;
    element.brightnessDriven = row.brightnessDriven;
    if (row.imageName)
        element.imageName = QString::fromUtf8(row.imageName);
    return element;
}

FlarePreset makePreset(const BuiltInTable &table)
{
    FlarePreset preset;
    preset.id = QString::fromUtf8(table.id);
    preset.name = QString::fromUtf8(table.name);
    preset.category = QString::fromUtf8(table.category);
    preset.jitterSeed = table.jitterSeed;
    preset.elements.reserve(static_cast<qsizetype>(table.rows.size()));
    for (const BuiltInRow &row : table.rows)
        preset.elements.append(makeElement(row));
    return preset;
}

// The category tables in catalogue order: "Sci-Fi", "Sun", "Elements", "Sky".
std::array<std::span<const BuiltInTable>, 4> categoryTables()
{
    return {sciFiBuiltInTables(), sunBuiltInTables(), elementsBuiltInTables(), skyBuiltInTables()};
}

} // namespace

const FlarePreset &BuiltInCatalogue::infinite1()
{
    // The fallback heads the Sci-Fi tables. It is made on its own, without the list, because
    // a new flare names it before anything lists presets; the list then copies this value
    // so entry 0 carries the same element ids. Function-local statics: made once, and a second
    // thread arriving meanwhile waits for the first.
    static const FlarePreset preset = makePreset(sciFiBuiltInTables().front());
    return preset;
}

const QList<FlarePreset> &BuiltInCatalogue::presets()
{
    static const QList<FlarePreset> list = [] {
        const auto categories = categoryTables();
        qsizetype count = 0;
        for (const auto &tables : categories)
            count += static_cast<qsizetype>(tables.size());

        QList<FlarePreset> presets;
        presets.reserve(count);
        for (const auto &tables : categories) {
            for (const BuiltInTable &table : tables)
                presets.append(presets.isEmpty() ? infinite1() : makePreset(table));
        }
        return presets;
    }();
    return list;
}

} // namespace vantrel
