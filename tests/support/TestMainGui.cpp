#include "model/ProcessSetup.h"
#include <QGuiApplication>
#include <gtest/gtest.h>

// Core tests run with a QGuiApplication so image plugins, fonts and QStandardPaths behave
// as in the program; the platform is "offscreen" (set by CTest).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
