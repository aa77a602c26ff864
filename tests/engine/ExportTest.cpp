/*
 * Drives an export from the full-size render through encoding to the file or the clipboard, and
 * checks what is left when a step fails. Tests load a photo, script the answer of the save panel
 * in the fake desktop services, start an export or a copy and call waitForExport before looking at
 * the result, because the work runs in the background. Written files are read back and compared
 * with a direct render. The cases short of memory run in a child process, so the limit and any
 * damage stay out of the test program.
 */
#include "EngineTestSupport.h"

#include "engine/AppSettings.h"
#include "engine/ExportEncoder.h"
#include "engine/PngEncoder.h"
#include "render/ExportRenderView.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <new>

#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using ImageFormat = DesktopServices::ImageFormat;

// A uniform picture makes the expected value of every pixel known, so a test can probe a few
// corners instead of comparing whole images.
QImage filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A file that cannot be opened reads as empty, so comparing with non-empty expected bytes also
// fails when the file is gone.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares the three colour channels, each within the tolerance, and leaves alpha out.
void expectNear(QRgb actual, QRgb expected, int tolerance, const char *what)
{
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << what;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << what;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << what;
}

// Adds a temporary folder of its own to each test. Several tests count the files in it, so
// anything left behind by an export shows up there.
class ExportTest : public EngineTest {
protected:
    // The base must run first, since it builds the engine. A fatal failure here keeps the test
    // body from running without a usable folder.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    QTemporaryDir folder;
};

// The preview is reduced to 2048 pixels across, so a render of 4000 by 3000 can only come from
// working at the photo's own size and not from enlarging the preview.
TEST_F(ExportTest, RendersAtThePhotosFullPixelSize)
{
    engine->loadImage(filled(4000, 3000, qRgb(90, 90, 90)));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    ASSERT_EQ(engine->previewBase().width(), 2048);
    for (bool flaresOnly : {false, true}) {
        const QImage rendered = engine->renderExportImage(flaresOnly);
        EXPECT_EQ(rendered.size(), QSize(4000, 3000)) << flaresOnly;
    }

    // A high-density photo still exports at its pixel size, photo filling the whole image.
    QImage dense = filled(800, 600, qRgb(200, 100, 50));
    // At a ratio of 2 the photo's logical size is 400 by 300. Code that mixed up logical and real
    // pixels would misplace the photo, which the last pixel, at (799, 599), would show.
    dense.setDevicePixelRatio(2);
    engine->loadImage(dense);
    const QImage rendered = engine->renderExportImage(false);
    EXPECT_EQ(rendered.size(), QSize(800, 600));
    EXPECT_EQ(rendered.pixel(799, 599) & 0xffffff, qRgb(200, 100, 50) & 0xffffff);
}

// The photo is 3000 pixels wide, more than the preview's 2048, so the probe at x = 2999 exists
// only at full resolution.
TEST_F(ExportTest, GammaIsAppliedToTheFullPhotoOnlyAwayFromOne)
{
    engine->loadImage(filled(3000, 20, qRgb(128, 64, 250)));
    // A channel v becomes 255 * (v / 255)^(1 / gamma). At gamma 2, 128 gives 255 * sqrt(0.502),
    // about 181, and 64 gives 128. At 1.5, 128 gives about 161. A gamma of 1.0009 is close enough
    // to one that the colours are expected unchanged.
    const struct {
        double gamma;
        QRgb expected;
    } cases[] = {
        {1.0, qRgb(128, 64, 250)},
        {1.0009, qRgb(128, 64, 250)},
        {2.0, qRgb(181, 128, 252)},
        {1.5, qRgb(161, 101, 252)},
    };
    for (const auto &c : cases) {
        engine->setGamma(c.gamma);
        const QImage rendered = engine->renderExportImage(false);
        ASSERT_EQ(rendered.size(), QSize(3000, 20));
        expectNear(rendered.pixel(0, 0), c.expected, 1, "left edge");
        expectNear(rendered.pixel(2999, 19), c.expected, 1, "full resolution, right edge");
    }
}

// A photo that is not 32-bit (16 bits per channel, grey, three bytes a pixel) gets its gamma
// exactly as its whole 8-bit copy would, though it is converted a band at a time.
TEST_F(ExportTest, GammaOfAnyFormatIsTheGammaOfTheWholeEightBitCopy)
{
    // The factors keep the ramps within 16 bits: 699 * 93 = 65007 and 149 * 431 = 64219. The
    // product of x and y can exceed that and is masked. Alpha runs from 30000 to 57960, so no
    // pixel is fully opaque or fully clear and the handling of alpha is exercised throughout.
    QImage deep(700, 150, QImage::Format_RGBA64);
    for (int y = 0; y < deep.height(); ++y) {
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y,
                               QColor::fromRgba64(quint16(x * 93), quint16(y * 431), quint16((x * y) & 0xffff),
                                                  quint16(30000 + x * 40)));
    }
    for (const QImage::Format format : {QImage::Format_RGBA64, QImage::Format_RGBX64, QImage::Format_Grayscale16,
                                        QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        const QImage photo = deep.convertToFormat(format);
        engine->setGamma(1.7);
        const QImage banded = engine->applyGamma(photo);
        // The reference converts the whole photo first, to ARGB32 if it has alpha and RGB32 if
        // not. The comparison is exact, so a band that was rounded differently or put a row off
        // would fail.
        const QImage whole = engine->applyGamma(
            photo.convertToFormat(photo.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
        ASSERT_FALSE(banded.isNull());
        EXPECT_EQ(banded, whole);
    }
}

// First the render without a flare must be pure black at three spread points, which shows that the
// red photo does not come through. Then the same flares are rendered over a red and a green photo
// and compared.
TEST_F(ExportTest, FlaresAloneLieOnBlackWhateverThePhoto)
{
    engine->loadImage(filled(300, 200, qRgb(200, 30, 30)));
    const QImage empty = engine->renderExportImage(true);
    ASSERT_EQ(empty.size(), QSize(300, 200));
    for (QPoint p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)})
        EXPECT_EQ(empty.pixel(p) & 0xffffff, 0u);

    engine->addFlare(QStringLiteral("infinite1"), {0.3, 0.3});
    // The flares are copied before the second photo is loaded and set again after it, so both
    // renders use the same list whatever the load does to it.
    const QList<FlareInstance> flares = engine->flares();
    const QImage overRed = engine->renderExportImage(true);
    engine->loadImage(filled(300, 200, qRgb(20, 200, 20)));
    engine->setFlares(flares);
    // Renders of one scene may differ by one 8-bit level where the work was split across
    // threads differently; the photo beneath must make no difference at all beyond that.
    EXPECT_EQ(test::compareImages(engine->renderExportImage(true), overRed, 1).differingPixels, 0);
}

// A flare is present but no photo, so it is the missing photo alone that stops the export. Each
// call is waited for, so a panel or a clipboard write that came late would be counted too.
TEST_F(ExportTest, NoPhotoMeansNoPanelAndNoClipboardChange)
{
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    EXPECT_TRUE(engine->renderExportImage(false).isNull());
    engine->exportImage();
    engine->waitForExport();
    engine->exportFlares();
    engine->waitForExport();
    engine->copyRenderedImage(false);
    engine->waitForExport();
    EXPECT_TRUE(services.exportPanels.isEmpty());
    EXPECT_EQ(services.clipboardWrites, 0);
}

TEST_F(ExportTest, SuggestedNamesAreNewEachTime)
{
    // Eight capital hexadecimal digits, a hyphen and three more, with the ending .png.
    const QRegularExpression pattern(QStringLiteral("^vantrel_[0-9A-F]{8}-[0-9A-F]{3}\\.png$"));
    const QString first = EditorViewModel::suggestedExportName();
    const QString second = EditorViewModel::suggestedExportName();
    EXPECT_TRUE(pattern.match(first).hasMatch()) << qPrintable(first);
    EXPECT_TRUE(pattern.match(second).hasMatch()) << qPrintable(second);
    EXPECT_NE(first, second);

    // A photo loaded as an image has no file name to build on, so the panels get generated names.
    // No export target is set, which cancels both panels: only the suggestions are looked at.
    engine->loadImage(filled(10, 10, qRgb(0, 0, 0)));
    engine->exportImage();
    engine->waitForExport();
    engine->exportFlares();
    engine->waitForExport();
    ASSERT_EQ(services.exportPanels.size(), 2);
    EXPECT_TRUE(pattern.match(services.exportPanels.at(0).first).hasMatch());
    EXPECT_NE(services.exportPanels.at(0).first, services.exportPanels.at(1).first);
}

// The extension decides over the type picked in the panel, in any mix of capitals: "mixed.Jpeg" is
// written as JPEG although PNG was chosen. With an unknown extension or none, as in "other.tiff"
// and "bare", the file is the chosen PNG and keeps the name it was given.
TEST_F(ExportTest, FileTypeFollowsTheChosenExtension)
{
    engine->loadImage(filled(40, 30, qRgb(10, 120, 240)));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.5});
    const QImage rendered = engine->renderExportImage(false);
    // The reference is encoded in memory from the same render at quality 92. Since the files are
    // compared byte for byte, a different quality or a changed pixel in the export would fail.
    QByteArray jpeg92;
    {
        QBuffer buffer(&jpeg92);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        ASSERT_TRUE(writer.write(rendered));
    }
    const struct {
        const char *name;
        ImageFormat chosen;
        QByteArray format;
    } cases[] = {
        {"upper.JPG", ImageFormat::jpeg, "jpeg"}, {"plain.jpeg", ImageFormat::jpeg, "jpeg"},
        {"odd.jpe", ImageFormat::png, "png"},     {"other.tiff", ImageFormat::png, "png"},
        {"bare", ImageFormat::png, "png"},        {"mixed.Jpeg", ImageFormat::png, "jpeg"},
    };
    for (const auto &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        services.exportTarget = DesktopServices::SaveTarget{path, c.chosen};
        engine->exportImage();
        engine->waitForExport();
        QImageReader reader(path);
        // Names such as "other.tiff" say nothing true about the content, so the reader must judge
        // by the bytes. The format is asked for before read(), while the reader is still at the
        // start of the image.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format) << c.name;
        const QImage written = reader.read();
        EXPECT_EQ(written.size(), QSize(40, 30)) << c.name;
        if (c.format == "jpeg")
            EXPECT_EQ(readAll(path), jpeg92) << c.name << ": JPEG at quality 92";
        else
            EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), rendered) << c.name << ": PNG is lossless";
    }
    // The work ran in the background: no busy cursor held the window meanwhile.
    EXPECT_EQ(services.busyPeriods, 0);
}

// The steps share one stored setting and run in order: the JPEG confirmed in the second step is
// what the third is offered, and the third's cancelling must leave it for the fourth.
TEST_F(ExportTest, FormatIsRememberedOnlyWhenTheExportGoesAhead)
{
    engine->loadImage(filled(16, 16, qRgb(1, 2, 3)));
    const QString jpegPath = folder.filePath(QStringLiteral("x.jpg"));
    const struct {
        const char *what;
        std::optional<QString> stored; // written before the export; none leaves the setting as it is
        std::optional<DesktopServices::SaveTarget> answer;
        ImageFormat offered;
        QString remembered;
    } steps[] = {
        {"nothing stored: PNG offered; cancelled", std::nullopt, std::nullopt, ImageFormat::png, QString()},
        {"confirmed as JPEG", std::nullopt, DesktopServices::SaveTarget{jpegPath, ImageFormat::jpeg}, ImageFormat::png,
         QStringLiteral("jpeg")},
        {"JPEG offered next; cancelled after choosing PNG", std::nullopt, std::nullopt, ImageFormat::jpeg,
         QStringLiteral("jpeg")},
        {"confirmed as PNG", std::nullopt,
         DesktopServices::SaveTarget{folder.filePath(QStringLiteral("x.png")), ImageFormat::png}, ImageFormat::jpeg,
         QStringLiteral("png")},
        {"\"JPEG\" in capitals means PNG", QStringLiteral("JPEG"), std::nullopt, ImageFormat::png,
         QStringLiteral("JPEG")},
    };
    for (const auto &step : steps) {
        // Only the last step stores a text itself. "JPEG" is not a known settings text, so PNG is
        // offered, and as that panel is cancelled the odd text must still be there afterwards.
        if (step.stored)
            AppSettings::setExportLastFormat(*step.stored);
        services.exportTarget = step.answer;
        // Clearing the record lets each step see just its own panel, and the assertion on its size
        // guards the constFirst() that follows.
        services.exportPanels.clear();
        engine->exportImage();
        engine->waitForExport();
        ASSERT_EQ(services.exportPanels.size(), 1) << step.what;
        EXPECT_EQ(services.exportPanels.constFirst().second, step.offered) << step.what;
        EXPECT_EQ(AppSettings::exportLastFormat(), step.remembered) << step.what;
    }
}

// Covers four ways a write can fail: no image to encode, a folder that does not exist, a path that
// leads through a plain file or into /proc, and a folder without write permission.
TEST_F(ExportTest, FailedWritesLeaveTheOldFileWhole)
{
    const QString existing = folder.filePath(QStringLiteral("keep.png"));
    const QByteArray old = "the picture the user chose to replace";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // An encoder failure part-way: nothing of the new file replaces the old one.
    EXPECT_FALSE(ExportEncoder::writeFile(QImage(), existing));
    EXPECT_EQ(readAll(existing), old);

    // Folders that cannot take the file: nothing is written, nothing crashes.
    engine->loadImage(filled(32, 32, qRgb(5, 5, 5)));
    const QString plainFile = folder.filePath(QStringLiteral("plain"));
    // Creates an empty regular file, so that a path below it names a folder that cannot exist.
    QFile(plainFile).open(QIODevice::WriteOnly);
    // These failures must come before the successful export further down: the remembered folder is
    // expected to be empty here, and a written file would fill it.
    for (const QString &path : {folder.filePath(QStringLiteral("missing/out.png")),
                                plainFile + QStringLiteral("/out.png"), QStringLiteral("/proc/vantrel-out.png")}) {
        services.exportTarget = DesktopServices::SaveTarget{path, ImageFormat::png};
        engine->exportImage();
        engine->waitForExport();
        EXPECT_FALSE(QFile::exists(path)) << qPrintable(path);
        // The next dialog does not start where the write failed.
        EXPECT_TRUE(AppSettings::lastFolder(AppSettings::kExportFolder).isEmpty()) << qPrintable(path);
    }
    // A written file makes its folder the next dialog's.
    services.exportTarget = DesktopServices::SaveTarget{folder.filePath(QStringLiteral("out.png")), ImageFormat::png};
    engine->exportImage();
    engine->waitForExport();
    EXPECT_EQ(AppSettings::lastFolder(AppSettings::kExportFolder), QDir(folder.path()).absolutePath());

    // A folder the user may not write to (root may write anywhere, so only checked without it).
    if (::geteuid() != 0) {
        const QString locked = folder.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        const QString target = locked + QStringLiteral("/keep.png");
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        // Without the write bit the folder can be entered and listed, but no entry can be added or
        // replaced. The file in it is still writable, so this also demands that the export does
        // not fall back to overwriting it in place.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        services.exportTarget = DesktopServices::SaveTarget{target, ImageFormat::png};
        engine->exportImage();
        engine->waitForExport();
        // The permission is given back before the check so that the temporary folder can be
        // removed at the end.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readAll(target), old);
    }
    // Each busy start adds one and each end takes one off, so zero means that no failure path left
    // the cursor busy.
    EXPECT_EQ(services.busyDepth, 0);
}

TEST_F(ExportTest, FullDiskKeepsTheOldFileWholeAndSaysSo)
{
    // Noise does not compress: the PNG is far larger than the room left.
    QImage noise(256, 256, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps at 32 bits by
    // definition, and the shift drops the lowest bits, which repeat soonest in a generator of this
    // kind. That leaves 24 noisy bits, one byte for each colour channel.
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    engine->loadImage(noise);
    QStringList failures;
    QStringList reasons;
    // Title and reason are appended together, so the two lists stay in step and their last entries
    // belong to the same failure.
    QObject::connect(&*engine, &EditorViewModel::failureReported,
                     [&failures, &reasons](const QString &title, const QString &reason) {
                         failures.append(title);
                         reasons.append(reason);
                     });
    for (const char *name : {"keep.png", "keep.jpg"}) {
        const QString existing = folder.filePath(QString::fromLatin1(name));
        // At 20000 bytes the old file fits under the limit of 48 KiB, while the noise holds 256 *
        // 256 * 3 = 196608 bytes of colour. Only the new file can run into the limit.
        const QByteArray old(20000, 'o');
        ASSERT_TRUE(writeFile(existing, old));
        services.exportTarget = DesktopServices::SaveTarget{existing, ExportEncoder::formatForPath(existing)};
        const qsizetype failuresBefore = failures.size();
        {
            // The limit is held for this block only, so the checks after it run without it. The
            // encoder is called directly first, for the status it returns, and then through the
            // engine, for the alert.
            const FileSizeLimit diskFull(48 * 1024);
            const Status written = ExportEncoder::writeFile(noise, existing);
            EXPECT_FALSE(written.ok) << name;
            EXPECT_EQ(written.reason, QStringLiteral("File too large")) << name;
            engine->exportImage();
            engine->waitForExport();
        }
        EXPECT_EQ(readAll(existing), old) << name;
        // Two writes failed but one alert is expected: the direct call only returns its status,
        // and it is the engine that reports.
        ASSERT_EQ(failures.size(), failuresBefore + 1) << name << ": a failed export is not silent";
        EXPECT_EQ(failures.constLast(), QStringLiteral("Could not save “%1”").arg(QString::fromLatin1(name)));
        EXPECT_EQ(reasons.constLast(), QStringLiteral("File too large")) << "the system's own words reach the alert";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing left behind";
        // Removing the file lets the next round count one file in the folder again.
        QFile::remove(existing);
    }
    EXPECT_EQ(services.busyDepth, 0);
}

// Running out of memory while an export or a copy renders is said in an alert, and changes
// nothing: no file, the clipboard as it was, the flares still unexported. Each case runs in a
// child whose address space has room for less than the 96 MB image it makes (more than the
// allocator's per-thread heaps, which the child inherits with room in them, could hold).
TEST_F(ExportTest, RunningOutOfMemoryIsReportedAndChangesNothing)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process where memory runs out instead of failing "
                        "the allocation";
    // The photo takes 6000 * 4000 * 4 bytes, the 96 MB named above, and is loaded in the parent.
    // The child has it from the start and runs short only on the images it makes itself.
    engine->loadImage(filled(6000, 4000, qRgb(90, 80, 70)));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    const QString target = folder.filePath(QStringLiteral("out.png"));
    const struct {
        const char *name;
        double gamma;
        bool flaresOnly;
        bool copy;
    } cases[] = {
        {"export", 1.0, false, false}, {"export with gamma", 2.0, false, false}, {"flares alone", 1.0, true, false},
        {"copy", 1.0, false, true},    {"copy with gamma", 2.0, false, true},
    };
    for (const auto &c : cases) {
        // Setting the gamma refreshes the preview, so it is done in the parent, where memory is
        // not limited, and does not use up the child's room.
        engine->setGamma(c.gamma);
        services.exportTarget = DesktopServices::SaveTarget{target, ImageFormat::png};
        // The lambda runs in the child and its return value comes back as the outcome: 0 when
        // everything holds, otherwise the number of the first check that failed.
        const int outcome = runInChild(
            [&] {
                QStringList titles;
                QStringList reasons;
                QObject::connect(&*engine, &EditorViewModel::failureReported,
                                 [&](const QString &title, const QString &reason) {
                                     titles.append(title);
                                     reasons.append(reason);
                                 });
                if (c.copy)
                    engine->copyRenderedImage(c.flaresOnly);
                else
                    engine->exportRendered(c.flaresOnly, QStringLiteral("out.png"));
                engine->waitForExport();
                // The titles are compared first, and only when they match is the first reason
                // read. That order keeps constFirst() off an empty list when no alert came.
                if (titles != QStringList{QStringLiteral("Not enough memory")} || !reasons.constFirst().endsWith('.'))
                    return 2;
                // Hidden entries count as well, so a temporary file left beside the target would
                // be found.
                if (!QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                    return 3;
                if (services.clipboardWrites != 0 || !engine->hasUnexportedFlares())
                    return 4;
                return services.busyDepth == 0 ? 0 : 5;
            },
            qint64(32) << 20, 120);
        EXPECT_EQ(outcome, 0) << c.name
                              << ": 2: no alert, or not the one; 3: a file was written; 4: the clipboard or the "
                                 "document changed; 5: still busy; -1: the child died or hung";
    }
}

// Running out of memory while encoding leaves the old file whole and nothing else behind,
// and tells the caller so, whichever thread ran out (the stripes are compressed on several).
TEST_F(ExportTest, AnEncoderOutOfMemoryLeavesTheOldFileWhole)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process where memory runs out instead of failing "
                        "the allocation";
    // Noise does not compress: the file is as large as the pixels.
    QImage noise(5000, 5000, QImage::Format_RGB32);
    quint32 state = 777;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    const QString existing = folder.filePath(QStringLiteral("keep.png"));
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(writeFile(existing, old));
    const int outcome = runInChild(
        [&] {
            // Unlike a full disk, which comes back as a failed status, lack of memory must arrive
            // as bad_alloc in the calling thread. An exception that left a worker thread uncaught
            // would end the child instead and show as -1.
            bool outOfMemory = false;
            try {
                ExportEncoder::writeFile(noise, existing);
            } catch (const std::bad_alloc &) {
                outOfMemory = true;
            }
            if (!outOfMemory)
                return 2;
            if (readAll(existing) != old)
                return 3;
            // The old file must be the only entry, hidden ones included.
            return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size() == 1 ? 0 : 4;
        },
        qint64(16) << 20, 120);
    EXPECT_EQ(outcome, 0) << "2: not told; 3: the old file changed; 4: a temporary left behind; -1: the child "
                             "died (an exception out of a worker) or hung";
}

// Where no thread can start (the address space too small for another stack), an export's
// conversions of a grey photo still end: they never wait on Qt's thread pool, whose threads
// would never come.
TEST_F(ExportTest, NothingWaitsOnThreadsThatCannotStart)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process where memory runs out instead of failing "
                        "the allocation";
    QImage grey(2048, 256, QImage::Format_Grayscale8);
    // Row y is filled with grey level y, so the 256 rows cover each level once and a swapped or
    // missing row shows as wrong pixels. As RGB32 the picture takes 2048 * 256 * 4 bytes, 2 MiB.
    for (int y = 0; y < grey.height(); ++y)
        std::memset(grey.scanLine(y), y & 0xff, std::size_t(grey.width()));
    // Converted in the parent, where threads can start, so the reference does not depend on the
    // path under test.
    const QImage expected = grey.convertToFormat(QImage::Format_RGB32);
    const struct {
        const char *name;
        std::function<bool()> run;
    } cases[] = {
        {"render over the photo",
         [&] {
             const QImage out = ExportRenderView::render(grey, grey.size(), {}, {}, QPointF(0.5, 0.5));
             return test::compareImages(out, expected, 1).differingPixels == 0;
         }},
        {"gamma of the photo",
         [&] {
             engine->setGamma(1.0);
             return engine->applyGamma(grey) == expected;
         }},
        {"PNG of a grey image", [&] { return QImage::fromData(PngEncoder::encode(grey)) == expected; }},
    };
    for (const auto &c : cases) {
        // A few MiB for the images, less than the 8 MiB of a thread's stack.
        const int outcome = runInChild([&c] { return c.run() ? 0 : 2; }, qint64(7) << 20, 60);
        EXPECT_EQ(outcome, 0) << c.name << ": 2: wrong pixels; -1: the child hung (or died)";
    }
}

// Each copy is compared with a fresh render of the same kind, within one level because two renders
// may differ by that much. The sum of two writes shows that each copy reached the clipboard once.
TEST_F(ExportTest, CopyPutsTheFullSizeRenderOnTheClipboard)
{
    engine->loadImage(filled(640, 480, qRgb(50, 60, 70)));
    engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    for (bool flaresOnly : {false, true}) {
        engine->copyRenderedImage(flaresOnly);
        engine->waitForExport();
        EXPECT_EQ(test::compareImages(services.clipboardOut, engine->renderExportImage(flaresOnly), 1).differingPixels, 0)
            << flaresOnly;
        EXPECT_EQ(services.clipboardOut.size(), QSize(640, 480));
    }
    EXPECT_EQ(services.clipboardWrites, 2);
    EXPECT_EQ(services.busyDepth, 0);
}

} // namespace

// A photo opened from a file lends its base name: "IMG_5195.png" gives "-flare" for the whole
// picture and "-flares" for the light alone, which keeps the two apart in one folder. Loading a
// bare image afterwards must drop that name and return to a generated one.
TEST_F(ExportTest, TheProposedNameComesFromThePhotoFile)
{
    const QString path = folder.filePath(QStringLiteral("IMG_5195.png"));
    QImage photo(8, 6, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(path));
    ASSERT_TRUE(engine->openPhotoFile(path));
    engine->exportImage();
    engine->waitForExport();
    engine->exportFlares();
    engine->waitForExport();
    ASSERT_EQ(services.exportPanels.size(), 2);
    EXPECT_EQ(services.exportPanels.at(0).first, QStringLiteral("IMG_5195-flare.png"));
    EXPECT_EQ(services.exportPanels.at(1).first, QStringLiteral("IMG_5195-flares.png"));

    engine->loadImage(photo); // pasted: no file, no name of its own
    engine->exportImage();
    engine->waitForExport();
    EXPECT_TRUE(services.exportPanels.constLast().first.startsWith(QStringLiteral("vantrel_")));
}

namespace {

// A photo whose left half is opaque, next quarter half transparent and last quarter clear, in
// the layout a decoder gives for an RGBA PNG, a 16-bit RGBA PNG or a palette PNG with a
// transparency chunk.
QImage partlyClearPhoto(QImage::Format format)
{
    const QSize size(320, 200);
    const QRgb colours[] = {qRgba(200, 120, 60, 255), qRgba(40, 80, 160, 128), qRgba(0, 0, 0, 0)};
    // For a width of 320 the parts begin at x = 0, 160 and 240. The alpha expected further down
    // uses the same bounds, so the two must change together.
    auto indexAt = [size](int x) { return x < size.width() / 2 ? 0 : x < 3 * size.width() / 4 ? 1 : 2; };
    if (format == QImage::Format_Indexed8) {
        QImage palette(size, QImage::Format_Indexed8);
        // The table must be set before the pixels: setPixel rejects an index that has no entry in
        // it.
        palette.setColorTable({colours[0], colours[1], colours[2]});
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                palette.setPixel(x, y, uint(indexAt(x)));
        return palette;
    }
    QImage photo(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            photo.setPixel(x, y, colours[indexAt(x)]);
    return photo.convertToFormat(format);
}

// `image` flattened on black: its premultiplied colours, opaque.
QImage onBlack(const QImage &image)
{
    // A premultiplied colour is already scaled by its alpha, which is what it looks like over
    // black, so raising alpha to 255 is all that is left to do. For example (40, 80, 160) at alpha
    // 128 is stored as (20, 40, 80) and stays so.
    QImage flat = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            flat.setPixel(x, y, flat.pixel(x, y) | 0xff000000u);
    return flat.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Where the photo is transparent the composite is too, but for the flares' light: its colour
// is the light screened over the photo flattened on black (what the canvas shows), its alpha the
// photo's joined with the light's brightest channel. A PNG export and a copy keep that alpha; a
// JPEG export, which cannot, is the composite flattened on black.
TEST_F(ExportTest, TransparentPhotosKeepTheirTransparencyWhereNoLightFalls)
{
    const struct {
        const char *what;
        QImage::Format format;
    } sources[] = {
        {"8-bit RGBA", QImage::Format_ARGB32},
        {"16-bit RGBA", QImage::Format_RGBA64},
        {"palette with transparency", QImage::Format_Indexed8},
    };
    for (const auto &source : sources) {
        SCOPED_TRACE(source.what);
        const QString photoPath = folder.filePath(QStringLiteral("clear.png"));
        ASSERT_TRUE(partlyClearPhoto(source.format).save(photoPath, "PNG"));
        ASSERT_TRUE(engine->openPhotoFile(photoPath));
        // Guards the rest of the round: a photo that lost its alpha on the way through the file
        // would make the checks below meaningless.
        ASSERT_TRUE(engine->originalImage().hasAlphaChannel());
        const QImage flattened = onBlack(engine->originalImage());

        // No flare: the photo's own alpha, to the level.
        const QString pngPath = folder.filePath(QStringLiteral("out.png"));
        services.exportTarget = DesktopServices::SaveTarget{pngPath, ImageFormat::png};
        engine->exportImage();
        engine->waitForExport();
        const QImage plain = QImage(pngPath).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(plain.size(), QSize(320, 200));
        // The probes at x = 10, 200 and 300 fall in the opaque, half transparent and clear parts,
        // at the top, middle and bottom of the picture.
        for (int y : {0, 100, 199}) {
            EXPECT_EQ(plain.pixel(10, y), qRgba(200, 120, 60, 255));
            EXPECT_NEAR(qAlpha(plain.pixel(200, y)), 128, 1);
            EXPECT_EQ(qAlpha(plain.pixel(300, y)), 0);
        }

        // A flare whose light falls on every part of the photo (large: the photo is small, and
        // the flare keeps its proportions).
        engine->addFlare(QStringLiteral("infinite1"), {0.8, 0.5});
        QList<FlareInstance> placed = engine->flares();
        placed[0].scale = 0.6;
        engine->setFlares(placed);
        // Three renders of the same flares are needed: over the transparent photo, alone on black,
        // and over the flattened photo. The first is then checked against the other two.
        const QImage composite = engine->renderExportImage(false);
        const QImage light = engine->renderExportImage(true);
        const QList<FlareInstance> flares = engine->flares();
        // The loop below reads raw pixel values, so its sums hold only if the composite is
        // premultiplied and the light is opaque.
        ASSERT_EQ(composite.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(light.format(), QImage::Format_RGB32);
        engine->loadImage(flattened);
        engine->setFlares(flares);
        const QImage overBlack = engine->renderExportImage(false);
        int clearAndDark = 0, clearAndLit = 0;
        for (int y = 0; y < composite.height(); ++y) {
            for (int x = 0; x < composite.width(); ++x) {
                const QRgb c = composite.pixel(x, y), b = overBlack.pixel(x, y), l = light.pixel(x, y);
                const int photoAlpha = x < 160 ? 255 : x < 240 ? 128 : 0;
                const int m = std::max({qRed(l), qGreen(l), qBlue(l)});
                // The two alphas are joined as in screening: a + m - a * m / 255. For the half
                // transparent part with a brightest channel of 100 that is 128 + 100 - 50 = 178.
                // An opaque photo stays at 255, and a clear one takes the light's value alone.
                const int alpha = photoAlpha + m - photoAlpha * m / 255;
                // The composite's pixels are premultiplied: its colours over black.
                const QRgb premultiplied = c;
                ASSERT_NEAR(qAlpha(c), alpha, 2) << x << "," << y;
                ASSERT_NEAR(qRed(premultiplied), qRed(b), 2) << x << "," << y;
                ASSERT_NEAR(qGreen(premultiplied), qGreen(b), 2) << x << "," << y;
                ASSERT_NEAR(qBlue(premultiplied), qBlue(b), 2) << x << "," << y;
                // Of the 80 * 200 = 16000 clear pixels, some must be dark and more than 1000 lit.
                // Without both kinds the loop could pass without having tested the clear part
                // properly.
                if (x >= 240)
                    ++(qAlpha(c) == 0 ? clearAndDark : clearAndLit);
            }
        }
        EXPECT_GT(clearAndDark, 0) << "some of the clear part is beyond the light";
        EXPECT_GT(clearAndLit, 1000) << "the light shows where the photo is clear";

        // The PNG file holds that alpha; the clipboard gets it too.
        engine->loadImage(QImage(photoPath));
        engine->setFlares(flares);
        engine->exportImage();
        engine->waitForExport();
        const QImage written = QImage(pngPath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // PNG stores colours that are not premultiplied, so the way to the file and back can shift
        // a channel by a level. The copy below has no such round trip and must match exactly.
        EXPECT_EQ(test::compareImages(written, composite, 1).differingPixels, 0);
        engine->copyRenderedImage(false);
        engine->waitForExport();
        EXPECT_EQ(test::compareImages(services.clipboardOut, composite, 0).differingPixels, 0);

        // JPEG: flattened on black, as the canvas shows it.
        const QString jpegPath = folder.filePath(QStringLiteral("out.jpg"));
        services.exportTarget = DesktopServices::SaveTarget{jpegPath, ImageFormat::jpeg};
        engine->exportImage();
        engine->waitForExport();
        const QImage jpeg = QImage(jpegPath).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(jpeg.size(), overBlack.size());
        // JPEG is lossy, so single pixels may stray. The mean difference is taken instead, over
        // the 80 clear columns, 200 rows and 3 channels, and must stay under 3 levels.
        qint64 difference = 0;
        for (int y = 0; y < jpeg.height(); ++y)
            for (int x = 240; x < jpeg.width(); ++x)
                for (int shift : {0, 8, 16})
                    difference += std::abs(int((jpeg.pixel(x, y) >> shift) & 0xff) -
                                           int((overBlack.pixel(x, y) >> shift) & 0xff));
        EXPECT_LT(double(difference) / (80 * 200 * 3), 3.0) << "the clear part of the JPEG is the light on black";
    }
}
