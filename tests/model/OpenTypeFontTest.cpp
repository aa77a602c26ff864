/*
 * Checks the edits OpenTypeFont makes to a font held in memory: switching substitution features
 * off by tag, and renaming the family. Each test starts from the bundled Inter face, passes its
 * bytes through an edit and reads the result back with the same class's lookup counts and names. A
 * checksum worked out here from the raw bytes gives a second opinion that does not depend on that
 * class.
 */
#include "model/OpenTypeFont.h"
#include "model/ResourcePaths.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

QByteArray bundledFace()
{
    QFile file(ResourcePaths::fontFolder() + QStringLiteral("/Inter-Regular.otf"));
    // A function that returns a value cannot use ASSERT, so a failed open is recorded and the test
    // goes on with whatever readAll gives.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the build bundles the interface font";
    return file.readAll();
}

// Adds the big-endian 32-bit words, wrapping at 32 bits. A tail of one to three bytes is left out:
// with 10 bytes the loop reads at 0 and 4 and stops. The sum therefore covers the whole font only
// when its size is a multiple of four.
quint32 wholeChecksum(const QByteArray &font)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i + 4 <= font.size(); i += 4) {
        sum += qFromBigEndian<quint32>(font.constData() + i);
    }
    return sum;
}

} // namespace

TEST(OpenTypeFontTest, ContextualAlternatesAreSwitchedOffAndNothingElse)
{
    const QByteArray face = bundledFace();
    // Without lookups to begin with, the zero expected below would prove nothing.
    ASSERT_GT(OpenTypeFont::substitutionLookupCount(face, "calt"), 0);

    const QByteArray plain = OpenTypeFont::withoutSubstitutions(face, {"calt"});
    ASSERT_EQ(plain.size(), face.size());
    EXPECT_EQ(OpenTypeFont::substitutionLookupCount(plain, "calt"), 0);
    for (const char *kept : {"case", "ccmp", "frac", "tnum", "locl"}) {
        EXPECT_EQ(OpenTypeFont::substitutionLookupCount(plain, kept), OpenTypeFont::substitutionLookupCount(face, kept))
            << kept;
    }
    // The font still adds up as OpenType asks.
    if (face.size() % 4 == 0) {
        // The sum comes out at this constant only if checkSumAdjustment in the head table fits the
        // edited bytes.
        EXPECT_EQ(wholeChecksum(plain), 0xB1B0AFBAu);
    }
    // A feature the font lacks changes nothing.
    EXPECT_EQ(OpenTypeFont::withoutSubstitutions(face, {"zzzz"}), face);
}

TEST(OpenTypeFontTest, BytesThatAreNotAReadableFontComeBackUnchanged)
{
    const QByteArray face = bundledFace();
    // The directory's records, each pointed past the end of the data.
    QByteArray tablesPastTheEnd = face;
    const quint16 tables = qFromBigEndian<quint16>(face.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        // Records are 16 bytes each after a 12-byte header, with the table offset 8 bytes in, so
        // record 1 is patched at byte 36. The offset is near the 32-bit limit: adding a length of
        // 0x100 would wrap to 0, so a range check done in 32 bits could pass by mistake.
        qToBigEndian<quint32>(0xFFFFFF00u, tablesPastTheEnd.data() + 12 + i * 16 + 8);
    }
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", face.left(12)},
        {"directory cut short", face.left(40)},
        {"tables cut off", face.left(300)},
        {"tables past the end", tablesPastTheEnd},
        {"text", QByteArray("OTTO and some words that are no font at all")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OpenTypeFont::withoutSubstitutions(c.bytes, {"calt"}), c.bytes) << c.name;
        EXPECT_EQ(OpenTypeFont::withFamilyRenamed(c.bytes, QStringLiteral("Inter"), QStringLiteral("Other")), c.bytes)
            << c.name;
        EXPECT_LE(OpenTypeFont::substitutionLookupCount(c.bytes, "calt"), 4) << c.name;
    }
}

TEST(OpenTypeFontTest, TheFamilyIsRenamedWhereverItIsNamed)
{
    const QByteArray face = bundledFace();
    ASSERT_TRUE(OpenTypeFont::names(face, 1).contains(QStringLiteral("Inter")));
    const QByteArray renamed =
        OpenTypeFont::withFamilyRenamed(face, QStringLiteral("Inter"), QStringLiteral("Vantrel Inter"));
    for (const QString &name : OpenTypeFont::names(renamed, 1)) {
        EXPECT_EQ(name, QStringLiteral("Vantrel Inter"));
    }
    // Name 6 is the PostScript name, which may hold no spaces, so "Vantrel Inter" has to appear
    // there as "VantrelInter".
    for (const QString &name : OpenTypeFont::names(renamed, 6)) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("VantrelInter-"))) << name.toStdString();
    }
    EXPECT_EQ(OpenTypeFont::names(renamed, 2), OpenTypeFont::names(face, 2)); // the style stays
    EXPECT_EQ(OpenTypeFont::substitutionLookupCount(renamed, "calt"),
              OpenTypeFont::substitutionLookupCount(face, "calt"));
    // Needed for the next check, as wholeChecksum skips an incomplete last word.
    EXPECT_EQ(renamed.size() % 4, 0);
    EXPECT_EQ(wholeChecksum(renamed), 0xB1B0AFBAu);
}
