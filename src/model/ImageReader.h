#pragma once

#include "model/Status.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace vantrel {

// The one way the program reads photos and sprite images from outside.
//
// PNG, JPEG and TIFF (and whatever else Qt's image plugins read) go through QImageReader with
// automatic orientation; HEIC/HEIF goes through libheif, recognised by the file's content, not
// its name, because Debian's Qt has no HEIF plugin. Images are returned upright (EXIF orientation,
// a PNG's eXIf or a WebP's EXIF orientation, or the HEIF rotation and mirroring applied) and in
// sRGB (a photo with a colour profile Qt reads is converted; one without, or with a profile Qt
// cannot use, is taken as sRGB already), in whatever format the decoder produced; callers convert
// to the format they draw with.
//
// Only photo formats are read: JPEG, PNG, HEIC/HEIF, TIFF, WebP, GIF and BMP, recognised by
// content. Every failure, including a declared size beyond kMaxSide or kMaxPixelCount, gives a
// null QImage (or none) and never throws or aborts: a truncated, empty or mislabelled file is
// ordinary input, and so is a failed allocation; readFile and readData also say why, in words
// for the user. Only regular files are read (a FIFO or a device named like a photo is refused
// without waiting on it). A JPEG that stops before its end marker, declares more pixels than
// its data could code or has more scans than any encoder writes is refused rather than
// decoded; a GIF is checked at the size of its logical screen and an animated WebP at its
// canvas, which is what gets allocated; a HEIC grid at the size it produces. A file is read
// once, whole, into memory, and the checks and the decoder look at those same bytes, so a file
// cut or replaced while it opens is never checked as one and decoded as another; a file that
// does not start as a photo, or is larger than the largest photo read could be uncompressed,
// is refused unread. All functions are safe to call from several threads at once.
namespace ImageReader {
// Reads a whole image file, orientation applied; a null image on any failure, with the
// reason in `status` when one is given.
QImage readFile(const QString &path, Status *status = nullptr);
// The same for image bytes already in memory (a pasted image, a dropped payload).
QImage readData(const QByteArray &data, Status *status = nullptr);
// The stored pixel width and height as the file declares them, orientation NOT applied;
// none when the file is not a readable image.
std::optional<QSize> storedSize(const QString &path);
// A reduced image whose longer side is at most maxPixelSize, aspect ratio kept, never
// enlarged, orientation applied. Decoded straight at the reduced size where the format
// allows it (JPEG), so a thumbnail of a large photo costs little. Null on any failure or
// when maxPixelSize < 1.
QImage readThumbnail(const QString &path, int maxPixelSize);

// The file name extensions of the photo formats read (JPEG, PNG, HEIC/HEIF, TIFF, WebP,
// GIF, BMP), lower case: the one list the open dialog's filter and drops offer. The format
// itself is told from a file's bytes, not its name.
const QStringList &photoExtensions();

// Photos up to 256 megapixels and 65535 pixels a side are read (and blank canvases of
// that size may be made); anything larger is refused before a pixel is allocated.
inline constexpr qint64 kMaxPixelCount = 256'000'000;
inline constexpr int kMaxSide = 65535;

// Sets up what every read shares (Qt's image plugins and allocation limit, libheif), once;
// reads do it themselves when nobody did. Called on the main thread by ProcessSetup.
void prepare();

// Whether a declared size lies within the limits above.
bool isAcceptableSize(const QSize &size);
// The same, with the reason when it does not ("the image is larger than 256 megapixels").
Status checkSize(const QSize &size);

// For tests: called by every read after the photo's bytes are checked and before they are
// decoded, so a test can change the file in between. Set it while no read runs.
void setBeforeDecodeHook(std::function<void()> hook);

inline constexpr QLatin1StringView kOutOfMemory{"there is not enough memory to open the image"};
} // namespace ImageReader

} // namespace vantrel
