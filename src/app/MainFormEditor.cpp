// Tessarine — the main window's watermark editor: the working view, inserting objects, the
// formatting controls, the object editor panel, the picture editor, undo and the clipboard.
#include "MainForm.h"

#include "common/DateTime.h"
#include "editor/ColorSwatch.h"
#include "editor/PictureEditorView.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"
#include "output/RenderImage.h"
#include "panels/CanvasToolbar.h"
#include "panels/ImageToolbar.h"
#include "watermark/Attributes.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/FillPainter.h"
#include "watermark/PictureEditing.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and placed
// in one expression. These names are the strings the Control lookups in this file search for.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The insert actions and the kind id each makes.
struct InsertAction {
    ActionId action;
    int id;
};
// Read twice: ConnectEditorCommands makes each action insert its kind, and RefreshObjectList names
// a text object after the action whose id matches its kind id.
constexpr InsertAction kInsertActions[] = {
    {ActionId::objText, idText},
    {ActionId::objImageFileInfo, idImageFileInfo},
    {ActionId::objAge, idAge},
    {ActionId::objExifTable, idExifTable},
    {ActionId::objDateTime, idDateTime},
    {ActionId::objCameraSetting, idCameraSetting},
    {ActionId::objCameraModel, idCameraModel},
    {ActionId::objLastWatermarked, idLastWatermarked},
    {ActionId::objAutoNumber, idAutoNumber},
    {ActionId::objFrame, idFrame},
};

// Formatting combo boxes: the check of a typed value and the change mask.
struct FormatCombo {
    const char* name;
    quint32 mask;
};
// FormatComboChanged looks up the mask by name. A combo name missing from this table gets mask 0.
constexpr FormatCombo kFormatCombos[] = {
    {"exFontName", fmFontFace},         {"exFontSize", fmFontSize},
    {"exFontAngle", fmFontAngle},       {"exStrokeWidth", fmStrokeWidth},
    {"exTransparency", fmTransparency}, {"exSizeInPercent", fmSizePercent},
};

// Draws one palette cell: the fill for the style on a white 24x24 square with a gray border.
// drawRect(0,0,23,23) with the default pen outlines the outermost pixels. Style 29 also gets "..."
// drawn in the middle.
QIcon FillCellIcon(int style, WinColor begin, WinColor end) {
    const QImage cell = FillImage(style, begin, end, QSize(24, 24));
    QImage framed(24, 24, QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter p(&framed);
    p.drawImage(0, 0, cell);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 23, 23);
    if (style == 29)
        p.drawText(framed.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(QPixmap::fromImage(framed));
}

// Builds the file dialog filter from every format QImageReader can read, plus svg, with duplicates
// removed. For example, readers for bmp and png give "Pictures (*.bmp *.png *.svg)".
QString ImageFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    patterns << QStringLiteral("*.svg");
    patterns.removeDuplicates();
    return QObject::tr("Pictures") + QStringLiteral(" (") + patterns.join(u' ') +
           QStringLiteral(")");
}

} // namespace

// --- building --------------------------------------------------------------------------------

QWidget* TFrmWatermarker::CreateObjectEditor() {
    // Builds the object editor panel as a single grid. Row 0 holds the hint, 1 the template memo,
    // 2 the birthday row, 3 the EXIF table, 4 the picture editor, 5 the positions and margins, 6
    // the fill palette, 7 the fill colors, 8 the no-stroke box, 9 the symbol table and 10 the
    // EXIF/IPTC lists. The birthday, EXIF and picture panes are shown or hidden later by
    // ShowCurrentObject and FillExifList.
    auto* editor = new QWidget;
    auto* grid = new QGridLayout(editor);
    auto* info = Named(new QLabel, "exInfoText");
    info->setWordWrap(true);
    info->setProperty("runtimeTexts", true); // the hint of the current object's kind
    grid->addWidget(info, 0, 0, 1, 4);
    grid->addWidget(Named(new QPlainTextEdit, "Memo"), 1, 0, 1, 4);

    auto* birthdayPanel = Named(new QWidget, "pnBirthday");
    auto* birthdayRow = new QHBoxLayout(birthdayPanel);
    birthdayRow->setContentsMargins(0, 0, 0, 0);
    birthdayRow->addWidget(Named(new QLabel(tr("Birthday")), "lbBirthday"));
    auto* birthday = Named(new QDateEdit, "Birthday");
    birthday->setCalendarPopup(true);
    birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Default date until an object's state sets one. EditorContext and TemplateEdited read this
    // control at midnight.
    birthday->setDate(QDate(2000, 1, 1));
    birthdayRow->addWidget(birthday, 1);
    grid->addWidget(birthdayPanel, 2, 0, 1, 4);

    auto* exifPanel = Named(new QWidget, "pnExifTable");
    auto* exifLayout = new QVBoxLayout(exifPanel);
    exifLayout->setContentsMargins(0, 0, 0, 0);
    auto* lvExif = Named(new QTreeWidget, "lvExif");
    lvExif->setColumnCount(2);
    lvExif->setHeaderLabels({tr("Field"), tr("Value")});
    lvExif->setRootIsDecorated(false);
    exifLayout->addWidget(lvExif);
    grid->addWidget(exifPanel, 3, 0, 1, 4);

    grid->addWidget(Named(new PictureEditorView, "ieview"), 4, 0, 1, 4);

    auto* positions = Named(new QListWidget, "AutoPositions");
    positions->setViewMode(QListView::IconMode);
    positions->setMaximumHeight(72);
    grid->addWidget(positions, 5, 0, 1, 2);
    auto* marginX = Named(new QSpinBox, "MarginX");
    auto* marginY = Named(new QSpinBox, "MarginY");
    // The margins allow -10000 to 10000 and start at 30. EditorToControls overwrites them only
    // when exactly one object is selected.
    for (QSpinBox* s : {marginX, marginY}) {
        s->setRange(-10000, 10000);
        s->setValue(30);
    }
    grid->addWidget(marginX, 5, 2);
    grid->addWidget(marginY, 5, 3);

    auto* fill = Named(new QListWidget, "ToolFillPattern");
    fill->setViewMode(QListView::IconMode);
    fill->setIconSize(QSize(24, 24));
    fill->setGridSize(QSize(28, 28));
    fill->setMovement(QListView::Static);
    // The height fits five rows of the 28-pixel grid plus 6 pixels of frame, and the minimum width
    // fits six columns.
    fill->setFixedHeight(5 * 28 + 6);
    fill->setMinimumWidth(6 * 28 + 6);
    // The cells start without icons; RepaintFillPalette draws them from the current fill colors,
    // so it must run once the swatches exist.
    for (int i = 0; i < kFillStyleCount; ++i)
        fill->addItem(new QListWidgetItem(QIcon(), QString()));
    fill->setCurrentRow(1); // solid
    grid->addWidget(fill, 6, 0, 1, 4);
    auto* begin = Named(new ColorSwatch(0xFFFFFF, true), "FillBeginColor");
    auto* end = Named(new ColorSwatch(0x000000, true), "FillEndColor");
    grid->addWidget(begin, 7, 0);
    auto* moreBegin = Named(new QToolButton, "MoreFillBeginColor");
    moreBegin->setText(QStringLiteral("..."));
    connect(moreBegin, &QToolButton::clicked, begin, &ColorSwatch::MoreColors);
    grid->addWidget(moreBegin, 7, 1);
    grid->addWidget(end, 7, 2);
    auto* moreEnd = Named(new QToolButton, "MoreFillEndColor");
    moreEnd->setText(QStringLiteral("..."));
    connect(moreEnd, &QToolButton::clicked, end, &ColorSwatch::MoreColors);
    grid->addWidget(moreEnd, 7, 3);
    grid->addWidget(Named(new QCheckBox(tr("No stroke")), "NoStrokeColor"), 8, 0, 1, 2);

    // Insert lists: symbols, EXIF and IPTC fields.
    auto* symbols = Named(new QTableWidget(8, 16), "ToolSymbols");
    symbols->horizontalHeader()->hide();
    symbols->verticalHeader()->hide();
    symbols->horizontalHeader()->setMinimumSectionSize(14);
    symbols->horizontalHeader()->setDefaultSectionSize(18);
    symbols->verticalHeader()->setDefaultSectionSize(18);
    symbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One cell per code from 128 to 255, 16 to a row. Code 200 goes to row (200-128)/16 = 4,
    // column 72%16 = 8. The cellClicked handler in ConnectEditorCommands inverts this as 128 +
    // row*16 + column, so both must change together.
    for (int code = 128; code < 256; ++code) {
        auto* cell = new QTableWidgetItem(QString(QChar(static_cast<ushort>(code))));
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setData(Qt::UserRole, code);
        symbols->setItem((code - 128) / 16, (code - 128) % 16, cell);
    }
    symbols->setFixedHeight(8 * 18 + 4);
    grid->addWidget(symbols, 9, 0, 1, 4);
    auto* lists = new QSplitter(Qt::Horizontal);
    lists->addWidget(Named(new QListWidget, "ExifList"));
    lists->addWidget(Named(new QListWidget, "IptcList"));
    grid->addWidget(lists, 10, 0, 1, 4);
    // Only the row of insert lists takes the spare height.
    grid->setRowStretch(10, 1);
    return editor;
}

// Adds the font and stroke swatches, the effect toggles and the shadow controls to the format
// toolbar. The shadow radius runs from 0 to 20 in steps of 0.5. The offsets run from -1000 to 1000
// and start at 1.
void TFrmWatermarker::CreateFormatControls(QToolBar* format) {
    auto* fontColor = Named(new ColorSwatch(0x000000, true), "FontColor");
    fontColor->setToolTip(tr("Font color"));
    auto* strokeColor = Named(new ColorSwatch(0x000000, true), "StrokeColor");
    strokeColor->setToolTip(tr("Stroke color"));
    format->addWidget(fontColor);
    format->addWidget(strokeColor);
    for (ActionId n :
         {ActionId::formatEnableShadow, ActionId::formatShadow3D, ActionId::formatEmboss,
          ActionId::formatEngrave, ActionId::formatSmooth, ActionId::formatTextAutoSize})
        format->addAction(Act(n));
    auto* radius = Named(new QDoubleSpinBox, "ShadowRadius");
    radius->setRange(0, 20);
    radius->setDecimals(1);
    radius->setSingleStep(0.5);
    format->addWidget(radius);
    for (const char* n : {"ShadowXOffset", "ShadowYOffset"}) {
        auto* s = Named(new QSpinBox, n);
        s->setRange(-1000, 1000);
        s->setValue(1);
        format->addWidget(s);
    }
    // If emboss belongs to an action group, ExclusiveOptional still allows at most one checked
    // action but also lets all of them be unchecked.
    if (QActionGroup* g = Act(ActionId::formatEmboss)->actionGroup())
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

// Creates the editor model and the watermark library and wires the editor's callbacks into the
// window. The single-shot timer is restarted on every snapshotScheduled call. A burst of edits
// less than 500 ms apart therefore ends in one TakeSnapshot, 500 ms after the last edit.
void TFrmWatermarker::CreateEditorModel() {
    editor_ = std::make_unique<WatermarkEditor>();
    library_ = std::make_unique<WatermarkLibrary>();
    saveUndoTimer_ = new QTimer(this);
    saveUndoTimer_->setObjectName(QStringLiteral("SaveUndoTimer"));
    saveUndoTimer_->setSingleShot(true);
    saveUndoTimer_->setInterval(500);
    connect(saveUndoTimer_, &QTimer::timeout, this, &TFrmWatermarker::TakeSnapshot);
    editor_->context = [this] { return EditorContext(); };
    editor_->snapshotScheduled = [this] { saveUndoTimer_->start(); };
    editor_->ensureWatermark = [this] {
        // Any edit that needs a watermark creates a new one when the library has no current one.
        if (!library_->CurrentExists())
            NewWatermark();
    };
}

// --- state of the window and the editor ------------------------------------------------------

SmartTextContext TFrmWatermarker::EditorContext() const {
    // Builds the text context from the window's state: the current photo, the option toggles and
    // the birthday control. The birthday is taken at midnight, and is left at the context's
    // default when the control is missing.
    SmartTextContext ctx;
    ctx.currentImage = currentImage_;
    ctx.errorsHidden = false; // the editor shows error texts
    ctx.hideExifTitles = Act(ActionId::optionsHideExifTitles)->isChecked();
    ctx.hideEmptyEntries = Act(ActionId::optionsHideEmptyEntries)->isChecked();
    ctx.useFileDate = Act(ActionId::optionsUseFileDate)->isChecked();
    if (auto* birthday = Control<QDateEdit>(QStringLiteral("Birthday")))
        ctx.birthday = FromQDateTime(QDateTime(birthday->date(), QTime(0, 0)));
    return ctx;
}

// Copies every formatting control into the editor's FormatControls. It must run before any editor
// call that reads them, such as ApplyFormat, InsertObject and FormatDrawnObject. A missing combo
// gives an empty string, a missing swatch gives kNoColor, and a fill row of -1 (no selection)
// becomes 0. Right alignment wins over center, and everything else counts as left.
void TFrmWatermarker::ControlsToEditor() {
    FormatControls& c = editor_->Controls();
    auto text = [this](const char* name) {
        auto* combo = Control<QComboBox>(QString::fromLatin1(name));
        return combo ? combo->currentText() : QString();
    };
    c.fontName = text("exFontName");
    c.fontSize = text("exFontSize");
    c.fontAngle = text("exFontAngle");
    c.strokeWidth = text("exStrokeWidth");
    c.transparency = text("exTransparency");
    c.sizeInPercent = text("exSizeInPercent");
    auto color = [this](const char* name) {
        auto* s = Control<ColorSwatch>(QString::fromLatin1(name));
        return s ? s->Color() : kNoColor;
    };
    c.fontColor = color("FontColor");
    c.fillBeginColor = color("FillBeginColor");
    c.fillEndColor = color("FillEndColor");
    c.strokeColor = color("StrokeColor");
    if (auto* fill = Control<QListWidget>(QStringLiteral("ToolFillPattern")))
        c.fillStyle = std::max(0, fill->currentRow());
    c.bold = Act(ActionId::formatFontBold)->isChecked();
    c.italic = Act(ActionId::formatFontItalic)->isChecked();
    c.underline = Act(ActionId::formatFontUnderline)->isChecked();
    c.strikeOut = Act(ActionId::formatFontStrikeout)->isChecked();
    auto checked = [this](ActionId id) { return Act(id)->isChecked(); };
    c.alignment = checked(ActionId::formatAlignRight)    ? TextAlign::Right
                  : checked(ActionId::formatAlignCenter) ? TextAlign::Center
                                                         : TextAlign::Left;
    c.shadow = checked(ActionId::formatEnableShadow);
    c.shadow3D = checked(ActionId::formatShadow3D);
    if (auto* r = Control<QDoubleSpinBox>(QStringLiteral("ShadowRadius")))
        c.shadowRadius = r->value();
    if (auto* x = Control<QSpinBox>(QStringLiteral("ShadowXOffset")))
        c.shadowX = x->value();
    if (auto* y = Control<QSpinBox>(QStringLiteral("ShadowYOffset")))
        c.shadowY = y->value();
    c.emboss = checked(ActionId::formatEmboss);
    c.engrave = checked(ActionId::formatEngrave);
    c.smooth = checked(ActionId::formatSmooth);
    c.textAutoSize = checked(ActionId::formatTextAutoSize);
    c.imageTransparent = checked(ActionId::editSetImageTransparent);
}

// Writes the editor's FormatControls back into the controls, the reverse of ControlsToEditor. The
// whole update sits inside BeginChange/EndChange, the bracket the handlers in this file check
// through changeLock, so the signals these setters fire are not taken as user edits.
void TFrmWatermarker::EditorToControls() {
    const FormatControls& c = editor_->Controls();
    BeginChange();
    auto setText = [this](const char* name, const QString& value) {
        if (auto* combo = Control<QComboBox>(QString::fromLatin1(name)))
            combo->setCurrentText(value);
    };
    setText("exFontName", c.fontName);
    setText("exFontSize", c.fontSize);
    setText("exFontAngle", c.fontAngle);
    setText("exStrokeWidth", c.strokeWidth);
    setText("exTransparency", c.transparency);
    setText("exSizeInPercent", c.sizeInPercent);
    auto setColor = [this](const char* name, WinColor color) {
        if (auto* s = Control<ColorSwatch>(QString::fromLatin1(name)))
            s->SetColor(color);
    };
    setColor("FontColor", c.fontColor);
    setColor("FillBeginColor", c.fillBeginColor);
    setColor("FillEndColor", c.fillEndColor);
    setColor("StrokeColor", c.strokeColor);
    // The no-stroke box mirrors whether the stroke color is kNoColor.
    if (auto* none = Control<QAbstractButton>(QStringLiteral("NoStrokeColor")))
        none->setChecked(c.strokeColor == kNoColor);
    if (auto* fill = Control<QListWidget>(QStringLiteral("ToolFillPattern")))
        fill->setCurrentRow(std::clamp(c.fillStyle, 0, kFillStyleCount - 1));
    RepaintFillPalette();
    auto check = [this](ActionId id, bool on) { Act(id)->setChecked(on); };
    check(ActionId::formatFontBold, c.bold);
    check(ActionId::formatFontItalic, c.italic);
    check(ActionId::formatFontUnderline, c.underline);
    check(ActionId::formatFontStrikeout, c.strikeOut);
    // Only the action matching the alignment is set checked; nothing here unchecks the other two.
    check(c.alignment == TextAlign::Right    ? ActionId::formatAlignRight
          : c.alignment == TextAlign::Center ? ActionId::formatAlignCenter
                                             : ActionId::formatAlignLeft,
          true);
    check(ActionId::formatEnableShadow, c.shadow);
    check(ActionId::formatShadow3D, c.shadow3D);
    if (auto* r = Control<QDoubleSpinBox>(QStringLiteral("ShadowRadius")))
        r->setValue(c.shadowRadius);
    // The shadow offsets are truncated to whole numbers for the spin boxes.
    if (auto* x = Control<QSpinBox>(QStringLiteral("ShadowXOffset")))
        x->setValue(static_cast<int>(c.shadowX));
    if (auto* y = Control<QSpinBox>(QStringLiteral("ShadowYOffset")))
        y->setValue(static_cast<int>(c.shadowY));
    check(ActionId::formatEmboss, c.emboss);
    check(ActionId::formatEngrave, c.engrave);
    check(ActionId::formatSmooth, c.smooth);
    check(ActionId::formatTextAutoSize, c.textAutoSize);
    check(ActionId::editSetImageTransparent, c.imageTransparent);
    // With several objects selected, or none, the margin boxes keep whatever they showed before.
    if (editor_->View().Selection().size() == 1) {
        if (auto* x = Control<QSpinBox>(QStringLiteral("MarginX")))
            x->setValue(c.marginX);
        if (auto* y = Control<QSpinBox>(QStringLiteral("MarginY")))
            y->setValue(c.marginY);
    }
    EndChange();
}

// Redraws every palette cell with the begin and end colors stored in the editor, so each cell
// previews its style in the current fill colors. EditorToControls calls this too, which repaints
// the palette after ApplyFormat has stored newly chosen colors.
void TFrmWatermarker::RepaintFillPalette() {
    auto* fill = Control<QListWidget>(QStringLiteral("ToolFillPattern"));
    if (!fill)
        return;
    const FormatControls& c = editor_->Controls();
    for (int i = 0; i < fill->count(); ++i)
        fill->item(i)->setIcon(FillCellIcon(i, c.fillBeginColor, c.fillEndColor));
}

// Collects what the command states depend on. Undo and redo are reported as 0 or 1, whatever the
// history depth. A non-frame object counts as outside when its rectangle leaves the photo, with
// right and bottom treated as inclusive. On an 800-pixel-wide photo, right = 800 is already
// outside while right = 799 is not. A crop selection counts only while the picture editor is
// visible.
void TFrmWatermarker::GatherObjectInput(CommandInput& in) const {
    const VectorView& view = editor_->View();
    in.objectCount = view.Count();
    in.undoCount = editor_->CanUndo() ? 1 : 0;
    in.redoCount = editor_->CanRedo() ? 1 : 0;
    for (int i : view.Selection()) {
        const VectorObject& o = view.At(i);
        SelectedObject s;
        s.kindId = GetObjId(o);
        s.shape = o.kind == ObjectKind::Bitmap ? ObjectShape::Bitmap
                  : o.kind == ObjectKind::Text ? ObjectShape::Text
                  : o.kind == ObjectKind::Line ? ObjectShape::Line
                                               : ObjectShape::Other;
        s.group = GetObjGroups(o);
        s.pos = GetObjAutoPosition(o);
        in.selected.push_back(s);
    }
    const QSize photo = view.Background();
    for (const VectorObject& o : view.Objects())
        if (GetObjId(o) != idFrame &&
            (o.rect.left < 0 || o.rect.top < 0 || o.rect.right >= photo.width() ||
             o.rect.bottom >= photo.height()))
            in.someObjectOutside = true;
    if (auto* ieview = Control<PictureEditorView>(QStringLiteral("ieview")))
        in.cropSelectionInObjectView = !ieview->isHidden() && !ieview->Selection().isEmpty();
    in.photoHasExif = currentImage_ && currentImage_->HasExif();
}

// --- applying formatting ---------------------------------------------------------------------

void TFrmWatermarker::ApplyFormat(quint32 mask, const QString& value) {
    // Does nothing while a change is in progress. Otherwise it reads the controls into the editor,
    // lets the editor apply the masked change (value is passed through as given), writes the
    // possibly adjusted formatting back to the controls, and refreshes the views.
    if (changeLock > 0)
        return;
    ControlsToEditor();
    editor_->ApplyFormat(mask, value);
    EditorToControls();
    ObjectsChanged();
}

// Checks the text typed into one formatting combo before applying it. A font name is checked
// against the combo's own items; size, angle and stroke width may come back corrected.
// Transparency and size-in-percent can be refused outright: the box then reverts to the value the
// editor last applied and nothing is applied.
void TFrmWatermarker::FormatComboChanged(const QString& name) {
    if (changeLock > 0)
        return;
    auto* combo = Control<QComboBox>(name);
    if (!combo)
        return;
    const QString typed = combo->currentText();
    QString checked = typed;
    quint32 mask = 0;
    for (const FormatCombo& f : kFormatCombos)
        if (name == QLatin1String(f.name))
            mask = f.mask;
    if (name == u"exFontName") {
        QStringList installed;
        for (int i = 0; i < combo->count(); ++i)
            installed << combo->itemText(i);
        checked = CheckFontName(typed, installed);
    } else if (name == u"exFontSize") {
        checked = CheckFontSize(typed);
    } else if (name == u"exFontAngle") {
        checked = CheckFontAngle(typed);
    } else if (name == u"exStrokeWidth") {
        checked = CheckStrokeWidth(typed);
    } else if (name == u"exTransparency" || name == u"exSizeInPercent") {
        const auto ok =
            name == u"exTransparency" ? CheckTransparency(typed) : CheckSizeInPercent(typed);
        if (!ok) {
            // Refused: the box shows what it applied last.
            BeginChange();
            combo->setCurrentText(name == u"exTransparency" ? editor_->Controls().transparency
                                                            : editor_->Controls().sizeInPercent);
            EndChange();
            return;
        }
        checked = *ok;
    }
    // The corrected text is written back only when it differs, and inside the change bracket so
    // the write does not re-enter this handler.
    if (checked != typed) {
        BeginChange();
        combo->setCurrentText(checked);
        EndChange();
    }
    ApplyFormat(mask);
}

// --- the selection and the editor panel ------------------------------------------------------

void TFrmWatermarker::ObjectsChanged() {
    // Repaints the working view, refreshes the object list and stores the selection count, then
    // sets statesDirty_.
    if (imv_)
        imv_->ObjectsChanged();
    RefreshObjectList();
    selectedObjectCount = static_cast<int>(editor_->View().Selection().size());
    statesDirty_ = true;
}

// First resets the panel to its neutral state: picture editor hidden with no object, crop
// unchecked, birthday and EXIF panes hidden, "inactive" hint, memo cleared and disabled, and a
// floating panel hidden. The memo is cleared inside the change bracket so TemplateEdited ignores
// it. When there is a current object and no change in progress, it then switches to select mode,
// selects the current object with its group, loads its formatting and shows the panes the editor
// state asks for.
void TFrmWatermarker::ShowCurrentObject() {
    VectorView& view = editor_->View();
    RefreshObjectList();
    auto* ieview = Control<PictureEditorView>(QStringLiteral("ieview"));
    ieview->hide();
    ieview->SetObjectIndex(-1);
    Act(ActionId::editCrop)->setChecked(false);
    Control<QWidget>(QStringLiteral("pnBirthday"))->hide();
    Control<QWidget>(QStringLiteral("pnExifTable"))->hide();
    Control<QLabel>(QStringLiteral("exInfoText"))->setText(LangText("strInactive"));
    auto* memo = Control<QPlainTextEdit>(QStringLiteral("Memo"));
    BeginChange();
    memo->clear();
    EndChange();
    memo->setEnabled(false);
    auto* panel = Control<QDockWidget>(QStringLiteral("pnObjEditor"));
    if (panel && panel->isFloating())
        panel->hide();
    selectedObjectCount = static_cast<int>(view.Selection().size());
    statesDirty_ = true;
    // With no current object, or during a change, the panel stays neutral.
    if (view.Current() < 0 || changeLock > 0)
        return;
    // Leaving a drawing mode first finishes an open polygon, so the points drawn so far are kept.
    if (imv_ && imv_->mouseMode() != VectorViewWidget::MouseMode::Select) {
        imv_->FinishPolygon();
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    editor_->SelectWithGroup(view.Current(), true);
    editor_->ShowCurrentFormatting();
    EditorToControls();
    const ObjectEditorState s = editor_->EditorState();
    if (s.pictureShown)
        ShowPictureEditor(s.objectIndex);
    // For a picture object the picture editor takes the panel's place, and the hint, memo and
    // extra panes stay as the reset left them.
    if (s.objectIndex >= 0 && !s.pictureShown) {
        Control<QLabel>(QStringLiteral("exInfoText"))
            ->setText(s.hintKey == u"strInactive" ? LangText("strInactive")
                                                  : LangText(s.hintKey.toLatin1().constData()));
        BeginChange();
        memo->setPlainText(s.text);
        if (s.birthdayShown) {
            Control<QWidget>(QStringLiteral("pnBirthday"))->show();
            // kNoDate leaves the birthday control at its previous date.
            if (s.birthday != kNoDate)
                Control<QDateEdit>(QStringLiteral("Birthday"))
                    ->setDate(ToQDateTime(s.birthday).date());
        }
        // FillExifList shows the EXIF pane itself once its rows are in.
        if (s.exifShown)
            FillExifList(s);
        EndChange();
        memo->setEnabled(s.textEnabled);
    }
    if (panel && s.objectIndex >= 0)
        PlaceEditorPanel(s.objectIndex);
    if (imv_)
        imv_->SelectionUpdated();
}

// Rebuilds the EXIF table with one checkable row per field, in the order of s.exifRows. The
// fillingExifList_ flag makes ExifFieldsChosen ignore the itemChanged signals that setCheckState
// fires while the rows are built.
void TFrmWatermarker::FillExifList(const ObjectEditorState& s) {
    auto* list = Control<QTreeWidget>(QStringLiteral("lvExif"));
    fillingExifList_ = true;
    list->clear();
    for (const ObjectEditorState::ExifRow& row : s.exifRows) {
        auto* item = new QTreeWidgetItem(list, {row.label, row.value});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    fillingExifList_ = false;
    Control<QWidget>(QStringLiteral("pnExifTable"))->show();
}

// Moves a floating editor panel next to a single selected object. The object's corners are mapped
// photo to viewport to screen; right and bottom are inclusive, hence the +1. The panel goes below
// the object when the room below is at least the room above minus 24, and otherwise sits 24 pixels
// above it. On a 1080-high screen with an object from y=700 to y=900: below = 180 and above-24 =
// 676, so the panel goes above.
void TFrmWatermarker::PlaceEditorPanel(int index) {
    auto* panel = Control<QDockWidget>(QStringLiteral("pnObjEditor"));
    if (!panel || !panel->isFloating() || !imv_ || editor_->View().Selection().size() != 1)
        return;
    const VectorObject& o = editor_->View().At(index);
    const QPoint topLeft =
        imv_->viewport()->mapToGlobal(imv_->FromPhoto(QPointF(o.rect.left, o.rect.top)).toPoint());
    const QPoint bottomRight = imv_->viewport()->mapToGlobal(
        imv_->FromPhoto(QPointF(o.rect.right + 1, o.rect.bottom + 1)).toPoint());
    // Without a screen, 1080 is used as its height.
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 1080;
    const int objectHeight = bottomRight.y() - topLeft.y();
    const int below = screenHeight - topLeft.y() - objectHeight;
    const int y = below >= topLeft.y() - 24 ? bottomRight.y() : topLeft.y() - panel->height() - 24;
    panel->resize(240, 160);
    panel->move(topLeft.x(), y);
    panel->show();
}

// Mirrors the objects into the seven-column list: name, value, position, left, top, width and
// height. Surplus rows are deleted from the end and missing ones appended, and a cell's text is
// set only when it differs. The row selection follows the view. All of this runs inside the change
// bracket, so the list's own selection handler ignores it.
void TFrmWatermarker::RefreshObjectList() {
    auto* list = Control<QTreeWidget>(QStringLiteral("lvObjects"));
    if (!list)
        return;
    const VectorView& view = editor_->View();
    BeginChange();
    // Rows are kept and refilled (this also runs inside the list's own selection signal).
    while (list->topLevelItemCount() > view.Count())
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    while (list->topLevelItemCount() < view.Count())
        new QTreeWidgetItem(list);
    for (int i = 0; i < view.Count(); ++i) {
        const VectorObject& o = view.At(i);
        const int id = GetObjId(o);
        QString name, value;
        switch (o.kind) {
        case ObjectKind::Text:
            name = Act(ActionId::objText)->text();
            // A text object is named after the insert action whose kind id matches, when the id is
            // 1 or more; otherwise it keeps the generic text name.
            for (const InsertAction& a : kInsertActions)
                if (a.id == id && id >= 1)
                    name = Act(a.action)->text();
            value = o.Text();
            break;
        case ObjectKind::Bitmap:
            name = Act(ActionId::objImage)->text();
            // A picture object shows its pixel size, such as 640x480, and nothing when it holds no
            // picture.
            value = o.picture ? QStringLiteral("%1x%2")
                                    .arg(o.picture->image.width())
                                    .arg(o.picture->image.height())
                              : QString();
            break;
        default: {
            name = Act(ActionId::objShape)->text();
            const ActionId shape = o.kind == ObjectKind::Line       ? ActionId::objLine
                                   : o.kind == ObjectKind::Ellipse  ? ActionId::objEllipse
                                   : o.kind == ObjectKind::Polyline ? ActionId::objPolygon
                                   : id == idFrame                  ? ActionId::objFrame
                                                                    : ActionId::objBox;
            value = Act(shape)->text();
        }
        }
        // Action texts may contain '&' mnemonic markers, which would otherwise show up in the
        // list.
        name.remove(u'&');
        value.remove(u'&');
        const QString position =
            LangText(QStringLiteral("strPos%1").arg(GetObjAutoPosition(o)).toLatin1().constData());
        const QStringList cells = {name,
                                   value.left(200),
                                   position,
                                   QString::number(o.rect.left),
                                   QString::number(o.rect.top),
                                   QString::number(o.Width()),
                                   QString::number(o.Height())};
        // Only the first 200 characters of a value are shown.
        QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < cells.size(); ++c)
            if (item->text(c) != cells[c])
                item->setText(c, cells[c]);
        if (item->isSelected() != view.IsSelected(i))
            item->setSelected(view.IsSelected(i));
    }
    EndChange();
}

// --- inserting and drawing -------------------------------------------------------------------

void TFrmWatermarker::InsertObject(int id) {
    // Inserts an object of the given kind in select mode, using the current controls' formatting.
    // For a picture, a file dialog opens in the library folder's "Watermark gallery" subfolder, or
    // in the folder itself when there is no such subfolder. Cancelling inserts nothing.
    if (imv_) {
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    ControlsToEditor();
    if (id == idImage) {
        QString start = library_->Folder() + QStringLiteral("/Watermark gallery");
        if (!QFileInfo(start).isDir())
            start = library_->Folder();
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Insert picture"), start, ImageFilter());
        if (path.isEmpty())
            return;
        InsertPictureFile(path);
        return;
    }
    editor_->InsertObject(id);
    EditorToControls();
    ObjectsChanged();
    ShowCurrentObject();
}

void TFrmWatermarker::InsertPictureFile(const QString& path) {
    // A non-empty return is an error message; nothing is inserted and the message is reported.
    const QString error = editor_->InsertImageObject(path);
    if (!error.isEmpty()) {
        ReportError(error);
        return;
    }
    // The transparency toggle follows whatever the editor decided for the new picture.
    Act(ActionId::editSetImageTransparent)->setChecked(editor_->Controls().imageTransparent);
    ObjectsChanged();
    ShowCurrentObject();
}

// Switches the working view to the drawing mode for the action; any action not listed means
// select. An open polygon is finished before the switch. In select mode, the fourth status panel
// shows the current photo's path; in a drawing mode it shows the "strNewObject" text with %s
// replaced by the action's name.
void TFrmWatermarker::SetMouseMode(ActionId action) {
    using Mode = VectorViewWidget::MouseMode;
    const Mode mode = action == ActionId::objLine      ? Mode::Line
                      : action == ActionId::objBox     ? Mode::Box
                      : action == ActionId::objEllipse ? Mode::Ellipse
                      : action == ActionId::objPolygon ? Mode::Polygon
                                                       : Mode::Select;
    if (imv_) {
        if (imv_->IsDrawingPolygon())
            imv_->FinishPolygon();
        imv_->SetMouseMode(mode);
    }
    Act(action)->setChecked(true);
    if (mode == Mode::Select)
        statusPanels_[3]->setText(currentImage_ ? currentImage_->FullPath() : QString());
    else
        statusPanels_[3]->setText(
            LangText("strNewObject")
                .replace(QStringLiteral("%s"), Act(action)->text().remove(u'&')));
}

// Called when the view finishes drawing a shape. It returns to select mode, formats the new object
// from the current controls and shows it in the panel.
void TFrmWatermarker::ObjectDrawn(int index) {
    SetMouseMode(ActionId::objSelect);
    ControlsToEditor();
    editor_->FormatDrawnObject(index);
    ObjectsChanged();
    ShowCurrentObject();
}

// --- the template editor ---------------------------------------------------------------------

void TFrmWatermarker::TemplateEdited() {
    // Runs on memo and birthday edits and writes both into the current template. Inside a change
    // bracket it does nothing, so filling these controls from an object does not write back.
    if (changeLock > 0)
        return;
    const auto* memo = Control<QPlainTextEdit>(QStringLiteral("Memo"));
    const auto* birthday = Control<QDateEdit>(QStringLiteral("Birthday"));
    editor_->EditTemplate(memo->toPlainText(),
                          FromQDateTime(QDateTime(birthday->date(), QTime(0, 0))));
    ObjectsChanged();
}

// Sends one flag per EXIF row, in row order, which matches the order FillExifList used. Builds of
// the table itself are skipped.
void TFrmWatermarker::ExifFieldsChosen() {
    if (changeLock > 0 || fillingExifList_)
        return;
    auto* list = Control<QTreeWidget>(QStringLiteral("lvExif"));
    std::vector<bool> checked;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        checked.push_back(list->topLevelItem(i)->checkState(0) == Qt::Checked);
    editor_->ChooseExifFields(checked);
    ObjectsChanged();
}

// Inserts a tag at the memo's cursor, but only when the memo is enabled for the current object.
// The insertion fires textChanged, so TemplateEdited applies it.
void TFrmWatermarker::InsertTag(const QString& tag) {
    auto* memo = Control<QPlainTextEdit>(QStringLiteral("Memo"));
    if (!memo->isEnabled())
        return;
    memo->insertPlainText(tag);
    memo->setFocus();
}

int TFrmWatermarker::CurrentKindId() const {
    const VectorView& view = editor_->View();
    // With no current object the text kind is assumed.
    return view.Current() >= 0 ? GetObjId(view.At(view.Current())) : idText;
}

// --- the picture editor ----------------------------------------------------------------------

void TFrmWatermarker::ShowPictureEditor(int index) {
    // Loads the object's picture into the picture editor and shows it; an object without a picture
    // leaves the editor as it was. The transparency toggle follows the picture's alpha flag, and
    // the hint tells whether a click picks a transparent color or the editor is cropping.
    auto* ieview = Control<PictureEditorView>(QStringLiteral("ieview"));
    const VectorObject& o = editor_->View().At(index);
    if (!o.picture)
        return;
    ieview->SetObjectIndex(index);
    ieview->SetPicture(o.picture->image, o.picture->alphaUsed);
    ieview->SetPickingColor(Act(ActionId::editSetTransparentColor)->isChecked());
    Act(ActionId::editSetImageTransparent)->setChecked(o.picture->alphaUsed);
    Control<QLabel>(QStringLiteral("exInfoText"))
        ->setText(ieview->PickingColor() ? LangText("strSetTransText") : LangText("strCropText"));
    ieview->show();
}

// After a change that actually happened, it schedules a snapshot, refreshes the views and reloads
// the picture editor. The reload happens only while the editor's object index is still within the
// view's objects.
void TFrmWatermarker::PictureChanged(bool changed) {
    if (!changed)
        return;
    editor_->ScheduleSnapshot();
    ObjectsChanged();
    const int index = Control<PictureEditorView>(QStringLiteral("ieview"))->ObjectIndex();
    if (index >= 0 && index < editor_->View().Count())
        ShowPictureEditor(index);
}

int TFrmWatermarker::PictureIndex() const {
    // The picture commands act on the one selected image object (the index of the object the
    // editor shows goes stale when the order changes).
    const VectorView& view = editor_->View();
    if (view.Selection().size() != 1)
        return -1;
    const int index = view.Current();
    // A single selected object that is not a picture gives -1 as well.
    return view.At(index).kind == ObjectKind::Bitmap ? index : -1;
}

void TFrmWatermarker::ConnectPictureCommands() {
    auto* ieview = Control<PictureEditorView>(QStringLiteral("ieview"));
    // Shared by the crop action and the view's crop request. The crop selection is cleared whether
    // or not the crop succeeded.
    auto crop = [this, ieview] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        const bool done =
            CropPicture(editor_->View(), index, ieview->Selection(), editor_->placement);
        ieview->ClearSelection();
        PictureChanged(done);
    };
    SetHandler(ActionId::editCrop, crop);
    connect(ieview, &PictureEditorView::CropRequested, this, crop);
    connect(ieview, &PictureEditorView::SelectionChanged, this, [this] { statesDirty_ = true; });
    SetHandler(ActionId::editClearSelection, [ieview] { ieview->ClearSelection(); });
    // Stores the toggle through ApplyFormat, then reloads the picture editor so it shows the new
    // alpha state.
    SetHandler(ActionId::editSetImageTransparent, [this] {
        ControlsToEditor();
        ApplyFormat(fmPictureTransparency);
        const int index = PictureIndex();
        if (index >= 0)
            ShowPictureEditor(index);
    });
    SetHandler(ActionId::editSetTransparentColor, [this, ieview] {
        ieview->SetPickingColor(Act(ActionId::editSetTransparentColor)->isChecked());
        const int index = PictureIndex();
        if (index >= 0)
            ShowPictureEditor(index);
    });
    // Shows the hint for the hovered pixel as a tooltip, with CRLF line breaks turned into plain
    // newlines.
    connect(ieview, &PictureEditorView::PixelHovered, this, [this, ieview](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !editor_->View().At(index).picture)
            return;
        const QString hint = PixelHint(*editor_->View().At(index).picture, pixel);
        QToolTip::showText(QCursor::pos(), QString(hint).replace(QStringLiteral("\r\n"), "\n"),
                           ieview);
    });
    // A successful pick makes the picture transparent and ends picking mode: the pick action is
    // unchecked and the view stops picking.
    connect(ieview, &PictureEditorView::PixelPicked, this, [this](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !SetTransparentColorAt(editor_->View().At(index), pixel))
            return;
        Act(ActionId::editSetImageTransparent)->setChecked(true);
        Act(ActionId::editSetTransparentColor)->setChecked(false);
        Control<PictureEditorView>(QStringLiteral("ieview"))->SetPickingColor(false);
        PictureChanged(true);
    });
    const std::pair<ActionId, PictureEffect> effects[] = {
        {ActionId::editAddNoise, PictureEffect::AddNoise},
        {ActionId::editAntiAlias, PictureEffect::AntiAlias},
        {ActionId::editBlur, PictureEffect::Blur},
        {ActionId::editCircle, PictureEffect::Circle},
        {ActionId::editEmboss, PictureEffect::Emboss},
        {ActionId::editMosaic, PictureEffect::Mosaic},
        {ActionId::editTile, PictureEffect::Tile},
        {ActionId::editTrace, PictureEffect::Trace},
        {ActionId::editTwist, PictureEffect::Twist},
        {ActionId::editGrayScale, PictureEffect::GrayScale},
    };
    // Structured bindings cannot be captured by name in C++17 lambdas, so effect is captured as a
    // fresh copy.
    for (const auto& [name, effect] : effects)
        SetHandler(name, [this, effect = effect] {
            const int index = PictureIndex();
            if (index >= 0)
                PictureChanged(
                    ApplyPictureEffect(editor_->View(), index, effect, editor_->placement));
        });
    SetHandler(ActionId::editRotate, [this] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        bool ok = false;
        // The dialog starts with the last angle that rotated successfully; lastAngle changes only
        // when RotatePicture accepts the new text.
        const QString angle =
            QInputDialog::getText(this, QApplication::applicationDisplayName(),
                                  LangText("strEnterAngle"), QLineEdit::Normal, lastAngle, &ok);
        if (!ok)
            return;
        if (RotatePicture(editor_->View(), index, angle, editor_->placement)) {
            lastAngle = angle;
            PictureChanged(true);
        }
    });
    SetHandler(ActionId::editFlipHorizontally, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(editor_->View(), index, true));
    });
    SetHandler(ActionId::editFlipVertically, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(editor_->View(), index, false));
    });
    SetHandler(ActionId::editCreateImageFromSelectedObjects, [this] {
        // A non-negative result means an object was made, so a snapshot, refresh and panel update
        // follow.
        if (CreateImageFromSelectedObjects(editor_->View()) >= 0) {
            editor_->ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
    SetHandler(ActionId::editTileObjects, [this] {
        if (TileSelectedObjects(editor_->View(), editor_->placement) >= 0) {
            editor_->ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
}

// --- undo and the clipboard ------------------------------------------------------------------

void TFrmWatermarker::TakeSnapshot() {
    // Stopping the timer first means a direct call also cancels the pending snapshot, so the same
    // edit is not recorded twice. During a change nothing is recorded. The first objects added
    // without a current watermark get a new watermark.
    saveUndoTimer_->stop();
    if (changeLock > 0)
        return;
    BeginBusy();
    editor_->TakeSnapshot();
    RefreshPreview(QString());
    if (!library_->CurrentExists() && editor_->View().Count() > 0)
        NewWatermark();
    ObjectsChanged();
    EndBusy();
}

// Undo or redo runs inside the change bracket. The views and the panel are refreshed only when a
// step was actually taken.
void TFrmWatermarker::UndoRedo(bool undo) {
    // A pending edit becomes its own step first, so an undo takes back exactly that edit.
    if (saveUndoTimer_->isActive())
        TakeSnapshot();
    BeginBusy();
    BeginChange();
    const bool done = undo ? editor_->Undo() : editor_->Redo();
    EndChange();
    EndBusy();
    if (done) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

// Connects the undo, clipboard, selection and grouping commands, then the placement commands. Cut
// copies first and does nothing with an empty selection.
void TFrmWatermarker::ConnectEditCommands() {
    SetHandler(ActionId::editUndo, [this] { UndoRedo(true); });
    SetHandler(ActionId::editRedo, [this] { UndoRedo(false); });
    SetHandler(ActionId::editDelete, [this] {
        editor_->DeleteSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editCopy, [this] { CopyToClipboard(); });
    SetHandler(ActionId::editCut, [this] {
        if (editor_->View().Selection().empty())
            return;
        CopyToClipboard();
        editor_->CutSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editPaste, [this] { PasteFromClipboard(); });
    SetHandler(ActionId::editSelectAll, [this] {
        editor_->SelectAll();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editSelectNone, [this] {
        editor_->SelectNone();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editSelectInvert, [this] {
        editor_->SelectInvert();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editGroup, [this] {
        if (editor_->Group())
            ObjectsChanged();
    });
    SetHandler(ActionId::editUngroup, [this] {
        if (editor_->Ungroup())
            ObjectsChanged();
    });
    ConnectPlacementCommands();
}

void TFrmWatermarker::ConnectPlacementCommands() {
    // Each command changes the selected objects, then the views follow and a snapshot is due.
    auto edit = [this](ActionId name, std::function<bool(VectorView&)> change) {
        SetHandler(name, [this, change = std::move(change)] {
            if (editor_->View().Selection().empty() || !change(editor_->View()))
                return;
            editor_->ScheduleSnapshot();
            ObjectsChanged();
        });
    };
    // Each arrow command moves the selection one unit along one axis.
    const std::pair<ActionId, QPoint> moves[] = {{ActionId::editMoveLeft, {-1, 0}},
                                                 {ActionId::editMoveRight, {1, 0}},
                                                 {ActionId::editMoveUp, {0, -1}},
                                                 {ActionId::editMoveDown, {0, 1}}};
    for (const auto& [name, step] : moves)
        edit(name, [step = step](VectorView& v) {
            MoveSelected(v, step.x(), step.y());
            return true;
        });
    const std::pair<ActionId, AlignMode> aligns[] = {
        {ActionId::editAlignLeft, AlignMode::Left},
        {ActionId::editAlignCenter, AlignMode::Center},
        {ActionId::editAlignRight, AlignMode::Right},
        {ActionId::editAlignTop, AlignMode::Top},
        {ActionId::editAlignMiddle, AlignMode::Middle},
        {ActionId::editAlignBottom, AlignMode::Bottom}};
    for (const auto& [name, mode] : aligns)
        edit(name, [mode = mode](VectorView& v) {
            AlignObjects(v, mode);
            return true;
        });
    edit(ActionId::editDistributeHorizontally, [this](VectorView& v) {
        DistributeObjects(v, true, editor_->placement);
        return true;
    });
    edit(ActionId::editDistributeVertically, [this](VectorView& v) {
        DistributeObjects(v, false, editor_->placement);
        return true;
    });
    edit(ActionId::editMoveInBound, [](VectorView& v) {
        MoveInBound(v);
        return true;
    });
    edit(ActionId::editGrow, [this](VectorView& v) {
        GrowShrinkSelected(v, true, editor_->placement);
        return true;
    });
    edit(ActionId::editShrink, [this](VectorView& v) {
        GrowShrinkSelected(v, false, editor_->placement);
        return true;
    });
    // The picture size commands pass on their own result, so a command that changed nothing
    // schedules no snapshot.
    edit(ActionId::editResetImageSize,
         [this](VectorView& v) { return ResetPictureSize(v, editor_->placement); });
    edit(ActionId::editMakeImageCurrentSize,
         [this](VectorView& v) { return MakePictureCurrentSize(v, editor_->placement); });
    edit(ActionId::editBringToTop, [](VectorView& v) {
        v.BringToTop(v.Current());
        return true;
    });
    edit(ActionId::editSendToBottom, [](VectorView& v) {
        v.SendToBottom(v.Current());
        return true;
    });
}

// Puts the selection on the clipboard twice: in the program's own MIME format, which
// PasteFromClipboard reads back, and as an image when one can be drawn. The clipboard takes
// ownership of the QMimeData. With nothing selected, the clipboard is left unchanged.
void TFrmWatermarker::CopyToClipboard() {
    if (editor_->View().Selection().empty())
        return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kObjectsMimeType), editor_->CopySelected());
    // Other programs get the selected objects as a picture.
    QRect bounds;
    const QImage picture = PictureOfSelectedObjects(editor_->View(), &bounds);
    if (!picture.isNull())
        data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Pastes the richest format present: the program's own objects first, then SVG, then any image.
// The panel updates only when the editor accepted the data.
void TFrmWatermarker::PasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    bool pasted = false;
    const QString own = QString::fromLatin1(kObjectsMimeType);
    if (data->hasFormat(own)) {
        pasted = editor_->PasteObjects(data->data(own));
    } else if (data->hasFormat(QStringLiteral("image/svg+xml"))) {
        pasted = editor_->PasteVector(data->data(QStringLiteral("image/svg+xml")));
    } else if (data->hasImage()) {
        pasted = editor_->PasteImage(qvariant_cast<QImage>(data->imageData()));
    }
    if (pasted) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

// --- the working view ------------------------------------------------------------------------

void TFrmWatermarker::ShowWorkingPhoto(const QImage& photo) {
    // A null photo still gives an 800x600 background, so objects keep a canvas to be placed and
    // checked against.
    if (!imv_)
        return;
    editor_->View().SetBackground(photo.isNull() ? QSize(800, 600) : photo.size());
    imv_->SetPhoto(photo);
    imv_->ObjectsChanged();
}

// Applies a zoom typed or chosen in the zoom box. CheckZoomText returns the normalized text, or
// nothing to refuse it. On refusal the box reverts to the view's zoom, either the fit text or the
// rounded percent (66.7 becomes "67%"), and false is returned. An accepted "150%" is stripped to
// 150 for SetZoomPercent; the fit text switches to fit mode.
bool TFrmWatermarker::ApplyZoomText(const QString& typed) {
    auto* zoom = Control<QComboBox>(QStringLiteral("exZoom"));
    const QString fit = LangText("strFit");
    const std::optional<QString> checked = CheckZoomText(typed, fit);
    if (!checked) {
        if (zoom && imv_) {
            BeginChange();
            zoom->setCurrentText(imv_->IsZoomFit() ? fit
                                                   : QString::number(qRound(imv_->Zoom())) + u'%');
            EndChange();
        }
        return false;
    }
    if (zoom && zoom->currentText() != *checked) {
        BeginChange();
        zoom->setCurrentText(*checked);
        EndChange();
    }
    if (!imv_)
        return true;
    if (*checked == fit)
        imv_->SetZoomFit();
    else
        imv_->SetZoomPercent(QString(*checked).remove(u'%').toDouble());
    return true;
}

// Binds the working view to the editor's objects and connects the view, the zoom box, the insert,
// drawing and formatting commands, the template editor, the insert lists and the object list. It
// calls into imv_ without checking it and finds the controls by name, so it must run after the
// view and the controls exist. It ends by connecting the edit, picture and library commands.
void TFrmWatermarker::ConnectEditorCommands() {
    VectorView* model = &editor_->View();
    imv_->SetModel(model);
    connect(imv_, &VectorViewWidget::SelectionChanged, this, &TFrmWatermarker::ShowCurrentObject);
    connect(imv_, &VectorViewWidget::ObjectsEdited, this, [this] {
        // After the mouse moves or resizes objects, each selected object is placed again against
        // the photo before the snapshot is scheduled.
        for (int i : editor_->View().Selection())
            PlaceObject(editor_->View().At(i), editor_->View().Background(), editor_->placement);
        editor_->ScheduleSnapshot();
        ObjectsChanged();
    });
    connect(imv_, &VectorViewWidget::ObjectDrawn, this, &TFrmWatermarker::ObjectDrawn);
    // The tooltip repeats the object's list row in one line. If the line contains '|', only the
    // part after the first '|' is shown.
    connect(imv_, &VectorViewWidget::HoverObject, this, [this](int index) {
        if (index < 0 || index >= editor_->View().Count()) {
            imv_->viewport()->setToolTip(QString());
            return;
        }
        auto* list = Control<QTreeWidget>(QStringLiteral("lvObjects"));
        QTreeWidgetItem* row = list ? list->topLevelItem(index) : nullptr;
        if (!row)
            return;
        QString line = QStringLiteral("%1=%2 (%3) (%4,%5,%6,%7)")
                           .arg(row->text(0), row->text(1), row->text(2), row->text(3),
                                row->text(4), row->text(5), row->text(6));
        if (line.contains(u'|'))
            line = line.section(u'|', 1);
        imv_->viewport()->setToolTip(line);
    });
    connect(imv_, &VectorViewWidget::ZoomChanged, this, [this](double percent) {
        auto* zoom = Control<QComboBox>(QStringLiteral("exZoom"));
        // While the box shows the fit text, zoom changes from the view leave it alone.
        if (!zoom || zoom->currentText() == LangText("strFit"))
            return;
        BeginChange();
        zoom->setCurrentText(QString::number(qRound(percent)) + u'%');
        EndChange();
    });
    connect(this, &TFrmWatermarker::MoveObjectsRequested, this, [this](QPoint step) {
        if (editor_->View().Selection().empty())
            return;
        MoveSelected(editor_->View(), step.x(), step.y());
        editor_->ScheduleSnapshot();
        ObjectsChanged();
    });
    if (auto* zoom = Control<QComboBox>(QStringLiteral("exZoom"))) {
        zoom->setInsertPolicy(QComboBox::NoInsert);
        BeginChange();
        zoom->clear();
        // The fit entry is first and selected, so the box starts in fit mode; the percentages are
        // the ready-made choices.
        zoom->addItems({LangText("strFit"), QStringLiteral("25%"), QStringLiteral("50%"),
                        QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                        QStringLiteral("200%"), QStringLiteral("400%")});
        zoom->setCurrentIndex(0);
        EndChange();
        connect(zoom, &QComboBox::activated, this, [this, zoom] {
            if (changeLock == 0)
                ApplyZoomText(zoom->currentText());
        });
        connect(zoom->lineEdit(), &QLineEdit::returnPressed, this, [this, zoom] {
            if (changeLock == 0)
                ApplyZoomText(zoom->currentText());
        });
    }

    // Insert actions and drawing modes.
    for (const InsertAction& a : kInsertActions)
        SetHandler(a.action, [this, id = a.id] { InsertObject(id); });
    SetHandler(ActionId::objImage, [this] { InsertObject(idImage); });
    for (ActionId mode : {ActionId::objSelect, ActionId::objLine, ActionId::objBox,
                          ActionId::objEllipse, ActionId::objPolygon})
        SetHandler(mode, [this, mode] { SetMouseMode(mode); });

    // Formatting controls.
    for (const FormatCombo& f : kFormatCombos) {
        // Formatting combos that do not exist are skipped.
        auto* combo = Control<QComboBox>(QString::fromLatin1(f.name));
        if (!combo)
            continue;
        // NoInsert keeps typed values out of the item list, so the list stays the fixed set of
        // choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        const QString name = QString::fromLatin1(f.name);
        connect(combo, &QComboBox::activated, this, [this, name] { FormatComboChanged(name); });
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::returnPressed, this,
                    [this, name] { FormatComboChanged(name); });
    }
    for (ActionId n : {ActionId::formatFontBold, ActionId::formatFontItalic,
                       ActionId::formatFontUnderline, ActionId::formatFontStrikeout})
        SetHandler(n, [this] { ApplyFormat(fmFontStyle); });
    for (ActionId n :
         {ActionId::formatAlignLeft, ActionId::formatAlignCenter, ActionId::formatAlignRight})
        SetHandler(n, [this] { ApplyFormat(fmAlignment); });
    for (ActionId n : {ActionId::formatEnableShadow, ActionId::formatShadow3D})
        SetHandler(n, [this] { ApplyFormat(fmShadow); });
    for (ActionId n : {ActionId::formatEmboss, ActionId::formatEngrave})
        SetHandler(n, [this] { ApplyFormat(fmEmboss); });
    SetHandler(ActionId::formatSmooth, [this] { ApplyFormat(fmSmooth); });
    SetHandler(ActionId::formatTextAutoSize, [this] { ApplyFormat(fmAutoSize); });
    connect(Control<QDoubleSpinBox>(QStringLiteral("ShadowRadius")), &QDoubleSpinBox::valueChanged,
            this, [this] { ApplyFormat(fmShadow); });
    for (const char* n : {"ShadowXOffset", "ShadowYOffset"})
        connect(Control<QSpinBox>(QString::fromLatin1(n)), &QSpinBox::valueChanged, this,
                [this] { ApplyFormat(fmShadow); });
    connect(Control<ColorSwatch>(QStringLiteral("FontColor")), &ColorSwatch::ColorChosen, this,
            [this] { ApplyFormat(fmFontColor); });
    for (const char* n : {"FillBeginColor", "FillEndColor"})
        connect(Control<ColorSwatch>(QString::fromLatin1(n)), &ColorSwatch::ColorChosen, this,
                [this] {
                    RepaintFillPalette();
                    ApplyFormat(fmFill);
                });
    connect(
        Control<ColorSwatch>(QStringLiteral("StrokeColor")), &ColorSwatch::ColorChosen, this,
        [this](WinColor c) {
            BeginChange();
            Control<QAbstractButton>(QStringLiteral("NoStrokeColor"))->setChecked(c == kNoColor);
            EndChange();
            ApplyFormat(fmStrokeColor);
        });
    connect(Control<QAbstractButton>(QStringLiteral("NoStrokeColor")), &QAbstractButton::toggled,
            this, [this](bool on) {
                // Unticking the box restores black as the stroke color.
                if (changeLock > 0)
                    return;
                auto* stroke = Control<ColorSwatch>(QStringLiteral("StrokeColor"));
                stroke->SetColor(on ? kNoColor : 0x000000);
                ApplyFormat(fmStrokeColor);
            });
    auto* fill = Control<QListWidget>(QStringLiteral("ToolFillPattern"));
    connect(fill, &QListWidget::itemClicked, this,
            [this, fill](QListWidgetItem* item) { FillCellChosen(fill->row(item)); });
    // These three actions open the menu of a swatch; the fill action opens the begin color's menu.
    for (ActionId n : {ActionId::formatFontColor, ActionId::formatFill, ActionId::formatStroke}) {
        const char* swatch = n == ActionId::formatFontColor ? "FontColor"
                             : n == ActionId::formatFill    ? "FillBeginColor"
                                                            : "StrokeColor";
        SetHandler(n, [this, name = QString::fromLatin1(swatch)] {
            if (auto* s = Control<ColorSwatch>(name))
                s->showMenu();
        });
    }

    // The template editor and the insert lists.
    connect(Control<QPlainTextEdit>(QStringLiteral("Memo")), &QPlainTextEdit::textChanged, this,
            &TFrmWatermarker::TemplateEdited);
    connect(Control<QDateEdit>(QStringLiteral("Birthday")), &QDateEdit::dateChanged, this,
            &TFrmWatermarker::TemplateEdited);
    connect(Control<QTreeWidget>(QStringLiteral("lvExif")), &QTreeWidget::itemChanged, this,
            &TFrmWatermarker::ExifFieldsChosen);
    connect(Control<QTableWidget>(QStringLiteral("ToolSymbols")), &QTableWidget::cellClicked, this,
            [this](int row, int column) {
                // Rebuilds the character code from the cell, the inverse of the layout in
                // CreateObjectEditor; row 4, column 8 gives 200.
                InsertTag(WatermarkEditor::SymbolTag(static_cast<uint>(128 + row * 16 + column),
                                                     CurrentKindId()));
            });
    connect(Control<QListWidget>(QStringLiteral("ExifList")), &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                // The row index and the label are passed on, so the list order must match the
                // label order RefillInsertLists used.
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::ExifTag(n, item->text(), CurrentKindId()));
            });
    connect(Control<QListWidget>(QStringLiteral("IptcList")), &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::IptcTag(n, item->text(), CurrentKindId()));
            });
    if (auto* objects = Control<QTreeWidget>(QStringLiteral("lvObjects"))) {
        objects->setColumnCount(7);
        objects->setHeaderLabels({tr("Name"), tr("Value"), tr("Position"), tr("Left"), tr("Top"),
                                  tr("Width"), tr("Height")});
        objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Copies the list's selection into the view. Objects that were already selected and are
        // still highlighted are selected again first, in their old order; rows newly highlighted
        // are added after them. Changes made by RefreshObjectList fall inside the change bracket
        // and are ignored.
        connect(objects, &QTreeWidget::itemSelectionChanged, this, [this, objects] {
            if (changeLock > 0)
                return;
            VectorView& view = editor_->View();
            std::vector<int> keep;
            for (int i : view.Selection())
                if (objects->topLevelItem(i) && objects->topLevelItem(i)->isSelected())
                    keep.push_back(i);
            view.DeselectAll();
            for (int i : keep)
                view.Select(i);
            for (int i = 0; i < objects->topLevelItemCount(); ++i)
                if (objects->topLevelItem(i)->isSelected() && !view.IsSelected(i))
                    view.Select(i);
            ShowCurrentObject();
        });
    }
    RefillInsertLists();
    RepaintFillPalette();
    ConnectEditCommands();
    ConnectPictureCommands();
    ConnectLibraryCommands();
}

// Replaces both insert lists with the EXIF and IPTC field labels, so a row index matches the
// label's position in its list.
void TFrmWatermarker::RefillInsertLists() {
    if (auto* exif = Control<QListWidget>(QStringLiteral("ExifList"))) {
        exif->clear();
        exif->addItems(ExifLabels());
    }
    if (auto* iptc = Control<QListWidget>(QStringLiteral("IptcList"))) {
        iptc->clear();
        iptc->addItems(IptcLabels());
    }
}

// Applies the fill style of a clicked palette cell. The last cell asks for a fill picture first.
// If the dialog is cancelled or the file cannot be read, the palette goes back to the style last
// applied and nothing changes; an error is reported only for a chosen file that failed to load.
// The picture is stored on the current object before the style number is applied.
void TFrmWatermarker::FillCellChosen(int style) {
    if (changeLock > 0 || style < 0)
        return;
    if (style == kFillStyleCount - 1) {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Fill picture"), QString(), ImageFilter());
        QImage picture = path.isEmpty() ? QImage() : QImage(path);
        if (picture.isNull()) {
            // Nothing applied: the palette shows the fill it had.
            BeginChange();
            Control<QListWidget>(QStringLiteral("ToolFillPattern"))
                ->setCurrentRow(editor_->Controls().fillStyle);
            EndChange();
            if (!path.isEmpty())
                ReportError(tr("Cannot read \"%1\"").arg(path));
            return;
        }
        SetFillPicture(picture);
    }
    ApplyFormat(fmFill, QString::number(style));
}

// Encodes the picture as PNG in memory and stores the bytes on the current object; with no current
// object nothing is stored.
void TFrmWatermarker::SetFillPicture(const QImage& picture) {
    VectorView& view = editor_->View();
    if (view.Current() < 0)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    SetObjFillPicture(view.At(view.Current()), png);
}

// The image and canvas toolbars fill their settings first, then the window's multipage and frame
// options are set on top.
RenderSettings TFrmWatermarker::GatherRenderSettings() const {
    RenderSettings settings;
    imageTool_->Fill(settings);
    canvasTool_->Fill(settings);
    settings.multipageSupport = Act(ActionId::optionsMultipageSupport)->isChecked();
    // The window always turns photos upright by their EXIF orientation (autoOrient's default).
    settings.frameFile = frameFile;
    settings.randomFrame = Act(ActionId::frameRandomFrame)->isChecked();
    settings.frameFiles = frameFiles;
    return settings;
}

// Renders the record with the working view itself rather than a copy, so placements made during
// the render land on the working objects. As in RenderForCollage, both change locks stay raised
// while it runs.
QImage TFrmWatermarker::RenderWorkingPhoto(TImageFile& record) {
    const RenderSettings settings = GatherRenderSettings();
    BeginChange();
    ++editor_->changeLock;
    RenderOutput out =
        RenderImage(record, settings, &editor_->View(), EditorContext(), editor_->placement);
    --editor_->changeLock;
    EndChange();
    return out.image;
}

} // namespace tess
