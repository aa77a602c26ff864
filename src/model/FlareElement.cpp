#include "model/FlareElement.h"

namespace vantrel {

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
