// The render probe: its arguments, its failures and the images it writes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

using namespace vantrel;

namespace {

// An exit code of -1 stands for a run that did not start, timed out or crashed, so it matches
// neither the 0 nor the 1 that the tests expect. The error text is what the probe wrote to
// standard error.
struct ProbeRun {
    int exitCode = -1;
    QString error;
};

ProbeRun probe(const QStringList &args)
{
    QProcess process;
    process.start(test::binPath(QStringLiteral("render_probe")), args);
    // The wait is in milliseconds and also fails when the program could not be started. The
    // default result then keeps its -1, and the QProcess destructor ends a child that is still
    // running.
    if (!process.waitForFinished(120000))
        return {};
    // After a crash exitCode() means nothing, so the exit status is asked first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(RenderProbe, RejectsBadArguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    // Well-formed JSON whose id is a number rather than text. The same file later serves as a
    // photo that is no image.
    const QString broken = dir.filePath(QStringLiteral("broken.flare"));
    ASSERT_TRUE(test::writeFile(broken, "{\"id\": 3}"));
    // Each list has one thing wrong, such as no output path, a zero width, a position with a
    // single number, an option lacking its value or a thumbnail without a flare. The remaining
    // arguments are kept valid so that they do not cause the refusal instead.
    const QStringList cases[] = {
        {QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"), QStringLiteral("infinite1")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10by10")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("0x10")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"),
         QStringLiteral("noSuchPreset")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"),
         QStringLiteral("infinite1@0.5")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"),
         QStringLiteral("infinite1@a,b")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"),
         broken},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--flare"),
         dir.filePath(QStringLiteral("missing.flare"))},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--photo"),
         broken},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--center")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"), QStringLiteral("--bogus")},
        {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("10x10"),
         QStringLiteral("--thumbnail")},
    };
    for (const QStringList &args : cases) {
        const ProbeRun run = probe(args);
        // Exactly 1, not just any failure: a crash or a timeout comes back as -1 and must not pass
        // for a refusal.
        EXPECT_EQ(run.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.error.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
    }
    // The cases that name an output share this path, so one look after the loop shows that no
    // refused run left a file behind.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(RenderProbe, RendersExportsAndThumbnails)
{
    QTemporaryDir dir;
    const QString presetFile = dir.filePath(QStringLiteral("mine.flare"));
    ASSERT_TRUE(test::writeFile(presetFile, R"({"schemaVersion": 1, "id": "myGlow", "name": "My Glow",
        "category": "Sky", "jitterSeed": 0, "elements": [{"kind": "glow", "size": 0.5}]})"));
    // One flat colour without red: stretching it to the output size changes no pixel value, and
    // any red found later has to come from a flare.
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(qRgb(0, 0, 200));
    const QString photoPath = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoPath));

    const QString a = dir.filePath(QStringLiteral("a.png"));
    // The first two numbers after the @ place the light as fractions of the output: 0.25 of 160
    // and 0.5 of 90 give pixel (40, 45), which is read below. The run is asserted because the
    // image it writes is opened next.
    ASSERT_EQ(probe({QStringLiteral("--out"), a, QStringLiteral("--size"), QStringLiteral("160x90"),
                     QStringLiteral("--photo"), photoPath, QStringLiteral("--center"), QStringLiteral("0.4,0.6"),
                     QStringLiteral("--flare"), presetFile + QStringLiteral("@0.25,0.5,0.4,30,0.8,1.5")})
                  .exitCode,
              0);
    const QImage composite(a);
    ASSERT_EQ(composite.size(), QSize(160, 90));
    // Far from the light, near the top right corner, the photo's blue has to come through
    // unchanged.
    EXPECT_EQ(qBlue(composite.pixel(150, 5)), 200);
    EXPECT_GT(qRed(composite.pixel(40, 45)), 150); // the glow at the light

    const QString b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_EQ(probe({QStringLiteral("--out"), b, QStringLiteral("--size"), QStringLiteral("111x65"),
                     QStringLiteral("--thumbnail"), QStringLiteral("--flare"), presetFile})
                  .exitCode,
              0);
    const QImage thumb(b);
    ASSERT_EQ(thumb.size(), QSize(111, 65));
    // (55, 32) is the exact middle of 111 x 65, with 55 pixels on either side and 32 above and
    // below.
    EXPECT_GT(qRed(thumb.pixel(55, 32)), 200); // a "Sky" preset: light in the middle

    const QString c = dir.filePath(QStringLiteral("c.png"));
    ASSERT_EQ(probe({QStringLiteral("--out"), c, QStringLiteral("--size"), QStringLiteral("64x48"),
                     QStringLiteral("--photo"), photoPath, QStringLiteral("--flares-only")})
                  .exitCode,
              0);
    // The photo is given but must not show, and no flare is asked for, so black remains. qRgb sets
    // alpha to 255, so a transparent pixel would fail here too.
    EXPECT_EQ(QImage(c).pixel(10, 10), qRgb(0, 0, 0));
}

TEST(RenderProbe, WritesThroughTheExportWriter)
{
    QTemporaryDir dir;
    // The picture and its size stay the same for every call, which leaves the output path as the
    // only thing that can change the result.
    const auto render = [](const QString &out) {
        return probe({QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("96x64"),
                      QStringLiteral("--flare"), QStringLiteral("infinite1")});
    };
    // The expected first bytes are the JPEG and PNG signatures. The extension chooses the format
    // whatever its case, and a name with another extension or none gets PNG data, as d.tiff shows.
    const struct {
        const char *name;
        const char *magic;
    } cases[] = {
        {"a.jpg", "\xff\xd8\xff"}, {"b.JPEG", "\xff\xd8\xff"}, {"c.png", "\x89PNG"},
        {"d.tiff", "\x89PNG"},      {"noExtension", "\x89PNG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        // The target exists beforehand, so the run has to replace it; old text left at the front
        // would fail the signature check.
        ASSERT_TRUE(test::writeFile(out, "an older file"));
        const ProbeRun run = render(out);
        EXPECT_EQ(run.exitCode, 0) << run.error.toStdString();
        EXPECT_TRUE(test::readFile(out).startsWith(c.magic));
        // Decoding the file shows more than a right signature. QImageReader also goes by content,
        // so PNG data under a .tiff name can still be read.
        EXPECT_EQ(QImageReader(out).read().size(), QSize(96, 64));
    }

    // A write that cannot happen is a failure, with a message.
    for (const QString &out : {dir.filePath(QStringLiteral("missing/e.png")), dir.path()}) {
        // The first path lies in a folder that does not exist, the second is itself a folder.
        SCOPED_TRACE(out.toStdString());
        const ProbeRun run = render(out);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.error.isEmpty());
    }
}

// A HEIF photo reaches no Qt image plugin on the main thread, so the render threads loading
// sprites were the first to ask for the executable's folder, which Qt 6.4 caches unguarded:
// some runs corrupted the heap. The folder is settled before any worker starts; run after run
// finds the resources from the executable's place (no VANTREL_DATA_DIR) and finishes cleanly.
TEST(RenderProbe, HeifPhotoWithSpritesRendersInEveryRun)
{
    const QString photo = test::sharedDataPath(QStringLiteral("photos/heic/samplefilehub.heif"));
    if (!test::sharedDataAvailable())
        GTEST_SKIP() << test::sharedDataMissing();
    // With no shared corpus the test is skipped, but a corpus that lacks this one photo is a
    // failure, so the test cannot drop out unnoticed.
    ASSERT_TRUE(QFileInfo::exists(photo)) << "the shared corpus lacks " << photo.toStdString();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the copy handed to the child loses the variable; this process and its other tests keep
    // theirs.
    environment.remove(QStringLiteral("VANTREL_DATA_DIR"));
    // The corruption showed in some runs only, so a single clean run would prove little.
    for (int run = 0; run < 20; ++run) {
        // Started directly because probe() offers no way to pass an environment. A new object for
        // each run keeps the output of one out of the next.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(test::binPath(QStringLiteral("render_probe")),
                      {QStringLiteral("--out"), out, QStringLiteral("--size"), QStringLiteral("640x480"),
                       QStringLiteral("--photo"), photo, QStringLiteral("--flare"), QStringLiteral("realFlare01"),
                       QStringLiteral("--flare"), QStringLiteral("solInvictus@0.3,0.3")});
        ASSERT_TRUE(process.waitForFinished(120000)) << "run " << run;
        // The status comes before the code, which is meaningless after a crash. The streamed
        // message is evaluated only on failure, so standard error is not read in a run that
        // passes.
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit)
            << "run " << run << ": " << process.readAllStandardError().constData();
        ASSERT_EQ(process.exitCode(), 0) << "run " << run << ": " << process.readAllStandardError().constData();
    }
}
