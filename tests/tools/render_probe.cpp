// Test probe: renders flares and writes them as an export does.
//
//   render_probe --out FILE --size WxH [--photo IMAGE] [--center X,Y] [--flares-only]
//                [--thumbnail] --flare SPEC [--flare SPEC ...]
//
// SPEC is PRESET[@X,Y[,SCALE[,ROTATION[,OPACITY[,BRIGHTNESS]]]]], PRESET a built-in id or the
// path of a preset file (read and added to the user presets). Defaults: light (0.5, 0.35),
// scale 0.28, rotation 0, opacity 1, brightness 1, optical centre (0.5, 0.5). Renders the
// export composite at W x H, or with --thumbnail the sidebar thumbnail of
// the first flare's preset at W x H; W x H holds at most as many pixels as the program opens
// in a photo, as for the other probes. The file is encoded and written by the program's export
// writer: JPEG at quality 92 for ".jpg"/".jpeg" (any case), PNG otherwise, replacing any file
// there only once the new one is whole. Exit 1 with a message for a bad argument, an
// unreadable preset or photo, or a failed write.
#include "engine/ExportEncoder.h"
#include "model/FlarePreset.h"
#include "model/ImageReader.h"
#include "model/ProcessSetup.h"
#include "model/UserPresetStore.h"
#include "presets/BuiltInCatalogue.h"
#include "presets/PresetRegistry.h"
#include "render/ExportRenderView.h"
#include "render/FlarePresetPreview.h"

#include "ProbeImages.h"
#include "ProbePresets.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace vantrel;
using probe::exportRender;
using probe::registry;

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "render_probe: %s\n", qUtf8Printable(message));
    std::exit(1);
}

std::optional<QList<double>> numbers(const QString &text, qsizetype minCount, qsizetype maxCount)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < minCount || parts.size() > maxCount)
        return std::nullopt;
    QList<double> values;
    for (const QString &part : parts) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        values.append(v);
    }
    return values;
}

// The id of the preset a SPEC names, reading a preset file into the user presets on the way.
QString presetId(const QString &name)
{
    const QFileInfo info(name);
    if (info.isFile()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read preset file %1").arg(name));
        const auto decoded = FlarePreset::decode(file.readAll());
        if (const auto *error = std::get_if<PresetDecodeError>(&decoded))
            fail(QStringLiteral("%1: %2 (%3)").arg(name, error->description, error->codingPath));
        const FlarePreset preset = std::get<FlarePreset>(decoded);
        registry().userStore().keepInMemory(preset);
        return preset.id;
    }
    if (registry().find(name))
        return name;
    if (name.contains(QLatin1Char('/')) || name.endsWith(QLatin1String(".flare")) ||
        name.endsWith(QLatin1String(".json")))
        fail(QStringLiteral("cannot read preset file %1").arg(name));
    fail(QStringLiteral("unknown preset id %1").arg(name));
}

FlareInstance parseFlare(const QString &spec)
{
    FlareInstance flare;
    flare.id = QUuid::createUuid();
    flare.position = QPointF(0.5, 0.35);
    flare.scale = 0.28;
    flare.rotation = 0;
    flare.opacity = 1;
    flare.brightness = 1;
    const qsizetype at = spec.lastIndexOf(QLatin1Char('@'));
    const QString name = at < 0 ? spec : spec.left(at);
    if (name.isEmpty())
        fail(QStringLiteral("flare without a preset: %1").arg(spec));
    if (at >= 0) {
        const auto values = numbers(spec.mid(at + 1), 2, 6);
        if (!values)
            fail(QStringLiteral("bad flare placement: %1").arg(spec));
        const QList<double> &v = *values;
        flare.position = QPointF(v[0], v[1]);
        if (v.size() > 2)
            flare.scale = v[2];
        if (v.size() > 3)
            flare.rotation = v[3];
        if (v.size() > 4)
            flare.opacity = v[4];
        if (v.size() > 5)
            flare.brightness = v[5];
    }
    flare.presetID = presetId(name);
    return flare;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vantrel::ProcessSetup::settleBeforeWorkers();
    vantrel::ProcessSetup::keepQtPoolThreads();
    QStringList args = app.arguments();
    args.removeFirst();

    QString out;
    QSize size;
    QString photoPath;
    QPointF center(0.5, 0.5);
    bool flaresOnly = false;
    bool thumbnail = false;
    QStringList flareSpecs;

    auto value = [&args](qsizetype &i) {
        if (i + 1 >= args.size())
            fail(QStringLiteral("%1 needs a value").arg(args[i]));
        return args[++i];
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--out")) {
            out = value(i);
        } else if (arg == QLatin1String("--size")) {
            const std::optional<QSize> parsed = probe::parseSize(value(i));
            if (!parsed)
                fail(QStringLiteral("bad size %1 (expected WxH)").arg(args[i]));
            size = *parsed;
        } else if (arg == QLatin1String("--photo")) {
            photoPath = value(i);
        } else if (arg == QLatin1String("--center")) {
            const auto v = numbers(value(i), 2, 2);
            if (!v)
                fail(QStringLiteral("bad centre %1 (expected X,Y)").arg(args[i]));
            center = QPointF((*v)[0], (*v)[1]);
        } else if (arg == QLatin1String("--flares-only")) {
            flaresOnly = true;
        } else if (arg == QLatin1String("--thumbnail")) {
            thumbnail = true;
        } else if (arg == QLatin1String("--flare")) {
            flareSpecs.append(value(i));
        } else {
            fail(QStringLiteral("unknown argument %1").arg(arg));
        }
    }
    if (out.isEmpty())
        fail(QStringLiteral("--out is required"));
    if (size.isEmpty())
        fail(QStringLiteral("--size is required"));
    if (flareSpecs.isEmpty() && thumbnail)
        fail(QStringLiteral("--thumbnail needs a --flare"));

    QList<FlareInstance> flares;
    for (const QString &spec : flareSpecs)
        flares.append(parseFlare(spec));

    QImage image;
    try {
        if (thumbnail) {
            const FlarePreset preset = registry().resolve(flares.first().presetID);
            image = FlarePresetPreview::render(preset, size);
        } else {
            QImage photo;
            if (!photoPath.isEmpty()) {
                photo = ImageReader::readFile(photoPath);
                if (photo.isNull())
                    fail(QStringLiteral("cannot read photo %1").arg(photoPath));
            }
            image = exportRender(photo, size, flares, center, flaresOnly);
        }
        if (image.isNull() || !ExportEncoder::writeFile(image, out))
            fail(QStringLiteral("cannot write %1").arg(out));
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("not enough memory for %1").arg(out));
    }
    return 0;
}
