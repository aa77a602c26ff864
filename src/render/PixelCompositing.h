#pragma once

#include "render/BlendMode.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

namespace vantrel {

// The pixel loops behind the renderer's layers and composites. Layers are RGBA64
// premultiplied (16 bits per channel, so faint additive elements keep their soft falloff);
// 8-bit results are made with an ordered dither so that no banding appears where 16-bit
// gradients are quantised.
//
// The work is spread over a few files by concern: PixelCompositing.cpp (16-bit layers onto
// 16-bit targets and 8-bit photos), PixelCompositingSprites.cpp (8-bit sprites sampled into
// 16-bit targets), PixelCompositingConversion.cpp (8-bit photos in, 8-bit results out); the
// arithmetic they share is PixelKernels.h.
namespace PixelCompositing {
// Where a drawing goes: `image` (Format_RGBA64_Premultiplied), its top-left pixel at
// `origin` in device space, and the device pixels `clip` that may be written.
struct Target {
    QImage &image;
    QPoint origin;
    QRect clip;
};

// Composites `src` onto `dst` (both Format_RGBA64_Premultiplied) with `mode` at `opacity`
// over the target's clip; `src`'s top-left pixel lies at `srcOrigin` in device space. The
// clip is cut to both images. Every channel is the exact blend rounded to the nearest
// 16-bit step, or within one step of it where the SSE2 loop divides by 65536.
void composite(const Target &dst, const QImage &src, QPoint srcOrigin, BlendMode mode, double opacity);

// As composite(), with `src` holding the picture at 1/`factor` of the device resolution
// (its pixel (i, j) covers device pixels [(srcOrigin + (i, j)) * factor, + factor)); it is
// enlarged with bilinear filtering on the way. Used for heavily blurred shapes, which
// hold no detail a lower resolution would lose.
void compositeEnlarged(const Target &dst, const QImage &src, QPoint srcOrigin, int factor, BlendMode mode,
                       double opacity);

// Draws `image` (Format_ARGB32_Premultiplied) stretched over `deviceRect` (device
// pixels, axis-aligned) into `dst`, bilinearly filtered, with partial coverage along the
// rectangle's edges, combined with `mode` at `opacity`; only pixels inside the clip are
// written. A rectangle so thin that the
// image's pixels per device pixel overflow, or reaching beyond a billion pixels, draws
// nothing. The fast path for sprites that are not turned.
void drawScaledImage(const Target &dst, const QImage &image, QRectF deviceRect, BlendMode mode, double opacity);

// As drawScaledImage() for any invertible affine `transform` (user space to device
// pixels): `image` is stretched over the user rectangle `rect` and mapped by `transform`
// into `dst`, bilinearly filtered (edge pixels repeat outward), with each device pixel the
// turned rectangle's border crosses weighted by the share of it the rectangle covers.
// Only the pixels of each row the rectangle reaches are visited. A transform that does not
// invert, or an empty rectangle, draws nothing. The fast path for turned sprites.
void drawTransformedImage(const Target &dst, const QImage &image, const QRectF &rect, const QTransform &transform,
                          BlendMode mode, double opacity);

// Screens `layer` (RGBA64 premultiplied, top-left at `layerOrigin` in `base`'s pixels) at
// `opacity` over the opaque 8-bit image `base` (Format_RGB32 or ARGB32 premultiplied
// with full alpha) and writes the dithered result into the same pixels of `out`, which
// has `base`'s size and format. Pixels outside the layer are left untouched in `out`.
void screenOnto8(const QImage &base, const QImage &layer, QPoint layerOrigin, double opacity, QImage &out);

// As enlarging `layer` (drawn at 1/`factor` of the device resolution, as for
// compositeEnlarged()) into a transparent 16-bit image and screening that with
// screenOnto8() over `deviceRect`, to the same bits, in one pass: each pixel is sampled,
// rounded, screened over `base` and dithered in registers. `base` and `out` have the same
// size and format, their top-left pixel at `baseOrigin` in device space; pixels of
// `deviceRect` the layer leaves transparent get the base's.
void screenEnlargedOnto8(const QImage &base, QPoint baseOrigin, const QImage &layer, QPoint layerOrigin, int factor,
                         QRect deviceRect, double opacity, QImage &out);

// Converts rows of an RGBA64 premultiplied image to 8 bits per channel with an ordered
// dither keyed to device position (so tiles converted apart meet without a seam).
// `dst` is Format_RGB32 (alpha dropped) or Format_ARGB32_Premultiplied; `src` row y goes
// to `dst` row dstY + y. `deviceOrigin` is the device position of src's top-left pixel.
void convertTo8(const QImage &src, QImage &dst, int dstY, QPoint deviceOrigin);

// Fills every pixel of an RGBA64 premultiplied image from rows of `src`, composited over
// opaque black; `srcY` is the first source row. Pixels the source does not reach (or a
// null source) become opaque black. RGB32, ARGB32 premultiplied and the 16-bit RGBA64
// formats are read directly; any other format is converted a few rows at a time, as
// converting the whole image would (16-bit to RGBA64 premultiplied, the rest to 8 bits);
// std::bad_alloc when there is no memory for those rows.
void loadOpaque(const QImage &src, int srcY, QImage &dst16);

// Puts rows of a photo with transparency under light drawn over transparent black, keeping
// the photo's transparency: `light16` (RGBA64 premultiplied) holds the flares screened over
// nothing; `src` row srcY + y goes under its row y. Per pixel, with P the photo's
// premultiplied colour, a its alpha, L the light's colour and m its brightest channel:
//     colour = P + L - P L        alpha = a + m - a m
// The colour is the light screened over the photo flattened on black, so the result over
// black is what an opaque composite gives; the alpha is the photo's coverage joined with the
// light's, so light falling where the photo is transparent stays visible (white light over
// any background shows as screened; coloured light as its brightest channel is). Where the
// photo is opaque the result is opaque, where it is transparent and no light falls it stays
// transparent. Formats as loadOpaque(); the light's own alpha is not read. True when a pixel
// of the result is less than opaque. Throws std::bad_alloc when the rows' conversion runs
// out of memory.
bool screenOverKeepingAlpha(const QImage &src, int srcY, QImage &light16);
// Whether every pixel of rows [srcY, srcY + count) of `src` (those that exist) is opaque.
// Throws std::bad_alloc as screenOverKeepingAlpha() does.
bool rowsAreOpaque(const QImage &src, int srcY, int count);

// Screens one 8-bit layer onto an opaque 8-bit image of the same size: the cheapest
// full-image composite, used as the yardstick of the renderer's speed.
void screen8(QImage &dst, const QImage &layer);
} // namespace PixelCompositing

} // namespace vantrel
