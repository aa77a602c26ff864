#include "widgets/InterfaceFont.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// The glyphs the interface font draws for `text`, laid out as a label or a field lays it out.
QList<quint32> drawnGlyphs(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        glyphs += run.glyphIndexes();
    }
    return glyphs;
}

} // namespace

TEST(InterfaceFontTest, TextIsDrawnAsTyped)
{
    ASSERT_TRUE(InterfaceFont::isBundledFamilyAvailable());
    const QFont font = InterfaceFont::sized(12);
    // The bundled face is drawn, not an Inter the system may also have installed.
    EXPECT_EQ(QFontInfo(font).family(), InterfaceFont::family());
    const QRawFont raw = QRawFont::fromFont(font);
    // Each character drawn with its own glyph: no "×" for an x between digits, no arrow for "->".
    for (const QString &text : {QStringLiteral("4000x3000"), QStringLiteral("sunset_4000x3000"),
                                QStringLiteral("4000 x 3000"), QStringLiteral("a->b")}) {
        EXPECT_EQ(drawnGlyphs(font, text), raw.glyphIndexesForString(text)) << text.toStdString();
    }
}
