#include "model/UserPresetStore.h"

#include "model/FlarePreset.h"
#include "model/UnicodeText.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;

namespace {

FlarePreset preset(const QString &id, const QString &name)
{
    FlareElement glow = FlareElement::fileDefaults(FlareElement::Kind::glow);
    glow.imageName = QStringLiteral("glowPurple.png");
    return {id, name, {glow}, 0, QStringLiteral("Sun")};
}

QStringList names(const QList<FlarePreset> &list)
{
    QStringList result;
    for (const FlarePreset &p : list)
        result.append(p.name);
    return result;
}

// Each test has a store of its own over a folder that does not exist yet.
class UserPresetStoreTest : public ::testing::Test {
protected:
    // An empty folder and an empty list again.
    void startAfresh()
    {
        QDir(store.folderPath()).removeRecursively();
        store.reload();
    }
    void writeRaw(const QString &fileName, const QByteArray &bytes)
    {
        ASSERT_TRUE(test::writeFile(store.folderPath() + QLatin1Char('/') + fileName, bytes));
    }
    void writePreset(const QString &fileName, const FlarePreset &p) { writeRaw(fileName, *p.encode()); }
    // Puts presets in the list without writing them, as the engine does with an unwritten edit.
    void keepInMemory(const QList<FlarePreset> &list)
    {
        for (const FlarePreset &p : list)
            store.keepInMemory(p);
    }

    QTemporaryDir temporary;
    UserPresetStore store{temporary.filePath(QStringLiteral("Presets"))};
};

} // namespace

TEST_F(UserPresetStoreTest, FolderLivesUnderTheXdgDataFolder)
{
    EXPECT_EQ(UserPresetStore::defaultFolderPath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Vantrel/Presets"));
    EXPECT_TRUE(UserPresetStore::defaultFolderPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

TEST_F(UserPresetStoreTest, MakesIdsFromNames)
{
    struct Case {
        QString name;
        QString stem;
    } cases[] = {
        {QStringLiteral("Golden Hour"), QStringLiteral("goldenHour")},
        {QStringLiteral("MY SUN"), QStringLiteral("mySun")},
        {QStringLiteral("Sun-Burst 2"), QStringLiteral("sunBurst2")},
        {QStringLiteral("80s Sun"), QStringLiteral("flare80sSun")},
        {QString(), QStringLiteral("flare")},
        {QStringLiteral("!?  --"), QStringLiteral("flare")},
        {QStringLiteral("\u00c9clair d'\u00e9t\u00e9"), QStringLiteral("\u00e9clairD\u00c9t\u00e9")},
        {QStringLiteral("\u0661\u0662 stars"), QStringLiteral("flare\u0661\u0662Stars")},
    };
    const QRegularExpression suffix(QStringLiteral("^[0-9A-F]{4}$"));
    for (const Case &c : cases) {
        const QString id = UserPresetStore::makeID(c.name);
        EXPECT_TRUE(id.startsWith(c.stem)) << qPrintable(c.name) << " -> " << qPrintable(id);
        EXPECT_EQ(id.size(), c.stem.size() + 4) << qPrintable(id);
        EXPECT_TRUE(suffix.match(id.right(4)).hasMatch()) << qPrintable(id);
    }
}

TEST_F(UserPresetStoreTest, FileNamesKeepOnlyLettersNumbersDashAndUnderscore)
{
    struct Case {
        QString id;
        QString stem;
    } cases[] = {
        {QStringLiteral("goldenHour1A2B"), QStringLiteral("goldenHour1A2B")},
        {QStringLiteral("my preset.v2/../x"), QStringLiteral("mypresetv2x")},
        {QStringLiteral("a-b_c"), QStringLiteral("a-b_c")},
        {QStringLiteral("caf\u00e9 \u2600\ufe0f \u65e5\u672c"), QStringLiteral("caf\u00e9\u65e5\u672c")},
        {QStringLiteral("cafe\u0301"), QStringLiteral("cafe\u0301")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UserPresetStore::fileStem(c.id), c.stem) << qPrintable(c.id);
        EXPECT_EQ(store.filePath(c.id), store.folderPath() + QLatin1Char('/') + c.stem + QStringLiteral(".flare"));
    }

    // A save and a delete by the same awkward id meet at the same file.
    const QString id = QStringLiteral("a b.c/d");
    ASSERT_TRUE(store.save(preset(id, QStringLiteral("X"))));
    EXPECT_TRUE(QFile::exists(store.folderPath() + QStringLiteral("/abcd.flare")));
    store.deletePreset(id);
    EXPECT_FALSE(QFile::exists(store.folderPath() + QStringLiteral("/abcd.flare")));
    EXPECT_TRUE(store.presets().isEmpty());
}

TEST_F(UserPresetStoreTest, SaveAppendsNewIdsAndReplacesKnownOnesInPlace)
{
    keepInMemory(
        {preset(QStringLiteral("b"), QStringLiteral("Beta")), preset(QStringLiteral("c"), QStringLiteral("Gamma"))});
    ASSERT_TRUE(store.save(preset(QStringLiteral("a"), QStringLiteral("Alpha"))));
    EXPECT_EQ(names(store.presets()), (QStringList{"Beta", "Gamma", "Alpha"}));

    ASSERT_TRUE(store.save(preset(QStringLiteral("b"), QStringLiteral("Beta 2"))));
    EXPECT_EQ(names(store.presets()), (QStringList{"Beta 2", "Gamma", "Alpha"}));

    // What was written is what the next start reads back, sorted by name.
    store.reload();
    EXPECT_EQ(names(store.presets()), (QStringList{"Alpha", "Beta 2"}));
}

TEST_F(UserPresetStoreTest, FailedSaveKeepsTheOldFileAndTheList)
{
    ASSERT_TRUE(store.save(preset(QStringLiteral("p"), QStringLiteral("Kept"))));
    const QByteArray before = test::readFile(store.filePath(QStringLiteral("p")));

    FlarePreset broken = preset(QStringLiteral("p"), QStringLiteral("Broken"));
    broken.elements[0].size = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(store.save(broken).reason, QStringLiteral("the preset holds a value that is not a finite number"));
    EXPECT_EQ(test::readFile(store.filePath(QStringLiteral("p"))), before);
    EXPECT_EQ(names(store.presets()), QStringList{"Kept"});

    // The folder's place taken by a plain file: nothing can be written, nothing changes.
    QDir(store.folderPath()).removeRecursively();
    ASSERT_TRUE(test::writeFile(store.folderPath(), "not a folder"));
    EXPECT_FALSE(store.save(preset(QStringLiteral("q"), QStringLiteral("New"))));
    EXPECT_EQ(names(store.presets()), QStringList{"Kept"});
    QFile::remove(store.folderPath());
}

TEST_F(UserPresetStoreTest, FullDiskKeepsTheOldFileAndReportsTheFailure)
{
    ASSERT_TRUE(store.save(preset(QStringLiteral("p"), QStringLiteral("Kept"))));
    const QString path = store.filePath(QStringLiteral("p"));
    const QByteArray before = test::readFile(path);

    FlarePreset larger = preset(QStringLiteral("p"), QStringLiteral("Larger"));
    for (int i = 0; i < 40; ++i)
        larger.elements.append(larger.elements.constFirst());
    ASSERT_GT(larger.encode()->size(), 4 * before.size());
    {
        const test::FileSizeLimit diskFull(2 * before.size());
        const Status saved = store.save(larger);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.reason, QStringLiteral("File too large"));
    }
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(names(store.presets()), QStringList{"Kept"});
    EXPECT_EQ(QDir(store.folderPath()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.flare"})
        << "no temporary file is left behind";
    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Kept"});

    // With room again the same save goes through.
    EXPECT_TRUE(store.save(larger));
    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Larger"});
}

TEST_F(UserPresetStoreTest, PresetsWithLongNamesCanBeSavedAgainAndAgain)
{
    // Ids made from long names: CJK letters take three bytes each in a file name, and a file
    // name may hold 255 bytes.
    const QString cjk81 = QString(81, QChar(0x5149)) + QStringLiteral("A1B2");
    const QString cjk200 = QString(200, QChar(0x5149)) + QStringLiteral("C3D4");
    const QString accented =
        QStringLiteral("x") + QString(150, QChar(u'e')).replace(QStringLiteral("e"), QStringLiteral("e\u0301"));
    for (const QString &id : {cjk81, cjk200, cjk200 + QStringLiteral("x"), accented, QString(300, QChar(u'a'))}) {
        const QString stem = UserPresetStore::fileStem(id);
        EXPECT_LE(stem.toUtf8().size() + 6, 255) << "the file name fits: " << qPrintable(id);
        EXPECT_FALSE(stem.isEmpty());
        // Cut between whole characters only.
        const QList<QStringView> characters = UnicodeText::characters(stem);
        EXPECT_EQ(UnicodeText::characters(id).mid(0, 10), characters.mid(0, 10));
        for (int round = 0; round < 3; ++round) {
            const QString name = QStringLiteral("Round %1").arg(round);
            ASSERT_TRUE(store.save(preset(id, name))) << qPrintable(id) << " round " << round;
            EXPECT_EQ(FlarePreset::decode(test::readFile(store.filePath(id))).index(), 0u);
        }
    }
    const QString accentedStem = UserPresetStore::fileStem(accented);
    EXPECT_EQ(accentedStem.count(QChar(0x301)), accentedStem.count(QChar(u'e'))) << "no accent cut off its letter";
    // Long ids that differ only past the cut keep files of their own.
    EXPECT_NE(UserPresetStore::fileStem(cjk200), UserPresetStore::fileStem(cjk200 + QStringLiteral("x")));
    // Short stems are what they always were, so existing files are still found.
    EXPECT_EQ(UserPresetStore::fileStem(cjk81), cjk81);

    store.reload();
    EXPECT_EQ(store.presets().size(), 5);
    for (const FlarePreset &p : store.presets())
        EXPECT_EQ(p.name, QStringLiteral("Round 2"));
}

TEST_F(UserPresetStoreTest, ReloadSortsByNameNaturallyAndStably)
{
    writePreset(QStringLiteral("p10.flare"), preset(QStringLiteral("p10"), QStringLiteral("Preset 10")));
    writePreset(QStringLiteral("p9.flare"), preset(QStringLiteral("p9"), QStringLiteral("Preset 9")));
    writePreset(QStringLiteral("b.flare"), preset(QStringLiteral("b"), QStringLiteral("Banana")));
    writePreset(QStringLiteral("a.flare"), preset(QStringLiteral("a"), QStringLiteral("apple")));
    writePreset(QStringLiteral(".hidden.flare"), preset(QStringLiteral("h"), QStringLiteral("Hidden")));
    store.reload();
    EXPECT_EQ(names(store.presets()), (QStringList{"apple", "Banana", "Hidden", "Preset 9", "Preset 10"}));
}

// One id, one listed preset: the file the id names wins over copies, else the first file by
// name; the others stay on disk untouched. Deleting removes the file the preset was read from.
TEST_F(UserPresetStoreTest, OneIdIsListedOnceFromOneFile)
{
    const QString folder = store.folderPath();
    writePreset(QStringLiteral("a copy.flare"), preset(QStringLiteral("dup"), QStringLiteral("Copy")));
    writePreset(QStringLiteral("dup.flare"), preset(QStringLiteral("dup"), QStringLiteral("One")));
    writePreset(QStringLiteral("z copy.flare"), preset(QStringLiteral("dup"), QStringLiteral("Later copy")));
    store.reload();
    ASSERT_EQ(names(store.presets()), QStringList{"One"});
    ASSERT_TRUE(store.contains(QStringLiteral("dup")));

    ASSERT_TRUE(store.save(preset(QStringLiteral("dup"), QStringLiteral("Zero"))));
    EXPECT_EQ(names(store.presets()), QStringList{"Zero"});
    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Zero"});
    store.deletePreset(QStringLiteral("dup"));
    EXPECT_TRUE(store.presets().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a copy.flare")));

    // Without the named file, the first copy by name is listed, and deleting removes it.
    store.reload();
    ASSERT_EQ(names(store.presets()), QStringList{"Copy"});
    store.deletePreset(QStringLiteral("dup"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a copy.flare")));
    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Later copy"});
}

// Every file the import dialog offers is listed, whatever its case or its name's bytes.
TEST_F(UserPresetStoreTest, ListsEveryPresetFileTheImportDialogTakes)
{
    writePreset(QStringLiteral("caps.FLARE"), preset(QStringLiteral("caps"), QStringLiteral("Caps")));
    writePreset(QStringLiteral("doc.json"), preset(QStringLiteral("json"), QStringLiteral("Json")));
    writePreset(QStringLiteral("doc2.JSON"), preset(QStringLiteral("json2"), QStringLiteral("Json caps")));
    const QByteArray latin1Name = QFile::encodeName(store.folderPath()) + "/caf\xe9.flare";
    {
        const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = *preset(QStringLiteral("latin"), QStringLiteral("Latin-1 name")).encode();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    store.reload();
    EXPECT_EQ(names(store.presets()), (QStringList{"Caps", "Json", "Json caps", "Latin-1 name"}));
    store.deletePreset(QStringLiteral("latin"));
    EXPECT_NE(::access(latin1Name.constData(), F_OK), 0) << "the file the preset came from is gone";
}

TEST_F(UserPresetStoreTest, ReloadSkipsWhatIsNotAPresetAndKeepsEveryPresetThatIs)
{
    const QString folder = store.folderPath();
    writePreset(QStringLiteral("good.flare"), preset(QStringLiteral("good"), QStringLiteral("Good")));
    writePreset(QStringLiteral("other.txt"), preset(QStringLiteral("text"), QStringLiteral("Text")));
    writeRaw(QStringLiteral("garbage.flare"), QByteArray("\x89PNG not json at all"));
    writeRaw(QStringLiteral("empty.flare"), QByteArray());
    writeRaw(QStringLiteral("flare"), *preset(QStringLiteral("noext"), QStringLiteral("No Extension")).encode());
    // The same document in UTF-16 is another encoding, not a preset document.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    writeRaw(QStringLiteral("utf16.flare"),
             utf16(QString::fromUtf8(*preset(QStringLiteral("u"), QStringLiteral("Utf16")).encode())));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("folder.flare")));
    QFile::link(folder + QStringLiteral("/loop.flare"), folder + QStringLiteral("/loop.flare"));
    QFile::link(folder + QStringLiteral("/missing-target"), folder + QStringLiteral("/dangling.flare"));
    {
        QFile big(folder + QStringLiteral("/big.flare"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50 * 1024 * 1024)); // sparse: 50 MB of zero bytes
    }

    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Good"});
}

namespace {

QStringList g_logged;

void keepLogLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "vantrel.presets")
        g_logged.append(message);
}

} // namespace

// What is passed over without an alert is said once on the log, naming the file and why.
TEST_F(UserPresetStoreTest, SkippedFilesAndFailedDeletesAreLogged)
{
    writePreset(QStringLiteral("good.flare"), preset(QStringLiteral("good"), QStringLiteral("Good")));
    writeRaw(QStringLiteral("bad-kind.flare"),
             QByteArray(R"({"schemaVersion":1,"id":"b","name":"B","elements":[{"kind":"glow"},{"kind":"nope"}]})"));
    writeRaw(QStringLiteral("empty.flare"), QByteArray());

    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    store.reload();
    qInstallMessageHandler(previous);
    EXPECT_EQ(names(store.presets()), QStringList{"Good"});
    ASSERT_EQ(g_logged.size(), 2) << qPrintable(g_logged.join(QLatin1Char('\n')));
    g_logged.sort();
    EXPECT_TRUE(g_logged[0].contains(QLatin1String("bad-kind.flare")) &&
                g_logged[0].contains(QLatin1String("elements[1].kind")))
        << qPrintable(g_logged[0]);
    EXPECT_TRUE(g_logged[1].contains(QLatin1String("empty.flare"))) << qPrintable(g_logged[1]);

    // A folder that no longer lets the file go: the preset leaves the list, the log says why.
    // (Root may delete anyway; then nothing is logged and the file is gone.)
    const QString folder = store.folderPath();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    g_logged.clear();
    qInstallMessageHandler(keepLogLine);
    store.deletePreset(QStringLiteral("good"));
    qInstallMessageHandler(previous);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_TRUE(names(store.presets()).isEmpty());
    const bool stayed = QFile::exists(folder + QStringLiteral("/good.flare"));
    EXPECT_EQ(g_logged.size(), stayed ? 1 : 0);
    if (stayed) {
        EXPECT_TRUE(g_logged[0].contains(QLatin1String("good.flare"))) << qPrintable(g_logged[0]);
    }
}

// Hundreds of files are read on several threads: the outcome is the one file-by-file reading
// gives (every preset that reads, none that does not, one per id from the file its id names).
TEST_F(UserPresetStoreTest, ManyFilesReadOnSeveralThreadsListWhatReadsOnceEach)
{
    QStringList expected;
    for (int i = 0; i < 600; ++i) {
        const QString id = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
        if (i % 7 == 0) {
            writeRaw(id + QStringLiteral(".flare"), QByteArray("not a preset"));
            continue;
        }
        writePreset(id + QStringLiteral(".flare"), preset(id, QStringLiteral("Preset ") + id));
        expected.append(QStringLiteral("Preset ") + id);
        // A copy under another name is passed over for the file its id names.
        if (i % 50 == 1)
            writePreset(QStringLiteral("a-copy-") + id + QStringLiteral(".flare"), preset(id, QStringLiteral("Copy")));
    }
    store.reload();
    EXPECT_EQ(names(store.presets()), expected);
}

TEST_F(UserPresetStoreTest, ReloadOfAMissingFolderCreatesItAndEmptiesTheList)
{
    keepInMemory({preset(QStringLiteral("stale"), QStringLiteral("Stale"))});
    store.reload();
    EXPECT_TRUE(store.presets().isEmpty());
    EXPECT_TRUE(QFileInfo(store.folderPath()).isDir());
}

TEST_F(UserPresetStoreTest, ContainsMatchesIdsExactlyUpToCanonicalEquivalence)
{
    keepInMemory({preset(QStringLiteral("caf\u00e9"), QStringLiteral("Cafe"))});
    EXPECT_TRUE(store.contains(QStringLiteral("caf\u00e9")));
    EXPECT_TRUE(store.contains(QStringLiteral("cafe\u0301")));
    EXPECT_FALSE(store.contains(QStringLiteral("Caf\u00e9")));
    EXPECT_FALSE(store.contains(QStringLiteral("infinite1")));
}

// Ids that make one stem, or no stem at all: each preset gets a file of its own before
// anything is written, keeps it through saves and a restart, and a delete removes only it.
TEST_F(UserPresetStoreTest, CollidingIdsKeepFilesOfTheirOwn)
{
    const QString longStem(300, QChar(u'x'));
    const QList<QStringList> groups = {
        {QStringLiteral("myStar.v1"), QStringLiteral("myStar v1"), QStringLiteral("myStar/v1")},
        {QString(), QStringLiteral("\u2b50"), QStringLiteral("\U0001f525"), QStringLiteral("..."), QStringLiteral(".")},
        {QStringLiteral("Sun1"), QStringLiteral("sun1"), QStringLiteral("SUN1")},
        {longStem + QStringLiteral("."), longStem + QStringLiteral(" "), longStem + QStringLiteral("!")},
    };
    const QDir folder(store.folderPath());
    const auto files = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    for (const QStringList &ids : groups) {
        startAfresh();
        const QString label = ids.join(QStringLiteral(" | ")).left(60);
        QStringList expected;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            expected.append(QStringLiteral("Preset %1").arg(i));
            ASSERT_TRUE(store.save(preset(ids.at(i), expected.last()))) << qPrintable(label);
        }
        const QStringList written = files();
        EXPECT_EQ(written.size(), ids.size()) << qPrintable(label) << ": " << qPrintable(written.join(' '));
        for (const QString &name : written) {
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << qPrintable(name);
            EXPECT_LE(QFile::encodeName(name).size(), 255) << qPrintable(name);
        }
        // The first id's stem was free: its file has the name it always had.
        EXPECT_TRUE(QFileInfo::exists(store.filePath(ids.first()))) << qPrintable(label);

        store.reload();
        EXPECT_EQ(names(store.presets()), expected) << qPrintable(label);

        // Saving one again rewrites its own file only.
        QHash<QString, QByteArray> before;
        for (const QString &name : written)
            before.insert(name, test::readFile(folder.filePath(name)));
        ASSERT_TRUE(store.save(preset(ids.at(1), QStringLiteral("Preset 1 again"))));
        expected[1] = QStringLiteral("Preset 1 again");
        EXPECT_EQ(files(), written) << qPrintable(label);
        int changed = 0;
        for (const QString &name : written)
            changed += test::readFile(folder.filePath(name)) != before.value(name);
        EXPECT_EQ(changed, 1) << qPrintable(label);
        store.reload();
        EXPECT_EQ(names(store.presets()), expected) << qPrintable(label);

        // Deleting one removes its file and no other.
        store.deletePreset(ids.at(0));
        expected.removeFirst();
        EXPECT_EQ(files().size(), written.size() - 1) << qPrintable(label);
        store.reload();
        EXPECT_EQ(names(store.presets()), expected) << qPrintable(label);
    }
}

// A file an earlier version wrote under the hidden name ".flare" is still read, and its
// preset is saved over it and deleted from it.
TEST_F(UserPresetStoreTest, PresetsInOldHiddenFilesStayWhereTheyAre)
{
    writePreset(QStringLiteral(".flare"), preset(QStringLiteral("\u2b50"), QStringLiteral("Star")));
    store.reload();
    ASSERT_EQ(names(store.presets()), QStringList{"Star"});
    ASSERT_TRUE(store.save(preset(QStringLiteral("\u2b50"), QStringLiteral("Star 2"))));
    const QDir folder(store.folderPath());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{".flare"});
    store.reload();
    EXPECT_EQ(names(store.presets()), QStringList{"Star 2"});
    store.deletePreset(QStringLiteral("\u2b50"));
    EXPECT_TRUE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty());
}
