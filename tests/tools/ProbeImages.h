#pragma once

// Small helpers the probe programs share: reading a size argument and measuring how much a
// flare lifts a photo.

#include <QImage>
#include <QSize>
#include <QStringList>

#include <optional>

namespace vantrel::probe {

// "WxH" with both positive and at most 100 megapixels in all.
inline std::optional<QSize> parseSize(const QString &text)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0;
    const int h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
    if (!okW || !okH || w <= 0 || h <= 0 || qint64(w) * h > 100'000'000)
        return std::nullopt;
    return QSize(w, h);
}

// The mean rise of the colour components from `before` to `after` (both 32-bit, one size), in levels.
inline double meanLift(const QImage &before, const QImage &after)
{
    double sum = 0;
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x)
            sum += (qRed(b[x]) - qRed(a[x])) + (qGreen(b[x]) - qGreen(a[x])) + (qBlue(b[x]) - qBlue(a[x]));
    }
    return sum / (3.0 * after.width() * after.height());
}

} // namespace vantrel::probe
