#include "widgets/SymbolIcon.h"
#include "widgets/ApplicationTheme.h"
#include "widgets/Color.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

namespace {

// Whether the symbol covers a pixel: at least half its coverage.
bool ink(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) >= 128;
}

// The pixels left open inside a symbol: those it does not cover that cannot be reached from
// its border without crossing it (the eye's gap round its pupil, a document's inside).
int enclosedOpenPixels(const QImage &image)
{
    const int w = image.width(), h = image.height();
    std::vector<char> reached(size_t(w) * size_t(h), 0);
    std::vector<QPoint> stack;
    for (int x = 0; x < w; ++x) {
        stack.push_back({x, 0});
        stack.push_back({x, h - 1});
    }
    for (int y = 0; y < h; ++y) {
        stack.push_back({0, y});
        stack.push_back({w - 1, y});
    }
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h) {
            continue;
        }
        char &seen = reached[size_t(p.y()) * size_t(w) + size_t(p.x())];
        if (seen || ink(image, p.x(), p.y())) {
            continue;
        }
        seen = 1;
        stack.insert(stack.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    int open = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            open += !reached[size_t(y) * size_t(w) + size_t(x)] && !ink(image, x, y);
        }
    }
    return open;
}

} // namespace

// Small symbols at the sizes the views draw them keep their insides open at scale 1, where a
// widened or reduced drawing fills them in, and at scale 2.
TEST(SymbolIconTest, SmallSymbolsKeepTheirInsidesOpen)
{
    struct Case {
        const char *symbol;
        int points;
        int open; // at least, at scale 1
    };
    const Case cases[] = {
        {"eye", 16, 6},                    // the gap round the pupil
        {"plus.square.on.square", 16, 10}, // the front document's inside
        {"photo", 10, 4},                  // the sky above the hill
        {"circle.lefthalf.filled", 11, 4}, // the circle's open half
        {"scope", 24, 40},                 // inside the crosshair's ring
    };
    for (const Case &c : cases) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image =
                SymbolIcon::pixmap(QString::fromLatin1(c.symbol), c.points, Qt::white, ratio).toImage();
            EXPECT_GE(enclosedOpenPixels(image), c.open * ratio * ratio) << c.symbol << " at " << ratio;
        }
    }
}

// The delete button's × at 11 points: two strokes with open wedges between them, not a blot,
// and as heavy at scale 2 as at scale 1 (four times the coverage, as the square has four times
// the pixels).
TEST(SymbolIconTest, TheCrossIsTwoOpenStrokesOfEqualWeightAtBothScales)
{
    double coverage[3] = {0, 0, 0};
    for (int ratio : {1, 2}) {
        const QImage image = SymbolIcon::pixmap(QStringLiteral("xmark"), 11, Qt::white, ratio).toImage();
        const int n = image.width();
        const int middle = n / 2;
        EXPECT_TRUE(ink(image, middle, middle)) << ratio;
        QRect box;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                coverage[ratio] += qAlpha(image.pixel(x, y)) / 255.0;
                if (ink(image, x, y)) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        // Two strokes across the square cover little more than half of the square they span.
        EXPECT_LE(coverage[ratio], 0.55 * box.width() * box.height())
            << "a blot at scale " << ratio << ": " << coverage[ratio] << " of " << box.width() * box.height();
        EXPECT_GE(box.width(), n * 6 / 10) << "the arms reach most of the square at scale " << ratio;
        // Between the arms, at the top and the left, the square is open.
        for (int depth = 0; depth < n / 3; ++depth) {
            EXPECT_FALSE(ink(image, middle, depth)) << "top wedge at " << depth << ", scale " << ratio;
            EXPECT_FALSE(ink(image, depth, middle)) << "left wedge at " << depth << ", scale " << ratio;
        }
    }
    const double weight = coverage[2] / coverage[1];
    EXPECT_GE(weight, 3.2) << coverage[1] << " pixels covered at scale 1, " << coverage[2] << " at scale 2";
    EXPECT_LE(weight, 4.8) << coverage[1] << " pixels covered at scale 1, " << coverage[2] << " at scale 2";
}
