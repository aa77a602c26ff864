/*
 * Checks how files named on the command line reach the editor. Parsing sorts the arguments into an
 * action and a file list; opening then imports the preset files first and takes the first photo
 * that decodes, gathering the failures into one report. The same is done in the background, where
 * tests hold the decode with a hook and two semaphores to see what the event loop and the engine
 * do meanwhile. The fixture writes the input files to a temporary folder and collects the alerts
 * the engine reports.
 */
#include "EngineTestSupport.h"

#include "engine/CommandLine.h"
#include "model/ImageReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Action = CommandLine::Action;

TEST(CommandLineParseTest, FilesHelpVersionAndBadOptions)
{
    // The name and version are process-wide and feed the version text, so they must be set before
    // parse() for the "Vantrel 1.0" rows to hold.
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    const struct {
        QStringList arguments;
        Action action;
        QStringList files;
        const char *textHas;
    } cases[] = {
        {{"vantrel"}, Action::run, {}, ""},
        {{"vantrel", "a.jpg", "b.flare", "c d.png"}, Action::run, {"a.jpg", "b.flare", "c d.png"}, ""},
        // After "--" even a name that starts with a dash is a file.
        {{"vantrel", "--", "-odd.jpg"}, Action::run, {"-odd.jpg"}, ""},
        {{"vantrel", "--help"}, Action::showHelp, {}, "[FILE...]"},
        {{"vantrel", "-h", "a.jpg"}, Action::showHelp, {}, "--version"},
        {{"vantrel", "--version"}, Action::showVersion, {}, "Vantrel 1.0"},
        {{"vantrel", "a.jpg", "-v"}, Action::showVersion, {}, "Vantrel 1.0"},
        {{"vantrel", "--frobnicate", "a.jpg"}, Action::fail, {}, "frobnicate"},
    };
    for (const auto &c : cases) {
        const CommandLine::Parsed parsed = CommandLine::parse(c.arguments);
        const QString line = c.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(parsed.action, c.action) << line.toStdString();
        // Help, version and error rows expect no files even when a.jpg is among the arguments, so
        // nothing is handed on to be opened.
        EXPECT_EQ(parsed.files, c.files) << line.toStdString();
        EXPECT_TRUE(parsed.text.contains(QString::fromUtf8(c.textHas))) << line.toStdString() << "\n"
                                                                        << parsed.text.toStdString();
    }
}

TEST(CommandLineParseTest, PresetFilesAreKnownByTheirExtension)
{
    EXPECT_TRUE(CommandLine::isPresetFile(QStringLiteral("/tmp/Warm Sun.flare")));
    EXPECT_TRUE(CommandLine::isPresetFile(QStringLiteral("SUN.FLARE")));
    EXPECT_FALSE(CommandLine::isPresetFile(QStringLiteral("flare.jpg")));
    EXPECT_FALSE(CommandLine::isPresetFile(QStringLiteral("flare")));
    EXPECT_FALSE(CommandLine::hasPhoto({QStringLiteral("a.flare"), QStringLiteral("b.flare")}));
    // The answer goes by the name alone: broken.jpg is not made here and still counts as a photo.
    EXPECT_TRUE(CommandLine::hasPhoto({QStringLiteral("a.flare"), QStringLiteral("broken.jpg")}));
    EXPECT_FALSE(CommandLine::hasPhoto({}));
}

class CommandLineFilesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Title and reason are appended together, so the same index in both lists belongs to one
        // alert.
        QObject::connect(&*engine, &EditorViewModel::failureReported,
                         [this](const QString &title, const QString &reason) {
                             failures.append(title);
                             reasons.append(reason);
                         });
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes may stay in the buffer until `file` closes at the end of the function, which
        // is before the caller gets to use the path.
        file.write(bytes);
        return file.fileName();
    }

    QString photo(const QString &name, QColor color, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(folder.filePath(name)));
        return folder.filePath(name);
    }

    // Runs the event loop until the background read has delivered, then lets reads go on
    // without a hook.
    void waitForRead()
    {
        const QDeadlineTimer deadline(10000);
        // Ends after 10 seconds even if nothing arrives, so a lost read shows as a failed check in
        // the test and not as a hang.
        while (engine->isOpeningPhoto() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The hooks capture semaphores that live on the test's stack, so the hook has to be gone
        // before the test returns.
        ImageReader::setBeforeDecodeHook({});
    }

    QTemporaryDir folder;
    QStringList failures;
    QStringList reasons;
};

TEST_F(CommandLineFilesTest, TheFirstPhotoThatOpensIsOpenedAndTheUnreadableOnesBeforeItAreReportedTogether)
{
    const QStringList files = {
        folder.filePath(QStringLiteral("missing.jpg")),
        write(QStringLiteral("notes.png"), "these are not pixels"),
        photo(QStringLiteral("first.png"), Qt::red, {30, 20}),
        photo(QStringLiteral("second.png"), Qt::blue, {40, 10}),
        write(QStringLiteral("after.jpg"), "never tried"),
    };
    EXPECT_TRUE(CommandLine::openFiles(*engine, files));
    // The size tells the photos apart: 30 by 20 is first.png, while second.png would give 40 by
    // 10.
    EXPECT_EQ(engine->originalImage().size(), QSize(30, 20));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0), QStringLiteral("2 files could not be opened"));
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("“missing.jpg”: ")));
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("“notes.png”: ")));
    EXPECT_FALSE(reasons.at(0).contains(QStringLiteral("after.jpg")));
}

TEST_F(CommandLineFilesTest, ManyUnreadableFilesMakeOneAlertWithTheFirstReasons)
{
    // `listed` counts the "”: " that follows a file name in the reasons. One failure puts the name
    // in the title and lists nothing; more than one lists up to three and counts the rest: 1000
    // empty photos and 2 broken presets make 1002 failures, 3 listed, 999 more.
    const struct {
        int emptyPhotos;
        int brokenPresets;
        const char *title;
        int listed;
        const char *more;
    } cases[] = {
        {1, 0, "“empty-0.jpg” could not be opened", 0, nullptr},
        {0, 1, "“broken-0.flare” could not be imported", 0, nullptr},
        {2, 1, "3 files could not be opened", 3, nullptr},
        {3, 1, "4 files could not be opened", 3, "And 1 more."},
        {1000, 2, "1002 files could not be opened", 3, "And 999 more."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        failures.clear();
        reasons.clear();
        QStringList files;
        for (int i = 0; i < c.emptyPhotos; ++i)
            files.append(write(QStringLiteral("empty-%1.jpg").arg(i), {}));
        for (int i = 0; i < c.brokenPresets; ++i)
            files.append(write(QStringLiteral("broken-%1.flare").arg(i), "{\"schemaVersion\": 1"));
        // The photo that opens comes last, as a file manager's sorted selection may put it.
        files.append(photo(QStringLiteral("zz-photo.png"), Qt::green, {12, 9}));

        EXPECT_TRUE(CommandLine::openFiles(*engine, files));
        EXPECT_EQ(engine->originalImage().size(), QSize(12, 9));
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.at(0), QString::fromUtf8(c.title));
        // Preset files are imported first, so their reasons lead.
        EXPECT_EQ(reasons.at(0).count(QStringLiteral("”: ")), c.listed) << reasons.at(0).toStdString();
        if (c.more) {
            EXPECT_TRUE(reasons.at(0).endsWith(QString::fromUtf8(c.more))) << reasons.at(0).toStdString();
        } else {
            EXPECT_FALSE(reasons.at(0).contains(QStringLiteral("more"))) << reasons.at(0).toStdString();
        }
    }
}

TEST_F(CommandLineFilesTest, NoReadablePhotoLeavesTheEditorEmpty)
{
    EXPECT_FALSE(CommandLine::openFiles(*engine, {write(QStringLiteral("a.heic"), "nope")}));
    EXPECT_TRUE(engine->image().isNull());
    EXPECT_EQ(failures.size(), 1);
    // Being given no files is not a failure: the count stays at the 1 from the unreadable photo.
    EXPECT_FALSE(CommandLine::openFiles(*engine, {}));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(CommandLineFilesTest, PresetFilesAreImportedAsUserPresetsBesideThePhoto)
{
    const FlarePreset preset{QStringLiteral("handedOver"),
                             QStringLiteral("Handed Over"),
                             {EditorViewModel::newElement(FlareElement::Kind::glow)},
                             0,
                             QStringLiteral("Imported")};
    // The upper-case .FLARE is taken as a preset too, so its failure is an import failure and it
    // does not compete with the photo.
    const QStringList files = {
        write(QStringLiteral("handed.flare"), *preset.encode()),
        write(QStringLiteral("broken.FLARE"), "{\"schemaVersion\": 1"),
        photo(QStringLiteral("photo.png"), Qt::green, {8, 8}),
    };
    const qint64 revision = engine->draftRevision();
    EXPECT_TRUE(CommandLine::openFiles(*engine, files));
    ASSERT_EQ(presets->userPresets().size(), 1);
    EXPECT_EQ(presets->userPresets().constFirst().name, preset.name);
    // The stored file is named after the preset's id, not after handed.flare.
    EXPECT_TRUE(QFile::exists(presets.userStore().filePath(preset.id)));
    EXPECT_NE(engine->draftRevision(), revision) << "the sidebar lists the new preset";
    EXPECT_EQ(engine->originalImage().size(), QSize(8, 8));
    // A preset file handed over on purpose that does not import is told, not skipped quietly.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("broken.FLARE")));
}

TEST_F(CommandLineFilesTest, PhotosAreReadOffTheEventLoopAndArriveOnceRead)
{
    // The decode is held until the test lets it go, so what the event loop does meanwhile
    // shows: a window would paint while a large photo decodes.
    QSemaphore decoding;
    // `decoding` tells the test that the worker has reached the decode, `release` keeps it there.
    // The worker waits in acquire(), so the test must release it before it waits for the read.
    QSemaphore release;
    ImageReader::setBeforeDecodeHook([&] {
        decoding.release();
        release.acquire();
    });
    const QStringList files = {write(QStringLiteral("broken.jpg"), "not a photo"),
                               photo(QStringLiteral("photo.png"), Qt::red, {30, 20})};
    CommandLine::openFilesInBackground(*engine, files);
    // This wait blocks the test's thread without running events, so it can succeed only if the
    // decode has begun on another thread.
    ASSERT_TRUE(decoding.tryAcquire(1, 10000));
    EXPECT_TRUE(engine->isOpeningPhoto());
    EXPECT_EQ(services.busyDepth, 1);
    bool loopRan = false;
    // A zero timer fires when events are processed, which shows that openFilesInBackground has
    // returned and left the loop free.
    QTimer::singleShot(0, [&] { loopRan = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(loopRan);
    EXPECT_TRUE(engine->image().isNull());
    release.release();
    waitForRead();
    EXPECT_FALSE(engine->isOpeningPhoto());
    EXPECT_EQ(services.busyDepth, 0);
    EXPECT_EQ(engine->originalImage().size(), QSize(30, 20));
    ASSERT_EQ(failures.size(), 1) << "the unreadable file before it is reported once the photo is in";
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("broken.jpg")));
}

TEST_F(CommandLineFilesTest, APhotoLoadedWhileOneIsReadWins)
{
    QSemaphore decoding;
    QSemaphore release;
    ImageReader::setBeforeDecodeHook([&] {
        decoding.release();
        release.acquire();
    });
    CommandLine::openFilesInBackground(*engine, {photo(QStringLiteral("late.png"), Qt::red, {30, 20})});
    ASSERT_TRUE(decoding.tryAcquire(1, 10000));
    // The canvas is made while the decode is held, so the photo is certain to arrive second; it is
    // then dropped, as the 64 by 48 below shows.
    engine->newBlankCanvas(64, 48);
    release.release();
    waitForRead();
    EXPECT_FALSE(engine->isOpeningPhoto());
    EXPECT_EQ(engine->originalImage().size(), QSize(64, 48));
    // A photo dropped for a newer picture is not an unreadable one, so no alert is due.
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(CommandLineFilesTest, AnEngineGoneBeforeTheReadEndsWaitsForIt)
{
    CommandLine::openFilesInBackground(*engine, {photo(QStringLiteral("photo.png"), Qt::red, {300, 200})});
    // Under the address sanitizer, a read reporting to an engine already gone would show.
    engine.reset();
    // Runs whatever the read may have posted before the engine went, so a late delivery would come
    // out here.
    QCoreApplication::processEvents();
}

} // namespace
