#pragma once

#include "model/FlareElement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace vantrel {

// Why a preset document could not be read: the description and the coding path of the value
// at fault ("elements[2].kind").
struct PresetDecodeError {
    QString description;
    QString codingPath;
};

// A named, ordered list of elements. Two presets are equal, and hash alike, exactly when
// their ids are equal (canonically equivalent texts), whatever their other fields: code that
// must notice a change of content watches the engine's draft revision instead.
struct FlarePreset {
    QString id;
    QString name;
    QList<FlareElement> elements;
    double jitterSeed = 0;
    QString category;

    friend bool operator==(const FlarePreset &a, const FlarePreset &b);

    // --- Preset document (JSON) -------------------------------------------------------
    // The document bytes the store writes; none when a real is not finite (JSON has no form
    // for it).
    std::optional<QByteArray> encode() const;
    // Reads a whole document; fails as a whole. Every element gets a new id. A document with
    // more than kMaxDecodedElements elements, or a name, category or image name longer than
    // kMaxDecodedTextLength UTF-16 units, is refused: the drawer never draws more elements,
    // nobody types such names, and either would make every list of presets slow to build.
    static std::variant<FlarePreset, PresetDecodeError> decode(QByteArrayView document);
    static constexpr qsizetype kMaxDecodedElements = 128;
    static constexpr qsizetype kMaxDecodedTextLength = 1024;

    // --- Category sections -------------------------------------------------------------
    struct Section {
        QString category;
        QList<FlarePreset> presets;
    };

    // The categories shown first, in this order.
    static const QStringList &leadingCategories();
    // Canonically equivalent category names form one group, keyed by the first spelling seen.
    static QHash<QString, QList<FlarePreset>> groupedByCategory(const QList<FlarePreset> &presets);
    // The sections of any list of presets: the leading categories that occur, in their fixed
    // order, then the others in plain Unicode scalar order.
    static QList<Section> categorized(const QList<FlarePreset> &presets);
};

size_t qHash(const FlarePreset &preset, size_t seed = 0) noexcept;

} // namespace vantrel

template <> struct std::hash<vantrel::FlarePreset> {
    size_t operator()(const vantrel::FlarePreset &preset) const noexcept { return vantrel::qHash(preset); }
};
