#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace vantrel {

// The large preview of one sprite, opened from a tile of the image picker by a right click or
// a Ctrl-click: the image's 600-pixel thumbnail on black, its file name and pixel size, and
// "Use This Image" (Return), which runs `onUse`. It closes like a popover: on Escape, and
// on a click anywhere outside it (that click then goes on to where it landed). The sprite is
// shown no larger than its own pixels on the screen's pixels: a small sprite stays small and
// sharp rather than blown up soft. The button is named "useButton".
class ImagePreviewPopover : public QDialog {
    Q_OBJECT
public:
    // The frame of the picture and its caption row, and the padding around it.
    static constexpr int kFrameWidth = 600;
    static constexpr int kFrameHeight = 400;
    static constexpr int kPadding = 14;
    static constexpr int kWidth = kFrameWidth + 2 * kPadding;
    static constexpr int kHeight = kFrameHeight + 2 * kPadding;

    ImagePreviewPopover(const QString &fileName, std::function<void()> onUse, QWidget *parent = nullptr);

    const QString &fileName() const { return m_fileName; }
    // "W × H px", or empty when the size cannot be read.
    QString sizeText() const;
    // The space between the anchor and the popover, in points.
    static constexpr int kGap = 8;
    // The popover shrinks no further than this share of its size to find room beside its tile.
    static constexpr double kSmallestScale = 0.5;

    // Places the popover beside `anchor` (global coordinates), on its trailing side when there
    // is room, else on its leading side, kept inside `bounds` (the main window) where it fits
    // and on the anchor's screen where the window's part on it leaves room, and clear of
    // `keepClear` (the controls of the sheet it was opened from). See placement().
    void placeBeside(const QRect &anchor, const QRect &bounds = QRect(), const QRect &keepClear = QRect());
    // Where and how large the popover goes for `anchor` within `area`: beside the anchor, never
    // over it, on the trailing side when its full size fits there, else on the leading side,
    // else on the roomier side made smaller (down to kSmallestScale); below `keepClear` where
    // it would otherwise cover it. Only when even the smallest size has no room does it overlap.
    static QRect placement(const QRect &anchor, const QRect &area, const QRect &keepClear = QRect());
    // Where the sprite is drawn within the popover.
    QRectF imageRect() const;
    // The size, in points, an image of `imagePixels` is shown at within `space` on a screen of
    // `devicePixelRatio`: fitted with its aspect ratio kept and never above one image pixel per
    // device pixel. Empty for an image without a usable size.
    static QSizeF shownImageSize(const QSizeF &imagePixels, const QSizeF &space, double devicePixelRatio);

    static QString sizeText(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_fileName;
    QPushButton *m_use = nullptr;
    QLabel *m_size = nullptr;
    QWidget *m_image = nullptr;
};

} // namespace vantrel
