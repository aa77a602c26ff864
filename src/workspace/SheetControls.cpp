#include "workspace/SheetControls.h"

#include "widgets/Color.h"
#include "widgets/InterfaceFont.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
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

void prepareSheet(QDialog *sheet, const QString &title)
{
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
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    sheet->setFixedHeight(height);
}

QPushButton *plainButton(const QString &text, int pixelSize, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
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
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Color::withOpacity(color, 0.5));
    button->setPalette(palette);
    return button;
}

} // namespace vantrel
