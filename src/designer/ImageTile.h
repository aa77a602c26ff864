#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vantrel {

// One tile of the image picker: a 112 × 66 black box with the sprite's thumbnail (or, for the
// "None" tile, a scribble symbol), outlined in the accent colour when selected, and the file
// name underneath. It tells clicks apart as the picker needs: a left press chooses, a right
// press or a Ctrl-press previews. Both act on the button going down.
//
// Thumbnails are made off the main thread (TileThumbnailLoader) when a tile is first drawn, so
// the tiles in view load first, and are kept within the loader's byte budget.
class ImageTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 112;
    static constexpr int kBoxHeight = 66;
    static constexpr int kThumbnailPixels = 160;

    // `fileName` absent: the "None" tile.
    ImageTile(std::optional<QString> fileName, QWidget *parent = nullptr);

    const std::optional<QString> &fileName() const { return m_fileName; }
    // The caption: the file name, or "None".
    QString caption() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setOnLeftClick(std::function<void()> action) { m_onLeftClick = std::move(action); }
    void setOnRightClick(std::function<void()> action) { m_onRightClick = std::move(action); }
    // Whether the tile's thumbnail has arrived (always true for "None").
    bool hasThumbnail() const;

    // The thumbnail already made for `fileName`, if any; main thread.
    static std::optional<QImage> cachedThumbnail(const QString &fileName);

    QSize sizeHint() const override;

public slots:
    // What a left click, Space or Return does: chooses the image.
    void activate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class TileThumbnailLoader;
    void thumbnailArrived();

    std::optional<QString> m_fileName;
    bool m_selected = false;
    std::function<void()> m_onLeftClick;
    std::function<void()> m_onRightClick;
};

} // namespace vantrel
