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
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    ImagePreviewPopover(const QString &fileName, std::function<void()> onUse, QWidget *parent = nullptr);

    const QString &fileName() const { return m_fileName; }
    QPushButton *useButton() const { return m_use; }
    // "W × H px", or empty when the size cannot be read.
    QString sizeText() const;
    // Places the popover beside `anchor` (global coordinates), on its trailing side when there
    // is room, kept on the anchor's screen.
    void placeBeside(const QRect &anchor);

    static QString sizeText(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_fileName;
    QPushButton *m_use = nullptr;
    QLabel *m_size = nullptr;
};

} // namespace vantrel
