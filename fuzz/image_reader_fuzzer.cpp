// Feeds arbitrary bytes to the image reader (every format Qt's plugins know, and HEIF through
// libheif). Whatever comes back must be null or within the size limits.
#include "model/ImageReader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Image plugins are found through the application object.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = vantrel::ImageReader::readData(bytes);
    if (!image.isNull() && !vantrel::ImageReader::isAcceptableSize(image.size()))
        std::abort();
    return 0;
}
