#include "widgets/InterfaceFont.h"

#include "model/OpenTypeFont.h"
#include "model/ResourcePaths.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

namespace vantrel {

namespace {

const QString kRegisteredFamily = QStringLiteral("Vantrel Inter");
// A face of the interface font is a few hundred kilobytes.
constexpr qint64 kMaxFontBytes = 16 * 1024 * 1024;

const QString &registeredFamily()
{
    static const QString family = [] {
        QString result;
        for (const QString &file : InterfaceFont::fileNames()) {
            QFile source(ResourcePaths::fontFolder() + QLatin1Char('/') + file);
            if (!source.open(QIODevice::ReadOnly) || source.size() > kMaxFontBytes) {
                continue;
            }
            // Text shows as typed: the face's contextual alternates would draw "4000x3000" with
            // a multiplication sign and "->" as an arrow. Under a family name of its own, so an
            // Inter installed on the system, alternates and all, is not drawn in its place.
            const QByteArray face =
                OpenTypeFont::withFamilyRenamed(OpenTypeFont::withoutSubstitutions(source.readAll(), {"calt"}),
                                                QStringLiteral("Inter"), kRegisteredFamily);
            const int id = QFontDatabase::addApplicationFontFromData(face);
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
