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
        for (const QUrl &url : data->urls()) {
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

} // namespace vantrel
