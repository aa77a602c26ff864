#pragma once

class QApplication;
class QColor;

namespace vantrel {

// The program's one dark look: Qt's Fusion style with a palette built from the theme colours,
// so every stock control (menus, scroll bars, text fields, check boxes, dialogs, tooltips) is
// dark without any widget styling itself. Applied once, before the first window is made.
namespace ApplicationTheme {

void apply(QApplication &application);

// `over` composited onto the opaque `under`: what a translucent theme colour looks like on
// a given background, for the few palette roles Fusion shades from (button faces, fields).
QColor composited(const QColor &over, const QColor &under);
} // namespace ApplicationTheme

} // namespace vantrel
