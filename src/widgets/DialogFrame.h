#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QDialog;
class QWidget;

namespace vantrel {

// The edge and shadow of every dialog of the program: sheets, alerts and popovers. The sheets
// share the canvas's colour, so without them a sheet melts into the empty canvas behind it. A
// hairline lies along the inside of the dialog's own rectangle, above its contents; a soft
// shadow is drawn by the window beneath (the dialog's parent's window), around where the
// dialog lies, so it needs no window system that draws transparency. ThemeStyle attaches one
// to each dialog as the dialog is polished; a dialog without a parent has the edge only.
class DialogFrame : public QObject {
    Q_OBJECT
public:
    // The edge: white at this opacity, about 2:1 against the canvas colour.
    static constexpr double kEdgeOpacity = 0.22;
    // How far the shadow reaches beyond the dialog, and how far it falls below it, in points.
    static constexpr int kShadowReach = 16;
    static constexpr int kShadowDrop = 3;

    // Gives `dialog` its edge and shadow; later calls for the same dialog do nothing.
    static void attach(QDialog *dialog);
    static QColor edgeColor();
    // The layer that draws `dialog`'s shadow in the window beneath, or null while it draws
    // none (no parent, or the dialog hidden).
    static QWidget *shadowLayer(const QDialog *dialog);
    // Where `dialog`'s shadow layer sees the dialog, in the layer's coordinates: the dialog's
    // frame, window decorations included.
    static QRect dialogArea(const QDialog *dialog, const QWidget *layer);

    ~DialogFrame() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogFrame(QDialog *dialog);
    void follow();
    void raiseEdge();

    QDialog *m_dialog;
    QPointer<QWidget> m_edge;
    QPointer<QWidget> m_shadow;
    QPointer<QWidget> m_host;
    // Where the shadow was last drawn, in the layer's coordinates, so moving repaints both.
    QRect m_drawn;
};

} // namespace vantrel
