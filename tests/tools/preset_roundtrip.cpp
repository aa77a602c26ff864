// Test probe: reads one preset document from FILE and writes to standard output exactly the
// bytes the user preset store would write for it. Exit 0 on success, 1 when the document
// does not decode (the reason on standard error), 2 for a usage or I/O error.
#include "model/FlarePreset.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preset_roundtrip FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "preset_roundtrip: cannot read %s\n", argv[1]);
        return 2;
    }
    const auto decoded = vantrel::FlarePreset::decode(file.readAll());
    if (const auto *error = std::get_if<vantrel::PresetDecodeError>(&decoded)) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(error->codingPath), qUtf8Printable(error->description));
        return 1;
    }
    const auto bytes = std::get<vantrel::FlarePreset>(decoded).encode();
    if (!bytes) {
        std::fprintf(stderr, "preset_roundtrip: the preset holds a value JSON cannot represent\n");
        return 1;
    }
    std::fwrite(bytes->constData(), 1, static_cast<std::size_t>(bytes->size()), stdout);
    return 0;
}
