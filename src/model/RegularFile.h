#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace vantrel {

// Opening outside files for reading without being stalled by what is not a file. A FIFO named
// like a photo blocks its reader until some writer comes, a device such as /dev/zero never
// ends; readers of photos and presets take regular files only (links to them included).
namespace RegularFile {

// Opens `path` read-only into `file` when it is a regular file; false (and `file` closed)
// for anything else or when it cannot be opened. Never blocks on a special file.
bool open(QFile &file, const QString &path);

// The whole content of the regular file at `path` (the name's bytes as stored), read into
// a buffer sized by the file itself; none when it is not a regular file, cannot be read,
// or holds more than `maxSize` bytes.
std::optional<QByteArray> read(const QByteArray &path, qint64 maxSize);
} // namespace RegularFile

} // namespace vantrel
