#include "CraftedImages.h"
#include "EngineTestSupport.h"
#include "TestSupport.h"

#include "engine/AppSettings.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A QImage made from a size holds uninitialised pixels, so the fill is what makes the content
// predictable.
QImage filled(int width, int height, QColor color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// The parts of the document a failed input must leave alone.
struct DocumentState {
    // QImage gives equal cache keys to copies that share the same data and a new key once the
    // pixels are changed. Comparing keys thus shows that the very same image is still there,
    // without comparing pixels; an equal-looking image made anew would count as a change.
    qint64 imageKey;
    qint64 originalKey;
    QList<FlareInstance> flares;
    std::optional<QUuid> selectedID;
    QPointF opticalCenter;
    double gamma;
    // Just the number of undo steps is compared, not what they hold.
    qsizetype undoDepth;
    qint64 pendingKey;

    static DocumentState of(const EditorViewModel &e)
    {
        return {e.image().cacheKey(), e.originalImage().cacheKey(),
                e.flares(),           e.selectedID(),
                e.opticalCenter(),    e.gamma(),
                e.undoStack().size(), e.pendingPastedImage().cacheKey()};
    }
    // Member by member, so a field added above joins the comparison by itself, provided that of()
    // fills it in the same order as the declarations.
    bool operator==(const DocumentState &) const = default;
};

class PhotoInputTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the tests need its engine. If the folder can't be made,
        // the fatal failure in SetUp keeps gtest from running the test body.
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // A document in use: a 10 × 10 photo, gamma and centre moved, one selected flare.
    void openDocumentInUse()
    {
        engine->loadImage(filled(10, 10, Qt::darkGreen));
        engine->setGamma(1.5);
        engine->setOpticalCenter({0.2, 0.3});
        engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so do not
        // compile in a function that returns one. The file is closed when it goes out of scope, so
        // its bytes are on disk by the time a caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString writeImage(const QString &name, const QImage &image)
    {
        const QString path = folder.filePath(name);
        // Qt picks the encoder from the suffix of the name, so the caller chooses PNG or JPEG
        // through it.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(PhotoInputTest, OpenedPhotoStartsAFreshDocument)
{
    const QString png = writeImage(QStringLiteral("photo.png"), filled(30, 20, Qt::red));
    const QString jpeg = writeImage(QStringLiteral("photo.jpg"), filled(40, 24, Qt::blue));
    for (const QString &path : {png, jpeg}) {
        // The document is dirtied anew for each file; otherwise the second pass would find gamma,
        // centre and flares already reset by the first.
        openDocumentInUse();
        engine->setShowingSettings(true);
        services.photoFile = path;
        engine->openImage();
        // The two photos differ in size, so the size tells which file was loaded.
        const QSize expected = path.endsWith(QLatin1String("png")) ? QSize(30, 20) : QSize(40, 24);
        EXPECT_EQ(engine->originalImage().size(), expected) << qPrintable(path);
        // At gamma 1 the engine shows the photo itself, not an adjusted copy, hence the same cache
        // key.
        EXPECT_EQ(engine->image().cacheKey(), engine->originalImage().cacheKey());
        EXPECT_EQ(engine->gamma(), 1.0);
        EXPECT_EQ(engine->opticalCenter(), QPointF(0.5, 0.5));
        EXPECT_TRUE(engine->flares().isEmpty());
        EXPECT_FALSE(engine->selectedID());
        EXPECT_FALSE(engine->canUndo());
        EXPECT_FALSE(engine->canRedo());
        EXPECT_TRUE(engine->undoStack().isEmpty());
        EXPECT_TRUE(engine->showingSettings()) << "sheet flags are not touched";
    }
}

TEST_F(PhotoInputTest, CancelledOrUnreadablePhotoLeavesTheDocumentAsItWas)
{
    // A complete PNG built in memory, to be cut in half below: the start of the file is then valid
    // and the damage shows only while the data is read.
    const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        filled(200, 100, Qt::yellow).save(&buffer, "PNG");
        return bytes;
    }();
    // An empty reason means that the wording is not pinned down; the loop then just asks for some
    // reason. An empty path stands for a panel closed without a choice.
    const struct {
        const char *what;
        QString path;
        QString reason;
    } cases[] = {
        {"cancelled panel", QString(), {}},
        {"missing file", folder.filePath(QStringLiteral("gone.png")), QStringLiteral("No such file or directory.")},
        {"empty file", writeFile(QStringLiteral("empty.png"), {}), {}},
        {"truncated file", writeFile(QStringLiteral("truncated.png"), png.left(png.size() / 2)),
         QStringLiteral("The image data is damaged.")},
        {"text file", writeFile(QStringLiteral("notes.png"), "these are not pixels"), {}},
        {"folder", folder.path(), QStringLiteral("Not a regular file.")},
        {"too large", writeFile(QStringLiteral("huge.jpg"), crafted::jpegSizeBomb()),
         QStringLiteral("The JPEG file declares more pixels than its data holds.")},
        // An address, from a command line or a browser's drag, is not looked for as a file.
        {"web address", QStringLiteral("http://example.com/photo.jpg"),
         QStringLiteral("Only files on this computer can be opened.")},
        {"secure web address", QStringLiteral("HTTPS://example.com/a%20b.png?size=2"),
         QStringLiteral("Only files on this computer can be opened.")},
        {"network share", QStringLiteral("smb://server/photos/photo.png"),
         QStringLiteral("Only files on this computer can be opened.")},
    };
    openDocumentInUse();
    QStringList failures;
    QStringList reasons;
    QObject::connect(&*engine, &EditorViewModel::failureReported, [&](const QString &title, const QString &reason) {
        failures.append(title);
        reasons.append(reason);
    });
    for (const auto &c : cases) {
        // Taken again for each case, so that a change is blamed on the input that caused it and
        // not on those after it.
        const DocumentState before = DocumentState::of(*engine);
        const qsizetype failuresBefore = failures.size();
        services.photoFile = c.path;
        engine->openImage();
        EXPECT_EQ(DocumentState::of(*engine), before) << c.what;
        // A cancelled panel is the user's choice; every file that does not open is told.
        EXPECT_EQ(failures.size(), failuresBefore + (c.path.isEmpty() ? 0 : 1)) << c.what;
        // The EXPECT above does not stop the test, and constLast on an empty list is not allowed,
        // so the texts are read only if a new failure has arrived.
        if (!c.path.isEmpty() && failures.size() > failuresBefore) {
            // QFileInfo takes what follows the last slash, for a web address too: the secure one
            // gives a%20b.png?size=2, so the title has to show the text undecoded.
            EXPECT_TRUE(failures.constLast().contains(QFileInfo(c.path).fileName())) << c.what;
            // The reader's reason, as a sentence.
            EXPECT_FALSE(reasons.constLast().isEmpty()) << c.what;
            if (!c.reason.isEmpty()) {
                EXPECT_EQ(reasons.constLast(), c.reason) << c.what;
            }
        }
    }
    EXPECT_EQ(services.photoPanels, int(std::size(cases)));
}

TEST_F(PhotoInputTest, SpecialFilesNamedLikePhotosOrPresetsChangeNothingAndNeverHang)
{
    // Opening a FIFO for reading normally blocks until someone opens it for writing. The suffixes
    // are those of real photos and presets, so the name alone can't give the reader a reason to
    // refuse.
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const QString preset = folder.filePath(QStringLiteral("preset.flare"));
    for (const QString &path : {photo, preset})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Should a read block on a FIFO, a writer that closes at once lets it go on, so the test
    // fails instead of hanging.
    std::mutex mutex;
    // Wakes the watchdog as soon as the engine calls are over, so a passing run does not sit out
    // the five seconds.
    std::condition_variable finished;
    bool done = false;
    std::atomic<int> rescues{0};
    // From here to the join no fatal check may return from the test: destroying a thread that is
    // still joinable ends the whole program.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
            return;
        // The rescue repeats, because each of the three calls below may block in turn, and one of
        // them may open its file more than once.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            for (const QString &path : {photo, preset}) {
                // With O_NONBLOCK, opening a FIFO for writing fails when nobody has it open for
                // reading. A valid descriptor therefore means that a reader was there, and that is
                // what gets counted.
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++rescues;
                    ::close(fd);
                }
            }
        }
    });
    openDocumentInUse();
    const DocumentState before = DocumentState::of(*engine);
    services.photoFile = photo;
    engine->openImage();
    // The FIFO is the one thing on the clipboard, with no image data beside it, so paste has
    // nothing to fall back on and must beep.
    services.clipboardFiles = {photo};
    engine->pasteFromPasteboard();
    services.presetFiles = {preset};
    engine->importPresets();
    {
        // Set under the lock the watchdog waits with; otherwise the change could fall between its
        // test of done and its going to sleep, and the wake-up would be missed.
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // Joined before rescues is read, so the count is final, and before the locals that the thread
    // refers to go out of scope.
    watchdog.join();
    EXPECT_EQ(rescues, 0) << "a read waited on a FIFO";
    EXPECT_EQ(DocumentState::of(*engine), before);
    EXPECT_EQ(services.beeps, 1) << "paste found no image";
    EXPECT_TRUE(presets->userPresets().isEmpty());
}

TEST_F(PhotoInputTest, PastePrefersTheFirstImageFileThenImageDataThenBeeps)
{
    const QString fileA = writeImage(QStringLiteral("a.png"), filled(30, 20, Qt::red));
    const QString fileB = writeImage(QStringLiteral("b.png"), filled(40, 20, Qt::green));
    const QString broken = writeFile(QStringLiteral("broken.png"), "not an image");
    const QImage data = filled(50, 20, Qt::blue);
    // What paste should end in. The sizes tell the sources apart: 30 wide for the first file, 40
    // for the second, 50 for the image data.
    enum class Outcome { beep, loadsA, loadsData, reports };
    // In both cases with a broken first file, a readable one follows it. Beeping or taking the
    // image data, not loading that second file, shows that paste tries the first file and no
    // other.
    const struct {
        const char *what;
        QStringList files;
        bool hasData;
        Outcome outcome;
        QString refusal = {};
    } cases[] = {
        {"empty clipboard", {}, false, Outcome::beep},
        {"two files: the first", {fileA, fileB}, true, Outcome::loadsA},
        {"unreadable first file, no data", {broken, fileA}, false, Outcome::beep},
        {"unreadable first file, then data", {broken, fileA}, true, Outcome::loadsData},
        {"image data only", {}, true, Outcome::loadsData},
        {"image data refused", {}, false, Outcome::reports, QStringLiteral("the image is larger than 256 megapixels")},
    };
    for (const auto &c : cases) {
        // Gives this case an empty document, on which the checks for a null image depend after a
        // case that loaded one.
        SetUp();
        services.beeps = 0;
        services.clipboardFiles = c.files;
        services.clipboardData = c.hasData ? data : QImage();
        services.clipboardFailure = c.refusal.isEmpty() ? Status::success() : Status::failure(c.refusal);
        QStringList reasons;
        QObject::connect(&*engine, &EditorViewModel::failureReported,
                         [&reasons](const QString &, const QString &reason) { reasons.append(reason); });
        engine->pasteFromPasteboard();
        switch (c.outcome) {
        case Outcome::reports:
            EXPECT_EQ(services.beeps, 0) << c.what;
            // The clipboard's reason begins in lower case and has no full stop; the engine has to
            // report it as a sentence.
            EXPECT_EQ(reasons, QStringList{QStringLiteral("The image is larger than 256 megapixels.")}) << c.what;
            EXPECT_TRUE(engine->image().isNull()) << c.what;
            break;
        case Outcome::beep:
            EXPECT_TRUE(reasons.isEmpty()) << c.what;
            EXPECT_EQ(services.beeps, 1) << c.what;
            EXPECT_TRUE(engine->image().isNull()) << c.what;
            break;
        case Outcome::loadsA:
            EXPECT_EQ(services.beeps, 0) << c.what;
            EXPECT_EQ(engine->originalImage().size(), QSize(30, 20)) << c.what;
            break;
        case Outcome::loadsData:
            EXPECT_EQ(services.beeps, 0) << c.what;
            EXPECT_EQ(engine->originalImage().size(), QSize(50, 20)) << c.what;
            break;
        }
        // None of these documents held a photo with flares, so paste never has to ask and nothing
        // may be left waiting.
        EXPECT_TRUE(engine->pendingPastedImage().isNull()) << c.what;
    }
}

TEST_F(PhotoInputTest, PasteAsksBeforeReplacingAPhotoThatHasFlares)
{
    const QImage pasted = filled(50, 20, Qt::blue);
    // Paste asks only when all three hold: there is a photo, it has flares and the confirmation is
    // on. Each of the other rows breaks at least one of them.
    const struct {
        const char *what;
        bool photo;
        bool flare;
        bool skipConfirm;
        bool asks;
    } cases[] = {
        {"photo with flares", true, true, false, true},
        {"photo with flares, confirmation off", true, true, true, false},
        {"photo without flares", true, false, false, false},
        {"flares but no photo", false, true, false, false},
        {"empty document", false, false, false, false},
    };
    for (const auto &c : cases) {
        SetUp();
        // Written for each case, with false as well as true, so that the row that turns the
        // confirmation off has no effect on those after it.
        AppSettings::setSkipReplaceConfirm(c.skipConfirm);
        if (c.photo)
            engine->loadImage(filled(10, 10, Qt::darkGreen));
        if (c.flare)
            engine->addFlare(QStringLiteral("infinite1"), {0.5, 0.35});
        services.clipboardData = pasted;
        const DocumentState before = DocumentState::of(*engine);
        engine->pasteFromPasteboard();
        if (c.asks) {
            // The same cache key shows that the pasted image itself is held back for the answer,
            // neither converted nor scaled.
            EXPECT_EQ(engine->pendingPastedImage().cacheKey(), pasted.cacheKey()) << c.what;
            DocumentState after = DocumentState::of(*engine);
            // The waiting image is the one difference allowed, so its key is levelled out before
            // the rest is compared.
            after.pendingKey = before.pendingKey;
            EXPECT_EQ(after, before) << c.what << ": nothing else changes";
        } else {
            EXPECT_TRUE(engine->pendingPastedImage().isNull()) << c.what;
            EXPECT_EQ(engine->originalImage().size(), QSize(50, 20)) << c.what;
            EXPECT_TRUE(engine->flares().isEmpty()) << c.what;
        }
        EXPECT_EQ(services.beeps, 0) << c.what;
    }
}

TEST_F(PhotoInputTest, PreviewCopyIsAtMost2048PixelsWide)
{
    // The width is capped at 2048 and the height follows in proportion, rounded: 6000 × 4000 gives
    // 4000 · 2048 / 6000 = 1365, and 9000 × 30 gives 6.8, so 7. The 4096 × 1 strip checks that the
    // height does not shrink to 0.
    const struct {
        QSize photo;
        QImage::Format format;
        QSize preview;
    } cases[] = {
        {{100, 50}, QImage::Format_RGB32, {100, 50}},       {{2048, 1000}, QImage::Format_RGB32, {2048, 1000}},
        {{2049, 1000}, QImage::Format_RGB32, {2048, 1000}}, {{4096, 3000}, QImage::Format_RGB32, {2048, 1500}},
        {{6000, 4000}, QImage::Format_RGB32, {2048, 1365}}, {{4096, 3000}, QImage::Format_ARGB32, {2048, 1500}},
        {{4096, 1}, QImage::Format_Grayscale8, {2048, 1}},  {{9000, 30}, QImage::Format_RGB888, {2048, 7}},
    };
    for (const auto &c : cases) {
        const QImage photo = filled(c.photo.width(), c.photo.height(), QColor(200, 100, 50), c.format);
        engine->loadImage(photo);
        const QImage base = engine->previewBase();
        EXPECT_EQ(base.size(), c.preview) << c.photo.width() << "x" << c.photo.height() << " format " << c.format;
        // Whatever the photo's format, the copy has one of two 32-bit formats, with alpha only if
        // the photo has it. Grey and 24-bit photos thus become RGB32.
        EXPECT_EQ(base.format(), photo.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        EXPECT_EQ(engine->originalImage().cacheKey(), photo.cacheKey()) << "the photo itself is kept";
        const QColor centre = base.pixelColor(base.width() / 2, base.height() / 2);
        // Filling a grey image turns the colour into a grey level, so the expected value is read
        // from the photo instead of being spelled out.
        const QColor expected = c.format == QImage::Format_Grayscale8 ? photo.pixelColor(0, 0) : QColor(200, 100, 50);
        EXPECT_NEAR(centre.red(), expected.red(), 1);
        EXPECT_NEAR(centre.green(), expected.green(), 1);
        EXPECT_NEAR(centre.blue(), expected.blue(), 1);
    }
}

TEST_F(PhotoInputTest, DisplayCopyIsMadeAtTheSizeTheCanvasShowsThePhotoAt)
{
    // The canvas's fit: the photo fitted into a box of device pixels, as a large screen gives.
    QSize box(3760, 2000);
    // The box is captured by reference, so resizing it below acts like a resized window. As it is
    // a local variable, the fit must be replaced before the test returns, which the end of the
    // test does.
    engine->setDisplayFit([&box](QSize photo) { return photo.scaled(box, Qt::KeepAspectRatio); });
    // 6000 × 4000 fits into 3760 × 2000 at a factor of 0.5, limited by the height. 3200 × 1000
    // would have to grow by 1.175 to fill the width, so it keeps its own size.
    const struct {
        QSize photo;
        QSize copy;
    } cases[] = {
        {{6000, 4000}, {3000, 2000}}, // larger than the screen: the screen's pixels
        {{3200, 1000}, {3200, 1000}}, // a little smaller than its fit: its own pixels
        {{800, 600}, {800, 600}},     // small photos are never enlarged
    };
    for (const auto &c : cases) {
        engine->loadImage(filled(c.photo.width(), c.photo.height(), QColor(200, 100, 50)));
        EXPECT_EQ(engine->previewBase().size(), c.copy) << c.photo.width() << "x" << c.photo.height();
        engine->setGamma(0.5);
        EXPECT_EQ(engine->image().size(), c.copy) << "the gamma preview is as sharp";
    }

    // The window grows: the copy follows, and the preview with it.
    SignalCounter imageChanges(*engine, &EditorViewModel::imageChanged);
    engine->loadImage(filled(6000, 4000, QColor(200, 100, 50)));
    engine->setGamma(0.5);
    box = QSize(5000, 3000);
    engine->refreshDisplayCopy();
    // Limited by the height again: 3000 / 4000 is 0.75, which makes 4500 × 3000.
    EXPECT_EQ(engine->previewBase().size(), QSize(4500, 3000));
    EXPECT_EQ(engine->image().size(), QSize(4500, 3000));
    // Counted after the first refresh, which did make a new copy; the second one finds the size
    // unchanged and must stay silent.
    const int changes = imageChanges.count();
    engine->refreshDisplayCopy();
    EXPECT_EQ(imageChanges.count(), changes) << "nothing is made again at the same size";

    // Without a canvas (or one showing nothing) the copy is the 2048-pixel one again.
    box = QSize();
    // A default QSize is invalid, so the fit yields no usable size and the copy returns to the cap
    // of 2048: 4000 · 2048 / 6000 = 1365.
    engine->refreshDisplayCopy();
    EXPECT_EQ(engine->previewBase().size(), QSize(2048, 1365));
    engine->setDisplayFit({});
    engine->loadImage(filled(6000, 4000, QColor(200, 100, 50)));
    EXPECT_EQ(engine->previewBase().size(), QSize(2048, 1365));
}

TEST_F(PhotoInputTest, GammaNearOneShowsThePhotoItselfOtherwiseTheAdjustedPreview)
{
    const QImage photo = filled(4096, 300, Qt::gray);
    engine->loadImage(photo);
    // Values less than 0.001 away from 1 count as no change, so the photo is shown unfiltered and
    // at full size.
    for (double gamma : {1.0, 1.0009, 0.9991}) {
        engine->setGamma(gamma);
        EXPECT_EQ(engine->image().cacheKey(), photo.cacheKey()) << gamma;
    }
    engine->setGamma(1.5);
    EXPECT_NE(engine->image().cacheKey(), photo.cacheKey());
    // The adjusted image is made from the preview copy: 4096 × 300 halves to 2048 × 150.
    EXPECT_EQ(engine->image().size(), QSize(2048, 150));
    EXPECT_EQ(engine->originalImage().cacheKey(), photo.cacheKey()) << "the full photo is never filtered here";
}

TEST_F(PhotoInputTest, GammaRaisesEachComponentToOneOverGamma)
{
    QImage photo(3, 1, QImage::Format_ARGB32);
    // One pixel with three different mid-range levels, one with the fixed points 0 and 255 at
    // partial alpha, and one that is fully transparent.
    photo.setPixel(0, 0, qRgba(128, 64, 250, 255));
    photo.setPixel(1, 0, qRgba(0, 255, 128, 100));
    photo.setPixel(2, 0, qRgba(250, 250, 250, 0));
    engine->loadImage(photo);
    // A level v becomes 255 · (v / 255) to the power 1 / gamma. At gamma 2, 128 gives 180.7, so
    // 181; at 0.5 it gives 128² / 255 = 64. With the power capped at 20, 250 gives 171.6, so 172,
    // and 128 falls to 0.
    const struct {
        double gamma;
        QRgb first;
        QRgb second;
    } cases[] = {
        {2.0, qRgba(181, 128, 252, 255), qRgba(0, 255, 181, 100)},
        {0.5, qRgba(64, 16, 245, 255), qRgba(0, 255, 64, 100)},
        // The filter's power is capped at 20: gamma 0.05 and anything below it agree.
        {0.05, qRgba(0, 0, 172, 255), qRgba(0, 255, 0, 100)},
        {0.0, qRgba(0, 0, 172, 255), qRgba(0, 255, 0, 100)},
        {-3.0, qRgba(0, 0, 172, 255), qRgba(0, 255, 0, 100)},
    };
    for (const auto &c : cases) {
        engine->setGamma(c.gamma);
        const QImage shown = engine->image();
        // ARGB32 stores colours that are not multiplied by alpha, so the levels can be compared
        // exactly even at alpha 100.
        ASSERT_EQ(shown.format(), QImage::Format_ARGB32);
        EXPECT_EQ(shown.pixel(0, 0), c.first) << c.gamma;
        EXPECT_EQ(shown.pixel(1, 0), c.second) << c.gamma << ": alpha is kept";
        // The colour of a fully transparent pixel can't be seen, so only its alpha is checked.
        EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 0) << c.gamma;
    }
}

TEST_F(PhotoInputTest, BlankCanvasIsOpaqueBlackOfExactlyTheAskedSize)
{
    openDocumentInUse();
    engine->newBlankCanvas(1920, 1080);
    const QImage canvas = engine->originalImage();
    ASSERT_EQ(canvas.size(), QSize(1920, 1080));
    EXPECT_FALSE(canvas.hasAlphaChannel());
    for (QPoint p : {QPoint(0, 0), QPoint(1919, 1079), QPoint(960, 540)})
        EXPECT_EQ(canvas.pixel(p), qRgb(0, 0, 0));
    EXPECT_TRUE(engine->flares().isEmpty());
    EXPECT_FALSE(engine->canUndo());
    EXPECT_EQ(engine->gamma(), 1.0);

    // 65535 is the longest side accepted; 65536 is refused in the next test.
    engine->newBlankCanvas(1, 65535);
    EXPECT_EQ(engine->originalImage().size(), QSize(1, 65535));
}

TEST_F(PhotoInputTest, BlankCanvasOfAnImpossibleSizeChangesNothing)
{
    // Zero and negative sides, a side one beyond the limit in either direction, and 20000 × 20000,
    // whose sides are each allowed but whose 400 million pixels are too many together.
    const QSize sizes[] = {{0, 1080}, {1920, 0}, {-5, 10}, {10, -1}, {65536, 1}, {1, 65536}, {20000, 20000}};
    openDocumentInUse();
    // One snapshot serves all sizes, since no attempt may change the document, not even by
    // clearing its flares or its history first.
    const DocumentState before = DocumentState::of(*engine);
    for (QSize size : sizes) {
        engine->newBlankCanvas(size.width(), size.height());
        EXPECT_EQ(DocumentState::of(*engine), before) << size.width() << "x" << size.height();
    }
}

TEST_F(PhotoInputTest, NullPhotoChangesNothing)
{
    openDocumentInUse();
    const DocumentState before = DocumentState::of(*engine);
    engine->loadImage(QImage());
    EXPECT_EQ(DocumentState::of(*engine), before);
}

} // namespace

// A photo in Adobe RGB shows and exports the colours a colour-managed viewer shows for it:
// converted to sRGB on reading, so the display copy, the gamma preview and the export (which
// carries no profile) all start from them.
TEST_F(PhotoInputTest, ProfiledPhotoShowsAndExportsItsColours)
{
    QImage photo = filled(40, 30, QColor(200, 100, 50));
    // This only labels the image as Adobe RGB and leaves the stored levels at 200, 100, 50. A
    // reader that ignored the profile would therefore show those numbers unchanged.
    photo.setColorSpace(QColorSpace::AdobeRgb);
    services.photoFile = writeImage(QStringLiteral("adobe.png"), photo);
    engine->openImage();
    ASSERT_EQ(engine->originalImage().size(), QSize(40, 30));
    const QColor expected = crafted::adobeRgbToSrgb(QColor(200, 100, 50));
    // A fatal check inside the lambda returns from the lambda alone, so the test goes on after a
    // null image. The tolerance of 2 leaves room for rounding in the colour conversion.
    const auto expectNear = [&expected](const QImage &image) {
        ASSERT_FALSE(image.isNull());
        const QColor got = image.pixelColor(20, 15);
        EXPECT_NEAR(got.red(), expected.red(), 2);
        EXPECT_NEAR(got.green(), expected.green(), 2);
        EXPECT_NEAR(got.blue(), expected.blue(), 2);
    };
    expectNear(engine->image());
    const QString exported = folder.filePath(QStringLiteral("exported.png"));
    services.exportTarget = DesktopServices::SaveTarget{exported, DesktopServices::ImageFormat::png};
    engine->exportImage();
    // exportImage returns while the file is still being made, so reading it without this wait
    // could find no file yet.
    engine->waitForExport();
    expectNear(QImage(exported));

    // The gamma preview raises the converted levels, not the stored ones.
    engine->setGamma(2.0);
    const QColor raised = engine->image().pixelColor(20, 15);
    // At gamma 2 the power is 1/2, hence the square root. It is taken of the converted level, so a
    // filter working on the stored levels would miss the expected value.
    EXPECT_NEAR(raised.red(), 255 * std::sqrt(expected.red() / 255.0), 2);
    EXPECT_NEAR(raised.blue(), 255 * std::sqrt(expected.blue() / 255.0), 2);
}
