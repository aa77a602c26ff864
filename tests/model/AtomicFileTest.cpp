#include "model/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace vantrel;
using vantrel::test::readFile;
using vantrel::test::writeFile;

namespace {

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
        device->write("partial");
        return false;
    }));
    {
        const test::FileSizeLimit diskFull(4);
        EXPECT_FALSE(AtomicFile::write(path, [](QIODevice *device) {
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
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("new")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(AtomicFile::write(link, QByteArray("through the link")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(path), QByteArray("through the link"));

    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(AtomicFile::write(folder, QByteArray("x")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("missing/file.txt")), QByteArray("x")));
}

TEST(AtomicFileTest, FailuresSayWhy)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = dir.filePath(QStringLiteral("file.bin"));
    const auto tooLong = [](QIODevice *device) { return device->write("more than four bytes") > 0; };
    const auto givesUp = [](QIODevice *) { return false; };
    struct Case {
        QString path;
        AtomicFile::Writer writer;
        qint64 sizeLimit; // 0: none
        QString reason;
    };
    const Case cases[] = {
        {folder, tooLong, 0, QStringLiteral("not a regular file")},
        {dir.filePath(QStringLiteral("missing/file.txt")), tooLong, 0, QStringLiteral("No such file or directory")},
        {path, givesUp, 0, QStringLiteral("the content could not be encoded")},
        {path, tooLong, 4, QStringLiteral("File too large")},
    };
    for (const Case &c : cases) {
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
