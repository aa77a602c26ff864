// The measuring probes the built-ins are judged by: they measure what they are asked, in the
// order asked, on photos of their own aspect, with figures that do not hang on the frame size,
// and they write the format the file name says.
#include "TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct ProbeRun {
    int exitCode = -1;
    QString out;
    QString error;
};

ProbeRun runProbe(const QString &name, const QStringList &args)
{
    QProcess process;
    process.start(test::binPath(name), args);
    ProbeRun run;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The measured rows, each split into its fields.
QList<QStringList> rows(const QString &output)
{
    QList<QStringList> rows;
    for (const QString &line : output.split(QLatin1Char('\n')).mid(1))
        if (!line.trimmed().isEmpty())
            rows.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return rows;
}

// A figure of a measured row, found by its neighbours: the name may hold spaces, the lift
// comes just before the hue/saturation pair, the verdict ("...", "W..", ...) after the core.
enum class Field { lift, over };
QString field(const QStringList &row, Field which)
{
    static const QRegularExpression hueSat(QStringLiteral("^-?\\d+/\\d\\.\\d\\d$"));
    static const QRegularExpression over(QStringLiteral("^[W.][G.][L.]$"));
    for (qsizetype i = 1; i < row.size(); ++i) {
        if (which == Field::lift && hueSat.match(row[i]).hasMatch())
            return row[i - 1];
        if (which == Field::over && over.match(row[i]).hasMatch())
            return row[i];
    }
    return {};
}

} // namespace

TEST(PresetProbes, MeasureListsThePresetsInTheOrderGiven)
{
    const ProbeRun run = runProbe(QStringLiteral("preset_measure"),
                                  {QStringLiteral("--size"), QStringLiteral("240x160"), QStringLiteral("sunGoldenHour"),
                                   QStringLiteral("infinite1"), QStringLiteral("telephoto")});
    ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
    QStringList ids;
    for (const QStringList &row : rows(run.out))
        ids.append(row.first());
    EXPECT_EQ(ids, QStringList({"sunGoldenHour", "infinite1", "telephoto"}));
}

// A flare keeps its proportions at any frame size, and the figures follow: the fog on the dusk
// photo and the verdicts come out alike on a small and a large frame.
TEST(PresetProbes, MeasureAgreesAcrossFrameSizes)
{
    const auto measure = [](const char *size) {
        const ProbeRun run = runProbe(QStringLiteral("preset_measure"),
                                      {QStringLiteral("--size"), QString::fromLatin1(size),
                                       QStringLiteral("sunGoldenHour"), QStringLiteral("sunEmberSky")});
        EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
        return rows(run.out);
    };
    const QList<QStringList> small = measure("960x640");
    const QList<QStringList> large = measure("2880x1920");
    ASSERT_EQ(small.size(), 2);
    ASSERT_EQ(large.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(small[i].first().toStdString());
        const double smallLift = field(small[i], Field::lift).toDouble();
        const double largeLift = field(large[i], Field::lift).toDouble();
        ASSERT_GT(smallLift, 0.5);
        EXPECT_NEAR(largeLift / smallLift, 1.0, 0.15) << smallLift << " against " << largeLift;
        EXPECT_EQ(field(small[i], Field::over), field(large[i], Field::over)) << "the verdicts";
    }
}

// A photo of another shape than the frame size is fitted into it, not stretched.
TEST(PresetProbes, PhotosKeepTheirAspect)
{
    QTemporaryDir dir;
    const QString photoPath = dir.filePath(QStringLiteral("wide.png"));
    QImage photo(400, 100, QImage::Format_RGB32);
    photo.fill(qRgb(40, 50, 70));
    ASSERT_TRUE(photo.save(photoPath));
    const struct {
        const char *probe;
        QStringList args;
    } cases[] = {
        {"preset_measure", {"--photo", photoPath, "--size", "240x160", "infinite1"}},
        {"preset_review", {"lift", "--photo", photoPath, "--size", "240x160"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.probe);
        const ProbeRun run = runProbe(QString::fromLatin1(c.probe), c.args);
        EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QLatin1String("measured at 240 x 60"))) << run.error.toStdString();
    }
}

TEST(PresetProbes, SheetsAreWrittenInTheFormatTheirNameSays)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        const char *magic;
    } cases[] = {{"a.PNG", "\x89PNG"}, {"b.png", "\x89PNG"}, {"c.JPG", "\xff\xd8\xff"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        const ProbeRun run = runProbe(QStringLiteral("preset_review"), {QStringLiteral("thumbnails"), out});
        ASSERT_EQ(run.exitCode, 0) << run.error.toStdString();
        EXPECT_TRUE(test::readFile(out).startsWith(c.magic));
    }
}

// Every probe takes frames up to the size of the largest photo the program opens, and none
// beyond it.
TEST(PresetProbes, EveryProbeRefusesTheSameOversizedFrame)
{
    QTemporaryDir dir;
    const QString size = QStringLiteral("16001x16001"); // just over 256 megapixels
    const struct {
        const char *probe;
        QStringList args;
    } cases[] = {
        {"preset_measure", {"--size", size, "infinite1"}},
        {"preset_review", {"lift", "--size", size}},
        {"render_probe", {"--out", dir.filePath(QStringLiteral("x.png")), "--size", size, "--flare", "infinite1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.probe);
        const ProbeRun run = runProbe(QString::fromLatin1(c.probe), c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.error.contains(QLatin1String("bad size"))) << run.error.toStdString();
    }
}
