#include "widgets/ApplicationTheme.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"
#include "widgets/ThemeStyle.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QStandardPaths>
#include <QToolTip>

namespace vantrel {

namespace {
const QString kIconTheme = QStringLiteral("breeze-dark");
} // namespace

QColor ApplicationTheme::composited(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)), 1.0f);
}

void ApplicationTheme::apply(QApplication &application)
{
    auto *style = new ThemeStyle;
    application.setStyle(style);
    application.installEventFilter(style);

    const QColor window = Color::appBackground();
    const QColor panel = Color::panelBackground();
    // Fields and button faces sit a little above the panel they are on. Fusion derives its
    // bevels and gradients from these, so they are opaque.
    const QColor field = composited(themeWhite(0.05), panel);
    const QColor button = composited(themeWhite(0.09), panel);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, Color::textPrimary());
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, composited(themeWhite(0.03), panel));
    palette.setColor(QPalette::Text, Color::textPrimary());
    palette.setColor(QPalette::PlaceholderText, Color::withOpacity(Color::textSecondary(), 0.7));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, Color::textPrimary());
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, composited(themeWhite(0.16), panel));
    palette.setColor(QPalette::Midlight, composited(themeWhite(0.12), panel));
    palette.setColor(QPalette::Mid, composited(themeWhite(0.04), panel));
    palette.setColor(QPalette::Dark, window.darker(130));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, Color::accent());
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, Color::accent());
    palette.setColor(QPalette::LinkVisited, Color::accent().darker(120));
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, Color::textPrimary());

    // Disabled controls are dimmed, as the platform dims them.
    const QColor dimText = themeWhite(0.3);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dimText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, composited(themeWhite(0.04), panel));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, composited(themeWhite(0.2), panel));

    application.setPalette(palette);

    // Standard dialogs (files, messages) take their icons from the icon theme: Breeze's dark
    // variant draws them as light monochrome symbols that match the palette, where Qt's own
    // fallbacks are coloured pictures.
    // Without a desktop platform theme (the offscreen platform) Qt looks only in its resources.
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder)) {
            searchPaths.append(folder);
        }
    }
    QIcon::setThemeSearchPaths(searchPaths);
    for (const QString &folder : searchPaths) {
        if (QFileInfo::exists(folder + QStringLiteral("/") + kIconTheme + QStringLiteral("/index.theme"))) {
            QIcon::setThemeName(kIconTheme);
            break;
        }
    }
    QToolTip::setPalette(palette);

    application.setFont(InterfaceFont::sized(13));
}

} // namespace vantrel
