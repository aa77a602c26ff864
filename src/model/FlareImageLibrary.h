#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

// The single access point to the sprite images in the resource folder "Lensflares"
// (ResourcePaths::spriteFolder()). Lists the sprite files for the image picker, makes cached
// thumbnails for the designer, reports a file's stored pixel size, and loads full sprite images
// for the renderer. Nothing here writes to the folder.
//
// Process-wide and never emptied: the file list (built on first request, never rebuilt), the
// thumbnails per (name, size) and the sprite images per name; the two image caches keep
// successes only, so a failed request is tried again next time.
//
// Thread-safe: the renderer asks for spriteImage() on every draw, also from worker threads.
// Decoding happens outside the lock, once per sprite: a thread asking for a sprite another
// thread is decoding waits for that image. A cached image is returned as an implicitly shared
// copy.
namespace FlareImageLibrary {
struct ImageInfo {
    // The file's name with its extension, exactly as in the folder; an element's imageName.
    QString fileName;
    // The file's absolute path.
    QString url;
    // The content modification date; a date before any real date when it cannot be read.
    QDateTime modified;
    QString id() const { return fileName; }
};

// "png", "jpg", "jpeg", "heic", "tiff": a file whose lower-cased extension is one of these
// is listed ("tif" is not). A narrower list than the photos' (`ImageReader::photoExtensions`),
// whose reader also reads the sprites.
const QStringList &spriteExtensions();
// The sprite files' absolute paths, sorted by file name as a person expects: ignoring case,
// runs of digits compared by value ("glow2" before "glow10").
QStringList spriteFileURLs();
// The file list in that order, built on first request and kept for the process.
const QList<ImageInfo> &allImages();
// A thumbnail of a listed file, longer side at most maxPixelSize, orientation applied, never
// enlarged; cached per (name, size).
std::optional<QImage> thumbnail(const QString &fileName, double maxPixelSize);
// The stored pixel width and height of a listed file (orientation not applied); not cached.
std::optional<QSizeF> pixelSize(const QString &fileName);
// The text key under which a sprite file may say it holds more detail than its size shows:
// a PNG drawn at twice its layout size carries "2" there. spriteImage() gives such an
// image that device pixel ratio (a value from 1 to kMaxDetail, else 1), so the renderer
// lays it out at the size of its plain version and draws it sharper.
inline constexpr const char *kDetailKey = "Vantrel sprite detail";
inline constexpr double kMaxDetail = 8;

// The full sprite image of an element's imageName, found in the folder whatever its
// extension (the list is not consulted); cached per exact name. Returned in
// QImage::Format_ARGB32_Premultiplied, ready for additive drawing, with the device pixel
// ratio its file's kDetailKey gives. Names that would leave
// the folder (a path separator, "." or "..") are refused. Throws std::bad_alloc when a
// decoded sprite cannot be converted for want of memory.
std::optional<QImage> spriteImage(const QString &fileName);
// How many sprite files have been decoded in this process.
int spriteDecodes();
// Forgets the decoded sprite images, so that the next requests decode again: for
// measuring a cold start. The program itself never calls it.
void dropSpriteImages();
// Forgets the thumbnails made so far, likewise for measuring a cold start.
void dropThumbnails();

// The date given to a file whose modification date cannot be read.
QDateTime distantPast();
} // namespace FlareImageLibrary

} // namespace vantrel
