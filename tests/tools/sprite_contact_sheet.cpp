// Writes a contact sheet of every sprite in the data folder, on black with its name and pixel
// size, for reviewing the generated images by eye:
//
//   sprite_contact_sheet <output.png> [columns]
//
// The folder is the program's own (VANTREL_DATA_DIR overrides it). Sprites are drawn the way
// the renderer draws them, added to black, each scaled to fit its cell.

#include "model/FlareImageLibrary.h"
#include "model/ProcessSetup.h"
#include "model/ResourcePaths.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace vantrel;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    if (argc < 2) {
        std::fprintf(stderr, "usage: sprite_contact_sheet <output.png> [columns]\n");
        return 2;
    }
    const int columns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;
    const QList<FlareImageLibrary::ImageInfo> &images = FlareImageLibrary::allImages();
    if (images.isEmpty()) {
        std::fprintf(stderr, "no sprites in %s\n", qPrintable(ResourcePaths::spriteFolder()));
        return 1;
    }
    constexpr int kCell = 200, kLabel = 34;
    const int rows = int((images.size() + columns - 1) / columns);
    QImage sheet(columns * kCell, rows * (kCell + kLabel), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < images.size(); ++i) {
        const FlareImageLibrary::ImageInfo &info = images[i];
        const QRect cell((i % columns) * kCell, (i / columns) * (kCell + kLabel), kCell, kCell);
        const std::optional<QImage> sprite = FlareImageLibrary::spriteImage(info.fileName);
        if (sprite) {
            const QSize fitted = sprite->size().scaled(cell.size() - QSize(8, 8), Qt::KeepAspectRatio);
            const QRect target(QPoint(cell.center().x() - fitted.width() / 2, cell.center().y() - fitted.height() / 2),
                               fitted);
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            painter.drawImage(target, *sprite);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(QColor(60, 60, 70));
        painter.drawRect(cell.adjusted(0, 0, -1, kLabel - 1));
        painter.setPen(sprite ? QColor(220, 220, 230) : QColor(255, 80, 80));
        const std::optional<QSizeF> size = FlareImageLibrary::pixelSize(info.fileName);
        const QString label =
            info.fileName + QLatin1Char('\n') +
            (size ? QStringLiteral("%1 x %2").arg(size->width()).arg(size->height()) : QStringLiteral("unreadable"));
        painter.drawText(QRect(cell.left() + 2, cell.bottom() + 1, kCell - 4, kLabel), Qt::AlignHCenter | Qt::AlignTop,
                         label);
    }
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
