// The export types' table: every place that names a type (settings, the save dialog's list,
// file extensions) reads the same row.
#include "engine/ExportFormat.h"

#include <gtest/gtest.h>

using namespace vantrel;
using ImageFormat = DesktopServices::ImageFormat;

// Each row is checked in every direction: by type, by settings text and by extension, the last in
// lower and upper case.
TEST(ExportFormatTest, EachTypeIsOneRowReadTheSameWayEverywhere)
{
    const struct {
        ImageFormat format;
        const char *settingsText;
        const char *filter;
        QStringList extensions;
    } expected[] = {
        {ImageFormat::png, "png", "PNG (*.png)", {"png"}},
        {ImageFormat::jpeg, "jpeg", "JPEG (*.jpg *.jpeg)", {"jpg", "jpeg"}},
    };
    // The count is asserted first, so a type added to the table without a row here fails the test.
    ASSERT_EQ(ExportFormat::all().size(), qsizetype(std::size(expected)));
    for (const auto &e : expected) {
        const ExportFormat &row = ExportFormat::of(e.format);
        EXPECT_EQ(row.format, e.format);
        EXPECT_EQ(row.filter(), QLatin1StringView(e.filter));
        EXPECT_EQ(ExportFormat::fromSettingsText(QString::fromLatin1(e.settingsText)), e.format);
        for (const QString &extension : e.extensions) {
            EXPECT_EQ(ExportFormat::forExtension(extension), e.format) << qPrintable(extension);
            EXPECT_EQ(ExportFormat::forExtension(extension.toUpper()), e.format) << qPrintable(extension);
        }
    }
    EXPECT_EQ(ExportFormat::all().constFirst().format, ImageFormat::png) << "PNG is the default";
    // Settings text is matched exactly: "JPEG" and the extension "jpg" are both unknown and fall
    // back to PNG.
    for (const char *unknown : {"", "JPEG", "jpg", "tiff"})
        EXPECT_EQ(ExportFormat::fromSettingsText(QString::fromLatin1(unknown)), ImageFormat::png) << unknown;
    // An extension has no such fallback: an unknown one gives an empty result, and even the
    // trailing space in "png " is enough to miss.
    for (const char *unknown : {"", "jpe", "tiff", "png "})
        EXPECT_FALSE(ExportFormat::forExtension(QString::fromLatin1(unknown))) << unknown;
}
