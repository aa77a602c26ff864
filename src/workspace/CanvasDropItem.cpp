#include "workspace/CanvasDropItem.h"

#include <QMimeData>

namespace vantrel {

QList<CanvasDropItem> CanvasDropItem::fromMimeData(const QMimeData *data)
{
    QList<CanvasDropItem> items;
    if (!data) {
        return items;
    }
    if (data->hasUrls()) {
        for (const QUrl &url : urls(data)) {
            items.append(photo(url));
        }
        if (!items.isEmpty()) {
            return items;
        }
    }
    if (data->hasText()) {
        items.append(preset(data->text()));
    }
    return items;
}

QList<QUrl> CanvasDropItem::urls(const QMimeData *data)
{
    QList<QUrl> list;
    if (!data) {
        return list;
    }
    const QString uriList = QStringLiteral("text/uri-list");
    if (data->hasFormat(uriList)) {
        // Lines end in CRLF by the format, in LF in practice; "#" starts a comment line.
        const QList<QByteArray> lines = data->data(uriList).split('\n');
        for (const QByteArray &line : lines) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith('#')) {
                continue;
            }
            list.append(QUrl::fromEncoded(trimmed));
        }
    } else {
        list = data->urls();
    }
    for (QUrl &url : list) {
        // A file URL naming this machine is a local file; QUrl would read it as a network share.
        if (url.scheme() == QLatin1String("file") &&
            url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
            url.setHost(QString());
        }
    }
    return list;
}

} // namespace vantrel
