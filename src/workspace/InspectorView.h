#pragma once

#include "model/FlareInstance.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace vantrel {

class AccentButton;
class DesignerSlider;
class DesignerView;
class EditorViewModel;

// The right-hand panel. While the engine is designing it shows the preset designer, 320 wide;
// otherwise 220 wide, the selected flare's controls (opacity, brightness, size, rotation, the
// designer and remove buttons), or, with no flare selected, the photo's gamma with a hint to
// select a flare, disabled while there is no photo. Each flare slider change is one undo step;
// gamma changes take none. Chosen afresh on every engine change. Its controls are named
// "opacitySlider", "brightnessSlider", "sizeSlider", "rotationSlider", "gammaSlider",
// "designButton" and "removeButton", its two panels "flarePanel" and "photoPanel".
class InspectorView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { designing, flare, photo };

    static constexpr int kWidth = 220;
    static constexpr int kDesigningWidth = 320;

    explicit InspectorView(EditorViewModel &model, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QString flareTitle() const;

    // The hint under the flare sliders.
    static QString opticalCenterHint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeFlarePanel();
    QWidget *makePhotoPanel();
    void rebuild();
    // Points the flare sliders at the flare `id` (none: a stand-by value).
    void rebindFlareSliders(std::optional<QUuid> id);

    EditorViewModel &m_model;
    Mode m_mode = Mode::photo;
    std::optional<QUuid> m_boundFlareID;
    QStackedWidget *m_stack = nullptr;
    DesignerView *m_designer = nullptr;
    QWidget *m_flarePanel = nullptr;
    QWidget *m_photoPanel = nullptr;
    QLabel *m_title = nullptr;
    struct FlareSlider {
        DesignerSlider *slider;
        double FlareInstance::*field;
    };
    // The selected flare's sliders, in panel order.
    QList<FlareSlider> m_flareSliders;
    DesignerSlider *m_gamma = nullptr;
    AccentButton *m_designButton = nullptr;
    AccentButton *m_removeButton = nullptr;
};

} // namespace vantrel
