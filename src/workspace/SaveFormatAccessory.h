#pragma once

#include "engine/DesktopServices.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>

#include <optional>

namespace vantrel {

// The export save dialog's format choice: the dialog's file-type list offers every export type
// (ExportFormat: "PNG", "JPEG") under the label "Format:", and the chosen type decides the extension the file name
// gets. The accessory does not keep the dialog alive and does nothing once it has gone. It
// stores nothing itself: the engine remembers the format after the user confirms.
class SaveFormatAccessory : public QObject {
public:
    using ImageFormat = DesktopServices::ImageFormat;

    explicit SaveFormatAccessory(QFileDialog *panel);

    // Selects `format` in the dialog and restricts it to that type.
    void restoreFormat(ImageFormat format);
    ImageFormat format() const { return m_format; }
    // Applies the selected type to the dialog: its default suffix, and the extension of the
    // name in the name field when that is another type's.
    void updateAllowedTypes();

    // `name` with the extension of another export type replaced by `format`'s.
    static QString swappedExtension(const QString &name, ImageFormat format);
    // `path` unchanged when its extension fits `format`, else with the type's extension added.
    static QString withExtension(const QString &path, ImageFormat format);
    // The type whose extension `path` ends in (any case), if it is one we write.
    static std::optional<ImageFormat> formatNamedBy(const QString &path);

private:
    void formatChanged(const QString &filter);

    QPointer<QFileDialog> m_panel;
    ImageFormat m_format = ImageFormat::png;
};

} // namespace vantrel
