// Probe: reads one photo the way the program takes it in, for measuring time and memory
// (run it under /usr/bin/time -v).
//
//   photo_probe open FILE       the reader on a file (open, drop)
//   photo_probe paste FILE      the reader on the file's bytes (paste)
//   photo_probe write-crafted FOLDER
//                               writes the hostile files the reader tests make
//
// Prints the size read or the reason it was refused, and the time taken. Exit 0 either way,
// 1 for bad arguments.
#include "model/ImageReader.h"
#include "model/ProcessSetup.h"
#include "model/Status.h"

#include "../support/CraftedImages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace vantrel;

namespace {

int writeCrafted(const QString &folder)
{
    const QList<std::pair<const char *, QByteArray>> files = {
        {"jpeg-16000-declared.jpg", crafted::jpegSizeBomb()},
        {"jpeg-16000-declared-exif6.jpg", crafted::jpegSizeBomb(6)},
        {"jpeg-2000-extra-scans.jpg", crafted::jpegWithExtraScans(QSize(4000, 4000), 2000)},
        {"gif-16000-declared.gif", crafted::gifSizeBomb()},
        {"png-400-megapixels.png", crafted::flatPng(QSize(20000, 20000), 1)},
        {"png-16bit-16000.png", crafted::flatPng(QSize(16000, 16000), 16, 6)},
        {"webp-animated-16000.webp", crafted::animatedWebp(QSize(16000, 16000))},
        {"webp-animated-16383.webp", crafted::animatedWebp(QSize(16383, 16383))},
        {"ico-png-60000x8700.ico", crafted::icoWithHugePng()},
        {"svg-16000-declared.svg", crafted::svgSizeBomb()},
    };
    for (const auto &[name, bytes] : files) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "photo_probe: could not write %s\n", name);
            return 1;
        }
        std::printf("%s %lld bytes\n", name, static_cast<long long>(bytes.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: photo_probe open|paste FILE | write-crafted FOLDER\n");
        return 1;
    }
    const QString &mode = args.at(1);
    const QString &path = args.at(2);
    if (mode == QLatin1String("write-crafted"))
        return writeCrafted(path);
    QElapsedTimer timer;
    timer.start();
    Status status;
    QImage image;
    if (mode == QLatin1String("open")) {
        image = ImageReader::readFile(path, &status);
    } else if (mode == QLatin1String("paste")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        image = ImageReader::readData(file.readAll(), &status);
    } else {
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    if (image.isNull())
        std::printf("refused (%s) in %lld ms\n", qUtf8Printable(status.reason), static_cast<long long>(elapsed));
    else
        std::printf("read %d x %d in %lld ms\n", image.width(), image.height(), static_cast<long long>(elapsed));
    return 0;
}
