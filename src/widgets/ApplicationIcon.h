#pragma once

#include <QIcon>
#include <QString>

namespace vantrel {

// The program's own icon for its windows: the PNGs the build draws into the icon theme folder
// that sits beside the program's data (<prefix>/share/icons/hicolor, in the build tree and
// once installed alike), else the desktop's icon theme entry of that name.
namespace ApplicationIcon {

// The icon named `appId` at every size found; a null icon when there is none.
QIcon load(const QString &appId);
// The folder searched first: ResourcePaths::dataDirectory() + "/../icons/hicolor".
QString themeFolder();
} // namespace ApplicationIcon

} // namespace vantrel
