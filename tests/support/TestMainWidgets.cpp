#include "model/ProcessSetup.h"
#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication; the platform is "offscreen" (set by CTest).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
