#include "model/FlareElement.h"

namespace vantrel {

namespace {

constexpr std::array<const char *, 12> kKindNames = {
    "glow", "core", "streak", "rays", "ring", "ghosts", "hexGhosts", "edge", "dashes", "dash", "caustic", "chromaRing",
};

} // namespace

QString FlareElement::codingName(Kind kind)
{
    return QString::fromLatin1(kKindNames.at(static_cast<std::size_t>(kind)));
}

std::optional<FlareElement::Kind> FlareElement::kindFromCodingName(QStringView text)
{
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (text == QLatin1StringView(kKindNames[i]))
            return allCases[i];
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

bool FlareElement::sameContent(const FlareElement &o) const
{
    return kind == o.kind && color == o.color && size == o.size && axisPosition == o.axisPosition &&
           offsetX == o.offsetX && offsetY == o.offsetY && opacity == o.opacity && aspectRatio == o.aspectRatio &&
           spread == o.spread && chainCount == o.chainCount && chainOffset == o.chainOffset &&
           jitterAmount == o.jitterAmount && scale == o.scale && brightnessDriven == o.brightnessDriven &&
           imageName == o.imageName;
}

} // namespace vantrel
