// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the convert and rename options dialog.
#include "dialogs/OutputOptionsDialog.h"

#include "common/DateTime.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/MessageBoxLayout.h"
#include "output/RenameTemplate.h"
#include "settings/AppPaths.h"
#include "shell/FormState.h"
#include "watermark/VectorObject.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDynamicPropertyChangeEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace tess {

namespace {

// Passed through tr() both at construction and by PrepareMode when the language file has no
// caption of its own.
const char* const kCaption = "Convert and rename options";

// Bits per pixel of the colour lists' items.
constexpr int kTiffBits[5] = {1, 4, 8, 16, 24};
// Index i matches item i of the PNG colours list, as kTiffBits does for the TIFF list.
constexpr int kPngBits[3] = {1, 8, 24};

// Returns the list index of a bit depth, for example 8 gives 2. Any depth that is not listed, such
// as 32, falls to 4, the 24-bit item.
int TiffColorsIndex(int bits) {
    const int* end = std::end(kTiffBits);
    const int* it = std::find(std::begin(kTiffBits), end, bits);
    return it == end ? 4 : static_cast<int>(it - std::begin(kTiffBits));
}

// Every depth other than 1 or 8 maps to the 24-bit item, for example 16 gives 2.
int PngColorsIndex(int bits) {
    return bits == 1 ? 0 : bits == 8 ? 1 : 2;
}

// A push button in a colour. "swatchColor" holds the colour as a WinColor (0x00BBGGRR), the
// value the settings file keeps; the caption is black or white, whichever stands out.
class ColorButton : public QPushButton {
public:
    // Starts white. A click opens the colour picker at the current colour; a cancelled picker
    // returns an invalid colour, and the swatch is then left unchanged.
    ColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        SetColor(0xFFFFFF);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(ToQColor(Color()), this);
            if (chosen.isValid())
                SetColor(FromQColor(chosen));
        });
    }
    // The property holds an int, so the value is masked back to its low 24 bits when read.
    WinColor Color() const {
        return static_cast<WinColor>(property("swatchColor").toInt()) & 0xFFFFFFu;
    }
    // The top byte is dropped. Setting the property raises a DynamicPropertyChange event, and
    // event() repaints on it, so SetColor and a restore from the form state both repaint through
    // that one path.
    void SetColor(WinColor color) {
        setProperty("swatchColor", static_cast<int>(color & 0xFFFFFFu));
    }

protected:
    // The form state restores the colour through the property: repaint on every change.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "swatchColor")
            Repaint();
        return QPushButton::event(e);
    }

private:
    void Repaint() {
        const QColor back = ToQColor(Color());
        // Dark backgrounds get white text. For example, a grey level of 40 is below 128, so the
        // text is white.
        const QColor text = qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
        setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                     "border: 1px solid gray; padding: 3px 12px; }")
                          .arg(back.name(), text.name()));
    }
};

// Returns the same pointer, so a new widget can be named and assigned in one expression.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The range is set before the value because QSpinBox defaults to 0..99. Setting the resolution's
// 300 first would clamp it to 99.
QSpinBox* Spin(const char* name, int min, int max, int value) {
    auto* s = Named(new QSpinBox, name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// `index` counts in the order of `items`. Settings() and SetSettings() rely on that order matching
// their enums.
QComboBox* Combo(const char* name, std::initializer_list<const char*> items, int index) {
    auto* c = Named(new QComboBox, name);
    for (const char* item : items)
        c->addItem(QString::fromLatin1(item));
    c->setCurrentIndex(index);
    return c;
}

QCheckBox* Check(const char* name, const QString& caption, bool on) {
    auto* c = Named(new QCheckBox(caption), name);
    c->setChecked(on);
    return c;
}

// The caption label of a control: "lb" and the control's name without its type prefix.
QString CaptionName(const QString& control) {
    // Skips the leading lowercase prefix. For example, "seJpgQuality" becomes "lbJpgQuality" and
    // "excbTiffColors" becomes "lbTiffColors". An all-lowercase name gives plain "lb".
    int i = 0;
    while (i < control.size() && control[i].isLower())
        ++i;
    return QStringLiteral("lb") + control.mid(i);
}

} // namespace

// Builds the format pages, the resolution panel, the rename panel and the buttons, then wires
// every control to UpdateOutputControls.
OutputOptionsDialog::OutputOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(tr(kCaption));
    // The writer's application title has no control. It goes into kept_ so Settings() passes it
    // on.
    kept_.writer.appTitle = AppPaths::Current().Title();

    pnConvert_ = Named(new QGroupBox(tr("Convert")), "pnConvert");
    pcFormat_ = Named(new QTabWidget, "pcFormat");
    // Tab order is significant: Settings() and SetSettings() convert between the page index and
    // OutputFormat directly.
    pcFormat_->addTab(BuildJpegPage(), QStringLiteral("JPEG"));
    pcFormat_->addTab(BuildTiffPage(), QStringLiteral("TIFF"));
    pcFormat_->addTab(BuildBitmapPage(), tr("Bitmap"));
    pcFormat_->addTab(BuildGifPage(), QStringLiteral("GIF"));
    pcFormat_->addTab(BuildPngPage(), QStringLiteral("PNG"));
    pcFormat_->addTab(BuildJpeg2000Page(), QStringLiteral("JPEG2000"));
    // The "As is" page has no controls.
    pcFormat_->addTab(Named(new QWidget, "tsAsIs"), tr("As is"));
    pcFormat_->addTab(BuildAviPage(), QStringLiteral("AVI"));
    // Pages added later than the first eight come after them, so stored page numbers keep
    // their meaning.
    pcFormat_->addTab(BuildWebpPage(), QStringLiteral("WebP"));
    pcFormat_->addTab(BuildAvifPage(), QStringLiteral("AVIF"));
    pnDPI_ = BuildDpiPanel();
    auto* convert = new QVBoxLayout(pnConvert_);
    convert->addWidget(pcFormat_);
    convert->addWidget(pnDPI_);

    pnRename_ = BuildRenamePanel();
    pnButtons_ = BuildButtons();

    auto* panels = new QHBoxLayout;
    panels->addWidget(pnConvert_);
    panels->addWidget(pnRename_);
    auto* main = new QVBoxLayout(this);
    main->addLayout(panels);
    main->addWidget(pnButtons_);

    // ConnectChanges finds the controls with findChildren, so it must run after every page and
    // panel exists. The following update sets the initial enabled states.
    ConnectChanges();
    UpdateOutputControls();
}

QWidget* OutputOptionsDialog::BuildJpegPage() {
    auto* page = Named(new QWidget, "tsJPEG");
    auto* form = new QFormLayout(page);
    seJpgQuality_ = Spin("seJpgQuality", 1, 99, 85);
    AddRow(form, "Quality", seJpgQuality_);
    seJpgSmoothFactor_ = Spin("seJpgSmoothFactor", 0, 100, 0);
    AddRow(form, "Smoothing", seJpgSmoothFactor_);
    excbJPEGColorSpace_ =
        Combo("excbJPEGColorSpace", {"RGB", "GRAY", "YCbCr", "CMYK", "YCbCrK"}, 2);
    AddRow(form, "Color space", excbJPEGColorSpace_);
    excbDCT_ = Combo("excbDCT", {"SLOW", "FAST", "FLOAT"}, 0);
    AddRow(form, "DCT method", excbDCT_);
    jpgProgressive_ = Check("jpgProgressive", tr("Progressive"), false);
    form->addRow(jpgProgressive_);
    cbOptimizing_ = Check("cbOptimizing", tr("Optimizing"), true);
    form->addRow(cbOptimizing_);
    cbLimitFileSize_ = Check("cbLimitFileSize", tr("Limit file size to"), false);
    // The limit is free text. FileSizeLimit() parses it into bytes.
    edFileSizeLimit_ = Named(new QLineEdit(QStringLiteral("100k")), "edFileSizeLimit");
    form->addRow(cbLimitFileSize_, edFileSizeLimit_);
    cbKeepIPTC_ = Check("cbKeepIPTC", tr("Keep ITPC"), true);
    form->addRow(cbKeepIPTC_);
    return page;
}

QWidget* OutputOptionsDialog::BuildTiffPage() {
    auto* page = Named(new QWidget, "tsTIFF");
    auto* form = new QFormLayout(page);
    excbTiffCompression_ = Combo("excbTiffCompression",
                                 {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX", "LZW",
                                  "OLDJPEG", "JPEG", "PACKBITS"},
                                 5);
    AddRow(form, "Compression", excbTiffCompression_);
    excbTiffPhotometric_ = Combo("excbTiffPhotometric",
                                 {"WHITEISZERO", "BLACKISZERO", "RGB", "RGBPALETTE", "TRANSPMASK",
                                  "CMYK", "YCBCR", "CIELAB"},
                                 2);
    AddRow(form, "Photometric", excbTiffPhotometric_);
    // The items are in the same order as kTiffBits.
    excbTiffColors_ = Combo("excbTiffColors", {"1", "4", "8", "16", "24"}, 4);
    AddRow(form, "Colors (bit)", excbTiffColors_);
    seTifJpgQuality_ = Spin("seTifJpgQuality", 1, 99, 75);
    AddRow(form, "JPEG quality", seTifJpgQuality_);
    return page;
}

QWidget* OutputOptionsDialog::BuildBitmapPage() {
    auto* page = Named(new QWidget, "tsBitmap");
    auto* form = new QFormLayout(page);
    bmpCompressed_ = Check("bmpCompressed", tr("Compressed"), false);
    form->addRow(bmpCompressed_);
    return page;
}

QWidget* OutputOptionsDialog::BuildGifPage() {
    auto* page = Named(new QWidget, "tsGIF");
    auto* form = new QFormLayout(page);
    // Item i stands for i+1 bits per pixel; the default index 7 means 8 bits.
    excbGifColor_ = Combo("excbGifColor", {"1", "2", "3", "4", "5", "6", "7", "8"}, 7);
    AddRow(form, "Colors (bit)", excbGifColor_);
    gifInterlaced_ = Named(new QRadioButton(tr("Interlaced")), "gifInterlaced");
    gifNoneInterlaced_ = Named(new QRadioButton(tr("Not interlaced")), "gifNoneInterlaced");
    // Each page has its own button group, so the two radio buttons exclude each other only within
    // that page.
    auto* group = new QButtonGroup(page);
    group->addButton(gifInterlaced_);
    group->addButton(gifNoneInterlaced_);
    gifNoneInterlaced_->setChecked(true);
    form->addRow(gifInterlaced_);
    form->addRow(gifNoneInterlaced_);
    return page;
}

QWidget* OutputOptionsDialog::BuildPngPage() {
    auto* page = Named(new QWidget, "tsPNG");
    auto* form = new QFormLayout(page);
    excbPngColor_ = Combo("excbPngColor", {"1", "8", "24"}, 2);
    AddRow(form, "Colors (bit)", excbPngColor_);
    sePngCompression_ = Spin("sePngCompression", 1, 9, 9);
    AddRow(form, "Compression", sePngCompression_);
    excbPngFilter_ = Combo("excbPngFilter", {"NONE", "SUB", "PAETH"}, 0);
    AddRow(form, "Filter", excbPngFilter_);
    pngInterlaced_ = Named(new QRadioButton(tr("Interlaced")), "pngInterlaced");
    pngNoneInterlaced_ = Named(new QRadioButton(tr("Not interlaced")), "pngNoneInterlaced");
    auto* group = new QButtonGroup(page);
    group->addButton(pngInterlaced_);
    group->addButton(pngNoneInterlaced_);
    pngNoneInterlaced_->setChecked(true);
    form->addRow(pngInterlaced_);
    form->addRow(pngNoneInterlaced_);
    // Stored as a QPushButton*. Settings() and SetSettings() cast it back to ColorButton, which is
    // valid only because it is created as one here.
    pngBackground_ = Named(new ColorButton(tr("Background"), page), "pngBackground");
    form->addRow(pngBackground_);
    return page;
}

QWidget* OutputOptionsDialog::BuildJpeg2000Page() {
    auto* page = Named(new QWidget, "tsJPEG2000");
    auto* form = new QFormLayout(page);
    // A percentage. Settings() divides it by 100 to get the JPEG 2000 rate.
    seJ2kCompression_ = Spin("seJ2kCompression", 0, 100, 75);
    AddRow(form, "Compression", seJ2kCompression_);
    excbJ2kColorSpace_ = Combo("excbJ2kColorSpace", {"GRAY", "RGB", "YCbCr"}, 1);
    AddRow(form, "Color space", excbJ2kColorSpace_);
    return page;
}

QWidget* OutputOptionsDialog::BuildWebpPage() {
    auto* page = Named(new QWidget, "tsWebP");
    auto* form = new QFormLayout(page);
    seWebpQuality_ = Spin("seWebpQuality", 0, 100, 80);
    AddRow(form, "Quality", seWebpQuality_);
    cbWebpLossless_ = Check("cbWebpLossless", tr("Lossless"), false);
    form->addRow(cbWebpLossless_);
    seWebpMethod_ = Spin("seWebpMethod", 0, 6, 4);
    AddRow(form, "Effort (0 fast .. 6 small)", seWebpMethod_);
    return page;
}

QWidget* OutputOptionsDialog::BuildAvifPage() {
    auto* page = Named(new QWidget, "tsAVIF");
    auto* form = new QFormLayout(page);
    seAvifQuality_ = Spin("seAvifQuality", 0, 100, 60);
    AddRow(form, "Quality", seAvifQuality_);
    cbAvifLossless_ = Check("cbAvifLossless", tr("Lossless"), false);
    form->addRow(cbAvifLossless_);
    seAvifSpeed_ = Spin("seAvifSpeed", 0, 9, 6);
    AddRow(form, "Speed (0 small .. 9 fast)", seAvifSpeed_);
    return page;
}

QWidget* OutputOptionsDialog::BuildAviPage() {
    auto* page = Named(new QWidget, "tsAVI");
    auto* form = new QFormLayout(page);
    seInterval_ = Spin("seInterval", 1, 30, 3);
    AddRow(form, "Interval (seconds)", seInterval_);
    return page;
}

QWidget* OutputOptionsDialog::BuildDpiPanel() {
    auto* panel = Named(new QFrame, "pnDPI");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    cbResolution_ = Check("cbResolution", tr("Resolution"), false);
    seResolution_ = Spin("seResolution", 1, 6400, 300);
    seResolution_->setSuffix(QStringLiteral(" dpi"));
    cbKeepEXIF_ = Check("cbKeepEXIF", tr("Keep EXIF"), true);
    cbGrayScale_ = Check("cbGrayScale", tr("Gray scale"), false);
    cbSepia_ = Check("cbSepia", tr("Sepia"), false);
    grid->addWidget(cbResolution_, 0, 0);
    grid->addWidget(seResolution_, 0, 1);
    grid->addWidget(cbKeepEXIF_, 1, 0);
    grid->addWidget(cbGrayScale_, 2, 0);
    grid->addWidget(cbSepia_, 2, 1);
    // Output-only conversions: one of them or none.
    connect(cbGrayScale_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbSepia_->setChecked(false);
    });
    connect(cbSepia_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbGrayScale_->setChecked(false);
    });
    return panel;
}

QGroupBox* OutputOptionsDialog::BuildRenamePanel() {
    auto* panel = Named(new QGroupBox(tr("Rename")), "pnRename");
    auto* form = new QFormLayout(panel);
    cbRename_ = Check("cbRename", tr("Rename"), false);
    form->addRow(cbRename_);
    edTemplate_ = Named(new QLineEdit(QStringLiteral("yyyymmdd hhnnss")), "edTemplate");
    AddRow(form, "Template", edTemplate_);
    // The start number may be any int, negative numbers included.
    seStart_ = Spin("seStart", INT_MIN, INT_MAX, 1);
    AddRow(form, "Start #", seStart_);
    seIncrement_ = Spin("seIncrement", 1, 1000, 1);
    AddRow(form, "Increment", seIncrement_);
    cbWebsafe_ = Check("cbWebsafe", tr("Web safe"), true);
    form->addRow(cbWebsafe_);
    cbCase_ = Combo("cbCase", {"As is", "Lower", "Upper"}, 0);
    cbCase_->setProperty("translatable", true);
    AddRow(form, "Name case", cbCase_);
    cbExtCase_ = Combo("cbExtCase", {"As is", "Lower", "Upper"}, 0);
    cbExtCase_->setProperty("translatable", true);
    AddRow(form, "Extension case", cbExtCase_);
    cbRenameExt_ = Check("cbRenameExt", tr("Rename extension (at your own risk)"), false);
    edNewExt_ = Named(new QLineEdit, "edNewExt");
    form->addRow(cbRenameExt_, edNewExt_);
    cbRestoreExtension_ = Check("cbRestoreExtension", tr("Restore extension"), false);
    form->addRow(cbRestoreExtension_);
    exExample_ = Named(new QLabel, "exExample");
    exExample_->setProperty("runtimeTexts", true);
    exExample_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(exExample_);
    // PrepareMode reloads this text in the current language before each modal showing.
    exRenameGuide_ = Named(new QLabel(LangText("strRenameGuide")), "exRenameGuide");
    exRenameGuide_->setProperty("runtimeTexts", true);
    exRenameGuide_->setWordWrap(true);
    form->addRow(exRenameGuide_);
    return panel;
}

QWidget* OutputOptionsDialog::BuildButtons() {
    auto* panel = Named(new QFrame, "pnButtons");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    btnOK_ = Named(new QPushButton(tr("OK")), "btnOK");
    btnCancel_ = Named(new QPushButton(tr("Cancel")), "btnCancel");
    btnOK_->setDefault(true);
    row->addStretch();
    row->addWidget(btnOK_);
    row->addWidget(btnCancel_);
    connect(btnOK_, &QPushButton::clicked, this, &OutputOptionsDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &OutputOptionsDialog::reject);
    return panel;
}

// Registers the caption in captions_ so Enable() can dim it with its control. Its object name is
// derived from the control's name.
void OutputOptionsDialog::AddRow(QFormLayout* form, const char* caption, QWidget* field) {
    auto* label = new QLabel(tr(caption));
    label->setObjectName(CaptionName(field->objectName()));
    label->setBuddy(field);
    captions_.insert(field, label);
    form->addRow(label, field);
}

// Controls added without a caption, such as most check boxes, have no entry in captions_. For
// those, value() returns null and only the control changes.
void OutputOptionsDialog::Enable(QWidget* control, bool on) {
    control->setEnabled(on);
    if (QLabel* caption = captions_.value(control))
        caption->setEnabled(on);
}

// Every spin box, combo box, checkable button and line edit refreshes the enabled states and the
// rename example. Non-checkable buttons such as OK, Cancel and the colour swatch do not. Line
// edits whose names start with "qt_", which Qt creates inside its own widgets, are skipped.
void OutputOptionsDialog::ConnectChanges() {
    auto update = [this] { UpdateOutputControls(); };
    for (auto* s : findChildren<QSpinBox*>())
        connect(s, &QSpinBox::valueChanged, this, update);
    for (auto* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, update);
    for (auto* b : findChildren<QAbstractButton*>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, update);
    for (auto* e : findChildren<QLineEdit*>())
        if (!e->objectName().startsWith(QStringLiteral("qt_")))
            connect(e, &QLineEdit::textChanged, this, update);
    connect(pcFormat_, &QTabWidget::currentChanged, this, update);
}

// --- Values --------------------------------------------------------------------------------

RenameSettings OutputOptionsDialog::RenameFromControls() const {
    // `enabled` comes from RenameActive, not from the check box alone, so renaming is off while
    // its box is disabled. The clamps map an out-of-range index such as -1 to a valid case.
    RenameSettings r;
    r.enabled = RenameActive();
    r.tmpl = edTemplate_->text();
    r.start = seStart_->value();
    r.increment = seIncrement_->value();
    r.webSafe = cbWebsafe_->isChecked();
    r.nameCase = static_cast<NameCase>(std::clamp(cbCase_->currentIndex(), 0, 2));
    r.extCase = static_cast<NameCase>(std::clamp(cbExtCase_->currentIndex(), 0, 2));
    r.renameExtension = cbRenameExt_->isChecked();
    r.newExtension = edNewExt_->text();
    r.restoreExtension = cbRestoreExtension_->isChecked();
    return r;
}

OutputSettings OutputOptionsDialog::Settings() const {
    // Starting from kept_ carries over the fields that no control shows.
    OutputSettings s = kept_;
    // The clamp keeps the page inside the enum, so -1 from an empty tab widget becomes 0.
    s.format =
        static_cast<OutputFormat>(std::clamp(pcFormat_->currentIndex(), 0, kOutputFormatCount - 1));

    WriteSettings& w = s.writer;
    w.jpeg.quality = seJpgQuality_->value();
    w.jpeg.smoothing = seJpgSmoothFactor_->value();
    // Combo indices become enums directly, so each list's item order must follow its enum's order.
    w.jpeg.colorSpace = static_cast<JpegColorSpace>(excbJPEGColorSpace_->currentIndex());
    w.jpeg.dctMethod = static_cast<JpegDctMethod>(excbDCT_->currentIndex());
    w.jpeg.progressive = jpgProgressive_->isChecked();
    w.jpeg.optimizeHuffman = cbOptimizing_->isChecked();
    w.keepIptc = cbKeepIPTC_->isChecked();
    s.limitFileSize = cbLimitFileSize_->isChecked();
    s.fileSizeLimit = edFileSizeLimit_->text();

    w.tiff.compression = static_cast<TiffCompression>(excbTiffCompression_->currentIndex());
    w.tiff.photometric = static_cast<TiffPhotometric>(excbTiffPhotometric_->currentIndex());
    // The clamped index selects the depth, for example index 3 gives 16 bits.
    w.tiff.colorBits = kTiffBits[std::clamp(excbTiffColors_->currentIndex(), 0, 4)];
    w.tiff.jpegQuality = seTifJpgQuality_->value();

    w.bmp.compressed = bmpCompressed_->isChecked();

    // The index is shifted by one, so index 7 gives 8 bits per pixel.
    w.gif.bitsPerPixel = std::clamp(excbGifColor_->currentIndex() + 1, 1, 8);
    w.gif.interlaced = gifInterlaced_->isChecked();

    w.png.colorBits = kPngBits[std::clamp(excbPngColor_->currentIndex(), 0, 2)];
    w.png.compression = sePngCompression_->value();
    w.png.filter = static_cast<PngFilter>(excbPngFilter_->currentIndex());
    w.png.interlaced = pngInterlaced_->isChecked();
    w.png.background = ToQColor(static_cast<ColorButton*>(pngBackground_)->Color());

    // A spin value of 75 becomes a rate of 0.75.
    w.jp2.rate = seJ2kCompression_->value() / 100.0;
    w.jp2.colorSpace = static_cast<Jp2ColorSpace>(excbJ2kColorSpace_->currentIndex());
    w.webp.quality = seWebpQuality_->value();
    w.webp.lossless = cbWebpLossless_->isChecked();
    w.webp.method = seWebpMethod_->value();
    w.avif.quality = seAvifQuality_->value();
    w.avif.lossless = cbAvifLossless_->isChecked();
    w.avif.speed = seAvifSpeed_->value();

    s.aviInterval = seInterval_->value();

    // The writer takes the resolution as its dpi; 0 keeps the source's.
    s.useResolution = cbResolution_->isChecked();
    s.resolution = seResolution_->value();
    // The resolution itself is stored even while unchecked, so the value is remembered for the
    // next use.
    w.dpi = s.useResolution ? s.resolution : 0;
    w.keepExif = cbKeepEXIF_->isChecked();
    s.grayScale = cbGrayScale_->isChecked();
    s.sepia = cbSepia_->isChecked();

    s.rename = RenameFromControls();
    return s;
}

void OutputOptionsDialog::SetSettings(const OutputSettings& s) {
    // updating_ counts rather than flags, so nested suppression also works. While it is non-zero,
    // the many change signals below skip UpdateOutputControls. One update runs at the end.
    ++updating_;
    kept_ = s;
    pcFormat_->setCurrentIndex(static_cast<int>(s.format));

    const WriteSettings& w = s.writer;
    seJpgQuality_->setValue(w.jpeg.quality);
    seJpgSmoothFactor_->setValue(w.jpeg.smoothing);
    excbJPEGColorSpace_->setCurrentIndex(static_cast<int>(w.jpeg.colorSpace));
    excbDCT_->setCurrentIndex(static_cast<int>(w.jpeg.dctMethod));
    jpgProgressive_->setChecked(w.jpeg.progressive);
    cbOptimizing_->setChecked(w.jpeg.optimizeHuffman);
    cbKeepIPTC_->setChecked(w.keepIptc);
    cbLimitFileSize_->setChecked(s.limitFileSize);
    edFileSizeLimit_->setText(s.fileSizeLimit);

    excbTiffCompression_->setCurrentIndex(static_cast<int>(w.tiff.compression));
    excbTiffPhotometric_->setCurrentIndex(static_cast<int>(w.tiff.photometric));
    excbTiffColors_->setCurrentIndex(TiffColorsIndex(w.tiff.colorBits));
    seTifJpgQuality_->setValue(w.tiff.jpegQuality);

    bmpCompressed_->setChecked(w.bmp.compressed);

    // Clamped, then shifted to an index: 0 gives 0 and 12 gives 7.
    excbGifColor_->setCurrentIndex(std::clamp(w.gif.bitsPerPixel, 1, 8) - 1);
    (w.gif.interlaced ? gifInterlaced_ : gifNoneInterlaced_)->setChecked(true);

    excbPngColor_->setCurrentIndex(PngColorsIndex(w.png.colorBits));
    sePngCompression_->setValue(w.png.compression);
    excbPngFilter_->setCurrentIndex(static_cast<int>(w.png.filter));
    (w.png.interlaced ? pngInterlaced_ : pngNoneInterlaced_)->setChecked(true);
    static_cast<ColorButton*>(pngBackground_)->SetColor(FromQColor(w.png.background));

    // lround turns a rate of 0.755 into 76.
    seJ2kCompression_->setValue(static_cast<int>(std::lround(w.jp2.rate * 100)));
    excbJ2kColorSpace_->setCurrentIndex(static_cast<int>(w.jp2.colorSpace));
    seWebpQuality_->setValue(w.webp.quality);
    cbWebpLossless_->setChecked(w.webp.lossless);
    seWebpMethod_->setValue(w.webp.method);
    seAvifQuality_->setValue(w.avif.quality);
    cbAvifLossless_->setChecked(w.avif.lossless);
    seAvifSpeed_->setValue(w.avif.speed);

    seInterval_->setValue(s.aviInterval);

    cbResolution_->setChecked(s.useResolution);
    seResolution_->setValue(s.resolution);
    cbKeepEXIF_->setChecked(w.keepExif);
    cbGrayScale_->setChecked(s.grayScale);
    // Grey scale is set first. If sepia were also checked, its toggled handler would uncheck grey
    // scale, so sepia is set only when grey scale is off.
    cbSepia_->setChecked(s.sepia && !s.grayScale);

    const RenameSettings& r = s.rename;
    cbRename_->setChecked(r.enabled);
    edTemplate_->setText(r.tmpl);
    seStart_->setValue(r.start);
    seIncrement_->setValue(r.increment);
    cbWebsafe_->setChecked(r.webSafe);
    cbCase_->setCurrentIndex(static_cast<int>(r.nameCase));
    cbExtCase_->setCurrentIndex(static_cast<int>(r.extCase));
    cbRenameExt_->setChecked(r.renameExtension);
    edNewExt_->setText(r.newExtension);
    cbRestoreExtension_->setChecked(r.restoreExtension);
    --updating_;
    // This runs after the counter is back to zero, so it takes effect.
    UpdateOutputControls();
}

QString OutputOptionsDialog::NewExtension() const {
    return tess::NewExtension(RenameFromControls());
}

qint64 OutputOptionsDialog::FileSizeLimit() const {
    return tess::FileSizeLimit(edFileSizeLimit_->text());
}

// isEnabledTo(this) ignores whether the dialog itself is disabled and tests only this box and its
// parents inside the dialog.
bool OutputOptionsDialog::RenameActive() const {
    // Enabled by its own state: a dialog disabled as a whole does not switch renaming off.
    return cbRename_->isChecked() && cbRename_->isEnabledTo(this);
}

// --- Enabling ------------------------------------------------------------------------------

void OutputOptionsDialog::UpdateOutputControls() {
    // Returns early while SetSettings, PrepareMode or LoadState are filling controls.
    if (updating_)
        return;
    const bool rename = cbRename_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edTemplate_, seStart_, seIncrement_,
                                                      cbWebsafe_, cbCase_, cbExtCase_})
        Enable(w, rename);
    // Renaming the extension and restoring it exclude each other: each is disabled while the other
    // is checked.
    Enable(cbRenameExt_, rename && !cbRestoreExtension_->isChecked());
    Enable(cbRestoreExtension_, rename && !cbRenameExt_->isChecked());
    // Follows only its own check box, not the rename box.
    Enable(edNewExt_, cbRenameExt_->isChecked());

    const auto page = static_cast<OutputFormat>(pcFormat_->currentIndex());
    // Renaming is disabled on the AVI page, so RenameActive() is false there.
    Enable(cbRename_, page != OutputFormat::Avi);
    Enable(cbKeepEXIF_, page == OutputFormat::Jpeg || page == OutputFormat::Tiff ||
                            page == OutputFormat::WebP || page == OutputFormat::Avif);

    // The quality is disabled while a size limit is set.
    Enable(seJpgQuality_, !cbLimitFileSize_->isChecked());
    Enable(edFileSizeLimit_, cbLimitFileSize_->isChecked());
    const auto compression = static_cast<TiffCompression>(excbTiffCompression_->currentIndex());
    Enable(seTifJpgQuality_,
           compression == TiffCompression::OldJpeg || compression == TiffCompression::Jpeg);
    Enable(seResolution_, cbResolution_->isChecked());

    // The example uses the current time, so it can change on every refresh.
    exExample_->setText(
        RenameExample(RenameFromControls(), FromQDateTime(QDateTime::currentDateTime())));
}

// --- Showing -------------------------------------------------------------------------------

void OutputOptionsDialog::PrepareMode(int mode) {
    // Suppresses updates while the mode sets the controls; a single UpdateOutputControls runs
    // after the counter drops.
    ++updating_;
    // The texts of the current language; the caption stays ours unless the language has one.
    const auto language = CurrentLangFile();
    // The language may be null. The Has() check only runs when it is not.
    ApplyLanguage(this, language.get());
    if (!language || !language->Has(objectName(), QStringLiteral("Caption")))
        setWindowTitle(tr(kCaption));

    pnButtons_->show();
    cbRename_->setChecked(false);
    for (int i = 0; i < pcFormat_->count(); ++i)
        pcFormat_->setTabVisible(i, true);

    // Mode 1 hides the convert panel and shows the extension controls. Modes 1 and 2 check the
    // rename box and hide it. Other modes leave it visible and unchecked.
    const bool renameRun = mode == 1;
    const bool renameByMode = mode == 1 || mode == 2;
    pnConvert_->setVisible(!renameRun);
    pnRename_->show();
    cbRename_->setChecked(renameByMode);
    cbRename_->setVisible(!renameByMode);
    for (QWidget* w : std::initializer_list<QWidget*>{cbRenameExt_, cbRestoreExtension_, edNewExt_})
        w->setVisible(renameRun);

    // These apply to one run only.
    cbGrayScale_->setChecked(false);
    cbSepia_->setChecked(false);
    cbRenameExt_->setChecked(false);
    cbRestoreExtension_->setChecked(false);
    exRenameGuide_->setText(LangText("strRenameGuide"));
    --updating_;

    UpdateOutputControls();
    // The layout is activated first so adjustSize sees the visibility changes made above.
    if (layout())
        layout()->activate();
    adjustSize();
    // Centred by the main window's size, halving toward zero.
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != this)
        move((owner->width() - width()) / 2, (owner->height() - height()) / 2);
}

int OutputOptionsDialog::ShowOutputOptions(int mode) {
    PrepareMode(mode);
    // Any result other than Accepted counts as Cancel.
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void OutputOptionsDialog::accept() {
    // Only OK saves the form state; Cancel and closing the window do not.
    SaveState();
    QDialog::accept();
}

void OutputOptionsDialog::ShowFormatPage(int pageIndex) {
    // An out-of-range page index leaves the dialog unchanged.
    if (pageIndex < 0 || pageIndex >= pcFormat_->count())
        return;
    pnRename_->hide();
    pnButtons_->hide();
    pnConvert_->show();
    // The page is made visible before it is selected, and the others are hidden only afterwards,
    // so the current tab is never a hidden one.
    pcFormat_->setTabVisible(pageIndex, true);
    pcFormat_->setCurrentIndex(pageIndex);
    for (int i = 0; i < pcFormat_->count(); ++i)
        if (i != pageIndex)
            pcFormat_->setTabVisible(i, false);
    UpdateOutputControls();
    if (layout())
        layout()->activate();
    adjustSize();
    // Not modal, so the save dialog beside it stays usable.
    setModal(false);
    show();
}

void OutputOptionsDialog::PlaceBelow(const QRect& frameGeometry) {
    // The dialog's top left goes to the frame's bottom left: a frame at (100, 50) with height 400
    // puts it at (100, 450).
    move(frameGeometry.x(), frameGeometry.y() + frameGeometry.height());
}

void OutputOptionsDialog::FormatPageClosed() {
    // Saves before hiding, in the same way as accept().
    SaveState();
    hide();
}

void OutputOptionsDialog::LoadState() {
    ++updating_;
    LoadFormStateFromSettings(this);
    // A restored state may have both conversions checked. In that case sepia gives way to grey
    // scale, as in SetSettings.
    if (cbGrayScale_->isChecked() && cbSepia_->isChecked())
        cbSepia_->setChecked(false);
    --updating_;
    UpdateOutputControls();
}

void OutputOptionsDialog::SaveState() {
    // onSaveState, when set, replaces the settings file; the two are never both written.
    if (onSaveState)
        onSaveState();
    else
        SaveFormStateToSettings(this);
}

} // namespace tess
