#pragma once

#include "model/Status.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace vantrel {

// Replaces a file as a whole or not at all. The content goes to a new file with a short hidden
// name in the same folder, written without buffering, every write checked and the data synced
// to the disk; only then is it renamed over the old file. A full disk, a quota, a file size
// limit or any other error removes the new file, leaves the old one whole and gives a failure
// with the system's reason ("No space left on device", "not a regular file").
// (QSaveFile cannot serve: Qt 6.4 ignores a failed final flush in commit(), and its temporary
// name, the file's name plus seven characters, can be too long where the file's own is not.)
//
// Symbolic links at `path` are followed to the end of the chain: the final file is replaced,
// every link stays a link. A new file gets
// the usual permissions (0666 less the umask), a replaced one keeps its own. Safe to call from
// several threads at once for different paths.
namespace AtomicFile {

// Called with the device to write the content to. A writer that returns false, or any
// write to the device that fails (whether the writer noticed or not), cancels the file.
using Writer = std::function<bool(QIODevice *device)>;

Status write(const QString &path, const Writer &writer);
Status write(const QString &path, const QByteArray &bytes);

// Removes the temporary files of these writes that a process ended mid-write (killed, or the
// machine lost power) left in `folder`: those older than this process that no writer holds.
// Every write does this first in its own folder.
void removeStaleTemporaries(const QString &folder);

// The temporary files these writes make start with this; they never end in a name any
// reader of the folder takes for its own.
inline constexpr QLatin1StringView kTemporaryPrefix{".vantrel-"};
} // namespace AtomicFile

} // namespace vantrel
