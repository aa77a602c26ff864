#include "EngineTestSupport.h"

#include "engine/Exporter.h"
#include "presets/BuiltInCatalogue.h"

#include "TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using ImageFormat = DesktopServices::ImageFormat;

// A sky: blue getting lighter towards the horizon, something a flare lies over as on a photo.
QImage sky(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int t = 255 * y / height;
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(40 + t / 2, 90 + t / 3, 200 + t / 5);
    }
    return image;
}

class ExporterTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QObject::connect(
            &*engine, &EditorViewModel::failureReported,
            [this](const QString &title, const QString &reason) { failures.append(title + ": " + reason); });
    }

    // Runs the event loop until the running export or copy has ended; counts the loop's turns
    // meanwhile, as a window's repaints would take them.
    int turnsUntilExported()
    {
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [this, &turns] { turns += engine->isExporting() ? 1 : 0; });
        QEventLoop loop;
        QObject::connect(&*engine, &EditorViewModel::exportingChanged, &loop, [this, &loop] {
            if (!engine->isExporting())
                loop.quit();
        });
        ticker.start();
        if (engine->isExporting())
            loop.exec();
        return turns;
    }

    QTemporaryDir folder;
    QStringList failures;
};

// Save returns at once; the window's event loop goes on turning while the file is rendered,
// encoded and written, the user may go on editing, and the file shows the document as it was
// when Save was pressed. A second export or a copy asked for meanwhile only beeps.
TEST_F(ExporterTest, SavingRunsBesideTheWindowAndWritesTheDocumentAsItWas)
{
    engine->loadImage(sky(4000, 3000));
    engine->addFlare(QStringLiteral("infinite1"), {0.4, 0.3});
    engine->setGamma(1.4);
    const QList<FlareInstance> asSaved = engine->flares();
    const QImage expected = engine->renderExportImage(false);
    const QString path = folder.filePath(QStringLiteral("out.png"));
    services.exportTarget = DesktopServices::SaveTarget{path, ImageFormat::png};
    SignalCounter exporting(*engine, &EditorViewModel::exportingChanged);

    engine->exportImage();
    ASSERT_TRUE(engine->isExporting()) << "Save returned with the file still to be made";
    engine->addFlare(QStringLiteral("infinite1"), {0.8, 0.8});
    engine->setGamma(1.0);
    engine->copyRenderedImage(false);
    engine->exportImage();
    EXPECT_EQ(services.beeps, 2);
    EXPECT_EQ(services.exportPanels.size(), 1);

    EXPECT_GT(turnsUntilExported(), 0) << "the event loop turned while the export ran";
    EXPECT_EQ(exporting.count(), 2);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(services.clipboardWrites, 0);
    const QImage written = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), QSize(4000, 3000));
    EXPECT_EQ(compareImages(written, expected, 1).differingPixels, 0) << "the document as it was at Save";
    // What was written counts as exported, not what was placed since.
    EXPECT_TRUE(engine->hasUnexportedFlares());
    engine->setFlares(asSaved);
    EXPECT_FALSE(engine->hasUnexportedFlares());
}

TEST_F(ExporterTest, CopyingRunsBesideTheWindowAndOffersTheEncodedImage)
{
    engine->loadImage(sky(3000, 2000));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.4});
    const QImage expected = engine->renderExportImage(false);

    engine->copyRenderedImage(false);
    ASSERT_TRUE(engine->isExporting());
    engine->setFlares({});
    EXPECT_GT(turnsUntilExported(), 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(services.clipboardWrites, 1);
    EXPECT_EQ(compareImages(services.clipboardOut, expected, 1).differingPixels, 0);
    // The bytes handed to the clipboard are that image's PNG file, made off the main thread.
    EXPECT_EQ(QImage::fromData(services.clipboardPng, "PNG").convertToFormat(QImage::Format_RGB32),
              services.clipboardOut.convertToFormat(QImage::Format_RGB32));
}

// The engine goes when the program quits; a save still running is finished first, so the new
// file is whole and nothing half-written is left beside it.
TEST_F(ExporterTest, QuittingDuringASaveFinishesTheFile)
{
    const QString path = folder.filePath(QStringLiteral("keep.png"));
    ASSERT_TRUE(writeFile(path, QByteArray(4096, 'o')));
    engine->loadImage(sky(4000, 3000));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.4});
    services.exportTarget = DesktopServices::SaveTarget{path, ImageFormat::png};
    engine->exportImage();
    ASSERT_TRUE(engine->isExporting());
    engine.reset();
    EXPECT_EQ(QImage(path).size(), QSize(4000, 3000));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.png")});
}

// A job that renders nothing ends in a failure with its reason, never as a success: no file
// is written, nothing is offered to the clipboard.
TEST_F(ExporterTest, ARenderThatYieldsNothingIsAFailure)
{
    Exporter::Snapshot mismatched = Exporter::snapshot(sky(40, 30), std::nullopt, {}, {}, {0.5, 0.5}, false);
    mismatched.presets.append(BuiltInCatalogue::infinite1()); // a preset without its flare
    const struct {
        const char *what;
        Exporter::Snapshot snapshot;
    } snapshots[] = {{"no photo", Exporter::Snapshot{}}, {"presets that do not match the flares", mismatched}};
    const QString path = folder.filePath(QStringLiteral("never.png"));
    for (const auto &s : snapshots) {
        for (const Exporter::Destination destination :
             {Exporter::Destination::file, Exporter::Destination::clipboard}) {
            SCOPED_TRACE(s.what);
            const Exporter::Result result = Exporter::run(s.snapshot, destination, path);
            EXPECT_FALSE(result.status.ok);
            EXPECT_EQ(result.status.reason, Exporter::kRenderFailedReason);
            EXPECT_FALSE(result.outOfMemory);
            EXPECT_TRUE(result.png.isEmpty());
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

} // namespace
