#include "model/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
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

// Settled before main() runs: temporary files last changed before this were left by an
// earlier process.
const std::time_t kProcessStart = std::time(nullptr);

// Opens a new file with a fresh random name beside `target`, locked for as long as it is open
// so that no other process takes it for a leftover; -1 when none could be made.
int createTemporary(const QString &folder, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QLatin1Char('/') + AtomicFile::kTemporaryPrefix +
                                  QString::number(QRandomGenerator::global()->generate64(), 36) +
                                  QStringLiteral(".tmp");
        name = QFile::encodeName(candidate);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// The failure of the system call that just failed, in the system's words.
Status systemFailure()
{
    return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
}

// The file a path names once every symbolic link on the way is followed; empty when the
// links run in a circle or too deep.
QString finalTarget(const QString &path)
{
    QString target = path;
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        target = info.symLinkTarget();
    }
    return {};
}

} // namespace

Status AtomicFile::write(const QString &path, const Writer &writer)
{
    if (path.isEmpty() || !writer)
        return Status::failure(QStringLiteral("no file was named"));
    const QString target = finalTarget(path);
    if (target.isEmpty())
        return Status::failure(QStringLiteral("the file's links run in a circle"));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isFile())
        return Status::failure(QStringLiteral("not a regular file")); // never replace a folder or a special file

    removeStaleTemporaries(targetInfo.absolutePath());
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

void AtomicFile::removeStaleTemporaries(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList({kTemporaryPrefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        // Opened without following a link, so a link named like ours never removes a file
        // elsewhere; judged by the file it opened, not by its name again.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // A temporary that a live writer holds stays locked; a killed writer's lock is gone.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < kProcessStart &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

Status AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); });
}

} // namespace vantrel
