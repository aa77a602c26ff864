/*
 * Checks that opening a photo file puts the desktop into its busy state once, keeps it there until
 * the result is announced, and ends it whether or not the file could be read. A probe on the
 * engine's signals samples the busy depth at that moment, and the counters are compared after the
 * call returns.
 */
#include "EngineTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The desktop's busy state as the engine leaves it while a photo file is read.
class PhotoBusyTest : public EngineTest {
protected:
    QTemporaryDir folder;
};

} // namespace

TEST_F(PhotoBusyTest, TheBusyCursorShowsWhileAPhotoFileIsRead)
{
    ASSERT_TRUE(folder.isValid());
    const QString good = folder.filePath(QStringLiteral("good.png"));
    QImage photo(16, 9, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(good));
    const QString bad = folder.filePath(QStringLiteral("bad.heic"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a photo");
    }
    struct Case {
        QString path;
        bool opens;
    };
    for (const Case &c : {Case{good, true}, Case{bad, false}}) {
        const int periods = services.busyPeriods;
        // Starts at 0, so a signal that never arrives fails the check for 1 below.
        int depthDuringRead = 0;
        // The image's arrival (or the failure report) happens while the cursor is still busy.
        const auto probe = [&] { depthDuringRead = services.busyDepth; };
        const QMetaObject::Connection loaded = QObject::connect(&*engine, &EditorViewModel::imageChanged, probe);
        const QMetaObject::Connection failed = QObject::connect(&*engine, &EditorViewModel::failureReported, probe);
        EXPECT_EQ(engine->openPhotoFile(c.path), c.opens) << c.path.toStdString();
        // The probe refers to a variable of this pass, so it must be disconnected before the pass
        // ends.
        QObject::disconnect(loaded);
        QObject::disconnect(failed);
        EXPECT_EQ(services.busyPeriods, periods + 1) << c.path.toStdString();
        EXPECT_EQ(depthDuringRead, 1) << c.path.toStdString();
        EXPECT_EQ(services.busyDepth, 0) << c.path.toStdString();
    }
}
