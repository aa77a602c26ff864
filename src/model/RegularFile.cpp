#include "model/RegularFile.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

bool RegularFile::open(QFile &file, const QString &path)
{
    file.close();
    if (path.isEmpty())
        return false;
    // Opened without blocking, then judged by what was opened, so nothing can swap a FIFO in
    // between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> RegularFile::read(const QByteArray &path, qint64 maxSize)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (maxSize < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxSize) {
        ::close(fd);
        return std::nullopt;
    }
    // Room for what the file holds now and one byte more, to see the end without a second
    // buffer; a file that grows meanwhile is read on up to one byte past the limit. (A read
    // of the limit itself would reserve the limit for every small file.)
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    bool failed = false;
    while (filled <= maxSize) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(maxSize + 1, qint64(bytes.size()) * 2)));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += got;
    }
    ::close(fd);
    if (failed || filled > maxSize)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

} // namespace vantrel
