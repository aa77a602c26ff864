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

#include "DemoPhoto.h"
#include "SpriteLooks.h"

#include "model/FlarePreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

QStringList builtInSpriteNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const FlarePreset &preset : FlarePreset::builtIns())
        for (const FlareElement &element : preset.elements)
            if (element.imageName && !element.imageName->isEmpty() && !seen.contains(*element.imageName)) {
                seen.insert(*element.imageName);
                names.append(*element.imageName);
            }
    return names;
}

bool writeImage(const QImage &image, const QString &path, bool jpeg)
{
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

    std::vector<double> cutLevels(specs.size(), 0.0);
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::atomic<bool> demoTaken = demoPath.isEmpty();
    const auto work = [&] {
        // The demo photo is the largest single job: whoever starts first takes it.
        if (!demoTaken.exchange(true)) {
            if (!writeImage(sprites::DemoPhoto::draw(), demoPath, true))
                failed = true;
        }
        for (size_t i = next++; i < specs.size(); i = next++) {
            const sprites::SpriteSpec &spec = specs[i];
            const QImage image = sprites::drawSprite(spec, report ? &cutLevels[i] : nullptr);
            if (!writeImage(image, QDir(folder).filePath(spec.fileName), spec.opaque))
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
            std::printf("%7.1f  %s\n", cutLevels[i], qPrintable(specs[i].fileName));
    }
    return failed ? 1 : 0;
}
