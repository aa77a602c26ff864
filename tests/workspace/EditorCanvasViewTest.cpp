/*
 * Exercises the editor canvas on its own over a fresh engine: how it fits and paints a photo, what
 * clicks do to the selection, and which drags and drops it takes. Input is sent as synthetic
 * events or handed straight to the drop handler, and the outcome is read back from the engine's
 * photo, flares, selection and history, or from pixels grabbed off the canvas. The canvas does not
 * exist until a test shows it, so that step comes first. Photo files are written to a temporary
 * folder that lives as long as the test, often with distinct sizes so that the loaded image tells
 * which file was read.
 */
#include "CanvasTestSupport.h"

#include "NamedChild.h"
#include "TestSupport.h"
#include "engine/AppSettings.h"
#include "model/FlarePreset.h"
#include "widgets/Color.h"
#include "workspace/CenterCrosshair.h"
#include "workspace/EmptyStateView.h"
#include "workspace/FlareHandleView.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Sends a drag that enters at `p` and drops there; true when `widget` took the drop.
bool dropOn(QWidget *widget, QPointF p, const QMimeData &data)
{
    QDragEnterEvent enter(p.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Both events start out refused, so an accepted one was accepted by the widget.
    enter.setAccepted(false);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(widget, &drop);
    // Only the drop decides the result; it is sent even when the enter was refused.
    return drop.isAccepted();
}

// The canvas's colour at `p` (points), at whatever pixel ratio it is drawn.
QRgb pixelAt(QWidget *canvas, QPoint p)
{
    const QImage shot = canvas->grab().toImage();
    // At a ratio of 2 the point (300, 200) is read from pixel (600, 400).
    return shot.pixel((QPointF(p) * shot.devicePixelRatio()).toPoint());
}

// The CRC-32 that PNG puts after each chunk, computed bit by bit. A header with a wrong sum could
// be rejected for that alone, before its declared size mattered.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // `char` may be signed; without the cast a byte above 127 would be sign-extended and flip
        // the upper bits too.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A PNG signature and header declaring `side` × `side` pixels, and nothing else.
QByteArray pngBomb(quint32 side)
{
    // The chunk type goes in first because the checksum covers type and fields, while the length
    // written before them counts the 13 field bytes alone. The result is 8 + 4 + 17 + 4 = 33
    // bytes.
    QByteArray chunk("IHDR");
    char fields[13] = {};
    // PNG numbers are big-endian: width in bytes 0 to 3, height in bytes 4 to 7.
    qToBigEndian(side, fields);
    qToBigEndian(side, fields + 4);
    // Eight bits per channel, and on the next line colour type 6, RGBA; the three bytes left at
    // zero are the standard compression and filter methods and no interlacing.
    fields[8] = 8;
    fields[9] = 6;
    chunk.append(fields, sizeof fields);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char word[4];
    qToBigEndian(quint32(13), word);
    png.append(word, 4).append(chunk);
    qToBigEndian(crc32Of(chunk), word);
    return png.append(word, 4);
}

// Adds a folder of its own to the canvas fixture. As a member it outlives `TearDown`, so the
// canvas is gone before the files are removed.
class EditorCanvasViewTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        ASSERT_TRUE(files.isValid());
    }

    // A readable PNG of `size` under `name` (its bytes are PNG whatever the extension says).
    QUrl photoFile(const QString &name, QSize size = QSize(320, 200))
    {
        const QString path = files.filePath(name);
        // The format is named outright, so the extension does not pick the encoder and any name
        // can be used.
        EXPECT_TRUE(solidPhoto(size, Qt::darkGreen).save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    QUrl rawFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return QUrl::fromLocalFile(path);
    }
    // A 1000 × 600 photo in a 1080 × 700 canvas: the photo rectangle is 1000 × 600 at (40, 50).
    void showPhotoWithOneFlare()
    {
        showCanvas(QSize(1080, 700));
        engine->loadImage(solidPhoto(QSize(1000, 600)));
        // The light lands at (40 + 0.5 × 1000, 50 + 0.5 × 600) = (540, 350), and the added flare
        // is the selected one.
        engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    }

    QTemporaryDir files;
};

} // namespace

TEST(EditorCanvasGeometryTest, FitsThePhotoWithItsMarginEnlargingSmallPhotos)
{
    struct Case {
        QSizeF canvas;
        QSize photo;
        QRectF expected;
    };
    // With 40 points of margin on each side, a 1000 × 700 canvas leaves 920 × 620. A 400 × 300
    // photo is limited by height: 620 / 300 enlarges it to 826.67 wide, centred at x = 86.67. A
    // 6000 × 4000 photo is limited by width: 920 / 6000 makes it 613.33 high, centred at y =
    // 43.33. The third case fits at scale 1.
    const Case cases[] = {
        {{1000, 700}, {400, 300}, {86.0 + 2.0 / 3, 40, 826.0 + 2.0 / 3, 620}},
        {{1000, 700}, {6000, 4000}, {40, 43.0 + 1.0 / 3, 920, 613.0 + 1.0 / 3}},
        {{1080, 700}, {1000, 600}, {40, 50, 1000, 600}},
    };
    for (const Case &c : cases) {
        const QRectF rect = EditorCanvasView::fittedImageRect(c.canvas, c.photo);
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9);
    }
    // A photo without a size gives an empty rectangle, not a division by zero.
    EXPECT_TRUE(EditorCanvasView::fittedImageRect({1000, 700}, QSize()).isEmpty());
}

TEST_F(EditorCanvasViewTest, ShowsTheEmptyStateUntilAPhotoArrives)
{
    showCanvas(QSize(1000, 700));
    EXPECT_TRUE(canvas->emptyState()->isVisible());
    engine->newBlankCanvas(400, 300);
    EXPECT_FALSE(canvas->emptyState()->isVisible());
    const QRectF rect = canvas->imageRect();
    // 700 less two margins of 40; a 4:3 image in this canvas is limited by its height.
    EXPECT_NEAR(rect.height(), 620, 1e-9);
}

TEST_F(EditorCanvasViewTest, DrawsThePhotoWithItsFlaresScreenedOverIt)
{
    showCanvas(QSize(600, 400));
    // 520 × 320 is just what the margins leave of 600 × 400, so the photo is drawn at scale 1 from
    // (40, 40).
    engine->loadImage(solidPhoto(QSize(520, 320), QColor(40, 40, 40)));
    // The centre of both the canvas and the photo, where the flare is placed below.
    const QPoint middle(300, 200);
    const QPoint margin(5, 5);
    const QRgb photoBefore = pixelAt(canvas.get(), middle);
    const QRgb marginBefore = pixelAt(canvas.get(), margin);
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    // The photo fills its rectangle; the flare only ever brightens it; the margin stays.
    EXPECT_EQ(QColor(photoBefore), QColor(40, 40, 40));
    // The bare photo has a grey value of 40, so anything above 100 is the flare's light.
    EXPECT_GT(qGray(pixelAt(canvas.get(), middle)), 100);
    // The flare's light must stop at the photo's edge and not spill into the margin.
    EXPECT_EQ(pixelAt(canvas.get(), margin), marginBefore);
    EXPECT_EQ(QColor(marginBefore).rgb(), Color::appBackground().rgb());
}

TEST_F(EditorCanvasViewTest, RedrawsTheFlaresWhenPresetDataChange)
{
    showCanvas(QSize(600, 400));
    engine->loadImage(solidPhoto(QSize(520, 320), QColor(40, 40, 40)));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.5, 0.5));
    const QPoint middle(300, 200);
    const QRgb drawn = pixelAt(canvas.get(), middle);
    EXPECT_GT(qGray(drawn), 100);
    // The preset, now without elements, as the designer publishes it.
    FlarePreset empty = *presets->find(QStringLiteral("infinite1"));
    empty.elements.clear();
    presets->overrides().publish(empty);
    // Grabbing repaints the canvas, yet the flare is still there: a repaint alone does not pick up
    // changed preset data.
    EXPECT_EQ(pixelAt(canvas.get(), middle), drawn) << "nothing told the canvas yet";
    // A new revision is what makes the canvas render its flares again, so whoever publishes a
    // preset has to raise it as well.
    engine->setDraftRevision(engine->draftRevision() + 1);
    // Without elements the flare adds no light, and the photo's own grey of 40 falls below the
    // limit.
    EXPECT_LT(qGray(pixelAt(canvas.get(), middle)), 100);
}

TEST_F(EditorCanvasViewTest, AClickOnThePhotoClearsTheSelectionAndOneOnTheMarginDoesNot)
{
    showPhotoWithOneFlare();
    ASSERT_TRUE(engine->selectedID().has_value());
    pointer->click(QPointF(20, 20)); // the margin
    EXPECT_TRUE(engine->selectedID().has_value());
    // The crosshair goes with the selection: present while a flare is selected, gone once the
    // photo is clicked.
    EXPECT_NE(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
    pointer->click(QPointF(100, 100)); // the photo, far from the flare
    EXPECT_FALSE(engine->selectedID().has_value());
    EXPECT_EQ(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
}

TEST_F(EditorCanvasViewTest, ACanvasTooSmallForThePhotoShowsNoHandles)
{
    showPhotoWithOneFlare();
    const QUuid id = engine->flares().first().id;
    ASSERT_NE(canvas->handle(id), nullptr);
    // Smaller than the two 40-point margins together in both directions, so no room is left for
    // the photo.
    canvas->resize(70, 60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(canvas->imageRect().isEmpty());
    EXPECT_EQ(canvas->handle(id), nullptr);
    EXPECT_EQ(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
    // Nothing is compared here; painting with an empty photo rectangle just has to get through.
    canvas->grab();
    canvas->resize(1080, 700);
    // No events are processed after the resize: the handles have to be back as soon as it returns.
    ASSERT_NE(canvas->handle(id), nullptr);
    EXPECT_EQ(canvas->handle(id)->center(), QPointF(540, 350));
    EXPECT_NE(test::openChild<CenterCrosshair>(canvas, "crosshair"), nullptr);
}

TEST_F(EditorCanvasViewTest, APresetDropIsPlacedInsideThePhotoOnly)
{
    showCanvas(QSize(1080, 700));
    const QSizeF size(1080, 700);
    const QString id = QStringLiteral("nebula");
    // No photo: refused.
    EXPECT_FALSE(canvas->handleDrop({CanvasDropItem::preset(id)}, QPointF(500, 300), size));
    engine->loadImage(solidPhoto(QSize(1000, 600)));

    struct Case {
        QPointF point;
        bool taken;
        QPointF position;
    };
    // The photo covers x from 40 up to 1040 and y from 50 up to 650, with the far edges excluded.
    // A point maps to its fraction of the photo: (540 - 40) / 1000 = 0.5 and (350 - 50) / 600 =
    // 0.5.
    const Case cases[] = {
        {{40, 50}, true, {0, 0}},       // the left and top edges are inside
        {{540, 350}, true, {0.5, 0.5}}, //
        {{1040, 300}, false, {}},       // the right edge is outside
        {{500, 650}, false, {}},        // so is the bottom one
        {{20, 300}, false, {}},         // the margin
    };
    for (const Case &c : cases) {
        const qsizetype before = engine->flares().size();
        EXPECT_EQ(canvas->handleDrop({CanvasDropItem::preset(id)}, c.point, size), c.taken);
        ASSERT_EQ(engine->flares().size(), before + (c.taken ? 1 : 0));
        if (c.taken) {
            EXPECT_EQ(engine->flares().last().position, c.position);
            EXPECT_EQ(engine->flares().last().presetID, id);
            // A dropped flare becomes the selected one.
            EXPECT_EQ(engine->selectedID(), engine->flares().last().id);
        }
    }
    // The point is inside the photo in both of these calls, so it is the unknown preset and then
    // the empty list that get refused.
    EXPECT_FALSE(canvas->handleDrop({CanvasDropItem::preset(QStringLiteral("noSuchPreset"))}, QPointF(540, 350), size));
    EXPECT_FALSE(canvas->handleDrop({}, QPointF(540, 350), size));
    // One flare for each of the two taken cases; the refused drops added none.
    EXPECT_EQ(engine->flares().size(), 2);
}

TEST_F(EditorCanvasViewTest, DropEventsReadUrlsBeforeTextAndUseTheFirstItemOnly)
{
    showCanvas(QSize(1080, 700));
    engine->loadImage(solidPhoto(QSize(1000, 600)));
    // A sidebar thumbnail's drag: the preset id as plain text.
    EXPECT_TRUE(dropOn(canvas.get(), QPointF(540, 350), *dragData({}, QStringLiteral("skyMoon"))));
    ASSERT_EQ(engine->flares().size(), 1);
    EXPECT_EQ(engine->flares().first().presetID, QStringLiteral("skyMoon"));

    // A file manager's drag offers the files and their paths as text: the files count, and
    // of two files the first. The photo has a flare now, so this one is asked about first.
    AppSettings::setSkipReplaceConfirm(true);
    // The two sizes differ, so the loaded image shows which file was used.
    const QUrl first = photoFile(QStringLiteral("first.png"), QSize(300, 100));
    const QUrl second = photoFile(QStringLiteral("second.png"), QSize(100, 300));
    // (10, 10) lies in the margin, where a preset would be refused: the drop can only succeed as a
    // photo.
    EXPECT_TRUE(dropOn(canvas.get(), QPointF(10, 10), *dragData({first, second}, QStringLiteral("skyMoon"))));
    EXPECT_EQ(engine->originalImage().size(), QSize(300, 100));
    EXPECT_TRUE(engine->flares().isEmpty());
}

// Drag data that counts how often it is asked what it holds and for its payload.
class CountingMimeData : public QMimeData {
public:
    // Mutable because the overrides that count are const in `QMimeData`.
    mutable int reads = 0;

    bool hasFormat(const QString &type) const override
    {
        ++reads;
        return QMimeData::hasFormat(type);
    }

protected:
    // `urls()` and `text()` fetch their data through here, so reading the payload is counted as
    // well as asking for a format.
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        ++reads;
        return QMimeData::retrieveData(type, preferred);
    }
};

TEST_F(EditorCanvasViewTest, ADragIsReadOnceWhenItEntersNotAtEveryMove)
{
    showCanvas(QSize(1080, 700));
    // With a list this long, parsing it again at every mouse move would make the drag sluggish.
    QList<QUrl> many;
    for (int i = 0; i < 2000; ++i)
        many.append(QUrl::fromLocalFile(files.filePath(QStringLiteral("photo-%1.png").arg(i))));
    struct Case {
        const char *name;
        bool photo; // the canvas shows a photo (else its empty state takes the drag)
        QList<QUrl> urls;
        QString text;
        bool accepted;
    };
    // The empty-state cases have to come first: once a photo is loaded it stays for the rest of
    // the loop. The empty state takes files but no preset text, while a photo takes both.
    const Case cases[] = {
        {"files over the empty state", false, many, {}, true},
        {"text over the empty state", false, {}, QStringLiteral("skyMoon"), false},
        {"files over a photo", true, many, {}, true},
        {"a preset over a photo", true, {}, QStringLiteral("skyMoon"), true},
    };
    for (const Case &c : cases) {
        if (c.photo && engine->image().isNull())
            engine->loadImage(solidPhoto(QSize(1000, 600)));
        QWidget *target = c.photo ? static_cast<QWidget *>(canvas.get()) : canvas->emptyState();
        ASSERT_EQ(target->isVisible(), true) << c.name;
        CountingMimeData data;
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.text.isEmpty())
            data.setText(c.text);
        QDragEnterEvent enter(QPoint(540, 350), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(target, &enter);
        // However many reads the enter needs is fine; the moves must not add to them.
        const int readOnEnter = data.reads;
        bool lastAccepted = false;
        for (int i = 0; i < 50; ++i) {
            // The points run from (500, 300) to (549, 349), all inside the photo, so a preset
            // stays acceptable throughout.
            QDragMoveEvent move(QPoint(500 + i, 300 + i), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Each move starts out refused, so the widget has to accept it anew from what it
            // remembered at the enter.
            move.setAccepted(false);
            QApplication::sendEvent(target, &move);
            lastAccepted = move.isAccepted();
        }
        EXPECT_EQ(lastAccepted, c.accepted) << c.name;
        EXPECT_EQ(data.reads, readOnEnter) << c.name << ": the moves read the drag again";
        // Ends the drag, so the next case does not begin with this one still over the widget.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
}

TEST_F(EditorCanvasViewTest, PhotoDropsFollowTheExtensionTable)
{
    showCanvas(QSize(1080, 700));
    struct Case {
        const char *name;
        bool taken;
    };
    // All the files hold PNG data, so the name alone decides here: upper and lower case count the
    // same, and a missing or unlisted extension is refused.
    const Case cases[] = {
        {"a.png", true}, {"b.jpg", true},  {"c.jpeg", true}, {"d.heic", true},       {"e.tiff", true},
        {"f.tif", true}, {"g.TIF", true},  {"h.PnG", true},  {"i.gif", true},        {"k.webp", true},
        {"l.BMP", true}, {"m.heif", true}, {"j.txt", false}, {"noextension", false},
    };
    int side = 100;
    for (const Case &c : cases) {
        // Starts each case from a 10-pixel photo, the width that must still be there after a
        // refusal.
        engine->loadImage(solidPhoto(QSize(10, 10)));
        // The width grows with each case, 101 for the first, so a photo left from an earlier case
        // cannot pass for this one.
        const QUrl url = photoFile(QString::fromLatin1(c.name), QSize(++side, 50));
        EXPECT_EQ(canvas->handleDrop({CanvasDropItem::photo(url)}, QPointF(5, 5), QSizeF(1080, 700)), c.taken)
            << c.name;
        // The photo had no flares, so a taken drop replaces it at once.
        EXPECT_EQ(engine->originalImage().width(), c.taken ? side : 10) << c.name;
    }
}

TEST_F(EditorCanvasViewTest, BadPhotoFilesAreTakenOrRefusedWithoutChangingAnything)
{
    showPhotoWithOneFlare();
    // With the question skipped, nothing stands between the drop and the load: a photo or flares
    // cleared before the file had proved readable would show below.
    AppSettings::setSkipReplaceConfirm(true);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidPhoto(QSize(200, 200)).save(&buffer, "PNG");
    }
    // A folder whose name passes the extension check but which cannot be read as a file.
    QDir(files.path()).mkdir(QStringLiteral("folder.png"));
    // Each name has an extension the canvas takes, so the failure comes after the drop is
    // accepted. The 33-byte `bomb.png` declares 30000 × 30000 pixels, which at 4 bytes each would
    // need 3.6 GB. The HEIC entry gives its length explicitly because its bytes include zeros.
    const QList<QUrl> bad = {
        rawFile(QStringLiteral("not-an-image.png"), "hello, world"),
        rawFile(QStringLiteral("truncated.png"), png.left(png.size() / 2)),
        QUrl::fromLocalFile(files.filePath(QStringLiteral("folder.png"))),
        rawFile(QStringLiteral("bomb.png"), pngBomb(30000)),
        rawFile(QStringLiteral("refused.heic"), QByteArray("\0\0\0\x18"
                                                           "ftypheic\0\0\0\0mif1heic",
                                                           24)),
        QUrl(QStringLiteral("https://example.com/photo.png")),
        QUrl::fromLocalFile(files.filePath(QStringLiteral("missing.jpg"))),
    };
    const QList<FlareInstance> flares = engine->flares();
    for (const QUrl &url : bad) {
        QElapsedTimer timer;
        timer.start();
        // True means the drop was taken, not that a photo was opened.
        EXPECT_TRUE(canvas->handleDrop({CanvasDropItem::photo(url)}, QPointF(5, 5), QSizeF(1080, 700)))
            << url.toString().toStdString();
        // A generous limit that a full decode of the huge image or a long wait on the web address
        // could exceed.
        EXPECT_LT(timer.elapsed(), 2000) << url.toString().toStdString();
        EXPECT_EQ(engine->originalImage().size(), QSize(1000, 600));
        EXPECT_EQ(engine->flares(), flares);
    }
}

TEST_F(EditorCanvasViewTest, ReplacingAPhotoWithFlaresAsksFirst)
{
    showPhotoWithOneFlare();
    engine->addFlare(QStringLiteral("nebula"), QPointF(0.2, 0.2));
    const QUrl url = photoFile(QStringLiteral("new.jpg"), QSize(640, 480));
    const QList<FlareInstance> flares = engine->flares();
    const qsizetype undoDepth = engine->undoStack().size();

    // Presses the named button of the open question. A failed assertion in here leaves only the
    // lambda, so the test itself goes on.
    auto answer = [this](const QString &button) {
        QMessageBox *alert = test::openChild<QMessageBox>(canvas, "replaceAlert");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Start a New Project?"));
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("Opening a new photo clears the flares in your current project."));
        for (QAbstractButton *b : alert->buttons()) {
            if (b->text() == button) {
                b->click();
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    };

    // Returns with the question still open; the photo waits as the pending URL until a button is
    // pressed.
    EXPECT_TRUE(canvas->handleDrop({CanvasDropItem::photo(url)}, QPointF(5, 5), QSizeF(1080, 700)));
    EXPECT_EQ(canvas->pendingDropURL(), url);
    answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(canvas->pendingDropURL().has_value());
    EXPECT_EQ(engine->originalImage().size(), QSize(1000, 600));
    EXPECT_EQ(engine->flares(), flares);
    // Cancelling leaves no trace in the history either.
    EXPECT_EQ(engine->undoStack().size(), undoDepth);

    EXPECT_TRUE(canvas->handleDrop({CanvasDropItem::photo(url)}, QPointF(5, 5), QSizeF(1080, 700)));
    answer(QStringLiteral("Open Photo"));
    EXPECT_FALSE(canvas->pendingDropURL().has_value());
    EXPECT_EQ(engine->originalImage().size(), QSize(640, 480));
    EXPECT_TRUE(engine->flares().isEmpty());
    // The new photo starts a new project, so the old flares cannot be brought back by undo.
    EXPECT_FALSE(engine->canUndo());

    // The setting is read at each drop.
    engine->addFlare(QStringLiteral("nebula"), QPointF(0.2, 0.2));
    // Set while the canvas is already showing, so a value remembered from its creation would still
    // bring up the question.
    AppSettings::setSkipReplaceConfirm(true);
    const QUrl other = photoFile(QStringLiteral("other.png"), QSize(300, 300));
    EXPECT_TRUE(canvas->handleDrop({CanvasDropItem::photo(other)}, QPointF(5, 5), QSizeF(1080, 700)));
    EXPECT_EQ(test::openChild<QMessageBox>(canvas, "replaceAlert"), nullptr);
    EXPECT_EQ(engine->originalImage().size(), QSize(300, 300));
}

TEST_F(EditorCanvasViewTest, TheEmptyStateTakesAnyReadableImageAndHighlightsWhileTargeted)
{
    showCanvas(QSize(1000, 700));
    EmptyStateView *empty = canvas->emptyState();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->outlineColor(), Color::hairline());

    const QString gifPath = files.filePath(QStringLiteral("moving.gif"));
    // Qt may have no GIF writer, in which case `save` returns false and PNG data under the same
    // name is used instead.
    const bool gifWritten = solidPhoto(QSize(77, 55)).save(gifPath, "GIF");
    const QUrl gif = gifWritten ? QUrl::fromLocalFile(gifPath) : photoFile(QStringLiteral("moving.gif"), QSize(77, 55));
    const auto data = dragData({gif});
    QDragEnterEvent enter(QPoint(500, 350), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(empty, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The outline follows the drag: accent colour from the enter on, back to the hairline at the
    // leave.
    EXPECT_EQ(empty->outlineColor(), Color::accent());
    QDragLeaveEvent leave;
    QApplication::sendEvent(empty, &leave);
    EXPECT_EQ(empty->outlineColor(), Color::hairline());

    // Text alone is not for the empty state; a text file is taken and changes nothing.
    EXPECT_FALSE(dropOn(empty, QPointF(500, 350), *dragData({}, QStringLiteral("nebula"))));
    EXPECT_TRUE(dropOn(empty, QPointF(500, 350), *dragData({rawFile(QStringLiteral("notes.txt"), "notes")})));
    EXPECT_TRUE(engine->image().isNull());

    // Of three files only the first is read, whatever its extension.
    EXPECT_TRUE(dropOn(empty, QPointF(500, 350),
                       *dragData({gif, photoFile(QStringLiteral("b.png")), photoFile(QStringLiteral("c.png"))})));
    // 77 × 55 is the GIF; the two PNG files have the default 320 × 200.
    EXPECT_EQ(engine->originalImage().size(), QSize(77, 55));
    EXPECT_FALSE(empty->isVisible());
}

TEST_F(EditorCanvasViewTest, TheEmptyStateButtonsOpenAPhotoOrMakeAFixedBlankImage)
{
    // Set to something other than 1920 × 1080, to show that the blank button ignores these
    // defaults.
    AppSettings::setDefaultCanvasWidth(800);
    AppSettings::setDefaultCanvasHeight(600);
    showCanvas(QSize(1000, 700));
    // No file to hand back, as when the panel is cancelled: the panel is still counted, but no
    // photo arrives.
    services.photoFile.clear();
    QTest::mouseClick(test::child<QPushButton>(canvas->emptyState(), "openButton"), Qt::LeftButton);
    EXPECT_EQ(services.photoPanels, 1);
    EXPECT_TRUE(engine->image().isNull());
    EXPECT_EQ(test::child<QPushButton>(canvas->emptyState(), "blankButton")->toolTip(),
              QStringLiteral("A solid black frame — ideal for composing flares"));
    QTest::mouseClick(test::child<QPushButton>(canvas->emptyState(), "blankButton"), Qt::LeftButton);
    EXPECT_EQ(engine->originalImage().size(), QSize(1920, 1080));
    EXPECT_EQ(QColor(engine->originalImage().pixel(10, 10)), QColor(Qt::black));
}

TEST_F(EditorCanvasViewTest, UriListsWithCommentsAndLocalhostAreRead)
{
    showCanvas(QSize(1000, 700));
    const QUrl first = photoFile(QStringLiteral("first.png"), QSize(31, 17));
    const QUrl second = photoFile(QStringLiteral("second.png"), QSize(45, 27));
    const auto uriList = [](const QUrl &url) {
        QByteArray path = url.toEncoded();
        path.replace("file://", "file://localhost");
        auto data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("text/uri-list"), "# dragged from a file manager\r\n" + path + "\r\n");
        return data;
    };
    // On the empty state, then on the canvas over a photo without flares.
    EXPECT_TRUE(dropOn(canvas->emptyState(), QPointF(500, 350), *uriList(first)));
    EXPECT_EQ(engine->originalImage().size(), QSize(31, 17));
    EXPECT_TRUE(dropOn(canvas.get(), QPointF(500, 350), *uriList(second)));
    EXPECT_EQ(engine->originalImage().size(), QSize(45, 27));
}

// A handle with the keyboard hands it to the next one as it is hidden, which selects that
// flare and so syncs the handles again in the middle of removing them: a new photo with
// several flares, one of them focused, must still remove every handle.
TEST_F(EditorCanvasViewTest, ANewPhotoRemovesEveryHandleWhileOneHasTheKeyboard)
{
    showPhotoWithOneFlare();
    engine->addFlare(QStringLiteral("nebula"), QPointF(0.3, 0.3));
    engine->addFlare(QStringLiteral("infinite1"), QPointF(0.7, 0.6));
    // Copied before the new photo clears the engine's list; the ids are needed afterwards to look
    // for leftover handles.
    const QList<FlareInstance> flares = engine->flares();
    FlareHandleView *first = canvas->handle(flares.first().id);
    ASSERT_NE(first, nullptr);
    // Keyboard focus takes effect only in an active window.
    canvas->activateWindow();
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    // `first` may be destroyed by this call, so from here on handles are looked up by id.
    engine->loadImage(solidPhoto(QSize(800, 500)));
    QCoreApplication::processEvents();
    for (const FlareInstance &flare : flares)
        EXPECT_EQ(canvas->handle(flare.id), nullptr);
    // Passing the focus along must not leave one of the removed flares selected.
    EXPECT_FALSE(engine->selectedID().has_value());
}
