#pragma once

#include <QFont>
#include <QString>

namespace vantrel {

// The interface's type: one family with real Regular, Medium, SemiBold and Bold faces (Inter,
// bundled in the resource folder's "fonts"), so every weight the interface uses is drawn as a
// weight rather than all falling back to Regular; and the system's monospaced font for
// numbers and fields. Sizes are pixels (device-independent), as every size in the interface.
// The bundled faces are registered on first use, with their contextual alternates switched off
// so text is drawn as typed; without them the application font stands in.
// GUI thread only, after the application object exists.
namespace InterfaceFont {

// The bundled faces' file names inside the font folder.
const QStringList &fileNames();
// The family to draw with: the bundled one once registered, else the application font's.
QString family();
// Whether the bundled family was found and registered.
bool isBundledFamilyAvailable();

// The interface family at `pixelSize` in `weight`.
QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal);
// The system's monospaced font at `pixelSize` in `weight`.
QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);
} // namespace InterfaceFont

} // namespace vantrel
