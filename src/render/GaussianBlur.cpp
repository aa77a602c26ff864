#include "render/GaussianBlur.h"

#include "render/ScratchImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

// Rounded division by the box width through a 32-bit reciprocal: exact to within one step of
// 65535 for every sum a box of 16-bit values can reach.
struct Divider {
    std::uint64_t recip;
    std::uint32_t half;
    explicit Divider(int width)
        : recip((std::uint64_t(1) << 32) / std::uint64_t(width) + 1)
        , half(std::uint32_t(width / 2))
    {
    }
    std::uint16_t operator()(std::uint32_t sum) const
    {
        const std::uint64_t q = (std::uint64_t(sum + half) * recip) >> 32;
        return std::uint16_t(q > 65535 ? 65535 : q);
    }
};

// One horizontal box pass over a line of `n` pixels of four 16-bit channels.
void boxLine(const std::uint16_t *in, std::uint16_t *out, int n, int width)
{
    const int r = width / 2;
    const Divider divide(width);
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int k = 0; k <= r && k < n; ++k) {
        for (int c = 0; c < 4; ++c)
            sum[c] += in[4 * k + c];
    }
    for (int x = 0; x < n; ++x) {
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = divide(sum[c]);
        const int add = x + r + 1;
        const int sub = x - r;
        if (add < n) {
            for (int c = 0; c < 4; ++c)
                sum[c] += in[4 * add + c];
        }
        if (sub >= 0) {
            for (int c = 0; c < 4; ++c)
                sum[c] -= in[4 * sub + c];
        }
    }
}

// One vertical box pass from `src` to `dst` (same size), row by row with a running sum per
// column, so memory is read in order.
void boxColumns(const QImage &src, QImage &dst, int width)
{
    const int w = src.width();
    const int h = src.height();
    const int r = width / 2;
    const int channels = 4 * w;
    const Divider divide(width);
    std::vector<std::uint32_t> sum(std::size_t(channels), 0);
    auto row = [&src](int y) { return reinterpret_cast<const std::uint16_t *>(src.constScanLine(y)); };
    for (int k = 0; k <= r && k < h; ++k) {
        const std::uint16_t *in = row(k);
        for (int i = 0; i < channels; ++i)
            sum[std::size_t(i)] += in[i];
    }
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<std::uint16_t *>(dst.scanLine(y));
        for (int i = 0; i < channels; ++i)
            out[i] = divide(sum[std::size_t(i)]);
        const int add = y + r + 1;
        const int sub = y - r;
        if (add < h) {
            const std::uint16_t *in = row(add);
            for (int i = 0; i < channels; ++i)
                sum[std::size_t(i)] += in[i];
        }
        if (sub >= 0) {
            const std::uint16_t *in = row(sub);
            for (int i = 0; i < channels; ++i)
                sum[std::size_t(i)] -= in[i];
        }
    }
}

} // namespace

std::array<int, 3> GaussianBlur::boxWidths(double sigma)
{
    std::array<int, 3> widths = {1, 1, 1};
    if (!(sigma > 0) || !std::isfinite(sigma))
        return widths;
    // Wider than any image: a box of this size already flattens everything it covers.
    sigma = std::min(sigma, 1.0e5);
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double l = lower;
    const double m = (12.0 * sigma * sigma - n * l * l - 4.0 * n * l - 3.0 * n) / (-4.0 * l - 4.0);
    const int smaller = int(std::lround(m));
    for (int i = 0; i < n; ++i)
        widths[std::size_t(i)] = i < smaller ? lower : upper;
    return widths;
}

void GaussianBlur::apply(QImage &image, double sigma)
{
    if (image.isNull() || image.format() != QImage::Format_RGBA64_Premultiplied)
        return;
    const std::array<int, 3> widths = boxWidths(sigma);
    if (widths[0] == 1 && widths[1] == 1 && widths[2] == 1)
        return;
    const int w = image.width();
    const int h = image.height();

    // Vertical passes: image -> scratch -> image -> scratch.
    ScratchImage scratch(image.size());
    if (scratch.isNull())
        return;
    QImage &tmp = scratch.image();
    boxColumns(image, tmp, widths[0]);
    boxColumns(tmp, image, widths[1]);
    boxColumns(image, tmp, widths[2]);

    // Horizontal passes, all three per row while the row is in cache: scratch row -> image row.
    std::vector<std::uint16_t> a(std::size_t(4 * w)), b(std::size_t(4 * w));
    for (int y = 0; y < h; ++y) {
        const auto *in = reinterpret_cast<const std::uint16_t *>(tmp.constScanLine(y));
        auto *out = reinterpret_cast<std::uint16_t *>(image.scanLine(y));
        boxLine(in, a.data(), w, widths[0]);
        boxLine(a.data(), b.data(), w, widths[1]);
        boxLine(b.data(), out, w, widths[2]);
    }
}

} // namespace vantrel
