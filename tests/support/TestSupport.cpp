/*
 * Gives the tests file access, limits on file size and address space, memory figures, and image
 * and colour measurements. Memory figures come from the kernel's text in /proc/self, and the child
 * runner uses the same reader to set its limit. Image checks share one pixel comparison, which the
 * reference-file check turns into pass or fail. Data and executable paths are joined to folders
 * fixed when the tests are built.
 */
#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::test {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first; if that fails, the open below fails and gives the
    // false result.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Ignored before the limit drops, so no write can meet the lowered limit while the signal
    // still ends the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, which lets an unprivileged process raise
    // the soft one again in the destructor.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldLimit);
    // The limit goes back before the handler, the reverse of the constructor.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {

// A field of /proc/self/status in bytes ("VmHWM", "VmSize"); 0 when absent.
qint64 statusField(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The kernel gives these fields in kB: "VmHWM:   1234 kB" becomes "1234 kB", then 1234,
        // then 1263616 bytes.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

int runInChild(const std::function<int()> &body, qint64 extraBytes, int seconds)
{
    // Output still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        rlimit limit{};
        // The child starts with the parent's address space, so the allowance is added to the size
        // already in use. Lowering the hard limit too keeps an unprivileged body from raising it.
        limit.rlim_cur = limit.rlim_max = rlim_t(statusField("VmSize") + extraBytes);
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(unsigned(seconds));
        const int result = body();
        // _exit() skips the exit handlers and static destructors inherited from the parent, and
        // stdio's flush with them, hence the flush by hand.
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // An exit status carries only eight bits, so body should return 0 to 255; 256 would arrive as
    // 0.
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

qint64 peakResidentMemory()
{
    return statusField("VmHWM");
}

qint64 residentMemory()
{
    return statusField("VmRSS");
}

bool resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

QString dataPath(const QString &relative)
{
    return QStringLiteral(VANTREL_TEST_DATA_DIR "/") + relative;
}

QString sharedDataPath(const QString &relative)
{
    return QStringLiteral(VANTREL_SHARED_TESTDATA_DIR "/") + relative;
}

bool sharedDataAvailable()
{
    if (QFileInfo(QStringLiteral(VANTREL_SHARED_TESTDATA_DIR)).isDir())
        return true;
    // Where the corpus is required, its absence fails the asking test: a skip would pass unseen.
    if (VANTREL_REQUIRE_SHARED_TESTDATA)
        ADD_FAILURE() << sharedDataMissing();
    return false;
}

std::string sharedDataMissing()
{
    return "the shared test corpus is missing: " VANTREL_SHARED_TESTDATA_DIR
           " is not a folder (configure with -DVANTREL_SHARED_TESTDATA_DIR=<folder>)";
}

QString binPath(const QString &name)
{
    return QStringLiteral(VANTREL_BIN_DIR "/") + name;
}

QRect inkBounds(const QImage &image, QRect area, int threshold)
{
    area &= image.rect();
    if (area.isEmpty())
        return {};
    // The top-left pixel stands for the background, so the caller's area must start on a spot with
    // no ink.
    const QColor background = image.pixelColor(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int delta = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                                        std::abs(c.blue() - background.blue())});
            // Strictly greater: at threshold 40, a channel going from 255 to 215 is background,
            // and to 214 is ink.
            if (delta > threshold)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

ImageDiff compareImages(const QImage &actual, const QImage &expected, int tolerance)
{
    ImageDiff diff;
    if (actual.size() != expected.size()) {
        // Images of different sizes count as wholly different: 10 x 10 against 20 x 5 gives 100
        // pixels.
        diff.differingPixels = std::max(actual.width() * actual.height(), expected.width() * expected.height());
        diff.maxChannelDelta = 255;
        return diff;
    }
    // One common format lets rows be read as QRgb, and premultiplying makes fully transparent
    // pixels equal whatever colour they held.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pe = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pe[x])), std::abs(qGreen(pa[x]) - qGreen(pe[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pe[x])), std::abs(qAlpha(pa[x]) - qAlpha(pe[x]))});
            // The largest delta is recorded even when it is within the tolerance.
            diff.maxChannelDelta = std::max(diff.maxChannelDelta, d);
            if (d > tolerance)
                ++diff.differingPixels;
        }
    }
    return diff;
}

bool fuzzyCompare(const QImage &actual, const QString &expectedPath, int tolerance, int allowedPixels)
{
    const QImage expected(expectedPath);
    const ImageDiff diff = compareImages(actual, expected, tolerance);
    // A reference that cannot be loaded fails however many pixels are allowed.
    if (!expected.isNull() && diff.differingPixels <= allowedPixels)
        return true;
    // The suffix and its dot are cut: "flare.png" gives "flare.actual.png".
    actual.save(expectedPath.chopped(QFileInfo(expectedPath).suffix().size() + 1) + QStringLiteral(".actual.png"));
    return false;
}

double relativeLuminance(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Ordering by luminance makes the arguments interchangeable: black and white give 1.05 / 0.05
    // = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace vantrel::test
