#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace vantrel {

// The one way the program reads photos and sprite images from outside.
//
// PNG, JPEG and TIFF (and whatever else Qt's image plugins read) go through QImageReader with
// automatic orientation; HEIC/HEIF goes through libheif, recognised by the file's content, not
// its name, because Debian's Qt has no HEIF plugin. Images are returned upright (EXIF orientation
// or the HEIF rotation and mirroring applied) in whatever format the decoder produced; callers
// convert to the format they draw with.
//
// Every failure, including a declared size beyond kMaxSide or kMaxPixelCount, gives a null
// QImage (or none) and never throws or aborts: a truncated, empty or mislabelled file is
// ordinary input, and so is a failed allocation. Only regular files are read (a FIFO or a
// device named like a photo is refused without waiting on it). A JPEG that stops before its
// end marker is refused rather than completed with grey; a GIF is checked at the size of its
// logical screen, which is what gets allocated; a HEIC grid at the size it produces. HEIF
// files are read piece by piece, never copied whole into memory. All functions are safe to
// call from several threads at once.
class ImageReader {
public:
    // Reads a whole image file, orientation applied; a null image on any failure.
    static QImage readFile(const QString &path);
    // The same for image bytes already in memory (a pasted image, a dropped payload).
    static QImage readData(const QByteArray &data);
    // The stored pixel width and height as the file declares them, orientation NOT applied;
    // none when the file is not a readable image.
    static std::optional<QSize> storedSize(const QString &path);
    // A reduced image whose longer side is at most maxPixelSize, aspect ratio kept, never
    // enlarged, orientation applied. Decoded straight at the reduced size where the format
    // allows it (JPEG), so a thumbnail of a large photo costs little. Null on any failure or
    // when maxPixelSize < 1.
    static QImage readThumbnail(const QString &path, int maxPixelSize);

    // Photos up to 256 megapixels and 65535 pixels a side are read (and blank canvases of
    // that size may be made); anything larger is refused before a pixel is allocated.
    static constexpr qint64 kMaxPixelCount = 256'000'000;
    static constexpr int kMaxSide = 65535;

    // Whether a declared size lies within the limits above.
    static bool isAcceptableSize(const QSize &size);
};

} // namespace vantrel
