/*
 * Lays out the sheet for a new blank canvas and turns a chosen size into one engine call. There
 * are two ways to that call: a tile passes its fixed preset straight on, while typed text goes
 * through parseInteger and customSize, which also checks the limits. The enabled state of "Create"
 * and the creation itself both rely on customSize, so they agree on what is valid. Each edit of
 * either field reruns that check.
 */
#include "workspace/NewCanvasSheet.h"

#include "engine/AppSettings.h"
#include "engine/EditorViewModel.h"
#include "widgets/Color.h"
#include "widgets/Divider.h"
#include "workspace/CanvasSizeTile.h"
#include "workspace/SheetCloseButton.h"
#include "workspace/SheetControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace vantrel {

using namespace Qt::StringLiterals;

namespace {
constexpr int kPadding = 22;
constexpr int kSpacing = 24;
constexpr int kTileSpacing = 14;
constexpr int kFieldWidth = 64;
} // namespace

// Built on the first call and shared from then on, so the returned reference stays valid. The
// order decides the layout: the constructor puts three in a row, so each group of three fills one
// line of tiles.
const QList<NewCanvasSheet::CanvasPreset> &NewCanvasSheet::presets()
{
    static const QList<CanvasPreset> list{
        {QStringLiteral("Landscape"), QStringLiteral("rectangle"), 1920, 1080},
        {QStringLiteral("Portrait"), QStringLiteral("rectangle.portrait"), 1080, 1920},
        {QStringLiteral("Square"), QStringLiteral("square"), 1920, 1920},
        {QStringLiteral("4K Landscape"), QStringLiteral("rectangle"), 3840, 2160},
        {QStringLiteral("4K Portrait"), QStringLiteral("rectangle.portrait"), 2160, 3840},
        {QStringLiteral("4K Square"), QStringLiteral("square"), 3840, 3840},
    };
    return list;
}

std::optional<qint64> NewCanvasSheet::parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        i = 1;
    }
    // Catches an empty text (0 == 0) and a lone sign (1 == 1), so at least one character is left
    // for the loop.
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        // Tests whether the next step would pass the lowest value before taking it, as signed
        // overflow is undefined. Division rounds toward zero, which makes the bound exact: with a
        // total of -922337203685477580, a digit 8 gives the bound -922337203685477580 and is
        // accepted, reaching the lowest value itself, while a 9 gives -922337203685477579 and is
        // refused.
        if (value < (kLowest + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // The lowest value has no positive counterpart, so "9223372036854775808" is refused here,
    // while the same digits after a "-" were returned above.
    if (value == kLowest) {
        return std::nullopt;
    }
    return -value;
}

std::optional<QSize> NewCanvasSheet::customSize(QStringView width, QStringView height)
{
    const std::optional<qint64> w = parseInteger(width);
    const std::optional<qint64> h = parseInteger(height);
    // Compared as 64-bit numbers, before the narrowing to int below: 4294967360 would otherwise
    // wrap round to 64 and pass as a valid side.
    const auto inRange = [](qint64 side) { return side >= kMinSide && side <= kMaxSide; };
    if (!w || !h || !inRange(*w) || !inRange(*h)) {
        return std::nullopt;
    }
    return QSize(int(*w), int(*h));
}

NewCanvasSheet::NewCanvasSheet(EditorViewModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    prepareSheet(this, QStringLiteral("New Blank Image"));

    auto *root = new QVBoxLayout(this);
    // The close button's symbol and the title share a centre line. The button's padding (its
    // wider target) reaches up into the sheet's margin, so the title keeps its place and the
    // symbol's top lies on the margin.
    root->setContentsMargins(kPadding, kPadding - SheetCloseButton::kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->addWidget(sheetLabel(QStringLiteral("NEW BLANK IMAGE"), 13, QFont::Medium, 2.5, Color::textPrimary(), this),
                      0, Qt::AlignVCenter);
    header->addStretch(1);
    auto *close = new SheetCloseButton(this);
    header->addWidget(close, 0, Qt::AlignVCenter);
    root->addLayout(header);
    // What follows stays where it was before the button moved up.
    root->addSpacing(SheetCloseButton::kPadding);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(kTileSpacing);
    grid->setVerticalSpacing(kTileSpacing);
    const QList<CanvasPreset> &sizes = presets();
    for (int i = 0; i < sizes.size(); ++i) {
        const CanvasPreset &preset = sizes.at(i);
        auto *tile = new CanvasSizeTile(preset.name, preset.icon, preset.width, preset.height, this);
        // Fills row by row: index 4, "4K Portrait", lands in row 1, column 1.
        grid->addWidget(tile, i / 3, i % 3, Qt::AlignCenter);
        connect(tile, &CanvasSizeTile::clicked, this, [this, preset] { createFromPreset(preset); });
    }
    auto *gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    root->addLayout(gridRow);

    root->addWidget(new Divider(Qt::Horizontal, this));

    auto *custom = new QHBoxLayout;
    custom->setSpacing(8);
    custom->addWidget(sheetLabel(QStringLiteral("CUSTOM"), 9, QFont::DemiBold, 1.5, Color::textSecondary(), this));
    m_width = sheetField(QStringLiteral("Width"), kFieldWidth, this);
    m_width->setObjectName(u"widthField"_s);
    custom->addWidget(m_width);
    QLabel *times = new QLabel(QStringLiteral("×"), this);
    Color::setTextColor(times, Color::textSecondary());
    custom->addWidget(times);
    m_height = sheetField(QStringLiteral("Height"), kFieldWidth, this);
    m_height->setObjectName(u"heightField"_s);
    custom->addWidget(m_height);
    custom->addWidget(sheetLabel(QStringLiteral("px"), 10, QFont::Normal, 0, Color::textSecondary(), this));
    custom->addStretch(1);
    m_create = new QPushButton(QStringLiteral("Create"), this);
    m_create->setObjectName(u"createButton"_s);
    m_create->setDefault(true);
    custom->addWidget(m_create);
    root->addLayout(custom);

    // The limits stay in sight, so a greyed-out "Create" always has its reason beside it; the
    // line brightens while the typed size is outside them.
    m_limits = sheetLabel(limitsText(), 10, QFont::Normal, 0, Color::textSecondary(), this);
    m_limits->setObjectName(u"limitsLabel"_s);
    root->addWidget(m_limits);

    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), 10,
                                      Color::withOpacity(Color::textSecondary(), kQuietButtonOpacity), this);
    root->addWidget(cancel, 0, Qt::AlignHCenter);

    fixSheetWidth(this, kWidth);

    // Prefilled from the stored default size as it is, in range or not.
    m_width->setText(QString::number(AppSettings::defaultCanvasWidth()));
    m_height->setText(QString::number(AppSettings::defaultCanvasHeight()));
    // The fields are filled before their signals are connected, so the first state has to be set
    // by hand. A stored width of 50 therefore opens the sheet with "Create" greyed out.
    updateCreateButton();

    connect(m_width, &QLineEdit::textChanged, this, &NewCanvasSheet::updateCreateButton);
    connect(m_height, &QLineEdit::textChanged, this, &NewCanvasSheet::updateCreateButton);
    connect(m_create, &QPushButton::clicked, this, &NewCanvasSheet::createCustom);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Skips customSize, so a preset added to the list must lie within the limits by itself; the
// present ones run from 1080 to 3840 a side.
void NewCanvasSheet::createFromPreset(const CanvasPreset &preset)
{
    m_model.newBlankCanvas(preset.width, preset.height);
    accept();
}

void NewCanvasSheet::createCustom()
{
    const std::optional<QSize> size = customSize(m_width->text(), m_height->text());
    if (!size) {
        return;
    }
    m_model.newBlankCanvas(size->width(), size->height());
    accept();
}

QString NewCanvasSheet::limitsText()
{
    return QStringLiteral("Width and height from %1 to %2 px.").arg(kMinSide).arg(kMaxSide);
}

// Needs the fields, the button and the limits line to exist already. With 63 × 1080 the button is
// disabled and takes the limits as its tooltip; at 64 × 1080 it is enabled, the tooltip is emptied
// and the line dims again.
void NewCanvasSheet::updateCreateButton()
{
    const bool valid = customSize(m_width->text(), m_height->text()).has_value();
    m_create->setEnabled(valid);
    m_create->setToolTip(valid ? QString() : limitsText());
    Color::setTextColor(m_limits, valid ? Color::textSecondary() : Color::textPrimary());
}

} // namespace vantrel
