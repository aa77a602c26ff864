/*
 * Checks that program settings are read, written and kept whatever lies at the settings path. The
 * fixture empties the store around a test; the tests then go through AppSettings and compare with
 * a separate QSettings on the same path, so both must agree on the format. Tests that put a FIFO,
 * a folder or a device behind the path do their reading and writing in a child process, then look
 * from the parent whether the special file and the link are as they were. Order matters there: the
 * state is recorded before the child runs and compared afterwards.
 */
#include "engine/AppSettings.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A special file left at the path would stall QSettings itself.
        QFile::remove(AppSettings::filePath());
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).clear();
    }
    void TearDown() override { QFile::remove(AppSettings::filePath()); }

    // Reads with QSettings instead of AppSettings, so a value that AppSettings merely remembered,
    // without writing it, does not pass.
    static QVariant stored(QLatin1StringView key)
    {
        return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).value(key);
    }

    // The settings path made into a link to `target`, in a settings folder that exists.
    static void linkTo(const QString &target)
    {
        QDir().mkpath(QFileInfo(AppSettings::filePath()).absolutePath());
        // QFile::link fails when the name is taken, so an earlier file or link has to go first.
        // Removing a link leaves its target alone.
        QFile::remove(AppSettings::filePath());
        ASSERT_TRUE(QFile::link(target, AppSettings::filePath()));
    }

    // Reads and changes the settings in a child process that is ended when it blocks, so a
    // settings file that stalls its reader fails the test instead of hanging the run. 0 when
    // every read gave its default; -1 when the child blocked or crashed.
    static int readAndChangeWithoutBlocking()
    {
        return test::runInChild(
            [] {
                // The value 1 marks a wrong width and 2 a wrong welcome flag, so a result of 3
                // means both. The setters add nothing to it: for them it is enough that they
                // return.
                int wrong = 0;
                wrong |= AppSettings::defaultCanvasWidth() != AppSettings::kDefaultWidth ? 1 : 0;
                wrong |= AppSettings::hasSeenWelcome() ? 2 : 0;
                AppSettings::setDefaultCanvasWidth(640);
                AppSettings::setHasSeenWelcome(true);
                AppSettings::setCollapsedCategories(QStringLiteral("Sky"));
                return wrong;
            },
            qint64(4) << 30, 60);
    }

    // The names in the settings folder, so a left-over temporary or a replaced link shows.
    static QStringList settingsFolderEntries()
    {
        // QDir::System is what makes entryList show FIFOs and dangling links; without it the case
        // with a FIFO at the path would not see that entry.
        return QDir(QFileInfo(AppSettings::filePath()).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(AppSettingsTest, AbsentSettingsReadTheirDefaults)
{
    EXPECT_FALSE(AppSettings::hasSeenWelcome());
    EXPECT_FALSE(AppSettings::skipReplaceConfirm());
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 1920);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 1080);
    EXPECT_TRUE(AppSettings::exportLastFormat().isEmpty());
    EXPECT_TRUE(AppSettings::collapsedCategories().isEmpty());
}

TEST_F(AppSettingsTest, WritesGoToTheirKeysAtOnce)
{
    AppSettings::setHasSeenWelcome(true);
    AppSettings::setSkipReplaceConfirm(true);
    AppSettings::setDefaultCanvasWidth(640);
    AppSettings::setDefaultCanvasHeight(480);
    AppSettings::setExportLastFormat(QStringLiteral("jpeg"));
    AppSettings::setCollapsedCategories(QStringLiteral("Sky|Sun"));

    // Read back through a separate store, as another part of the program (or the next launch) would.
    EXPECT_EQ(stored(QLatin1StringView("hasSeenWelcome")).toBool(), true);
    // The key names are written out, since a renamed key would lose what users already stored
    // under the old one.
    EXPECT_EQ(stored(QLatin1StringView("skipReplaceConfirm")).toBool(), true);
    EXPECT_EQ(stored(QLatin1StringView("defaultCanvasWidth")).toInt(), 640);
    EXPECT_EQ(stored(QLatin1StringView("defaultCanvasHeight")).toInt(), 480);
    EXPECT_EQ(stored(QLatin1StringView("export.lastFormat")).toString(), QStringLiteral("jpeg"));
    EXPECT_EQ(stored(QLatin1StringView("sidebar.collapsedCategories")).toString(), QStringLiteral("Sky|Sun"));

    EXPECT_TRUE(AppSettings::hasSeenWelcome());
    EXPECT_TRUE(AppSettings::skipReplaceConfirm());
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 640);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 480);
    EXPECT_EQ(AppSettings::exportLastFormat(), QStringLiteral("jpeg"));
    EXPECT_EQ(AppSettings::collapsedCategories(), QStringLiteral("Sky|Sun"));
}

TEST_F(AppSettingsTest, UnreadableSizesFallBackToTheDefaults)
{
    QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    store.setValue(QStringLiteral("defaultCanvasWidth"), QStringLiteral("wide"));
    store.setValue(QStringLiteral("defaultCanvasHeight"), QStringLiteral(""));
    // `store` stays open to the end of the test and no event loop runs, so without sync() the
    // values might still sit in memory when AppSettings looks.
    store.sync();
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 1920);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 1080);
}

TEST_F(AppSettingsTest, SettingsWrittenByQSettingsLoadAndRoundTrip)
{
    // The file earlier versions wrote through QSettings is the one read now, value for value.
    EXPECT_EQ(AppSettings::filePath(), QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName());
    // Commas, semicolons, equals signs and quotes have a meaning in the INI syntax, and non-ASCII
    // letters depend on escaping or encoding, so a reader or writer that took them plainly would
    // change the value.
    const QString folder = QStringLiteral("/tmp/Fotos, 2024/Über \"alles\"; [x]=y");
    const QString categories = QStringLiteral("Sky|Sun, Moon|Ünïcode ⭐");
    // A QRect is stored in Qt's own text form, here @Rect(-40 30 1200 800), and the negative x has
    // to come through too.
    const QRect geometry(-40, 30, 1200, 800);
    {
        // The block ends this QSettings, whose destructor writes the values out before AppSettings
        // reads them.
        QSettings earlier(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
        earlier.setValue(AppSettings::kPresetFolder, folder);
        earlier.setValue(AppSettings::kCollapsedCategories, categories);
        earlier.setValue(AppSettings::kWindowGeometry, geometry);
        earlier.setValue(AppSettings::kSkipReplaceConfirm, true);
    }
    EXPECT_EQ(AppSettings::collapsedCategories(), categories);
    EXPECT_EQ(AppSettings::windowGeometry(), geometry);
    EXPECT_TRUE(AppSettings::skipReplaceConfirm());

    // A change keeps every other value as QSettings reads it.
    AppSettings::setDefaultCanvasWidth(3000);
    EXPECT_EQ(stored(AppSettings::kPresetFolder).toString(), folder);
    EXPECT_EQ(stored(AppSettings::kCollapsedCategories).toString(), categories);
    EXPECT_EQ(stored(AppSettings::kWindowGeometry).toRect(), geometry);
    EXPECT_TRUE(stored(AppSettings::kSkipReplaceConfirm).toBool());
    EXPECT_EQ(stored(AppSettings::kDefaultCanvasWidth).toInt(), 3000);
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 3000);
}

TEST_F(AppSettingsTest, SpecialFilesReadAsDefaultsWithoutBlockingAndAreNeverReplaced)
{
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QByteArray fifo = QFile::encodeName(elsewhere.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QString folder = elsewhere.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    const struct {
        const char *name;
        QString target;  // what the settings path links to; empty: the FIFO is made at the path itself
        bool holdWriter; // the FIFO is held open for writing, so a reader does not stall in open()
    } cases[] = {
        {"a FIFO at the path", {}, false},
        {"a link to a FIFO", QFile::decodeName(fifo), false},
        {"a link to a FIFO with a writer", QFile::decodeName(fifo), true},
        {"a link to a folder", folder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(AppSettings::filePath());
        const QByteArray path = QFile::encodeName(AppSettings::filePath());
        if (c.target.isEmpty()) {
            QDir().mkpath(QFileInfo(AppSettings::filePath()).absolutePath());
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        } else {
            linkTo(c.target);
        }
        // The file that must survive: the FIFO at the path in the first row, the link's target in
        // the others.
        const QString special = c.target.isEmpty() ? AppSettings::filePath() : c.target;
        const QByteArray specialName = QFile::encodeName(special);
        const QStringList entries = settingsFolderEntries();
        // On Linux, opening a FIFO with O_RDWR does not wait for a second party and counts as a
        // writer. A reader then gets past open() but would block in read(), a different stall from
        // the row before.
        const int held = c.holdWriter ? ::open(specialName.constData(), O_RDWR | O_NONBLOCK) : -1;

        EXPECT_EQ(readAndChangeWithoutBlocking(), 0);

        struct stat after {};
        ASSERT_EQ(::lstat(specialName.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, c.target == folder ? S_IFDIR : S_IFIFO) << "the special file was replaced";
        if (!c.target.isEmpty()) {
            EXPECT_EQ(QFileInfo(AppSettings::filePath()).symLinkTarget(), c.target);
        }
        EXPECT_EQ(settingsFolderEntries(), entries);
        EXPECT_TRUE(QDir(folder).isEmpty());
        if (held >= 0) {
            char byte = 0;
            // The descriptor is non-blocking and is itself a writer, so an empty FIFO gives -1 and
            // not 0; one written byte would give 1.
            EXPECT_EQ(::read(held, &byte, 1), -1) << "settings were written into the FIFO";
            ::close(held);
        }
    }
}

TEST_F(AppSettingsTest, LinksToDevicesAreNeverWrittenThrough)
{
    // Reading /dev/null ends at once while /dev/zero has no end, so a reader that goes on to the
    // end of the file would fail on the second.
    for (const char *device : {"/dev/null", "/dev/zero"}) {
        SCOPED_TRACE(device);
        struct stat before {};
        ASSERT_EQ(::stat(device, &before), 0);
        ASSERT_TRUE(S_ISCHR(before.st_mode));
        linkTo(QString::fromLatin1(device));

        EXPECT_EQ(readAndChangeWithoutBlocking(), 0);

        struct stat after {};
        ASSERT_EQ(::stat(device, &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device was replaced";
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(QFileInfo(AppSettings::filePath()).symLinkTarget(), QString::fromLatin1(device));
    }
}

TEST_F(AppSettingsTest, AnOversizedFileReadsAsDefaultsAndTheNextChangeReplacesIt)
{
    QDir().mkpath(QFileInfo(AppSettings::filePath()).absolutePath());
    // The width stands in front of 2097152 bytes (2 << 20) of junk, so a reader that cut the file
    // short would find 640. The default expected below shows that the file is refused as a whole.
    const QByteArray junk = "[General]\ndefaultCanvasWidth=640\njunk=" + QByteArray(2 << 20, 'x') + "\n";
    ASSERT_TRUE(test::writeFile(AppSettings::filePath(), junk));

    EXPECT_EQ(AppSettings::defaultCanvasWidth(), AppSettings::kDefaultWidth);

    AppSettings::setDefaultCanvasHeight(480);
    // A size under 1024 means the junk was not copied into the new file; the 640 is gone with it.
    EXPECT_LT(QFileInfo(AppSettings::filePath()).size(), 1024);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 480);
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), AppSettings::kDefaultWidth);
}

TEST_F(AppSettingsTest, ALinkToARegularFileIsFollowedAndStaysALink)
{
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("shared.conf"));
    QSettings(target, QSettings::IniFormat).setValue(AppSettings::kDefaultCanvasWidth, 800);
    linkTo(target);

    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 800);
    AppSettings::setDefaultCanvasHeight(600);

    EXPECT_EQ(QFileInfo(AppSettings::filePath()).symLinkTarget(), target);
    // Opened after the change and on the target's own path, so it shows that the write went
    // through the link and kept the 800.
    const QSettings shared(target, QSettings::IniFormat);
    EXPECT_EQ(shared.value(AppSettings::kDefaultCanvasWidth).toInt(), 800);
    EXPECT_EQ(shared.value(AppSettings::kDefaultCanvasHeight).toInt(), 600);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 600);
}

} // namespace
