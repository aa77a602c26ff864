#include "model/FlareElement.h"

namespace vantrel {

namespace {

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
    element.id = QUuid::createUuid();
    element.kind = kind;
    element.color = RGBA::white();
    return element;
}

} // namespace vantrel
