/*
 * Checks that VANTREL_DATA_DIR decides the data folder, with a path relative to the executable as
 * the fallback.
 */
#include "model/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace vantrel;

TEST(ResourcePathsTest, DataFolderBesideTheExecutableUnlessOverridden)
{
    const QByteArray saved = qgetenv("VANTREL_DATA_DIR");

    qputenv("VANTREL_DATA_DIR", "/tmp/elsewhere/share");
    EXPECT_EQ(ResourcePaths::dataDirectory(), "/tmp/elsewhere/share");
    EXPECT_EQ(ResourcePaths::spriteFolder(), "/tmp/elsewhere/share/Lensflares");

    // An answer remembered from the calls above would fail the next check.
    qunsetenv("VANTREL_DATA_DIR");
    EXPECT_EQ(ResourcePaths::dataDirectory(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vantrel"));

    // Null means the variable was unset before, so it stays unset.
    if (!saved.isNull())
        qputenv("VANTREL_DATA_DIR", saved);
}
