// The built-ins as a demanding photographer sees them right after a click on a thumbnail (light
// at (0.5, 0.35) of a 1920 x 1280 frame, scale 0.28): figures from the measuring probe, which
// renders each preset on black and on a dusk photo of its own making.
#include "model/FlarePreset.h"

#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct Row {
    QString id;
    QString over;   // "...", or W, G, L in place of the dots for a figure beyond its bound
    bool offColour; // named for a colour it does not read as
};

QList<Row> measuredRows(QString *error)
{
    QProcess probe;
    probe.start(test::binPath("preset_measure"), {});
    if (!probe.waitForFinished(300000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *error = QString::fromUtf8(probe.readAllStandardError());
        return {};
    }
    static const QRegularExpression over(QStringLiteral("^[W.][G.][L.]$"));
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        Row row{fields.first(), {}, fields.contains(QLatin1String("OFF"))};
        for (const QString &field : fields)
            if (over.match(field).hasMatch())
                row.over = field;
        rows.append(row);
    }
    return rows;
}

} // namespace

// No core burns out to a wide white disc (at most 1,500 pure-white pixels on black), no ghost is
// as bright as its source (away from the light and its streak rows, the 99.9th percentile of the
// brightest channel at most 200), no preset veils a dusk photo (a mean lift of at most 8 levels),
// and a preset named for a colour reads as that colour.
TEST(BuiltInLooksTest, EveryBuiltInStaysWithinWhatAPhotographerAccepts)
{
    QString error;
    const QList<Row> rows = measuredRows(&error);
    ASSERT_EQ(rows.size(), FlarePreset::builtIns().size()) << error.toStdString();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(row.over, QStringLiteral("...")) << "W: white disc, G: bright ghosts, L: fog";
        EXPECT_FALSE(row.offColour);
    }
}
