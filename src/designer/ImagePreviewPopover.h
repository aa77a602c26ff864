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
// on a click anywhere outside it (that click then goes on to where it landed).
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
    QPushButton *useButton() const { return m_use; }
    // "W × H px", or empty when the size cannot be read.
    QString sizeText() const;
    // Places the popover beside `anchor` (global coordinates), on its trailing side when there
    // is room, else on its leading side, kept inside `bounds` (the main window) where it fits
    // and on the anchor's screen where the window's part on it leaves room.
    void placeBeside(const QRect &anchor, const QRect &bounds = QRect());

    static QString sizeText(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fileName;
    QPushButton *m_use = nullptr;
    QLabel *m_size = nullptr;
};

} // namespace vantrel
