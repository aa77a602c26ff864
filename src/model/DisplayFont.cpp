/*
 * Looks up the bundled font's family once and bases every answer on that cached name, where an
 * empty string means loading failed.
 */
#include "model/DisplayFont.h"

#include "model/ResourcePaths.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vantrel {

namespace {

// The registered family, or empty when the bundled font could not be loaded. Resolved once.
const QString &registeredFamily()
{
    // A failure is kept too: a font file added later goes unnoticed until restart.
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(ResourcePaths::fontFolder() + QLatin1Char('/') + DisplayFont::kFileName);
        // addApplicationFont() returns -1 on failure.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace

QString DisplayFont::family()
{
    const QString &bundled = registeredFamily();
    return bundled.isEmpty() ? QGuiApplication::font().family() : bundled;
}

bool DisplayFont::isBundledFontAvailable()
{
    return !registeredFamily().isEmpty();
}

QFont DisplayFont::font(double pointSize)
{
    // Copying the application font keeps its weight and style, which its family name alone would
    // lose.
    QFont font = isBundledFontAvailable() ? QFont(family()) : QGuiApplication::font();
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace vantrel
