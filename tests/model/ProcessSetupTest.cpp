#include "model/ProcessSetup.h"

#include "model/AtomicFile.h"
#include "model/ResourcePaths.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vantrel;

// A write past the file size limit fails and is reported; it does not end the program.
TEST(ProcessSetupTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    ProcessSetup::settleBeforeWorkers();
    QTemporaryDir dir;
    const int outcome = test::runInChild(
        [&] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool written = AtomicFile::write(dir.filePath(QStringLiteral("big.png")), QByteArray(5000, 'x')).ok;
            return written ? 1 : 0;
        },
        qint64(1) << 30, 30);
    EXPECT_EQ(outcome, 0) << "-1: the write ended the process";
}

TEST(ProcessSetupTest, SettlesTheExecutableFolderOnce)
{
    qunsetenv("VANTREL_DATA_DIR");
    ProcessSetup::settleBeforeWorkers();
    ProcessSetup::settleBeforeWorkers();
    EXPECT_EQ(ResourcePaths::dataDirectory(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vantrel")));
}
