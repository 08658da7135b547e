// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the print dialog.
#include "dialogs/PrintDialog.h"

#include "lang/LangText.h"
#include "settings/AppPaths.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"
#include "shell/FormState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

namespace tess {

namespace {

// Where the last printer or print file is remembered.
QString PrinterSection() {
    return QStringLiteral("FrmPrint.Printer");
}

// Position grid: cell side, gap between cells, free border around the grid (pixels).
constexpr int kCell = 12;
constexpr int kGap = 6;
constexpr int kBorder = 4;
// The grid is 3 × 12 + 2 × 6 = 48 pixels square, so with a 4-pixel border on each side the widget
// is 56 × 56.
constexpr int kGrid = 3 * kCell + 2 * kGap;

const QColor kCellColor(0, 128, 0);
const QColor kHotCellColor(255, 0, 0);

// A key's place in this list is the combo index, and Settings() casts that index straight to
// PrintSizeMode, so the order must follow the enum.
const char* const kSizeModeKeys[] = {"strPrintSize0", "strPrintSize1", "strPrintSize2",
                                     "strPrintSize3"};

// The preview's photo is a reduced copy: redrawing on every change stays quick.
constexpr int kThumbnailSide = 1600;

// Preview: free space around the page and the shadow's offset (pixels).
constexpr double kPreviewPad = 12;
constexpr double kShadow = 5;

} // namespace

// ---- position grid ----

PositionTool::PositionTool(QWidget* parent) : QWidget(parent) {
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the red hover
    // cell would not follow the pointer.
    setMouseTracking(true);
    // The size is fixed at the hint, so the 4-pixel border stays even; CellRect still centres the
    // grid if the widget is ever made larger.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus); // the arrow keys choose a cell
}

QSize PositionTool::sizeHint() const {
    return QSize(kGrid + 2 * kBorder, kGrid + 2 * kBorder);
}

void PositionTool::SetCell(int column, int row) {
    // Clamping keeps the stored cell inside 0..2 whatever the settings held; it emits no
    // CellChosen.
    column_ = std::clamp(column, 0, 2);
    row_ = std::clamp(row, 0, 2);
    update();
}

QRect PositionTool::CellRect(int column, int row) const {
    // The grid is centred in the widget: at 56 × 56, x0 = y0 = 4, so cell (2, 1) is the 12 × 12
    // square at (40, 22).
    const int x0 = (width() - kGrid) / 2;
    const int y0 = (height() - kGrid) / 2;
    return QRect(x0 + column * (kCell + kGap), y0 + row * (kCell + kGap), kCell, kCell);
}

bool PositionTool::CellAt(QPoint pos, int& column, int& row) const {
    // Each cell is widened by 3 pixels on every side, so neighbouring hit areas meet and a point
    // in a gap still picks the nearest cell; cell 0 answers at x 1..18 and cell 1 at x 19..36.
    // Points in the outer pixel row or column match no cell, and the result is false.
    const int half = kGap / 2;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (CellRect(c, r).adjusted(-half, -half, half, half).contains(pos)) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

void PositionTool::SetHot(int column, int row) {
    // Most mouse moves stay inside one cell; returning early avoids a repaint on each of them.
    if (column == hotColumn_ && row == hotRow_)
        return;
    hotColumn_ = column;
    hotRow_ = row;
    update();
}

void PositionTool::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor gray = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Disabled wins over hover, so a disabled grid is all grey even under the mouse.
            const QColor colour = !isEnabled()                        ? gray
                                  : (c == hotColumn_ && r == hotRow_) ? kHotCellColor
                                                                      : kCellColor;
            const QRect cell = CellRect(c, r);
            if (c == column_ && r == row_) {
                p.fillRect(cell, colour);
            } else {
                p.setPen(colour);
                p.setBrush(Qt::NoBrush);
                // A 1-pixel pen's drawRect covers one pixel more to the right and bottom than the
                // rectangle; shrinking it by 1 makes the outline match the filled cell's 12 × 12
                // area.
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    // A dotted frame around the whole widget, within the border, shows keyboard focus;
    // focusInEvent and focusOutEvent repaint so it appears and disappears.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PositionTool::keyPressEvent(QKeyEvent* event) {
    int c = column_, r = row_;
    switch (event->key()) {
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    default:
        // Keys other than the arrows go on to QWidget, so Tab, Enter and Esc still reach the
        // dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    c = std::clamp(c, 0, 2);
    r = std::clamp(r, 0, 2);
    // At an edge the clamp leaves the cell unchanged, and nothing is repainted or emitted.
    if (c == column_ && r == row_)
        return;
    column_ = c;
    row_ = r;
    update();
    // Only user input emits CellChosen, which the dialog connects to its preview redraw.
    emit CellChosen(c, r);
}

void PositionTool::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PositionTool::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PositionTool::mousePressEvent(QMouseEvent* event) {
    int c = 0, r = 0;
    // Right or middle clicks, and clicks outside every cell's hit area, leave the choice
    // unchanged. A left click on the cell that is already chosen still emits.
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), c, r))
        return;
    column_ = c;
    row_ = r;
    update();
    emit CellChosen(c, r);
}

void PositionTool::mouseMoveEvent(QMouseEvent* event) {
    int c = -1, r = -1;
    if (!CellAt(event->position().toPoint(), c, r))
        c = r = -1;
    SetHot(c, r);
}

void PositionTool::leaveEvent(QEvent*) {
    // When the pointer leaves the widget, no cell can be under it, so the hover highlight is
    // cleared.
    SetHot(-1, -1);
}

// ---- length box ----

LengthSpinBox::LengthSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Precision the value is kept at; the unit decides how much of it is shown.
    setDecimals(6);
}

void LengthSpinBox::SetFormat(const PrintUnitFormat& format) {
    // Only the shown decimals change; decimals() stays 6, so the stored value is not rounded. For
    // example, 2.54 shown with 1 decimal reads "2.5" but stays 2.54.
    displayDecimals_ = format.decimals;
    setSingleStep(format.step);
    // A letter unit stands apart from the number; the inch sign follows it directly.
    const bool letters = !format.postfix.isEmpty() && format.postfix.at(0).isLetter();
    setSuffix(letters ? QStringLiteral(" ") + format.postfix : format.postfix);
}

QString LengthSpinBox::textFromValue(double value) const {
    QString text = locale().toString(value, 'f', displayDecimals_);
    // Formatting with 'f' can insert the locale's group separator; when the box does not show
    // separators, it is removed, so in an English locale 1234.5 reads "1234.50" and not
    // "1,234.50".
    if (!isGroupSeparatorShown() && qAbs(value) >= 1000.0)
        text.remove(locale().groupSeparator());
    return text;
}

// ---- preview view ----

// Shows the preview bitmap; the dialog redraws it when the view changes size.
class PrintDialog::PreviewView : public QWidget {
public:
    explicit PreviewView(std::function<void()> resized, QWidget* parent)
        : QWidget(parent), resized_(std::move(resized)) {
        // The preview keeps at least 320 × 320 pixels; the layout gives it all the extra width
        // (stretch 1).
        setMinimumSize(320, 320);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void SetImage(const QImage& image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Without a preview bitmap, the view shows the same Dark colour that PrintPreview uses as
        // the canvas background.
        if (image_.isNull())
            p.fillRect(rect(), palette().color(QPalette::Dark));
        else
            p.drawImage(0, 0, image_);
    }
    // Each resize asks the owner to redraw, so the preview always fits the view, including during
    // the first layout.
    void resizeEvent(QResizeEvent*) override { resized_(); }

private:
    std::function<void()> resized_;
    QImage image_;
};

// ---- dialog ----

namespace {

LengthSpinBox* LengthBox(const char* name, QWidget* parent) {
    auto* box = new LengthSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A label naming the control beside it (also for screen readers).
QLabel* Label(const char* name, const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

PrintDialog::PrintDialog(QWidget* parent)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    // The form state and the printer choice, read and written in one go.
    onLoadState = [this] {
        DataFile f(AppPaths::Current().SettingsFile());
        LoadFormState(this, f);
        LoadPrinterChoice(f);
    };
    onSaveState = [this] {
        DataFileWriter w(AppPaths::Current().SettingsFile());
        SaveFormState(this, w.File());
        SavePrinterChoice(w.File());
        w.Commit();
    };

    auto* panel = new QGroupBox(QStringLiteral("Printing"), this);
    panel->setObjectName(QStringLiteral("Printing"));
    auto* panelLayout = new QVBoxLayout(panel);

    excbUnit_ = new QComboBox(panel);
    excbUnit_->setObjectName(QStringLiteral("excbUnit"));
    excbUnit_->addItems(PrintUnitNames());
    MLeft_ = LengthBox("MLeft", panel);
    MRight_ = LengthBox("MRight", panel);
    MTop_ = LengthBox("MTop", panel);
    MBottom_ = LengthBox("MBottom", panel);
    auto* margins = new QFormLayout;
    margins->addRow(Label("lblUnit", QStringLiteral("Unit"), panel, excbUnit_), excbUnit_);
    margins->addRow(Label("lblLeft", QStringLiteral("Left"), panel, MLeft_), MLeft_);
    margins->addRow(Label("lblRight", QStringLiteral("Right"), panel, MRight_), MRight_);
    margins->addRow(Label("lblTop", QStringLiteral("Top"), panel, MTop_), MTop_);
    margins->addRow(Label("lblBottom", QStringLiteral("Bottom"), panel, MBottom_), MBottom_);
    panelLayout->addLayout(margins);

    PositionTool_ = new PositionTool(panel);
    PositionTool_->setObjectName(QStringLiteral("PositionTool"));
    panelLayout->addWidget(PositionTool_, 0, Qt::AlignHCenter);

    exPrintSize_ = new QComboBox(panel);
    exPrintSize_->setObjectName(QStringLiteral("exPrintSize"));
    panelLayout->addWidget(exPrintSize_);

    excbPreSize_ = new QComboBox(panel);
    excbPreSize_->setObjectName(QStringLiteral("excbPreSize"));
    excbPreSize_->addItems(PrintPresetNames());
    ImageWidth_ = LengthBox("ImageWidth", panel);
    ImageHeight_ = LengthBox("ImageHeight", panel);
    Copies_ = new QSpinBox(panel);
    Copies_->setObjectName(QStringLiteral("Copies"));
    Copies_->setRange(1, PrintSettings::kMaxCopies);
    lblPreset_ = Label("lblPreset", QStringLiteral("Preset"), panel);
    lblWidth_ = Label("lblWidth", QStringLiteral("Width"), panel);
    lblHeight_ = Label("lblHeight", QStringLiteral("Height"), panel);
    auto* size = new QFormLayout;
    lblPreset_->setBuddy(excbPreSize_);
    lblWidth_->setBuddy(ImageWidth_);
    lblHeight_->setBuddy(ImageHeight_);
    size->addRow(lblPreset_, excbPreSize_);
    size->addRow(lblWidth_, ImageWidth_);
    size->addRow(lblHeight_, ImageHeight_);
    size->addRow(Label("lblCopies", QStringLiteral("Copies"), panel, Copies_), Copies_);
    panelLayout->addLayout(size);
    panelLayout->addStretch(1);

    PrinterSetup_ = new QPushButton(QStringLiteral("Printer setup"), panel);
    PrinterSetup_->setObjectName(QStringLiteral("PrinterSetup"));
    // With auto-default off, Enter triggers Print, the default button, even while this button or
    // Cancel has focus.
    PrinterSetup_->setAutoDefault(false);
    Print_ = new QPushButton(QStringLiteral("Print"), panel);
    Print_->setObjectName(QStringLiteral("Print"));
    Print_->setDefault(true);
    Cancel_ = new QPushButton(QStringLiteral("Cancel"), panel);
    Cancel_->setObjectName(QStringLiteral("Cancel"));
    Cancel_->setAutoDefault(false);
    panelLayout->addWidget(PrinterSetup_);
    panelLayout->addWidget(Print_);
    panelLayout->addWidget(Cancel_);

    // The view calls back into PrintPreview on every resize.
    iePrint_ = new PreviewView([this] { PrintPreview(); }, this);
    iePrint_->setObjectName(QStringLiteral("iePrint"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(iePrint_, 1);
    resize(860, 600);

    // The size list must hold its items before SetSettings selects a mode in it.
    FillSizeModes();
    SetSettings(PrintSettings()); // centre cell, inches, the second preset

    // The signals are connected only after the initial SetSettings, so building the dialog
    // triggers none of these handlers.
    connect(excbUnit_, &QComboBox::currentIndexChanged, this, &PrintDialog::UnitChosen);
    connect(excbPreSize_, &QComboBox::currentIndexChanged, this, &PrintDialog::PresetChosen);
    connect(exPrintSize_, &QComboBox::currentIndexChanged, this, &PrintDialog::SizeModeChosen);
    for (LengthSpinBox* box : {MLeft_, MRight_, MTop_, MBottom_, ImageWidth_, ImageHeight_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PrintDialog::Changed);
    // Qt lets CellChosen(int, int) drive the argument-less Changed(); the cell is read back
    // through Settings().
    connect(PositionTool_, &PositionTool::CellChosen, this, &PrintDialog::Changed);
    connect(Print_, &QPushButton::clicked, this, &PrintDialog::PrintClick);
    // Cancel closes without onSaveState, so the stored form state keeps its old values.
    connect(Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrinterSetup_, &QPushButton::clicked, this, &PrintDialog::PrinterSetupClick);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::SetImage(const QImage& image, double dpiX, double dpiY) {
    image_ = image;
    // The old thumbnail belongs to the previous photo; PrintPreview builds a new one on first use.
    thumbnail_ = QImage(); // made when the preview next needs it
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    // A print run hands every page over while the dialog is closed: no preview then.
    if (isVisible())
        PrintPreview();
}

PrintSettings PrintDialog::Settings() const {
    PrintSettings s;
    s.unit = unit_;
    s.MLeft = MLeft_->value();
    s.MRight = MRight_->value();
    s.MTop = MTop_->value();
    s.MBottom = MBottom_->value();
    s.column = PositionTool_->Column();
    s.row = PositionTool_->Row();
    const int mode = exPrintSize_->currentIndex();
    // An index outside the enum, such as -1 for an empty list, is read as FitToPage.
    s.sizeMode = mode >= 0 && mode <= static_cast<int>(PrintSizeMode::SpecifiedSize)
                     ? static_cast<PrintSizeMode>(mode)
                     : PrintSizeMode::FitToPage;
    // No preset chosen (-1) is read as preset 0.
    s.preset = std::max(0, excbPreSize_->currentIndex());
    s.ImageWidth = ImageWidth_->value();
    s.ImageHeight = ImageHeight_->value();
    s.Copies = Copies_->value();
    return s;
}

void PrintDialog::ApplyUnitFormat(PrintUnit unit) {
    // A default PrintSettings with only the unit changed supplies the maximum margin and size in
    // that unit.
    PrintSettings limits;
    limits.unit = unit;
    const PrintUnitFormat format = UnitFormat(unit);
    for (LengthSpinBox* box : {MLeft_, MRight_, MTop_, MBottom_}) {
        box->SetFormat(format);
        // setRange clamps the current value, so the format and range must be applied before new
        // values are set.
        box->setRange(0, limits.MarginMaximum());
    }
    for (LengthSpinBox* box : {ImageWidth_, ImageHeight_}) {
        box->SetFormat(format);
        box->setRange(0, limits.SizeMaximum());
    }
}

void PrintDialog::SetSettings(const PrintSettings& s) {
    {
        // The previous flag is restored instead of cleared, so a call made while the controls are
        // already being set does not release the guard early.
        const bool wasApplying = applying_;
        applying_ = true;
        unit_ = s.unit;
        excbUnit_->setCurrentIndex(static_cast<int>(s.unit));
        // The ranges must be in the new unit before the values are set. Otherwise a value valid
        // only in the new unit, such as 20 cm against an inch maximum, could be clamped.
        ApplyUnitFormat(s.unit);
        MLeft_->setValue(s.MLeft);
        MRight_->setValue(s.MRight);
        MTop_->setValue(s.MTop);
        MBottom_->setValue(s.MBottom);
        PositionTool_->SetCell(s.column, s.row);
        // The combo signals these calls emit reach UnitChosen, PresetChosen and SizeModeChosen,
        // which return at once while applying_ is set.
        exPrintSize_->setCurrentIndex(static_cast<int>(s.sizeMode));
        excbPreSize_->setCurrentIndex(s.preset);
        ImageWidth_->setValue(s.ImageWidth);
        ImageHeight_->setValue(s.ImageHeight);
        Copies_->setValue(s.Copies);
        applying_ = wasApplying;
    }
    // The enabled state and the preview are updated once, after every control holds its new value.
    UpdateEnabled();
    PrintPreview();
}

void PrintDialog::FillSizeModes() {
    // The chosen mode is remembered by its text and found again by PrintSizeModeFromText among the
    // newly translated items, so a change of language keeps the choice.
    const QString text = exPrintSize_->currentText();
    QStringList items;
    for (const char* key : kSizeModeKeys)
        items << LangText(key);
    const bool wasApplying = applying_;
    applying_ = true;
    // clear() emits currentIndexChanged(-1); the applying_ flag keeps SizeModeChosen from acting
    // on it.
    exPrintSize_->clear();
    exPrintSize_->addItems(items);
    exPrintSize_->setCurrentIndex(static_cast<int>(PrintSizeModeFromText(text, items)));
    applying_ = wasApplying;
    UpdateEnabled();
}

void PrintDialog::UpdateEnabled() {
    // Settings() reads the mode from the size list, so this must run after the list's index is
    // set.
    const bool on = Settings().SizeEditable();
    // The list type is spelled out because the braced list mixes QLabel, QComboBox and
    // LengthSpinBox pointers, which a range-for cannot deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{lblPreset_, excbPreSize_, lblWidth_,
                                                      ImageWidth_, lblHeight_, ImageHeight_})
        w->setEnabled(on);
}

void PrintDialog::UnitChosen(int index) {
    // Index -1 arrives when the combo is emptied; there is no unit to switch to.
    if (applying_ || index < 0)
        return;
    PrintSettings s = Settings(); // lengths still in the unit they were entered in
    // SetUnit receives lengths still in the old unit; SetSettings then takes the result as already
    // in the new one.
    s.SetUnit(static_cast<PrintUnit>(index));
    SetSettings(s);
}

void PrintDialog::PresetChosen(int index) {
    if (applying_ || index < 0)
        return;
    PrintSettings s = Settings();
    // The preset's values go through SetSettings, so the boxes, their ranges and the preview all
    // follow the preset.
    s.SetPreset(index);
    SetSettings(s);
}

void PrintDialog::SizeModeChosen() {
    if (applying_)
        return;
    // A mode change only enables or disables the size controls and redraws; no values change.
    UpdateEnabled();
    PrintPreview();
}

void PrintDialog::Changed() {
    if (!applying_)
        PrintPreview();
}

QPrinter* PrintDialog::Printer() {
    return printer_.get();
}

void PrintDialog::PrintPreview() {
    const QSize size = iePrint_->size();
    // A view with no width or height, as it can be before layout, gets a null image, which
    // PreviewView paints plain Dark.
    if (size.isEmpty()) {
        preview_ = QImage();
        iePrint_->SetImage(preview_);
        return;
    }
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Dark));
    // The paper, and the printable area the geometry counts from, in printer dots.
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    // The paper is fitted with 12 pixels of padding on each side and room for the 5-pixel shadow.
    // For a 600 × 500 view and 5000 × 7000-dot paper, scale = min(571 / 5000, 471 / 7000) ≈
    // 0.0673. Empty paper gives 0, and a view smaller than 29 pixels gives a negative scale; in
    // both cases only the background is drawn.
    const double scale =
        paper.isEmpty() ? 0
                        : std::min((size.width() - 2 * kPreviewPad - kShadow) / paper.width(),
                                   (size.height() - 2 * kPreviewPad - kShadow) / paper.height());
    if (scale > 0) {
        // Continuing the example, the sheet is about 336 × 471 pixels, at x = (600 − 5 − 336) / 2
        // ≈ 129 and y = (500 − 5 − 471) / 2 = 12.
        const QPointF origin((size.width() - kShadow - paper.width() * scale) / 2,
                             (size.height() - kShadow - paper.height() * scale) / 2);
        const QRect sheet =
            QRectF(origin, paper.size() * scale).toRect().intersected(canvas.rect());
        QPainter p(&canvas);
        const int shadow = static_cast<int>(kShadow);
        // The shadow is filled first and then mostly covered by the white sheet, leaving a 5-pixel
        // dark edge to the right and bottom.
        p.fillRect(sheet.translated(shadow, shadow), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        if (!image_.isNull()) {
            // The thumbnail is built once per SetImage and reused for every redraw.
            if (thumbnail_.isNull())
                thumbnail_ = image_.width() > kThumbnailSide || image_.height() > kThumbnailSide
                                 ? image_.scaled(kThumbnailSide, kThumbnailSide,
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : image_;
            // PrintRect measures from the printable area, so page.x − paper.x (and y) moves the
            // result onto the paper before scaling. The rectangle comes from the full photo's size
            // and resolution; the thumbnail is only stretched into it.
            const QRectF dots = PrintRect(Settings(), PrintSource{image_.size(), dpiX_, dpiY_},
                                          PrintPage::Of(*printer_));
            const QRectF target(origin.x() + (page.x() - paper.x() + dots.x()) * scale,
                                origin.y() + (page.y() - paper.y() + dots.y()) * scale,
                                dots.width() * scale, dots.height() * scale);
            // A photo rectangle with no area is not drawn.
            if (target.width() > 0 && target.height() > 0) {
                p.save();
                // The clip keeps any part of the photo that falls off the paper from spilling onto
                // the background.
                p.setClipRect(sheet);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(target, thumbnail_);
                p.restore();
            }
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // With a 1-pixel pen, the rectangle widened by one pixel at the top and left frames the
        // white sheet all the way round.
        p.drawRect(sheet.adjusted(-1, -1, 0, 0));
    }
    preview_ = canvas;
    iePrint_->SetImage(preview_);
}

void PrintDialog::PrintImage(QPainter& painter) {
    // The tess:: qualifier calls the free function; an unqualified name here would find this
    // member again.
    tess::PrintImage(painter, image_, dpiX_, dpiY_, Settings());
}

int PrintDialog::ShowModal() {
    if (onLoadState)
        onLoadState();
    // The size list is filled again after the state is loaded, with the mode names in the current
    // language and the chosen mode kept.
    FillSizeModes();
    PrintPreview();
    // exec() blocks until PrintClick accepts or Cancel or Esc rejects.
    return exec();
}

void PrintDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The preview is drawn again once the view has its size on screen.
    PrintPreview();
}

void PrintDialog::PrintClick() {
    // The state is saved only when printing goes ahead.
    if (onSaveState)
        onSaveState();
    accept();
}

void PrintDialog::PrinterSetupClick() {
    QPrintDialog setup(printer_.get(), this);
    setup.setObjectName(QStringLiteral("PrinterChoice"));
    // The printer, a file to print to and the paper; which photos and how many copies are
    // this dialog's.
    setup.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // A copy count from the system dialog is moved into the Copies box, and only when it is above
    // 1.
    if (setup.exec() == QDialog::Accepted && printer_->copyCount() > 1) {
        // Copies asked for there become the job's copies here: each copy is printed as a page
        // of the job, never multiplied again by the printer.
        Copies_->setValue(printer_->copyCount());
    }
    // The printer's own count is reset to 1 even when the setup is cancelled, so the printer never
    // multiplies the job's copies.
    printer_->setCopyCount(1);
    // The paper or printer may have changed, which moves the page in the preview.
    PrintPreview();
}

void PrintDialog::LoadPrinterChoice(DataFile& f) {
    const QString name = f.ReadString(PrinterSection(), QStringLiteral("Printer"), QString());
    const QString file = f.ReadString(PrinterSection(), QStringLiteral("PrintFile"), QString());
    // A stored printer name takes precedence; the print file is used only when no printer name was
    // stored.
    if (!name.isEmpty()) {
        // A printer that has gone since leaves the system's default in place.
        if (QPrinterInfo::availablePrinterNames().contains(name)) {
            printer_->setPrinterName(name);
            // Clearing the output file makes the job go to the named printer and not to a file.
            printer_->setOutputFileName(QString());
        }
    } else if (!file.isEmpty()) {
        // A stored print file is always written as PDF.
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(file);
    }
}

void PrintDialog::SavePrinterChoice(DataFile& f) const {
    // A printer with an output file prints to that file, whatever its format says.
    const QString file = printer_->outputFileName();
    // Both keys are written each time, so a choice of file clears the stored printer, and a choice
    // of printer clears the stored file.
    f.WriteString(PrinterSection(), QStringLiteral("Printer"),
                  file.isEmpty() ? printer_->printerName() : QString());
    f.WriteString(PrinterSection(), QStringLiteral("PrintFile"), file);
}

} // namespace tess
