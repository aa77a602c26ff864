#include "widgets/SymbolIcon.h"
#include "widgets/ApplicationTheme.h"
#include "widgets/Color.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// Every symbol name the interface's sources ask for, found by reading them.
QStringList symbolsUsedInSources()
{
    QStringList used;
    const QRegularExpression quoted(QStringLiteral("QStringLiteral\\(\"([a-z0-9]+(\\.[a-z0-9]+)*)\"\\)"));
    for (const char *folder : {VANTREL_SOURCE_DIR "/src/workspace", VANTREL_SOURCE_DIR "/src/designer"}) {
        QDirIterator files(QString::fromUtf8(folder), {QStringLiteral("*.cpp")});
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            // Only texts handed to an icon or a symbol label count.
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                if (!line.contains(QLatin1String("Symbol")) && !line.contains(QLatin1String("Button(")) &&
                    !line.contains(QLatin1String("Slider(")) && !line.contains(QLatin1String("symbol"))) {
                    continue;
                }
                auto matches = quoted.globalMatch(line);
                while (matches.hasNext()) {
                    const QString name = matches.next().captured(1);
                    if (SymbolIcon::names().contains(name) || name.contains(QLatin1Char('.'))) {
                        used.append(name);
                    }
                }
            }
        }
    }
    used.removeDuplicates();
    return used;
}

} // namespace

TEST(SymbolIconTest, EveryTabledSymbolDrawsSomething)
{
    for (const QString &symbol : SymbolIcon::names()) {
        ASSERT_TRUE(QFile::exists(SymbolIcon::path(symbol))) << symbol.toStdString();
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = SymbolIcon::pixmap(symbol, 16, Qt::white, ratio).toImage();
            ASSERT_EQ(image.width(), int(16 * ratio)) << symbol.toStdString();
            int covered = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    covered += qAlpha(image.pixel(x, y)) > 128;
                }
            }
            EXPECT_GT(covered, 4) << symbol.toStdString() << " at " << ratio;
        }
    }
}

TEST(SymbolIconTest, SymbolsUsedByTheViewsAreTabled)
{
    for (const QString &symbol : symbolsUsedInSources()) {
        EXPECT_FALSE(SymbolIcon::fileName(symbol).isEmpty()) << symbol.toStdString();
    }
    EXPECT_TRUE(SymbolIcon::icon(QStringLiteral("no.such.symbol"), Qt::white).isNull());
}

TEST(SymbolIconTest, IconsTakeTheTintAndDrawAtDevicePixels)
{
    const QIcon icon = SymbolIcon::icon(QStringLiteral("scope"), Color::accent());
    const QPixmap pixmap = icon.pixmap(QSize(18, 18), 2.0);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(18, 18));
    EXPECT_EQ(pixmap.size(), QSize(36, 36)) << "drawn at the device size, never scaled up";
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    bool tinted = false;
    for (int y = 0; y < image.height() && !tinted; ++y) {
        for (int x = 0; x < image.width() && !tinted; ++x) {
            const QColor c = image.pixelColor(x, y);
            const QColor a = Color::accent();
            tinted = c.alpha() == 255 && std::abs(c.red() - a.red()) <= 1 && std::abs(c.green() - a.green()) <= 1 &&
                     std::abs(c.blue() - a.blue()) <= 1;
        }
    }
    EXPECT_TRUE(tinted);
}

TEST(ThemeTest, TranslucentWhitesCompositeOverThePanel)
{
    const QColor seen = ApplicationTheme::composited(Color::textSecondary(), Color::panelBackground());
    EXPECT_NEAR(seen.redF(), 0.55 + 0.45 * 0.09, 0.002);
    EXPECT_NEAR(seen.greenF(), 0.55 + 0.45 * 0.10, 0.002);
    EXPECT_NEAR(seen.blueF(), 0.55 + 0.45 * 0.14, 0.002);
    EXPECT_NEAR(Color::textSecondary().alphaF(), 0.55, 0.002) << "translucent, not grey";
    EXPECT_EQ(Color::textSecondary().red(), 255);
    EXPECT_EQ(&Color::accent(), &Color::accent()) << "made once";
}
