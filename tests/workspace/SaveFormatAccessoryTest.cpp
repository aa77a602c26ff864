/*
 * Checks how a save dialog's type list, file name and default suffix stay in step with an image
 * format, and how paths get the extension of that format. The dialog tests force Qt's own dialog,
 * because a native one has no child widgets to drive, and attach the accessory once the dialog is
 * in save mode. The dialogs are never shown, so results are read back directly after each call.
 * The path rules are tested separately, through static functions that need no dialog.
 */
#include "workspace/SaveFormatAccessory.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

using ImageFormat = SaveFormatAccessory::ImageFormat;

// selectedFiles() yields full paths, so the folder is stripped; value(0) gives an empty string if
// the list is empty.
QString typedName(const QFileDialog &dialog)
{
    return QFileInfo(dialog.selectedFiles().value(0)).fileName();
}

// Picks a file type the way the user does, through the dialog's type list.
void chooseType(QFileDialog &dialog, int index)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    // A fatal assertion leaves only this helper, so the calling test still runs its own checks.
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(index);
    // QComboBox sends activated and textActivated only for user interaction, so setCurrentIndex
    // alone would not reach code listening for them.
    emit types->activated(index);
    emit types->textActivated(types->currentText());
}

TEST(SaveFormatAccessoryTest, RestoredFormatSelectsItsTypeAndExtension)
{
    const struct {
        ImageFormat format;
        const char *shown; // the type list shows the labels alone
        const char *suffix;
        const char *name;
    } cases[] = {
        {ImageFormat::png, "PNG", "png", "vantrel_0123ABCD-EF4.png"},
        {ImageFormat::jpeg, "JPEG", "jpg", "vantrel_0123ABCD-EF4.jpg"},
    };
    for (const auto &c : cases) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        SaveFormatAccessory accessory(&dialog);
        accessory.restoreFormat(c.format);
        // The name starts as .png in both rounds, so the JPEG round also shows the swap to .jpg.
        dialog.selectFile(SaveFormatAccessory::swappedExtension(QStringLiteral("vantrel_0123ABCD-EF4.png"), c.format));
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList({QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg *.jpeg)")}));
        EXPECT_EQ(dialog.selectedNameFilter(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog.defaultSuffix(), QString::fromLatin1(c.suffix));
        EXPECT_EQ(typedName(dialog), QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.labelText(QFileDialog::FileType), QStringLiteral("Format:"));
    }
}

TEST(SaveFormatAccessoryTest, SwitchingTheTypeChangesTheExtensionAtOnce)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    SaveFormatAccessory accessory(&dialog);
    accessory.restoreFormat(ImageFormat::png);
    dialog.selectFile(QStringLiteral("holiday.png"));

    // Index 1 is the JPEG entry of the filter list; the typed name must follow without another
    // selectFile.
    chooseType(dialog, 1);
    EXPECT_EQ(accessory.format(), ImageFormat::jpeg);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(typedName(dialog), QStringLiteral("holiday.jpg"));

    chooseType(dialog, 0);
    EXPECT_EQ(accessory.format(), ImageFormat::png);
    EXPECT_EQ(typedName(dialog), QStringLiteral("holiday.png"));
}

TEST(SaveFormatAccessoryTest, ChosenNamesGetTheTypesExtension)
{
    // In these cases swappedExtension replaces a known image ending of the other type and leaves
    // the rest alone, while withExtension only appends, and only when the ending does not already
    // fit. For JPEG, a.png becomes a.jpg with the first and a.png.jpg with the second; a.JPEG fits
    // regardless of case, so both keep it.
    const struct {
        const char *path;
        ImageFormat format;
        const char *swapped;
        const char *final;
    } cases[] = {
        {"/tmp/a.png", ImageFormat::png, "/tmp/a.png", "/tmp/a.png"},
        {"/tmp/a.png", ImageFormat::jpeg, "/tmp/a.jpg", "/tmp/a.png.jpg"},
        {"/tmp/a.JPEG", ImageFormat::jpeg, "/tmp/a.JPEG", "/tmp/a.JPEG"},
        {"/tmp/a.Jpg", ImageFormat::png, "/tmp/a.png", "/tmp/a.Jpg.png"},
        {"/tmp/a", ImageFormat::jpeg, "/tmp/a", "/tmp/a.jpg"},
        {"/tmp/a.tiff", ImageFormat::png, "/tmp/a.tiff", "/tmp/a.tiff.png"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(SaveFormatAccessory::swappedExtension(path, c.format), QString::fromLatin1(c.swapped)) << c.path;
        EXPECT_EQ(SaveFormatAccessory::withExtension(path, c.format), QString::fromLatin1(c.final)) << c.path;
    }
}

} // namespace
