// Placeholder catalogue: the real sixty built-ins replace this file.
#include "model/FlarePreset.h"

namespace vantrel {

const FlarePreset &FlarePreset::infinite1()
{
    static const FlarePreset preset = [] {
        FlarePreset p;
        p.id = QStringLiteral("infinite1");
        p.name = QStringLiteral("Infinite One");
        p.category = QStringLiteral("Sci-Fi");
        FlareElement glow = FlareElement::fileDefaults(FlareElement::Kind::glow);
        glow.imageName = QStringLiteral("glowPurple.png");
        p.elements.append(glow);
        return p;
    }();
    return preset;
}

const QList<FlarePreset> &FlarePreset::builtIns()
{
    static const QList<FlarePreset> list = {infinite1()};
    return list;
}

} // namespace vantrel
