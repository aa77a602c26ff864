#pragma once

#include "engine/DesktopServices.h"

#include <QImage>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace vantrel {

// The file types an export can be written as, one row each: everything the settings, the
// save dialog and the encoder know of a type. A new type is a new `ImageFormat` value, a row
// here and its writer.
struct ExportFormat {
    using ImageFormat = DesktopServices::ImageFormat;

    ImageFormat format;
    // What "export.lastFormat" holds for this type: "png", "jpeg".
    QLatin1StringView settingsText;
    // The type's name in the save dialog's type list: "PNG", "JPEG".
    QLatin1StringView label;
    // The file name extensions of the type, lower case; the first is the one added to a name.
    QList<QLatin1StringView> extensions;
    // The writer's quality setting, -1 where the writer has none.
    int quality;
    // Encodes `image` into `device`; false when the encoder fails.
    bool (*write)(const QImage &image, QIODevice *device, int quality);

    // The dialog's name filter: "JPEG (*.jpg *.jpeg)".
    QString filter() const;
    // True when `suffix` (any case, without the dot) is one of the type's extensions.
    bool hasExtension(const QString &suffix) const;

    // Every type, in the order the save dialog lists them; the first is the default.
    static const QList<ExportFormat> &all();
    static const ExportFormat &of(ImageFormat format);
    // The type whose settings text is exactly `text`; the default type for anything else.
    static ImageFormat fromSettingsText(const QString &text);
    // The type whose extensions include `suffix` (any case), if any.
    static std::optional<ImageFormat> forExtension(const QString &suffix);
};

} // namespace vantrel
