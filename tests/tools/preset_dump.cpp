// Test probe: writes every built-in preset, in catalogue order, as a preset document into DIR
// (made if missing), named "NN_<id>.flare" with NN the two-digit catalogue index. Exit 0 on
// success, 1 with a message on standard error when a document cannot be made or written,
// 2 for a usage error.
#include "model/FlarePreset.h"
#include "presets/BuiltInCatalogue.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preset_dump DIR\n");
        return 2;
    }
    const QString dirPath = QString::fromLocal8Bit(argv[1]);
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "preset_dump: cannot make the folder %s\n", argv[1]);
        return 1;
    }

    const QList<vantrel::FlarePreset> &presets = vantrel::BuiltInCatalogue::presets();
    for (qsizetype index = 0; index < presets.size(); ++index) {
        const vantrel::FlarePreset &preset = presets.at(index);
        const QString fileName = QStringLiteral("%1_%2.flare").arg(index, 2, 10, QLatin1Char('0')).arg(preset.id);
        const auto bytes = preset.encode();
        if (!bytes) {
            std::fprintf(stderr, "preset_dump: %s holds a value a preset document cannot represent\n",
                         qUtf8Printable(preset.id));
            return 1;
        }
        QFile file(dir.filePath(fileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size() ||
            !file.flush()) {
            std::fprintf(stderr, "preset_dump: cannot write %s: %s\n", qUtf8Printable(file.fileName()),
                         qUtf8Printable(file.errorString()));
            return 1;
        }
        file.close();
    }
    return 0;
}
