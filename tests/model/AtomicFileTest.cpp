#include "model/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
