#pragma once

// Small helpers the probe programs share: reading a size argument, fitting a photo into it,
// choosing an output format, and measuring how much a flare lifts a photo.

#include "model/ImageReader.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vantrel::probe {

// "WxH" with both positive and at most as many pixels in all as the program opens in a photo,
// the same bound for every probe.
inline std::optional<QSize> parseSize(const QString &text)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0;
    const int h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
    if (!okW || !okH || w <= 0 || h <= 0 || qint64(w) * h > ImageReader::kMaxPixelCount)
        return std::nullopt;
    return QSize(w, h);
}

// The largest size of `photo`'s aspect that fits in `box` (at least one pixel each way): a
// photo is measured as it is, never stretched to a frame of another shape.
inline QSize fitted(QSize photo, QSize box)
{
    if (photo.isEmpty() || box.isEmpty())
        return box;
    const double k = std::min(double(box.width()) / photo.width(), double(box.height()) / photo.height());
    return QSize(std::clamp(int(std::lround(photo.width() * k)), 1, box.width()),
                 std::clamp(int(std::lround(photo.height() * k)), 1, box.height()));
}

// "PNG" for a file name ending in ".png" in any case, else "JPEG".
inline const char *imageFormatFor(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ? "PNG" : "JPEG";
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

// The level at or below which `fraction` of the pixels counted in `histogram` lie (0 when none).
inline int percentileLevel(const std::array<qint64, 256> &histogram, double fraction)
{
    qint64 counted = 0;
    for (const qint64 n : histogram)
        counted += n;
    const qint64 rank = qint64(std::ceil(counted * fraction));
    qint64 seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[size_t(level)];
        if (seen >= rank && counted > 0)
            return level;
    }
    return 0;
}

// The hue (degrees) and HSV saturation of light whose channels add up to `sum`; a hue of -1
// and no saturation when there is no light.
inline void hueAndSaturation(const std::array<double, 3> &sum, double &hue, double &saturation)
{
    const double top = std::max({sum[0], sum[1], sum[2]});
    if (top <= 0)
        return;
    const QColor mean = QColor::fromRgbF(float(sum[0] / top), float(sum[1] / top), float(sum[2] / top));
    hue = mean.hsvHueF() * 360;
    saturation = mean.hsvSaturationF();
}

// A well-mixed hash of `x` in [0, 1): the seed of the synthetic photos' noise and grain, the
// same on every run.
inline double unitHash(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x / 4294967296.0;
}

// Smooth lattice noise in [0, 1).
inline double valueNoise(double x, double y)
{
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const double u = x - i, v = y - j, su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const auto at = [](int a, int b) { return unitHash(quint32(a) * 73856093U ^ quint32(b) * 19349663U); };
    const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * su;
    const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * su;
    return top + (bottom - top) * sv;
}

} // namespace vantrel::probe
