#include "model/FlareElement.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace vantrel {

namespace {

// A random (version 4) id from the process's seeded generator. QUuid::createUuid asks the
// system's random source each time, and every element of every preset read at start needs one.
QUuid newElementId()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    std::array<char, 16> bytes{};
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

using Kind = FlareElement::Kind;

// How many kinds the enum has. The switch names every kind and has no default, so a kind added
// to the enum fails the build (-Wswitch, an error in our builds) until it is named here, and
// then the assertion below fails until `FlareElement::kinds` has its row.
constexpr std::size_t enumeratedKinds()
{
    std::size_t count = 0;
    for (int value = 0; value < 256; ++value) {
        switch (static_cast<Kind>(value)) {
        case Kind::glow:
        case Kind::core:
        case Kind::streak:
        case Kind::rays:
        case Kind::ring:
        case Kind::ghosts:
        case Kind::hexGhosts:
        case Kind::edge:
        case Kind::dashes:
        case Kind::dash:
        case Kind::caustic:
        case Kind::chromaRing:
            ++count;
            break;
        }
    }
    return count;
}

static_assert(enumeratedKinds() == FlareElement::kinds.size(), "every kind has its row in FlareElement::kinds");

} // namespace

QString FlareElement::codingName(Kind kind)
{
    return QString::fromLatin1(kinds.at(static_cast<std::size_t>(kind)).codingName);
}

std::optional<FlareElement::Kind> FlareElement::kindFromCodingName(QStringView text)
{
    for (const KindTraits &traits : kinds) {
        if (text == QLatin1StringView(traits.codingName))
            return traits.kind;
    }
    return std::nullopt;
}

FlareElement FlareElement::fileDefaults(Kind kind)
{
    FlareElement element;
    element.id = newElementId();
    element.kind = kind;
    element.color = RGBA::white();
    return element;
}

} // namespace vantrel
