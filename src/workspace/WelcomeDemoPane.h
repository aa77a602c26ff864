#pragma once

#include "model/FlareInstance.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace vantrel {

class PresetRegistry;

// The welcome sheet's live picture: the demonstration photo filled into a 640 × 360 pane (or a
// dark gradient without one) with the "infiniteOrchid" flare over it, whose light follows the
// pointer while the optical centre stays in the middle. When the pointer leaves, the flare
// stays where it was last.
//
// A pointer movement only stores the light and asks for a repaint; the paint renders the
// flare once for however many movements came before it, into buffers kept from the last
// frame: the filled photo at device pixels is made once per pixel ratio, and each frame only
// restores the pixels the previous flare covered before screening the new one. The flare is
// drawn in bands of rows on the render threads, so a step keeps up with the pointer.
class WelcomeDemoPane : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{640, 360};
    // The light may go this far beyond the pane on each axis (fractions of its size).
    static constexpr double kLightMin = -0.1;
    static constexpr double kLightMax = 1.1;
    static constexpr double kFlareScale = 0.3;
    static constexpr QPointF kOpticalCenter{0.5, 0.5};

    // `photo` may be null: the gradient is shown instead.
    // `presets`, where the demonstration preset is resolved, must outlive the pane.
    WelcomeDemoPane(const PresetRegistry &presets, const QImage &photo, QWidget *parent = nullptr);

    // Where the flare's light is, normalised to the pane; (0.5, 0.5) at first.
    QPointF lightPosition() const { return m_lightPosition; }
    // Moves the light under a pointer at `location` (the pane's points), each axis clamped to
    // kLightMin…kLightMax.
    void trackLight(QPointF location);

    // The flare the pane draws now: "infiniteOrchid" (the first built-in should it be
    // missing) at the light, scale 0.3, upright, full opacity and brightness, with a new id.
    FlareInstance demoFlare() const;
    // The width the flare's sprites are scaled for: the photo's pixel width, or the pane's.
    double referencePixelWidth() const;

    // The pane as shown at `devicePixelRatio`, in device pixels: photo (or gradient) with the
    // flare screened over it. Shares the buffers the paint uses, so a call after a move costs
    // one flare render; a call without a move costs nothing.
    QImage composedFrame(double devicePixelRatio);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void prepareBackground(double devicePixelRatio);

    const PresetRegistry &m_presets;
    QImage m_photo;
    QPointF m_lightPosition{0.5, 0.5};
    // The photo filled into the pane at m_backgroundRatio device pixels per point.
    QImage m_background;
    double m_backgroundRatio = 0;
    // The last frame, the light it was drawn for, and per band of rows the rectangles its flare
    // was screened onto (everywhere else the frame is the background).
    QImage m_frame;
    std::vector<std::vector<QRect>> m_screened;
    QPointF m_frameLight;
    bool m_frameValid = false;
    // The flare layer at the frame's size; each frame draws into the part its flare covers.
    QImage m_layer;
};

} // namespace vantrel
