#pragma once

#include "model/Status.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace vantrel {

// HEIC/HEIF photos through libheif (Debian's Qt has no HEIF plugin), for ImageReader, which
// is its only caller and applies the size limits it shares. Built only when libheif is found.
//
// The file is read piece by piece through the device, never copied whole into memory, and a
// grid image is checked at the size it produces before libheif allocates it. Images come
// back upright (the file's rotation and mirroring applied), 8 bits per channel, with the
// file's colour profile. Safe to call from several threads at once.
namespace HeifDecoder {

// Initialises libheif, once; every other function does it too when nobody did.
void prepare();
// Whether the start of a file (its first 64 bytes) is a HEIF container.
bool recognises(const QByteArray &head);
// The primary image; null with the reason in `status` on any failure.
QImage read(QIODevice *device, Status &status);
// The primary image's coded size, before its rotation; none when it cannot be read.
std::optional<QSize> storedSize(QIODevice *device);
} // namespace HeifDecoder

} // namespace vantrel
