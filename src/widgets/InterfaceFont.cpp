#include "widgets/InterfaceFont.h"

#include "model/ResourcePaths.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vantrel {

namespace {

const QString &registeredFamily()
{
    static const QString family = [] {
        QString result;
        for (const QString &file : InterfaceFont::fileNames()) {
            const int id = QFontDatabase::addApplicationFont(ResourcePaths::fontFolder() + QLatin1Char('/') + file);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (result.isEmpty() && !families.isEmpty()) {
                result = families.first();
            }
        }
        return result;
    }();
    return family;
}

} // namespace

const QStringList &InterfaceFont::fileNames()
{
    static const QStringList names{QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Medium.otf"),
                                   QStringLiteral("Inter-SemiBold.otf"), QStringLiteral("Inter-Bold.otf")};
    return names;
}

QString InterfaceFont::family()
{
    const QString &bundled = registeredFamily();
    return bundled.isEmpty() ? QGuiApplication::font().family() : bundled;
}

bool InterfaceFont::isBundledFamilyAvailable()
{
    return !registeredFamily().isEmpty();
}

QFont InterfaceFont::sized(int pixelSize, QFont::Weight weight)
{
    QFont font(family());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont InterfaceFont::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace vantrel
