// Draws the application icon into a freedesktop icon theme folder:
//
//   app_icon_renderer ICON.svg SMALL_ICON.svg APP_ID OUTDIR
//
// writes OUTDIR/hicolor/scalable/apps/APP_ID.svg (ICON.svg as it is) and
// OUTDIR/hicolor/NxN/apps/APP_ID.png for every size a desktop asks for. The small sizes are
// drawn from SMALL_ICON.svg, whose shapes are bold enough for a 16-pixel grid; the full
// drawing turns to mush there. Exit status 1 when a drawing cannot be read or a file written.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
// Up to this size the simplified drawing is used.
constexpr int kLargestSmallSize = 32;

bool fail(const QString &message)
{
    std::fprintf(stderr, "app_icon_renderer: %s\n", qPrintable(message));
    return false;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot make the folder of %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool renderPng(QSvgRenderer &renderer, int size, const QString &path)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot make the folder of %1").arg(path));
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: app_icon_renderer ICON.svg SMALL_ICON.svg APP_ID OUTDIR\n");
        return 2;
    }
    const QString &largePath = args.at(1);
    const QString &smallPath = args.at(2);
    const QString &appId = args.at(3);
    const QString theme = args.at(4) + QStringLiteral("/hicolor");

    QFile source(largePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(largePath)) ? 0 : 1;
    const QByteArray svg = source.readAll();
    QSvgRenderer large(svg);
    QSvgRenderer small(smallPath);
    if (!large.isValid())
        return fail(QStringLiteral("%1 is not a drawing").arg(largePath)) ? 0 : 1;
    if (!small.isValid())
        return fail(QStringLiteral("%1 is not a drawing").arg(smallPath)) ? 0 : 1;

    bool ok = writeFile(QStringLiteral("%1/scalable/apps/%2.svg").arg(theme, appId), svg);
    for (const int size : kSizes) {
        QSvgRenderer &renderer = size <= kLargestSmallSize ? small : large;
        ok = renderPng(renderer, size, QStringLiteral("%1/%2x%2/apps/%3.png").arg(theme).arg(size).arg(appId)) && ok;
    }
    return ok ? 0 : 1;
}
