/*
 * Checks that a write replaces a file completely or leaves the old one as it was, and that a
 * failed write returns a reason. Each test works in its own temporary folder and compares what is
 * on disk afterwards: content, permissions, links and leftover names. Content is handed over
 * either as bytes or as a callback that fills a device and returns whether it succeeded. Failures
 * are provoked with real conditions, such as a file size limit, a folder in the way or a circle of
 * links. The last test plays both a killed and a live writer by making temporary files itself and
 * locking one of them.
 */
#include "model/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using vantrel::test::readFile;
using vantrel::test::writeFile;

namespace {

// Hidden entries are included because the temporary files' names start with a dot; without that
// flag a leftover would go unnoticed. Sorting by name lets callers compare against a fixed list.
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

} // namespace

TEST(AtomicFileTest, ReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.bin"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("first")));
    EXPECT_EQ(readFile(path), QByteArray("first"));

    // A writer that gives up part-way, one whose writes fail unnoticed, and a full disk.
    EXPECT_FALSE(AtomicFile::write(path, [](QIODevice *device) {
        // These seven bytes have already been handed to the device when the writer gives up, yet
        // they must not reach the target.
        device->write("partial");
        return false;
    }));
    {
        // The limit lasts only for this block. The later write of "second" needs six bytes and
        // would fail if the limit of four were still in force.
        const test::FileSizeLimit diskFull(4);
        EXPECT_FALSE(AtomicFile::write(path, [](QIODevice *device) {
            // The writer returns true although its 20 bytes do not fit, so the failure has to be
            // noticed from the device, not from the callback's result.
            device->write("more than four bytes"); // result ignored, as some encoders do
            return true;
        }));
    }
    EXPECT_EQ(readFile(path), QByteArray("first"));
    EXPECT_EQ(entries(dir), QStringList{"file.bin"}) << "no temporary file is left";

    ASSERT_TRUE(AtomicFile::write(path, QByteArray("second")));
    EXPECT_EQ(readFile(path), QByteArray("second"));
}

TEST(AtomicFileTest, KeepsPermissionsFollowsLinksAndReplacesOnlyFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("private.txt"));
    ASSERT_TRUE(writeFile(path, "old"));
    // Set explicitly, so that the result does not depend on the umask. A replacement file that
    // kept its own default mode would open a private file to others.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("new")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits, which st_mode also holds, and keeps the permission,
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(AtomicFile::write(link, QByteArray("through the link")));
    // Replacing the path as given would turn the link into a plain file and leave its target old;
    // both checks together rule that out.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(path), QByteArray("through the link"));

    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(AtomicFile::write(folder, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The parent folder is not created on the way; its absence makes the write fail.
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("missing/file.txt")), QByteArray("x")));
}

TEST(AtomicFileTest, FailuresSayWhy)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = dir.filePath(QStringLiteral("file.bin"));
    // Succeeds when no size limit is set, so in the first two cases the reason can come only from
    // the path.
    const auto tooLong = [](QIODevice *device) { return device->write("more than four bytes") > 0; };
    const auto givesUp = [](QIODevice *) { return false; };
    struct Case {
        QString path;
        AtomicFile::Writer writer;
        qint64 sizeLimit; // 0: none
        QString reason;
    };
    // The second and fourth reasons are the system's own error texts, for a missing path and for a
    // file over the size limit; the other two are worded by the application.
    const Case cases[] = {
        {folder, tooLong, 0, QStringLiteral("not a regular file")},
        {dir.filePath(QStringLiteral("missing/file.txt")), tooLong, 0, QStringLiteral("No such file or directory")},
        {path, givesUp, 0, QStringLiteral("the content could not be encoded")},
        {path, tooLong, 4, QStringLiteral("File too large")},
    };
    for (const Case &c : cases) {
        // Made anew in each round and lifted at its end, so a limit from one case cannot cause the
        // failure of the next.
        std::optional<test::FileSizeLimit> limit;
        if (c.sizeLimit > 0)
            limit.emplace(c.sizeLimit);
        const Status status = AtomicFile::write(c.path, c.writer);
        EXPECT_FALSE(status.ok) << qPrintable(c.reason);
        EXPECT_EQ(status.reason, c.reason);
    }
    const Status written = AtomicFile::write(path, QByteArray("fits"));
    EXPECT_TRUE(written.ok);
    EXPECT_TRUE(written.reason.isEmpty());
}

TEST(AtomicFileTest, FollowsAChainOfLinksToTheFinalFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    const QString final = dir.filePath(QStringLiteral("real/c.png"));
    ASSERT_TRUE(writeFile(final, "old"));
    const QString middle = dir.filePath(QStringLiteral("b.png"));
    const QString first = dir.filePath(QStringLiteral("a.png"));
    // Relative link targets count from the folder that holds the link, not from the working
    // directory. The path runs from a.png to b.png to real/c.png, so following just one link would
    // replace b.png.
    ASSERT_EQ(::symlink("real/c.png", QFile::encodeName(middle).constData()), 0);
    ASSERT_EQ(::symlink("b.png", QFile::encodeName(first).constData()), 0);

    ASSERT_TRUE(AtomicFile::write(first, QByteArray("new")));
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo(middle).isSymLink());
    EXPECT_EQ(readFile(final), QByteArray("new"));

    // Links in a circle lead to no file.
    const QString loopA = dir.filePath(QStringLiteral("loop-a.png"));
    const QString loopB = dir.filePath(QStringLiteral("loop-b.png"));
    // A link can be made before its target exists, which lets the circle be closed by the next
    // call.
    ASSERT_EQ(::symlink("loop-b.png", QFile::encodeName(loopA).constData()), 0);
    ASSERT_EQ(::symlink("loop-a.png", QFile::encodeName(loopB).constData()), 0);
    EXPECT_FALSE(AtomicFile::write(loopA, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(loopA).isSymLink());
    EXPECT_TRUE(QFileInfo(loopB).isSymLink());
}

// What a killed writer leaves behind goes at the next write into the folder; what a live
// writer holds, what is newer than this process, and whatever is not ours stay.
TEST(AtomicFileTest, RemovesOnlyTheTemporariesKilledWritersLeft)
{
    QTemporaryDir dir;
    const auto make = [&dir](const char *name, bool old) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, "partial export"));
        if (old) {
            // Access and modification time, both one billion seconds after the epoch, in 2001, and
            // so well before this process started. Files made without this step carry the current
            // time and count as recent.
            const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        return path;
    };
    make(".vantrel-killed1.tmp", true);
    make(".vantrel-killed2.tmp", true);
    const QString held = make(".vantrel-held.tmp", true);
    make(".vantrel-recent.tmp", false);
    make(".other-program.tmp", true);
    // Contains the marker but does not start with it, so a match anywhere in the name would
    // wrongly delete a user's file.
    make("photo.vantrel-1.tmp", true);
    const QString elsewhere = make("elsewhere.txt", true);
    // The link's own name fits the pattern of the temporaries, but it is not a regular file;
    // neither it nor its old target may go.
    ASSERT_EQ(::symlink("elsewhere.txt", QFile::encodeName(dir.filePath(".vantrel-link.tmp")).constData()), 0);

    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // An flock belongs to the open file, not to the process, so this lock also blocks another open
    // of the same file here and can stand for a live writer elsewhere.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    ASSERT_TRUE(AtomicFile::write(dir.filePath(QStringLiteral("export.png")), QByteArray("whole")));
    ::close(holder);
    // Just the two killed files are gone. The locked one is as old as they were, so the lock alone
    // has kept it.
    EXPECT_EQ(entries(dir), QStringList({".other-program.tmp", ".vantrel-held.tmp", ".vantrel-link.tmp",
                                         ".vantrel-recent.tmp", "elsewhere.txt", "export.png", "photo.vantrel-1.tmp"}));

    // Closing the descriptor released the lock, so the same file now counts as abandoned. The
    // cleanup is called directly here, without a write.
    AtomicFile::removeStaleTemporaries(dir.path());
    EXPECT_FALSE(QFileInfo::exists(held)) << "its writer has let go";
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}
