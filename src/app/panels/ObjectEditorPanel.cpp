// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the object editor panel.
#include "panels/ObjectEditorPanel.h"

#include "editor/PositionPalette.h"
#include "images/TaggedText.h"
#include "lang/LangText.h"

#include "editor/ColorSwatch.h"
#include "editor/PictureEditorView.h"
#include "panels/Widgets.h"
#include "watermark/FillPainter.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// A fill palette cell, drawn for ordinary and for double-density screens.
QIcon FillCellIcon(int style, WinColor begin, WinColor end) {
    // Builds one icon holding a 24 px and a 48 px pixmap. Each is tagged with its scale as device
    // pixel ratio, so Qt draws the sharper one on double-density screens.
    QIcon icon;
    for (int scale : {1, 2}) {
        const QImage cell = FillImage(style, begin, end, QSize(24, 24) * scale, scale);
        // White under the cell, so parts the fill leaves transparent show white.
        QImage framed(24 * scale, 24 * scale, QImage::Format_ARGB32);
        framed.fill(Qt::white);
        QPainter p(&framed);
        p.drawImage(0, 0, cell);
        // Back to 24-unit coordinates. With pen width 1/scale and the rectangle inset by half of
        // it, the frame is one physical pixel on the outer edge. At scale 2 it runs from 0.25 to
        // 23.75 units, which is 0.5 to 47.5 pixels.
        p.scale(scale, scale);
        p.setPen(QPen(Qt::gray, 1.0 / scale));
        p.drawRect(QRectF(0.5 / scale, 0.5 / scale, 24 - 1.0 / scale, 24 - 1.0 / scale));
        // The picture choice (style 29, as FillStyleName names it) is marked with an ellipsis, in
        // 24-unit coordinates.
        if (style == 29)
            p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("..."));
        p.end();
        QPixmap pm = QPixmap::fromImage(framed);
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

// What each fill style is, for its hint and for screen readers.
QString FillStyleName(int style) {
    // Styles 2 to 5 are checks of 1 << (style - 2) pixels: 1, 2, 4 and 8. Styles from 16 up,
    // except 29, are textures numbered from 1, so style 16 is Texture 1 and style 28 is Texture
    // 13.
    switch (style) {
    case 0:
        return QObject::tr("No fill");
    case 1:
        return QObject::tr("Solid");
    case 2:
    case 3:
    case 4:
    case 5:
        return QObject::tr("Checks of %1 pixels").arg(1 << (style - 2));
    case 6:
        return QObject::tr("Gradient from left to right");
    case 7:
        return QObject::tr("Gradient from top to bottom");
    case 8:
        return QObject::tr("Gradient from the border to the centre");
    case 9:
        return QObject::tr("Gradient towards the middle row");
    case 10:
        return QObject::tr("Gradient towards the middle column");
    case 11:
        return QObject::tr("Diagonal gradient");
    case 12:
        return QObject::tr("Diagonal gradient, the other way");
    case 13:
        return QObject::tr("Band along a diagonal");
    case 14:
        return QObject::tr("Band along the other diagonal");
    case 15:
        return QObject::tr("Round gradient");
    case 29:
        return QObject::tr("Picture...");
    default:
        return QObject::tr("Texture %1").arg(style - 15);
    }
}

} // namespace

// Builds one four-column grid with rows 0 to 10 from top to bottom; only row 10, the EXIF and IPTC
// lists, takes spare height.
ObjectEditorPanel::ObjectEditorPanel(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    ui_.exInfoText = Named(new QLabel, "exInfoText");
    ui_.exInfoText->setWordWrap(true);
    ui_.exInfoText->setProperty("runtimeTexts", true); // the hint of the current object's kind
    grid->addWidget(ui_.exInfoText, 0, 0, 1, 4);
    ui_.Memo = Named(new QPlainTextEdit, "Memo");
    grid->addWidget(ui_.Memo, 1, 0, 1, 4);

    ui_.pnBirthday = Named(new QWidget, "pnBirthday");
    auto* birthdayRow = new QHBoxLayout(ui_.pnBirthday);
    birthdayRow->setContentsMargins(0, 0, 0, 0);
    birthdayRow->addWidget(Named(new QLabel(tr("Birthday")), "lbBirthday"));
    ui_.Birthday = Named(new QDateEdit, "Birthday");
    ui_.Birthday->setCalendarPopup(true);
    ui_.Birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ui_.Birthday->setDate(QDate(2000, 1, 1));
    birthdayRow->addWidget(ui_.Birthday, 1);
    grid->addWidget(ui_.pnBirthday, 2, 0, 1, 4);

    ui_.pnExifTable = Named(new QWidget, "pnExifTable");
    auto* exifLayout = new QVBoxLayout(ui_.pnExifTable);
    exifLayout->setContentsMargins(0, 0, 0, 0);
    ui_.lvExif = Named(new QTreeWidget, "lvExif");
    ui_.lvExif->setColumnCount(2);
    ui_.lvExif->setHeaderLabels({tr("Field"), tr("Value")});
    ui_.lvExif->setRootIsDecorated(false);
    exifLayout->addWidget(ui_.lvExif);
    grid->addWidget(ui_.pnExifTable, 3, 0, 1, 4);

    ui_.ieview = Named(new PictureEditorView, "ieview");
    grid->addWidget(ui_.ieview, 4, 0, 1, 4);

    // The automatic position: the palette, and a button for none.
    auto* position = new QHBoxLayout;
    ui_.AutoPositions = new PositionPalette;
    position->addWidget(ui_.AutoPositions);
    // "No auto position", with the position menu: its icon shows the current cell, its list
    // names every position.
    ui_.AutoPositionNone = Named(new QToolButton, "AutoPositionNone");
    // Shows grid icon 0 until Show sets the current position.
    ui_.AutoPositionNone->setIcon(PositionPalette::GridIcon(0));
    ui_.AutoPositionNone->setProperty("runtimeTexts", true);
    positionMenu_ = new QMenu(ui_.AutoPositionNone);
    positionMenu_->setObjectName(QStringLiteral("PositionMenu"));
    auto* positions = new QActionGroup(positionMenu_);
    // Adds ten entries, 0 to 9. Each keeps its number as data, which Show reads to tick the
    // current one and RefreshTexts reads to name it. The action group makes the ticks exclusive,
    // and choosing one emits PositionChosen with its number.
    for (int n = 0; n <= 9; ++n) {
        QAction* item = positionMenu_->addAction(PositionPalette::GridIcon(n), QString());
        item->setCheckable(true);
        item->setData(n);
        positions->addAction(item);
        connect(item, &QAction::triggered, this, [this, n] { emit PositionChosen(n); });
    }
    ui_.AutoPositionNone->setMenu(positionMenu_);
    // The arrow half of the button opens the menu.
    ui_.AutoPositionNone->setPopupMode(QToolButton::MenuButtonPopup);
    position->addWidget(ui_.AutoPositionNone, 0, Qt::AlignTop);
    position->addStretch(1);
    grid->addLayout(position, 5, 0, 1, 2);
    ui_.MarginX = Named(new QSpinBox, "MarginX");
    ui_.MarginY = Named(new QSpinBox, "MarginY");
    for (QSpinBox* s : {ui_.MarginX, ui_.MarginY}) {
        // Margins run from -10000 to 10000 and start at 30; Show changes them only for a single
        // object.
        s->setRange(-10000, 10000);
        s->setValue(30);
    }
    grid->addWidget(ui_.MarginX, 5, 2);
    grid->addWidget(ui_.MarginY, 5, 3);

    auto* fill = ui_.ToolFillPattern = Named(new QListWidget, "ToolFillPattern");
    fill->setViewMode(QListView::IconMode);
    fill->setIconSize(QSize(24, 24));
    fill->setGridSize(QSize(28, 28));
    fill->setMovement(QListView::Static);
    // Five rows of 28 px grid cells plus 6 for the frame (146 px), and at least six cells wide.
    fill->setFixedHeight(5 * 28 + 6);
    fill->setMinimumWidth(6 * 28 + 6);
    // Item i is fill style i, which Read and Show rely on. Icons stay empty until
    // RepaintFillPalette draws them with the chosen colours.
    for (int i = 0; i < kFillStyleCount; ++i) {
        auto* item = new QListWidgetItem(QIcon(), QString());
        item->setToolTip(FillStyleName(i));
        item->setData(Qt::AccessibleTextRole, FillStyleName(i));
        fill->addItem(item);
    }
    // Row 1 is style 1, named Solid by FillStyleName.
    fill->setCurrentRow(1); // solid
    grid->addWidget(fill, 6, 0, 1, 4);
    ui_.FillBeginColor = Named(new ColorSwatch(0xFFFFFF, true), "FillBeginColor");
    ui_.FillEndColor = Named(new ColorSwatch(0x000000, true), "FillEndColor");
    grid->addWidget(ui_.FillBeginColor, 7, 0);
    ui_.MoreFillBeginColor = Named(new QToolButton, "MoreFillBeginColor");
    ui_.MoreFillBeginColor->setText(QStringLiteral("..."));
    // The "..." button beside each swatch asks that swatch for more colours.
    connect(ui_.MoreFillBeginColor, &QToolButton::clicked, ui_.FillBeginColor,
            &ColorSwatch::MoreColors);
    grid->addWidget(ui_.MoreFillBeginColor, 7, 1);
    grid->addWidget(ui_.FillEndColor, 7, 2);
    ui_.MoreFillEndColor = Named(new QToolButton, "MoreFillEndColor");
    ui_.MoreFillEndColor->setText(QStringLiteral("..."));
    connect(ui_.MoreFillEndColor, &QToolButton::clicked, ui_.FillEndColor,
            &ColorSwatch::MoreColors);
    grid->addWidget(ui_.MoreFillEndColor, 7, 3);
    ui_.NoStrokeColor = Named(new QCheckBox(tr("No stroke")), "NoStrokeColor");
    grid->addWidget(ui_.NoStrokeColor, 8, 0, 1, 2);
    // The colour a text kept legible takes where its own reads poorly; none: the best of its
    // complement, white and black, photo by photo.
    ui_.LegibleColor = Named(new ColorSwatch(kNoColor, true), "LegibleColor");
    ui_.LegibleColor->setToolTip(tr("Legible color: the color a text kept legible takes where "
                                    "its own reads poorly (none: the best of its complement, "
                                    "white and black)"));
    grid->addWidget(ui_.LegibleColor, 8, 2, 1, 2, Qt::AlignLeft);

    // Insert lists: symbols, EXIF and IPTC fields.
    auto* symbols = ui_.ToolSymbols = Named(new QTableWidget(8, 16), "ToolSymbols");
    symbols->horizontalHeader()->hide();
    symbols->verticalHeader()->hide();
    symbols->horizontalHeader()->setMinimumSectionSize(14);
    symbols->horizontalHeader()->setDefaultSectionSize(18);
    symbols->verticalHeader()->setDefaultSectionSize(18);
    symbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The characters the symbol tags stand for; a character the font has no glyph for (and
    // the codes Windows-1252 leaves free) gets no cell.
    const QFontMetrics metrics(symbols->font());
    for (int code = 128; code < 256; ++code) {
        const QChar c = SymbolChar(static_cast<unsigned>(code));
        if (!c.isPrint() || !metrics.inFont(c))
            continue;
        auto* cell = new QTableWidgetItem(QString(c));
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setData(Qt::UserRole, code);
        // Code 200 goes to row (200 - 128) / 16 = 4 and column 72 % 16 = 8. UserRole keeps the
        // code in the cell.
        symbols->setItem((code - 128) / 16, (code - 128) % 16, cell);
    }
    // Eight 18 px rows plus 4.
    symbols->setFixedHeight(8 * 18 + 4);
    grid->addWidget(symbols, 9, 0, 1, 4);
    auto* lists = new QSplitter(Qt::Horizontal);
    ui_.ExifList = Named(new QListWidget, "ExifList");
    ui_.IptcList = Named(new QListWidget, "IptcList");
    lists->addWidget(ui_.ExifList);
    lists->addWidget(ui_.IptcList);
    grid->addWidget(lists, 10, 0, 1, 4);
    grid->setRowStretch(10, 1);
}

// Reads back only the fill colours, fill style and legible colour; no selection (row -1) reads as
// style 0.
void ObjectEditorPanel::Read(FormatControls& c) const {
    c.fillBeginColor = ui_.FillBeginColor->Color();
    c.fillEndColor = ui_.FillEndColor->Color();
    c.fillStyle = std::max(0, ui_.ToolFillPattern->currentRow());
    c.legibleColor = ui_.LegibleColor->Color();
}

// Colours go in before RepaintFillPalette, which draws the cells from them, and a style out of
// range is clamped to the list. The margins are shown only when single is true; otherwise the
// boxes keep their values.
void ObjectEditorPanel::Show(const FormatControls& c, bool single) {
    ui_.FillBeginColor->SetColor(c.fillBeginColor);
    ui_.FillEndColor->SetColor(c.fillEndColor);
    ui_.NoStrokeColor->setChecked(c.strokeColor == kNoColor);
    ui_.LegibleColor->SetColor(c.legibleColor);
    ui_.ToolFillPattern->setCurrentRow(std::clamp(c.fillStyle, 0, kFillStyleCount - 1));
    RepaintFillPalette();
    ui_.AutoPositions->SetPosition(c.autoPosition);
    // The button's icon and the menu tick follow the same position number.
    ui_.AutoPositionNone->setIcon(PositionPalette::GridIcon(c.autoPosition));
    for (QAction* item : positionMenu_->actions())
        item->setChecked(item->data().toInt() == c.autoPosition);
    if (single) {
        ui_.MarginX->setValue(c.marginX);
        ui_.MarginY->setValue(c.marginY);
    }
}

// The palette gets the names of positions 1 to 9. The none button and each menu entry take strPos
// plus their number, so entry 0 is named like the button.
void ObjectEditorPanel::RefreshTexts() {
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << LangText(QStringLiteral("strPos%1").arg(i).toLatin1().constData());
    ui_.AutoPositions->SetNames(names);
    const QString none = LangText("strPos0");
    ui_.AutoPositionNone->setToolTip(none);
    ui_.AutoPositionNone->setAccessibleName(none);
    ui_.AutoPositionNone->setText(none);
    for (QAction* item : positionMenu_->actions())
        item->setText(
            LangText(QStringLiteral("strPos%1").arg(item->data().toInt()).toLatin1().constData()));
}

// Redraws every cell with the current begin and end colours, item i as style i; Show calls it
// after setting the colours.
void ObjectEditorPanel::RepaintFillPalette() {
    const WinColor begin = ui_.FillBeginColor->Color(), end = ui_.FillEndColor->Color();
    for (int i = 0; i < ui_.ToolFillPattern->count(); ++i)
        ui_.ToolFillPattern->item(i)->setIcon(FillCellIcon(i, begin, end));
}

} // namespace tess
