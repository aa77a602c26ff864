#pragma once

#include "model/FlarePreset.h"

#include <QByteArray>
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

class QDrag;
class QMenu;
class QPainter;

namespace vantrel {

class PresetRegistry;

// One preset in the sidebar: its preview on a black rounded tile, the name on a capsule while
// the pointer is over it, a small accent dot for the user's own presets and a border that
// lights up on hover. A click asks to place the preset (activated); a drag carries the preset
// id as plain text with the tile as its picture; a user preset's context menu offers to delete
// it (deleteRequested). The picture itself is drawn elsewhere and handed in: until it arrives
// the tile stays black.
class PresetThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 111;
    static constexpr double kAspectRatio = 1.7;
    static constexpr int kHoverMs = 120;

    // `presets` answers whether the tile's preset is the user's when its menu opens; it must
    // outlive the tile.
    PresetThumbnail(const PresetRegistry &presets, const FlarePreset &preset, bool isUserPreset,
                    QWidget *parent = nullptr);

    const FlarePreset &preset() const { return m_preset; }
    bool isUserPreset() const { return m_isUserPreset; }
    void setPreset(const FlarePreset &preset, bool isUserPreset);
    bool isHovering() const { return m_hovering; }
    // Whether the preset can be placed now (there is a photo): otherwise a click or a drag
    // does nothing and the tooltip says to open a photo first.
    bool isPlaceable() const { return m_placeable; }
    void setPlaceable(bool placeable) { m_placeable = placeable; }
    // The tooltip of a tile that cannot be placed.
    static QString openPhotoFirstText();

    // The picture shown on the tile; kept until another one replaces it.
    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage &picture);
    // The key of the picture the tile wants now (see PresetThumbnailCache).
    QByteArray pictureKey() const { return m_pictureKey; }
    void setPictureKey(const QByteArray &key) { m_pictureKey = key; }

    // The drag a press-and-move starts: the preset id as text/plain, the tile as its image.
    QDrag *createDrag();
    // The context menu for this preset, or none for a built-in preset: one item, "Delete
    // “name”…", shown only while the preset is in the user preset list.
    QMenu *createContextMenu(QWidget *parent);
    // The tooltip at a point of the tile: "Your preset" over the accent dot, else the name,
    // with a reminder to open a photo first while the tile cannot be placed.
    QString toolTipAt(QPoint position) const;
    // "Delete “" + name + "”…"
    static QString deleteMenuText(const QString &name);

    // The name as the hover caption shows it, one entry a line: wrapped between words to the
    // tile's width, every word whole (up to three lines; a longer name ends in "…").
    QStringList captionLines() const;

    QSize sizeHint() const override;

public slots:
    // What a click, Space or Return does: asks to place the preset.
    void activate();

signals:
    // The tile was clicked.
    void activated();
    // "Delete “name”…" was chosen.
    void deleteRequested();
    // The picture no longer suits the screen (its pixel ratio changed): ask for another.
    void pictureOutdated();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Space or Return places the preset; the Menu key or Shift+F10 opens the context menu.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void popupContextMenu(QPoint globalPosition);
    QRect dotArea() const;
    QFont captionFont() const;
    void paintHoverBorder(QPainter &painter) const;
    double hoverProgress() const;
    QImage tile() const;

    const PresetRegistry &m_presets;
    FlarePreset m_preset;
    bool m_isUserPreset = false;
    bool m_hovering = false;
    QImage m_picture;
    QByteArray m_pictureKey;
    mutable QImage m_tile;
    QVariantAnimation m_hoverAnimation;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_placeable = true;
};

} // namespace vantrel
