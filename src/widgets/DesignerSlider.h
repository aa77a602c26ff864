#pragma once

#include "engine/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace vantrel {

class SymbolLabel;

// The one slider control of the interface: a small caption with an optional symbol, a
// two-decimal read-out, an optional reset-to-default button and a slim slider underneath.
// Double-clicking the read-out swaps it for a field to type an exact value, committed by Return
// or by leaving the field, given up by Escape: "," reads as ".", the whole text must be a C-locale number, and the
// value is clamped into the range (not-a-number gives the lower bound); anything else is
// dropped silently. From the keyboard, Return on the focused slider opens the same field.
//
// Each change is reported through `onEditingChanged`: exactly one true before the first write
// and one false after the last, around a drag, a click on the track, a typed commit, a reset,
// or a run of keyboard steps (which ends when the slider loses focus, another change begins, or
// the value was changed elsewhere). Callers take their undo snapshot on true.
//
// The control reads the value through its binding; the owner calls refresh() when the value
// may have changed elsewhere (undo, another view). Its pieces are named "readout", "field",
// "resetButton" and "slider".
class DesignerSlider : public QWidget {
    Q_OBJECT
public:
    DesignerSlider(const QString &title, const QString &systemImage, Binding<double> value, double lower, double upper,
                   std::optional<double> defaultValue, std::function<void(bool)> onEditingChanged = {},
                   QWidget *parent = nullptr);

    // Rereads the bound value into the read-out, the slider and the reset button.
    void refresh();
    // Points the control at another value (the inspector reuses its sliders across flares).
    void setBinding(Binding<double> value);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    bool isTyping() const { return m_isTyping; }

    // The typed-entry steps, as a double click, Return and the reset button run them.
    void beginTypedEntry();
    void commitTypedEntry();
    // Leaves the field without writing anything (Escape), the read-out as it was.
    void cancelTypedEntry();
    void resetToDefault();

    // The parse of a typed text after "," became ".": the whole text as a C-locale number.
    static std::optional<double> parseTyped(const QString &text);
    // `parsed` clamped into [lower, upper]; not-a-number gives `lower`.
    static double clampTyped(double parsed, double lower, double upper);
    // "%.2f", "%.3f" and "Reset to %g", full stop as the separator whatever the locale.
    static QString readoutText(double value);
    static QString typingText(double value);
    static QString resetToolTip(double defaultValue);
    // The reset symbol is dimmed when the value is within this of the default.
    static constexpr double kResetTolerance = 0.001;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kSteps = 10000;

    void write(double value);
    int sliderPosition(double value) const;
    double valueAt(int position) const;
    void updateResetButton(double value);
    void editingChanged(bool began);
    void keyStep();
    void endKeyRun();

    Binding<double> m_value;
    double m_lower;
    double m_upper;
    std::optional<double> m_defaultValue;
    std::function<void(bool)> m_onEditingChanged;
    bool m_isTyping = false;
    // While a run of key steps is open: the value its last step left.
    std::optional<double> m_keyRun;
    bool m_resetDimmed = false;
    QString m_typedText;

    SymbolLabel *m_caption = nullptr;
    QLabel *m_readout = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_resetButton = nullptr;
    QSlider *m_slider = nullptr;
};

} // namespace vantrel
