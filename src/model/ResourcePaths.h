#pragma once

#include <QString>

namespace vantrel {

// Where the program's read-only resources live: the sprite images, the welcome photo and the
// display font. The build tree and an installed tree share one layout, <prefix>/bin/vantrel
// beside <prefix>/share/vantrel, so the folder is found relative to the running executable.
// Tests and tools point it elsewhere with the environment variable VANTREL_DATA_DIR.
namespace ResourcePaths {
// VANTREL_DATA_DIR when set and not empty, else <executable dir>/../share/vantrel.
// The variable is read afresh on every call (cheap), so a test may set it before first use;
// the executable's folder is the one settle() found.
QString dataDirectory();
// Finds the executable's folder, once; later calls do nothing. Called on the main thread
// before workers start (ProcessSetup), since Qt's own answer is cached unguarded.
void settle();
// dataDirectory() + "/Lensflares": the sprite images.
QString spriteFolder();
// dataDirectory() + "/DemoLizard.jpg": the welcome sheet's demonstration photo.
QString demoPhotoPath();
// dataDirectory() + "/fonts": the bundled display font.
QString fontFolder();
} // namespace ResourcePaths

} // namespace vantrel
