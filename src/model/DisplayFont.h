#pragma once

#include <QFont>
#include <QString>

namespace vantrel {

// The display typeface of the product name in the sidebar: a bold geometric sans bundled in
// the resource folder (ResourcePaths::fontFolder()). Registered with the application's font
// database on first use; when the file is missing or unreadable the system font stands in, so
// the name is always drawn. Call from the GUI thread, after the application object exists.
namespace DisplayFont {
// The bundled font's file name inside the font folder.
constexpr const char *kFileName = "LeagueSpartan-Bold.otf";

// The family to draw with: the bundled one once registered, else the system font's family.
QString family();
// Whether the bundled font was found and registered.
bool isBundledFontAvailable();
// The display font at a size in points.
QFont font(double pointSize);
} // namespace DisplayFont

} // namespace vantrel
