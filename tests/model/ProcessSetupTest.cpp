#include "model/ProcessSetup.h"

#include "model/AtomicFile.h"
#include "model/ResourcePaths.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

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

// Render threads ask for the executable's folder (through the resource folder and Qt's image
// plugins) all at once, and Qt caches it unguarded: the probe's 32 threads, let loose without
// settling first, fill the cache more than once in most runs (and under a memory checker
// read freed strings). Settled first, as the program does, no run may fail.
TEST(ProcessSetupTest, WorkersMayAskForTheExecutablesFolderAtOnceOnceSettled)
{
    constexpr int kRuns = 32;
    constexpr int kAtOnce = 8;
    const QString probe = test::binPath(QStringLiteral("first_use_probe"));
    int failed = 0;
    QString firstFailure;
    for (int run = 0; run < kRuns; run += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> batch;
        for (int i = 0; i < kAtOnce; ++i) {
            batch.push_back(std::make_unique<QProcess>());
            batch.back()->start(probe, {QStringLiteral("settled")});
        }
        for (const auto &process : batch) {
            ASSERT_TRUE(process->waitForFinished(30000)) << qPrintable(probe);
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
                if (failed++ == 0)
                    firstFailure = QString::fromLocal8Bit(process->readAllStandardError());
            }
        }
    }
    EXPECT_EQ(failed, 0) << failed << " of " << kRuns << " runs failed; the first said: " << qPrintable(firstFailure);
}
