#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantrel {

class EditorViewModel;

// What the canvas shows while there is no photo: an invitation to drop one, the open panel,
// and a one-click black 1920 × 1080 image. The whole view is a drop zone for image files,
// outlined by a dashed frame that turns to the accent colour while a file drag hovers over
// it. Any file the image reader can read becomes the photo (no extension filter, no
// confirmation: there is no photo to lose). Its buttons are named "openButton" and
// "blankButton", the note under them "needsPhotoNote".
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlankWidth = 1920;
    static constexpr int kBlankHeight = 1080;
    static constexpr int kOutlineInset = 40;

    explicit EmptyStateView(EditorViewModel &model, QWidget *parent = nullptr);

    // True while a drag offering file URLs is over the zone.
    bool isTargeted() const { return m_isTargeted; }
    // The outline's current colour: the accent while targeted, else the hairline.
    QColor outlineColor() const;

    static QString headingText();
    static QString openButtonText();
    static QString blankButtonText();
    static QString blankButtonHelp();
    // Shown once a preset was clicked while there is no photo, until a photo arrives.
    static QString needsPhotoText();
    void showNeedsPhoto();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTargeted(bool targeted);

    EditorViewModel &m_model;
    bool m_isTargeted = false;
    QPushButton *m_openButton = nullptr;
    QLabel *m_needsPhotoNote = nullptr;
    QPushButton *m_blankButton = nullptr;
};

} // namespace vantrel
