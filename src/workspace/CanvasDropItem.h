#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QMimeData;

namespace vantrel {

// One item of a drag that the editor canvas can take: a photo file (any item that offers a
// URL, as a file manager's drag does) or a preset id (any item that offers plain text, as a
// sidebar thumbnail's drag does). An item offering both is read as a URL.
struct CanvasDropItem {
    enum class Kind { photo, preset };

    Kind kind = Kind::preset;
    QUrl url;         // for `photo`
    QString presetID; // for `preset`

    static CanvasDropItem photo(const QUrl &url) { return {Kind::photo, url, {}}; }
    static CanvasDropItem preset(const QString &id) { return {Kind::preset, {}, id}; }

    // The items a drag carries, in drop order: its URLs ("text/uri-list") when it has any,
    // else its plain text as one preset id. Empty when it carries neither.
    static QList<CanvasDropItem> fromMimeData(const QMimeData *data);
    // The URLs a drag carries, read as QMimeData::urls() reads them but without the comment
    // lines "text/uri-list" allows ("# …"), and with "file://localhost/…" taken as a local file.
    static QList<QUrl> urls(const QMimeData *data);
};

} // namespace vantrel
