#pragma once

#include "designer/ImagePickerSheet.h"
#include "engine/Binding.h"
#include "model/FlareElement.h"

#include <QColorDialog>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

class QCheckBox;

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace vantrel {

class DesignerSlider;

// Edits every parameter of one draft element through the engine's element binding: kind and
// colour, sprite image (through the image picker), the seven placement and shape sliders,
// "Brightness-driven", and for the chain kinds the chain section. Each change writes the whole
// element back, and the engine publishes the draft, so the placed flares redraw at once.
//
// The only state of its own is whether the image picker (and the colour dialog) is open. The
// owner calls refresh() after the element may have changed elsewhere. Its controls are named
// "kindPicker", "colorWell", "imageButton", "brightnessDrivenBox", "chainSection" and
// "formulaPlacementBox"; what it opens on the window, "imagePicker" and "colorDialog".
class ElementEditor : public QWidget {
    Q_OBJECT
public:
    ElementEditor(const QUuid &elementID, Binding<FlareElement> element, QWidget *parent = nullptr);
    // Closes the image picker and the colour dialog it opened.
    ~ElementEditor() override;

    QUuid elementID() const { return m_elementID; }
    // Rereads the element into every control, showing or hiding the chain rows for its kind.
    void refresh();

    bool showingImagePicker() const { return m_picker != nullptr; }
    // Opens the image picker as a sheet on the window, as a click on the image row does.
    void openImagePicker();
    // Opens the colour dialog; choosing a colour writes it at once, Cancel puts the old one back.
    void openColorDialog();

    // The image row's text: the sprite's name or "No image (procedural)".
    QString imageText() const;
    // Whether the image row shows a thumbnail (else the "photo" symbol).
    bool showsThumbnail() const;
    // The slider titled `title` ("SIZE", "COUNT"…), or null.
    DesignerSlider *slider(const QString &title) const;

    // What the COUNT slider stores for a slider value: rounded half away from zero, at least 1.
    static std::int64_t chainCountFor(double value);
    // The colour well's tooltip: plain, or saying why it is off for an element drawn as a sprite.
    static QString colorWellHelp(bool sprite);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write(const FlareElement &element);
    void setColor(const QColor &color);
    // The sliders of the real fields in `group`, in the record's order, made in `parent` and
    // listed in `m_sliders`; the caller lays them out.
    QList<DesignerSlider *> addSliders(FlareElement::SliderGroup group, QWidget *parent);

    QUuid m_elementID;
    Binding<FlareElement> m_element;
    QComboBox *m_kind = nullptr;
    QToolButton *m_colorWell = nullptr;
    QPushButton *m_imageButton = nullptr;
    QCheckBox *m_brightnessDriven = nullptr;
    QWidget *m_chainSection = nullptr;
    QCheckBox *m_formulaPlacement = nullptr;
    QWidget *m_countRows = nullptr;
    QList<std::pair<QString, DesignerSlider *>> m_sliders;
    QPointer<ImagePickerSheet> m_picker;
    QPointer<QColorDialog> m_colorDialog;
    std::optional<QColor> m_shownColor;
};

} // namespace vantrel
