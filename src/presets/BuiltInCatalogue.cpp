// The built-in presets: made from the constant tables of BuiltIn<Category>.cpp the first time
// they are needed and kept unchanged for the rest of the process. No file is read and nothing
// is parsed. Element ids are new UUIDs made once per process, so every copy handed out (the
// list, the fallback, a designer draft) shares them while the program runs.
#include "model/FlarePreset.h"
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

const FlarePreset &FlarePreset::infinite1()
{
    // The fallback heads the Sci-Fi tables. It is made on its own, without the list, because
    // the drawer and the inspector reach for it on their own; the list then copies this value
    // so entry 0 carries the same element ids. Function-local statics: made once, and a second
    // thread arriving meanwhile waits for the first.
    static const FlarePreset preset = makePreset(sciFiBuiltInTables().front());
    return preset;
}

const QList<FlarePreset> &FlarePreset::builtIns()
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
