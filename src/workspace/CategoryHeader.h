#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantAnimation>

#include <functional>

class QPainter;

namespace vantrel {

// A sidebar section's accent: warm for "Sun", cool white for "Elements", violet for "Sky", the
// theme accent for every other name. Names are compared exactly, case and all.
QColor categoryAccent(const QString &category);

// The clickable header of one sidebar section: the title in capitals and a chevron on a
// rounded, accent-tinted gradient with an inside border and a soft glow. Hovering and
// collapsing ease into their looks. The glow reaches beyond the header's own rectangle, so the
// widget the header sits in paints it (paintGlow) beneath its children.
class CategoryHeader : public QAbstractButton {
    Q_OBJECT
public:
    // The numbers that make the header's look in one state; between states they blend.
    struct Look {
        double fillTop = 0;      // accent opacity at the top-leading corner of the fill
        double fillBottom = 0;   // ... and at the bottom-trailing corner
        double borderTop = 0;    // accent opacity of the border at the top
        double borderBottom = 0; // ... and at the bottom
        double glowOpacity = 0;
        double glowRadius = 0;   // points
        double chevronAngle = 0; // degrees, clockwise on screen
        double titleOpacity = 0; // of the primary text colour

        bool operator==(const Look &) const = default;
    };

    static constexpr int kHoverMs = 160;
    static constexpr int kCollapseMs = 200;

    // `action` runs on every click.
    CategoryHeader(const QString &title, const QColor &accent, bool isCollapsed, std::function<void()> action,
                   QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QColor accent() const { return m_accent; }
    bool isCollapsed() const { return m_collapsed; }
    // Eases to the new state over 0.2 s.
    void setCollapsed(bool collapsed);
    bool isHovering() const { return m_hovering; }

    // The settled look of a state.
    static Look look(bool collapsed, bool hovering);
    // The look drawn now, part way through any animation.
    Look currentLook() const;

    // Paints the glow around the header into `painter`, whose coordinates put the header's
    // top-left corner at `topLeft` (the painter draws on a widget beneath the header).
    void paintGlow(QPainter &painter, QPoint topLeft) const;
    // What paintGlow may cover, in the header's own coordinates: beyond rect() on every side.
    QRect glowRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The look changed: the parent repaints glowRect().
    void lookChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The header itself without its glow: fill, border, title and chevron, as `l` gives them.
    void paintFace(QPainter &painter, const Look &l) const;
    void animateTo(QVariantAnimation &animation, double target, int durationMs);
    QFont titleFont() const;

    QString m_title;
    QColor m_accent;
    bool m_collapsed = false;
    bool m_hovering = false;
    std::function<void()> m_action;
    QVariantAnimation m_hoverAnimation;    // 0 resting, 1 hovered
    QVariantAnimation m_collapseAnimation; // 0 expanded, 1 collapsed
    // The last glow drawn, kept while its inputs stay the same.
    mutable QImage m_glow;
    mutable QString m_glowKey;
};

} // namespace vantrel
