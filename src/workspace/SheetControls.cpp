/*
 * Provides the shared widgets of the sheets and the steps that set up a sheet's window. A sheet
 * calls prepareSheet first, adds its widgets and layout, and calls fixSheetWidth last, once there
 * is a layout to measure. Centring then runs by itself through an event filter that lives as long
 * as the sheet.
 */
#include "workspace/SheetControls.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace vantrel {

QLabel *sheetLabel(const QString &text, int pixelSize, QFont::Weight weight, double letterSpacing, const QColor &color,
                   QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = InterfaceFont::sized(pixelSize, weight);
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    label->setFont(font);
    Color::setTextColor(label, color);
    return label;
}

QLineEdit *sheetField(const QString &placeholder, int width, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(InterfaceFont::monospaced(11));
    field->setFixedWidth(width);
    return field;
}

namespace {

// Keeps a sheet centred on its window. A window manager may place or resize the main window
// after a sheet opened over it (the welcome sheet of a first launch opens as the window first
// shows), which left the sheet hanging off the window's corner; the sheet follows the window
// while it is open.
class SheetCentring : public QObject {
public:
    // Being a child of the sheet, the filter is deleted with it, and Qt then drops it from both
    // watched objects.
    SheetCentring(QDialog *sheet, QWidget *window)
        : QObject(sheet)
        , m_sheet(sheet)
        , m_window(window)
    {
        sheet->installEventFilter(this);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The sheet's own Move is left out, so the move made by centre() does not call it again.
        if ((watched == m_sheet && (type == QEvent::Show || type == QEvent::Resize)) ||
            (watched == m_window && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show))) {
            centre();
        }
        // The events are only observed; returning true would keep them from the sheet and the
        // window.
        return false;
    }

private:
    void centre()
    {
        if (!m_window || !m_sheet->isVisible() || !m_sheet->isWindow()) {
            return;
        }
        // With the window's middle at (500, 400) and a sheet frame of 400 by 300, the sheet moves
        // to (300, 250). The frame's size is used because move() places a window by its frame.
        const QPoint middle = m_window->geometry().center();
        const QSize frame = m_sheet->frameGeometry().size();
        m_sheet->move(middle - QPoint(frame.width() / 2, frame.height() / 2));
    }

    QDialog *m_sheet;
    QPointer<QWidget> m_window;
};

} // namespace

void keepSheetCentred(QDialog *sheet)
{
    if (QWidget *parent = sheet->parentWidget()) {
        new SheetCentring(sheet, parent->window());
    }
}

void prepareSheet(QDialog *sheet, const QString &title)
{
    keepSheetCentred(sheet);
    sheet->setWindowTitle(title);
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, Color::appBackground());
    sheet->setPalette(palette);
}

void fixSheetWidth(QDialog *sheet, int width)
{
    sheet->setFixedWidth(width);
    QLayout *layout = sheet->layout();
    // Wrapped text makes the height depend on the width, so such a layout is asked for its height
    // at exactly this width.
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    sheet->setFixedHeight(height);
}

QPushButton *plainButton(const QString &text, int pixelSize, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    // Auto-default is on for push buttons inside a dialog and would let this one take Return while
    // focused.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::ArrowCursor);
    QFont font = button->font();
    font.setPixelSize(pixelSize);
    button->setFont(font);
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, color);
    }
    // A disabled button keeps its colour at half opacity, so it still looks different from an
    // enabled one.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Color::withOpacity(color, 0.5));
    button->setPalette(palette);
    return button;
}

} // namespace vantrel
