#include "engine/AppSettings.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).clear(); }
    static QVariant stored(QLatin1StringView key)
    {
        return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).value(key);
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
    store.sync();
    EXPECT_EQ(AppSettings::defaultCanvasWidth(), 1920);
    EXPECT_EQ(AppSettings::defaultCanvasHeight(), 1080);
}

} // namespace
