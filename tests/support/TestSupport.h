#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <ostream>
#include <string>

// Small helpers shared by the tests: file fixtures and tolerant image comparison.
namespace vantrel::test {

// Reads a whole file; fails the calling test (returns empty) when it cannot.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Path of a file under tests/data.
QString dataPath(const QString &relative);
// Path of a file under the shared test corpus (JSON test suite, camera photos). The corpus
// lives outside the repository: tests call GTEST_SKIP() << sharedDataMissing() when
// sharedDataAvailable() is false. Where the build requires the corpus (CI), its absence also
// fails the test that asked.
QString sharedDataPath(const QString &relative);
bool sharedDataAvailable();
// Names the missing corpus folder and how to point the build at it.
std::string sharedDataMissing();
// Path of an executable in <build>/bin.
QString binPath(const QString &name);

// While it lives, writes past `bytes` into any file fail as they do on a full disk: the
// process's file size limit (RLIMIT_FSIZE) is lowered, and SIGXFSZ ignored so that the write
// reports the error instead of ending the process. Needs no privileges.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Runs `body` in a child process whose address space may grow by at most `extraBytes` and
// which is ended after `seconds`, so a case that would take gigabytes or minutes fails alone
// instead of taking the machine or the test run with it. The child's exit code (body's
// result), or -1 when it was ended by a signal (the time ran out, it crashed).
int runInChild(const std::function<int()> &body, qint64 extraBytes, int seconds);
// The most memory (resident) this process has held since the last resetPeakMemory(), in bytes.
qint64 peakResidentMemory();
// The memory (resident) this process holds now, in bytes.
qint64 residentMemory();
// Starts a new peak: the kernel resets the peak to the current resident size. False where the
// kernel cannot, and peaks cannot be measured.
bool resetPeakMemory();

// AddressSanitizer's allocator keeps freed memory resident, so peaks mean nothing under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// ThreadSanitizer cannot follow a child forked from a threaded process that starts threads of
// its own (runInChild() from a test that ran the render threads): such tests skip under it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

struct ImageDiff {
    int differingPixels = 0;
    int maxChannelDelta = 0;
};

// Compares two images channel by channel after converting both to ARGB32 premultiplied.
ImageDiff compareImages(const QImage &actual, const QImage &expected, int tolerance);

// The bounding box of what is drawn over the background within `area` of `image`: the pixels
// whose colour differs from the area's top-left pixel by more than `threshold` in a channel.
// Empty when nothing is drawn there.
QRect inkBounds(const QImage &image, QRect area, int threshold = 40);

// Compares with a per-channel tolerance and an allowed count of differing pixels; on
// failure writes "<name>.actual.png" beside the expected file and returns false.
bool fuzzyCompare(const QImage &actual, const QString &expectedPath, int tolerance, int allowedPixels);

// WCAG's relative luminance of an opaque colour, and the contrast ratio of two (1 to 21).
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

} // namespace vantrel::test

// Readable QString values in test failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
