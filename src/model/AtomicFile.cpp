#include "model/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

namespace {

// A write-only device over a file descriptor: every write goes straight to the file, partial
// writes are completed, and the first failure is kept, so an encoder that ignores the result
// of a write cannot hide it.
class CheckedFileDevice : public QIODevice {
public:
    explicit CheckedFileDevice(int fd)
        : m_fd(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        qint64 done = 0;
        while (done < size) {
            const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failed = true;
                setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
                return -1;
            }
            done += written;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};

// Opens a new file with a fresh random name beside `target`; -1 when none could be made.
int createTemporary(const QString &folder, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QLatin1Char('/') + AtomicFile::kTemporaryPrefix +
                                  QString::number(QRandomGenerator::global()->generate64(), 36) +
                                  QStringLiteral(".tmp");
        name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The failure of the system call that just failed, in the system's words.
Status systemFailure()
{
    return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

Status AtomicFile::write(const QString &path, const Writer &writer)
{
    if (path.isEmpty() || !writer)
        return Status::failure(QStringLiteral("no file was named"));
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isFile())
        return Status::failure(QStringLiteral("not a regular file")); // never replace a folder or a special file

    QByteArray temporaryName;
    const int fd = createTemporary(targetInfo.absolutePath(), temporaryName);
    if (fd < 0)
        return systemFailure();

    Status status;
    {
        CheckedFileDevice device(fd);
        const bool written = writer(&device);
        if (device.failed())
            status = Status::failure(device.errorString());
        else if (!written)
            status = Status::failure(QStringLiteral("the content could not be encoded"));
    }
    // A replaced file keeps its permissions.
    struct stat existing {};
    if (status && ::stat(QFile::encodeName(target).constData(), &existing) == 0 &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        status = systemFailure();
    // Errors the file system reports late (a full disk on NFS, a quota) show up here.
    if (status && ::fsync(fd) != 0)
        status = systemFailure();
    if (::close(fd) != 0 && status)
        status = systemFailure();
    if (status && ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0)
        status = systemFailure();
    if (!status)
        ::unlink(temporaryName.constData());
    return status;
}

Status AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
}

} // namespace vantrel
