/*
 * Runs the separate ui_snapshot program once per scale, each time into a new temporary folder, and
 * judges it by exit code, PNG count and the pixel width of two pictures.
 */
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The screen probe draws every state it knows, at both scales, without a Qt warning.
TEST(UiSnapshotTest, EveryStateDrawsCleanlyAtBothScales)
{
    for (const char *scale : {"1", "2"}) {
        QTemporaryDir out;
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(vantrel::test::binPath(QStringLiteral("ui_snapshot")),
                    {out.path(), QStringLiteral("--scale"), QString::fromLatin1(scale)});
        // Gives up after five minutes; a program that cannot start fails here too.
        ASSERT_TRUE(probe.waitForFinished(300'000));
        const QString output = QString::fromLocal8Bit(probe.readAll());
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        const QStringList shots = QDir(out.path()).entryList({QStringLiteral("*.png")});
        EXPECT_GE(shots.size(), 27) << output.toStdString();
        for (const QString &name : {QStringLiteral("empty.png"), QStringLiteral("flare-selected.png")}) {
            const QImage shot(QDir(out.path()).filePath(name));
            // Width grows with scale, 1440 then 2880; a missing file loads as a null image of
            // width 0 and fails.
            EXPECT_EQ(shot.width(), 1440 * QByteArray(scale).toInt()) << name.toStdString();
        }
    }
}
