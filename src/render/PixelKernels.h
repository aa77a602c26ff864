#pragma once

// Arithmetic shared by the pixel loops of PixelCompositing's files: the exact 16-bit division,
// the float blends of filtered samples, their SSE2 forms (which give the same bits), and the
// ordered dither. Internal to the renderer. The SSE2 forms are compiled where the compiler
// targets SSE2, unless VANTREL_SCALAR_PIXELS asks for the plain loops everywhere (the build
// that keeps them compiled and tested).

#include "render/BlendMode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && !defined(VANTREL_SCALAR_PIXELS)
#define VANTREL_PIXELS_SSE2 1
#include <emmintrin.h>
#else
#define VANTREL_PIXELS_SSE2 0
#endif

namespace vantrel::pixels {

// x / 65535, rounded, for x up to 65535 * 65535.
inline std::uint32_t div65535(std::uint32_t x)
{
    x += 32768;
    return (x + (x >> 16)) >> 16;
}

inline std::uint32_t opacity16(double opacity)
{
    if (!(opacity > 0))
        return 0;
    if (opacity >= 1)
        return 65535;
    return std::uint32_t(std::lround(opacity * 65535.0));
}

// Blends `n` premultiplied RGBA pixels of filtered samples (floats on the 16-bit scale) onto a
// 16-bit span, rounding to nearest.
inline void blendFloatSpan(std::uint16_t *d, const float *s, int n, BlendMode mode)
{
    switch (mode) {
    case BlendMode::plusLighter:
        for (int i = 0; i < 4 * n; ++i)
            d[i] = std::uint16_t(std::min(65535.0f, float(d[i]) + s[i] + 0.5f));
        break;
    case BlendMode::screen:
        for (int i = 0; i < 4 * n; ++i) {
            const float dv = float(d[i]);
            d[i] = std::uint16_t(std::min(65535.0f, s[i] + dv - s[i] * dv * (1.0f / 65535.0f) + 0.5f));
        }
        break;
    case BlendMode::normal:
        for (int x = 0; x < n; ++x) {
            const float keep = 1.0f - s[4 * x + 3] * (1.0f / 65535.0f);
            for (int c = 0; c < 4; ++c)
                d[4 * x + c] = std::uint16_t(std::min(65535.0f, s[4 * x + c] + float(d[4 * x + c]) * keep + 0.5f));
        }
        break;
    }
}

#if VANTREL_PIXELS_SSE2
// The products of eight pairs of 16-bit lanes divided by 65536 and rounded to nearest: within
// one step of div65535() of them (the quotient is at most one step smaller than the product
// divided by 65535, and rounding it keeps that).
inline __m128i mulRound65536(__m128i a, __m128i b)
{
    return _mm_add_epi16(_mm_mulhi_epu16(a, b), _mm_srli_epi16(_mm_mullo_epi16(a, b), 15));
}

// Adds one filtered sample (R, G, B, A floats on the 16-bit scale) to a 16-bit pixel, rounding
// and saturating exactly as blendFloatSpan's plusLighter does.
inline void addSample(std::uint16_t *pixel, __m128 sample)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(d, zero)), sample), _mm_set1_ps(0.5f));
    // Truncated, then packed to unsigned 16 bits through the signed range: the pack saturates
    // at 65535 as the float minimum would (a sum beyond the integer range converts to the
    // lowest integer, which the bias turns into the highest), so no minimum is taken.
    const __m128i v = _mm_sub_epi32(_mm_cvttps_epi32(sum), _mm_set1_epi32(32768));
    const __m128i packed = _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16(short(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), packed);
}

// addSample() for two neighbouring pixels at once: one load and one store for both, the same
// bits.
inline void addSamples(std::uint16_t *pixels, __m128 first, __m128 second)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 sum0 = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(d, zero)), first), half);
    const __m128 sum1 = _mm_add_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(d, zero)), second), half);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i v0 = _mm_sub_epi32(_mm_cvttps_epi32(sum0), bias);
    const __m128i v1 = _mm_sub_epi32(_mm_cvttps_epi32(sum1), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels),
                     _mm_xor_si128(_mm_packs_epi32(v0, v1), _mm_set1_epi16(short(0x8000))));
}

// Screens one filtered sample onto a 16-bit pixel, rounding and saturating exactly as
// blendFloatSpan's screen does.
inline void screenSample(std::uint16_t *pixel, __m128 sample)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 d =
        _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel)), zero));
    const __m128 product = _mm_mul_ps(_mm_mul_ps(sample, d), _mm_set1_ps(1.0f / 65535.0f));
    const __m128 sum = _mm_add_ps(_mm_sub_ps(_mm_add_ps(sample, d), product), _mm_set1_ps(0.5f));
    const __m128i v = _mm_sub_epi32(_mm_cvttps_epi32(_mm_min_ps(sum, _mm_set1_ps(65535.0f))), _mm_set1_epi32(32768));
    const __m128i packed = _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16(short(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), packed);
}

// One opaque 8-bit pixel (0xAARRGGBB) with `layer` (R, G, B, A on the unit scale, opacity
// applied) screened over it, dithered by `threshold`: screenOnto8's arithmetic for the four
// channels at once, to the same bits.
inline std::uint32_t screenPixel8(std::uint32_t px, __m128 layer, __m128 threshold)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px)), zero), zero);
    // B, G, R, A lanes, as the pixel lies in memory; the layer turned to match.
    const __m128 b = _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(1.0f / 255.0f));
    const __m128 s = _mm_shuffle_ps(layer, layer, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128 screened = _mm_sub_ps(_mm_add_ps(b, s), _mm_mul_ps(b, s));
    __m128 v = _mm_add_ps(_mm_mul_ps(screened, _mm_set1_ps(255.0f)), threshold);
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i q = _mm_cvttps_epi32(v);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), zero);
    return std::uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
}
#endif

// 8 x 8 ordered-dither thresholds, as fractions of one 8-bit step in (0, 1).
struct DitherTable {
    float value[8][8];
    DitherTable()
    {
        static constexpr int bayer[8][8] = {
            {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
            {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
            {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
        };
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                value[y][x] = (float(bayer[y][x]) + 0.5f) / 64.0f;
        }
    }
};

inline const DitherTable &dither()
{
    static const DitherTable table;
    return table;
}

inline std::uint32_t quantise(float unit, float threshold)
{
    const float v = unit * 255.0f + threshold;
    if (v <= 0.0f)
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint32_t(v);
}

} // namespace vantrel::pixels
