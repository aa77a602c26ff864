// Writes every sprite image the built-in presets name, and the welcome sheet's demonstration
// photo, into the program's data folder. Run by the build; deterministic, so the same sources
// always give the same files.
//
//   vantrel_sprite_generator <sprite folder> [--demo <photo path>] [--report] [--names name...]
//
// The names come from the built-in tables themselves, so the files and the tables cannot drift
// apart; --names draws just the given names (for trying out a look). --report lists, brightest
// first, how much light each sprite still had where the final safety window cuts it off (see
// drawSprite): a look that has not faded out by then shows an edge.
//
// Sprites scale with the photo's width, so on a 24-megapixel export a sprite is drawn well over
// twice as large as on the 2560-pixel photos its size was chosen for. Where that enlargement
// would show (the built-ins draw the sprite large there, and drawn at twice its size it holds
// detail a smooth enlargement of it lacks), the generator writes it at twice its size and marks
// the file with that detail (FlareImageLibrary::kDetailKey): the renderer lays it out at its
// plain size, only sharper.

#include "DemoPhoto.h"
#include "SpriteLooks.h"

#include "model/FlareImageLibrary.h"
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"
#include "render/FlareDrawer.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImageWriter>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

QStringList builtInSpriteNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const FlarePreset &preset : BuiltInCatalogue::presets())
        for (const FlareElement &element : preset.elements)
            if (element.imageName && !element.imageName->isEmpty() && !seen.contains(*element.imageName)) {
                seen.insert(*element.imageName);
                names.append(*element.imageName);
            }
    return names;
}

// The photo width the detail is chosen for (24 megapixels at 3:2) and the magnification beyond
// which a sprite may show its pixels there: the built-ins were tuned on 2560-pixel photos,
// where an element of size 0.5 already draws its sprite at its own size.
constexpr double kDetailPhotoWidth = 6000;
constexpr double kDetailMagnification = 2.0;
constexpr int kDetail = 2;
// The sprite drawn at twice its size shows what an enlargement of the plain one loses when
// more than one pixel in a thousand differs from it by more than this many levels. Most looks
// are smooth at the scale of their pixels and gain nothing; fine rays and lines do.
constexpr int kVisibleLevels = 8;

// The most the built-ins enlarge each sprite (device pixels per sprite pixel) for a new flare
// on a kDetailPhotoWidth-wide photo, ignoring a chain's own size jitter.
QHash<QString, double> builtInMagnifications()
{
    const double factor = FlareDrawer::spriteFactor(0.28, kDetailPhotoWidth);
    QHash<QString, double> most;
    for (const FlarePreset &preset : BuiltInCatalogue::presets())
        for (const FlareElement &element : preset.elements)
            if (element.imageName) {
                const double m = 2 * element.size * element.scale * factor;
                most[*element.imageName] = std::max(most.value(*element.imageName), m);
            }
    return most;
}

// Whether `detailed` holds detail that `plain`, smoothly enlarged to its size, lacks: compared
// by alpha, which holds a PNG sprite's brightest channel.
bool detailShows(const QImage &plain, const QImage &detailed)
{
    const QImage enlarged = plain.scaled(detailed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage sharp = detailed.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(enlarged.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(sharp.constScanLine(y));
        for (int x = 0; x < sharp.width(); ++x)
            differing += std::abs(qAlpha(a[x]) - qAlpha(b[x])) > kVisibleLevels;
    }
    return differing * 1000 > qint64(sharp.width()) * sharp.height();
}

bool writeImage(QImage image, const QString &path, bool jpeg, int detail)
{
    // Set on the image, so the PNG holds it under its own key (the writer's own text would
    // be folded into a "Description").
    if (detail > 1)
        image.setText(QLatin1String(FlareImageLibrary::kDetailKey), QString::number(detail));
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    // PNG: light compression, the files are generated and the build should stay quick.
    writer.setQuality(jpeg ? 92 : 80);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vantrel_sprite_generator <sprite folder> [--demo <photo>] [--names name...]\n");
        return 2;
    }
    const QString folder = args.first();
    QString demoPath;
    QStringList names;
    bool explicitNames = false;
    bool report = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo") && i + 1 < args.size()) {
            demoPath = args[++i];
        } else if (args[i] == QLatin1String("--report")) {
            report = true;
        } else if (args[i] == QLatin1String("--names")) {
            explicitNames = true;
            names = args.mid(i + 1);
            break;
        }
    }
    if (!explicitNames)
        names = builtInSpriteNames();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }

    // The folder belongs to the generator: a sprite the tables no longer name goes away, so the
    // installed set is exactly the one the built-ins use.
    if (!explicitNames) {
        QDir dir(folder);
        for (const QString &file : dir.entryList({"*.png", "*.jpg"}, QDir::Files))
            if (!names.contains(file))
                dir.remove(file);
    }

    // Biggest first, so the large photographic suns do not end up last on one core.
    std::vector<sprites::SpriteSpec> specs;
    for (const QString &name : names)
        specs.push_back(sprites::specFor(name));
    std::stable_sort(specs.begin(), specs.end(), [](const auto &a, const auto &b) {
        return qint64(a.width) * a.height > qint64(b.width) * b.height;
    });

    const QHash<QString, double> magnifications = builtInMagnifications();
    std::vector<double> cutLevels(specs.size(), 0.0);
    std::vector<int> details(specs.size(), 1);
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::atomic<bool> demoTaken = demoPath.isEmpty();
    const auto work = [&] {
        // The demo photo is the largest single job: whoever starts first takes it.
        if (!demoTaken.exchange(true)) {
            if (!writeImage(sprites::DemoPhoto::draw(), demoPath, true, 1))
                failed = true;
        }
        for (size_t i = next++; i < specs.size(); i = next++) {
            const sprites::SpriteSpec &spec = specs[i];
            QImage image = sprites::drawSprite(spec, report ? &cutLevels[i] : nullptr);
            // The photographic suns are JPEGs and large already.
            if (!spec.opaque && magnifications.value(spec.fileName) > kDetailMagnification) {
                sprites::SpriteSpec larger = spec;
                larger.width *= kDetail;
                larger.height *= kDetail;
                const QImage detailed = sprites::drawSprite(larger);
                if (detailShows(image, detailed)) {
                    image = detailed;
                    details[i] = kDetail;
                }
            }
            if (!writeImage(image, QDir(folder).filePath(spec.fileName), spec.opaque, details[i]))
                failed = true;
        }
    };
    // The processors this process may use (taskset, containers), not all the machine has.
    const unsigned threads = unsigned(std::max(1, QThread::idealThreadCount()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &thread : pool)
        thread.join();
    if (report) {
        std::vector<size_t> order(specs.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cutLevels[a] > cutLevels[b]; });
        for (const size_t i : order)
            std::printf("%7.1f  %s%s\n", cutLevels[i], qPrintable(specs[i].fileName),
                        details[i] > 1 ? " (drawn at twice its size)" : "");
    }
    return failed ? 1 : 0;
}
