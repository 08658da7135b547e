// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's watermark editor: the working view, inserting objects, the
// formatting controls, the object editor panel, the picture editor, undo and the clipboard.
#include "MainWindow.h"
#include "Session.h"
#include "panels/SidePanel.h"

#include "common/DateTime.h"
#include "editor/ColorSwatch.h"
#include "editor/PictureEditorView.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"
#include "output/RenderImage.h"
#include "panels/CanvasToolbar.h"
#include "panels/FormatToolbar.h"
#include "panels/FramesTab.h"
#include "panels/ImageToolbar.h"
#include "panels/ObjectEditorPanel.h"
#include "shell/ChangeGuard.h"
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

// Sets the Qt object name from a Latin-1 string and hands back the same pointer, so the call can
// wrap a `new` expression and still yield the typed widget.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The insert actions and the kind id each makes.
struct InsertAction {
    ActionId action;
    int id;
};
// The same table serves two purposes: ConnectEditorCommands binds one insert handler per entry,
// and RefreshObjectList searches it to name text objects by the action that makes their kind. Each
// id appears once, so a row gets at most one name from it.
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

// Builds a file dialog filter from every format Qt's image readers report, adds SVG, and drops
// repeats, since SVG may already be listed when its image plugin is loaded. For readers reporting
// png and jpg the result is "Pictures (*.png *.jpg *.svg)".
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

void MainWindow::CreateEditorModel() {
    // Makes the session and wires the editor's callbacks to the window. The snapshot timer is
    // single-shot and `start()` restarts a running timer, so a burst of edits less than 500 ms
    // apart leads to one undo snapshot, taken 500 ms after the last edit.
    session_ = std::make_unique<Session>();
    saveUndoTimer_ = new QTimer(this);
    saveUndoTimer_->setObjectName(QStringLiteral("SaveUndoTimer"));
    saveUndoTimer_->setSingleShot(true);
    saveUndoTimer_->setInterval(500);
    connect(saveUndoTimer_, &QTimer::timeout, this, &MainWindow::TakeSnapshot);
    // The editor fetches the context on demand, so it always sees the current option checkboxes
    // and birthday rather than a copy made at startup.
    session_->Editor().context = [this] { return EditorContext(); };
    session_->Editor().snapshotScheduled = [this] { saveUndoTimer_->start(); };
    // Creates a watermark only when the library has no current one, so editing on an empty library
    // gives the objects somewhere to live.
    session_->Editor().ensureWatermark = [this] {
        if (!session_->Library().CurrentExists())
            NewWatermark();
    };
}

// --- state of the window and the editor ------------------------------------------------------

SmartTextContext MainWindow::EditorContext() const {
    // Gathers what smart texts need: the current photo, the three display options from their
    // checkable actions, and the birthday from the editor panel. The birthday is taken at
    // midnight.
    SmartTextContext ctx;
    ctx.currentImage = session_->Photo();
    ctx.errorsHidden = false; // the editor shows error texts
    ctx.hideExifTitles = Act(ActionId::optionsHideExifTitles)->isChecked();
    ctx.hideEmptyEntries = Act(ActionId::optionsHideEmptyEntries)->isChecked();
    ctx.useFileDate = Act(ActionId::optionsUseFileDate)->isChecked();
    // The birthday widget pointer is checked first; when it is null, the context keeps its default
    // birthday.
    if (auto* birthday = objectEditor_->ui().Birthday)
        ctx.birthday = FromQDateTime(QDateTime(birthday->date(), QTime(0, 0)));
    return ctx;
}

// Copies the widget state into the editor's shared FormatControls. The object editor panel reads
// after the format toolbar, so where both write a field, the panel's value wins.
void MainWindow::ControlsToEditor() {
    FormatControls& c = session_->Editor().Controls();
    formatTool_->Read(c);
    objectEditor_->Read(c);
    c.imageTransparent = Act(ActionId::editSetImageTransparent)->isChecked();
}

// The opposite direction to ControlsToEditor. The ChangeGuard raises changeLock while the widgets
// are set, so the change signals this causes return early in ApplyFormat and the other handlers
// instead of writing the values straight back. The panel is told whether exactly one object is
// selected.
void MainWindow::EditorToControls() {
    const FormatControls& c = session_->Editor().Controls();
    const ChangeGuard change(changeLock);
    formatTool_->Show(c);
    objectEditor_->Show(c, session_->Editor().View().Selection().size() == 1);
    Act(ActionId::editSetImageTransparent)->setChecked(c.imageTransparent);
}

// Fills the command-state input. Undo and redo are reported only as 0 or 1, and each selected
// object contributes its kind id, shape class, groups and auto position.
void MainWindow::GatherObjectInput(CommandInput& in) const {
    const VectorView& view = session_->Editor().View();
    in.objectCount = view.Count();
    in.undoCount = session_->Editor().CanUndo() ? 1 : 0;
    in.redoCount = session_->Editor().CanRedo() ? 1 : 0;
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
    // Object rects use inclusive right and bottom edges, so on an 800-wide photo, right = 799 is
    // inside and right = 800 counts as outside. Frames are skipped because they may lie outside
    // the photo.
    const QSize photo = view.Background();
    for (const VectorObject& o : view.Objects())
        if (GetObjId(o) != idFrame &&
            (o.rect.left < 0 || o.rect.top < 0 || o.rect.right >= photo.width() ||
             o.rect.bottom >= photo.height()))
            in.someObjectOutside = true;
    // Crop only counts as available while the picture editor is visible and has a non-empty
    // selection. A null view leaves the field at its default.
    if (auto* ieview = objectEditor_->ui().ieview)
        in.cropSelectionInObjectView = !ieview->isHidden() && !ieview->Selection().isEmpty();
    in.photoHasExif = session_->Photo() && session_->Photo()->HasExif();
}

// --- applying formatting ---------------------------------------------------------------------

void MainWindow::ApplyFormat(quint32 mask, const QString& value) {
    // Returns while changeLock is raised, so widget changes made by EditorToControls or other
    // guarded updates do not apply formatting again. The order matters: read the widgets, apply
    // the mask, show the editor's resulting state, then refresh the views.
    if (changeLock > 0)
        return;
    ControlsToEditor();
    session_->Editor().ApplyFormat(mask, value);
    EditorToControls();
    ObjectsChanged();
}

// --- the selection and the editor panel ------------------------------------------------------

void MainWindow::ObjectsChanged() {
    // The common follow-up to every object edit: notify the session, repaint the working view,
    // refresh the object list and cache the selection count. Command states are only flagged dirty
    // here and recomputed later, so a run of edits costs a single update.
    session_->NotifyObjectsChanged();
    if (imv_)
        imv_->ObjectsChanged();
    RefreshObjectList();
    selectedObjectCount = static_cast<int>(session_->Editor().View().Selection().size());
    statesDirty_ = true;
}

// First resets the editor panel to its inactive state (picture editor hidden, crop unchecked,
// birthday and EXIF panes hidden, memo cleared and disabled) and hides the panel if it floats. It
// then stops if there is no current object or changeLock is raised. Otherwise it switches back to
// selection, extends the selection to the current object's group, and loads that object's
// formatting, template or picture into the panel.
void MainWindow::ShowCurrentObject() {
    VectorView& view = session_->Editor().View();
    RefreshObjectList();
    auto* ieview = objectEditor_->ui().ieview;
    ieview->hide();
    ieview->SetObjectIndex(-1);
    Act(ActionId::editCrop)->setChecked(false);
    objectEditor_->ui().pnBirthday->hide();
    objectEditor_->ui().pnExifTable->hide();
    objectEditor_->ui().exInfoText->setText(LangText("strInactive"));
    auto* memo = objectEditor_->ui().Memo;
    {
        // The memo is cleared under the guard because its textChanged signal runs TemplateEdited,
        // which would otherwise write an empty template into the editor.
        const ChangeGuard change(changeLock);
        memo->clear();
    }
    memo->setEnabled(false);
    auto* panel = editorDock_;
    if (panel && panel->isFloating())
        panel->hide();
    selectedObjectCount = static_cast<int>(view.Selection().size());
    statesDirty_ = true;
    // Because this check comes after the reset, a call made while locked leaves the panel blank.
    // UndoRedo calls this method only after its guard is released.
    if (view.Current() < 0 || changeLock > 0)
        return;
    // Any drawing mode in progress is ended; a half-drawn polygon is finished rather than dropped
    // before selection mode returns.
    if (imv_ && imv_->mouseMode() != VectorViewWidget::MouseMode::Select) {
        imv_->FinishPolygon();
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    session_->Editor().SelectWithGroup(view.Current(), true);
    session_->Editor().ShowCurrentFormatting();
    EditorToControls();
    const ObjectEditorState s = session_->Editor().EditorState();
    // A picture object shows the picture editor and skips the text branch below, so the picture
    // and template panes never appear together.
    if (s.pictureShown)
        ShowPictureEditor(s.objectIndex);
    if (s.objectIndex >= 0 && !s.pictureShown) {
        objectEditor_->ui().exInfoText->setText(s.hintKey == u"strInactive"
                                                    ? LangText("strInactive")
                                                    : LangText(s.hintKey.toLatin1().constData()));
        {
            // Text, birthday and EXIF rows are set under the guard so their change signals do not
            // trigger TemplateEdited or ExifFieldsChosen.
            const ChangeGuard change(changeLock);
            memo->setPlainText(s.text);
            if (s.birthdayShown) {
                objectEditor_->ui().pnBirthday->show();
                // kNoDate leaves the date editor showing whatever date it already had.
                if (s.birthday != kNoDate)
                    objectEditor_->ui().Birthday->setDate(ToQDateTime(s.birthday).date());
            }
            if (s.exifShown)
                FillExifList(s);
        }
        memo->setEnabled(s.textEnabled);
    }
    // PlaceEditorPanel returns early itself unless the panel floats and exactly one object is
    // selected.
    if (panel && s.objectIndex >= 0)
        PlaceEditorPanel(s.objectIndex);
    if (imv_)
        imv_->SelectionUpdated();
}

// Rebuilds the EXIF choice list with one checkable row per field. fillingExifList_ is raised
// during the build because setCheckState fires itemChanged, and ExifFieldsChosen must not read a
// half-filled list.
void MainWindow::FillExifList(const ObjectEditorState& s) {
    auto* list = objectEditor_->ui().lvExif;
    fillingExifList_ = true;
    list->clear();
    for (const ObjectEditorState::ExifRow& row : s.exifRows) {
        auto* item = new QTreeWidgetItem(list, {row.label, row.value});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    fillingExifList_ = false;
    objectEditor_->ui().pnExifTable->show();
}

// Moves a floating editor panel next to the single selected object. The object's photo rect is
// mapped to global screen coordinates; the +1 turns the inclusive right and bottom edges into the
// outer corner.
void MainWindow::PlaceEditorPanel(int index) {
    auto* panel = editorDock_;
    if (!panel || !panel->isFloating() || !imv_ ||
        session_->Editor().View().Selection().size() != 1)
        return;
    const VectorObject& o = session_->Editor().View().At(index);
    const QPoint topLeft =
        imv_->viewport()->mapToGlobal(imv_->FromPhoto(QPointF(o.rect.left, o.rect.top)).toPoint());
    const QPoint bottomRight = imv_->viewport()->mapToGlobal(
        imv_->FromPhoto(QPointF(o.rect.right + 1, o.rect.bottom + 1)).toPoint());
    // Falls back to a height of 1080 when the window has no screen.
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 1080;
    const int objectHeight = bottomRight.y() - topLeft.y();
    const int below = screenHeight - topLeft.y() - objectHeight;
    // The panel goes below the object when the space below is at least the space above minus 24.
    // With a 1080 screen, top 300 and height 200: below = 580 and 580 ≥ 276, so y = 500. With top
    // 800: below = 80 and 80 < 776, so the panel goes above at 800 − panel height − 24. The height
    // used is the panel's height before the resize below.
    const int y = below >= topLeft.y() - 24 ? bottomRight.y() : topLeft.y() - panel->height() - 24;
    panel->resize(240, 160);
    panel->move(topLeft.x(), y);
    panel->show();
}

// Keeps the side list in step with the view, one row per object in view order. Only cells whose
// text differs are rewritten. The ChangeGuard matters because setSelected fires
// itemSelectionChanged, whose handler returns early while changeLock is raised.
void MainWindow::RefreshObjectList() {
    auto* list = sidePanel_->ui().lvObjects;
    if (!list)
        return;
    const VectorView& view = session_->Editor().View();
    const ChangeGuard change(changeLock);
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
            for (const InsertAction& a : kInsertActions)
                if (a.id == id && id >= 1)
                    name = Act(a.action)->text();
            value = o.Text();
            break;
        case ObjectKind::Bitmap:
            name = Act(ActionId::objImage)->text();
            // Picture objects show their pixel size, for example "640x480"; an object without
            // picture data shows nothing.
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
        // Action texts carry '&' mnemonic markers, which are removed here so they do not show in
        // the list.
        name.remove(u'&');
        value.remove(u'&');
        // The position column is the translated text for the key "strPos" followed by the
        // auto-position number, and the value column is cut to 200 characters.
        const QString position =
            LangText(QStringLiteral("strPos%1").arg(GetObjAutoPosition(o)).toLatin1().constData());
        const QStringList cells = {name,
                                   value.left(200),
                                   position,
                                   QString::number(o.rect.left),
                                   QString::number(o.rect.top),
                                   QString::number(o.Width()),
                                   QString::number(o.Height())};
        QTreeWidgetItem* item = list->topLevelItem(i);
        for (int c = 0; c < cells.size(); ++c)
            if (item->text(c) != cells[c])
                item->setText(c, cells[c]);
        // The list's selection mirrors the view's selection row by row.
        if (item->isSelected() != view.IsSelected(i))
            item->setSelected(view.IsSelected(i));
    }
}

// --- inserting and drawing -------------------------------------------------------------------

void MainWindow::InsertObject(int id) {
    // Switches back to selection mode first, then copies the widgets into the editor so the new
    // object takes the current formatting.
    if (imv_) {
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    ControlsToEditor();
    if (id == idImage) {
        // The picture dialog opens in the library's "Watermark gallery" subfolder when it exists,
        // and in the library folder otherwise. A cancelled dialog returns an empty path and
        // nothing is inserted.
        QString start = session_->Library().Folder() + QStringLiteral("/Watermark gallery");
        if (!QFileInfo(start).isDir())
            start = session_->Library().Folder();
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Insert picture"), start, ImageFilter());
        if (path.isEmpty())
            return;
        InsertPictureFile(path);
        return;
    }
    session_->Editor().InsertObject(id);
    EditorToControls();
    ObjectsChanged();
    ShowCurrentObject();
}

void MainWindow::InsertPictureFile(const QString& path) {
    // A non-empty error string means no object was added; it is reported and the views are left
    // alone. On success, the transparency action is set to match what the editor chose for the new
    // picture.
    const QString error = session_->Editor().InsertImageObject(path);
    if (!error.isEmpty()) {
        ReportError(error);
        return;
    }
    Act(ActionId::editSetImageTransparent)
        ->setChecked(session_->Editor().Controls().imageTransparent);
    ObjectsChanged();
    ShowCurrentObject();
}

// Maps a drawing action to the view's mouse mode; any other action, including objSelect, means
// Select.
void MainWindow::SetMouseMode(ActionId action) {
    using Mode = VectorViewWidget::MouseMode;
    const Mode mode = action == ActionId::objLine      ? Mode::Line
                      : action == ActionId::objBox     ? Mode::Box
                      : action == ActionId::objEllipse ? Mode::Ellipse
                      : action == ActionId::objPolygon ? Mode::Polygon
                                                       : Mode::Select;
    if (imv_) {
        // A polygon being drawn is finished before the mode changes, so its points so far are not
        // lost.
        if (imv_->IsDrawingPolygon())
            imv_->FinishPolygon();
        imv_->SetMouseMode(mode);
    }
    Act(action)->setChecked(true);
    // Status panel 3 shows the photo's full path in selection mode. In a drawing mode it shows the
    // "strNewObject" text with %s replaced by the action's text without '&'.
    if (mode == Mode::Select)
        statusPanels_[3]->setText(session_->Photo() ? session_->Photo()->FullPath() : QString());
    else
        statusPanels_[3]->setText(
            LangText("strNewObject")
                .replace(QStringLiteral("%s"), Act(action)->text().remove(u'&')));
}

// Called when the view finishes drawing an object. It returns to selection and gives the new
// object at `index` the current widget formatting before the views refresh.
void MainWindow::ObjectDrawn(int index) {
    SetMouseMode(ActionId::objSelect);
    ControlsToEditor();
    session_->Editor().FormatDrawnObject(index);
    ObjectsChanged();
    ShowCurrentObject();
}

// --- the template editor ---------------------------------------------------------------------

void MainWindow::TemplateEdited() {
    // Runs on every memo edit and birthday change and stores both in the editor at once, with the
    // birthday taken at midnight. It is skipped under changeLock, so text set by ShowCurrentObject
    // is not stored back.
    if (changeLock > 0)
        return;
    const auto* memo = objectEditor_->ui().Memo;
    const auto* birthday = objectEditor_->ui().Birthday;
    session_->Editor().EditTemplate(memo->toPlainText(),
                                    FromQDateTime(QDateTime(birthday->date(), QTime(0, 0))));
    ObjectsChanged();
}

void MainWindow::ExifFieldsChosen() {
    // Both flags are checked because rows change their check state both during guarded panel
    // updates and while FillExifList builds the list.
    if (changeLock > 0 || fillingExifList_)
        return;
    auto* list = objectEditor_->ui().lvExif;
    // One flag per row in list order, which matches the order of the exifRows the list was built
    // from.
    std::vector<bool> checked;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        checked.push_back(list->topLevelItem(i)->checkState(0) == Qt::Checked);
    session_->Editor().ChooseExifFields(checked);
    ObjectsChanged();
}

// Inserts a tag at the memo's cursor only while the memo is enabled, meaning a text object is
// shown. The insertion fires textChanged, so TemplateEdited stores the new template. Focus returns
// to the memo so typing can continue.
void MainWindow::InsertTag(const QString& tag) {
    auto* memo = objectEditor_->ui().Memo;
    if (!memo->isEnabled())
        return;
    memo->insertPlainText(tag);
    memo->setFocus();
}

int MainWindow::CurrentKindId() const {
    const VectorView& view = session_->Editor().View();
    // With no current object, tags are built as for a plain text object.
    return view.Current() >= 0 ? GetObjId(view.At(view.Current())) : idText;
}

// --- the picture editor ----------------------------------------------------------------------

void MainWindow::ShowPictureEditor(int index) {
    // Loads the picture of object `index` into the picture editor. An object without picture data
    // leaves the editor hidden. The hint line tells whether a click picks the transparent colour
    // or starts a crop selection.
    auto* ieview = objectEditor_->ui().ieview;
    const VectorObject& o = session_->Editor().View().At(index);
    if (!o.picture)
        return;
    ieview->SetObjectIndex(index);
    ieview->SetPicture(o.picture->image, o.picture->alphaUsed);
    ieview->SetPickingColor(Act(ActionId::editSetTransparentColor)->isChecked());
    Act(ActionId::editSetImageTransparent)->setChecked(o.picture->alphaUsed);
    objectEditor_->ui().exInfoText->setText(ieview->PickingColor() ? LangText("strSetTransText")
                                                                   : LangText("strCropText"));
    ieview->show();
}

// `changed` is the result of the picture operation; on false nothing happens. A successful change
// schedules an undo snapshot and reloads the editor, but only if its stored index is still within
// the object count.
void MainWindow::PictureChanged(bool changed) {
    if (!changed)
        return;
    session_->Editor().ScheduleSnapshot();
    ObjectsChanged();
    const int index = objectEditor_->ui().ieview->ObjectIndex();
    if (index >= 0 && index < session_->Editor().View().Count())
        ShowPictureEditor(index);
}

int MainWindow::PictureIndex() const {
    // The picture commands act on the one selected image object (the index of the object the
    // editor shows goes stale when the order changes).
    const VectorView& view = session_->Editor().View();
    if (view.Selection().size() != 1)
        return -1;
    const int index = view.Current();
    // When exactly one object is selected, it is taken to be the current one; the index is
    // returned only if that object is a picture.
    return view.At(index).kind == ObjectKind::Bitmap ? index : -1;
}

void MainWindow::ConnectPictureCommands() {
    auto* ieview = objectEditor_->ui().ieview;
    // The crop is shared by the menu action and the view's own crop request. The selection is
    // cleared whether or not the crop succeeded.
    auto crop = [this, ieview] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        const bool done = CropPicture(session_->Editor().View(), index, ieview->Selection(),
                                      session_->Editor().placement);
        ieview->ClearSelection();
        PictureChanged(done);
    };
    SetHandler(ActionId::editCrop, crop);
    connect(ieview, &PictureEditorView::CropRequested, this, crop);
    connect(ieview, &PictureEditorView::SelectionChanged, this, [this] { statesDirty_ = true; });
    SetHandler(ActionId::editClearSelection, [ieview] { ieview->ClearSelection(); });
    // Reads the transparency action into the controls, applies it as a format to the selection,
    // and reloads the picture editor so it shows the new transparency.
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
    // Shows a tooltip describing the hovered pixel of the selected picture. CRLF line breaks in
    // the hint become plain newlines for the tooltip.
    connect(ieview, &PictureEditorView::PixelHovered, this, [this, ieview](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !session_->Editor().View().At(index).picture)
            return;
        const QString hint = PixelHint(*session_->Editor().View().At(index).picture, pixel);
        QToolTip::showText(QCursor::pos(), QString(hint).replace(QStringLiteral("\r\n"), "\n"),
                           ieview);
    });
    // After a colour is picked successfully, transparency is switched on and picking mode is
    // switched off in both the action and the view, so the next click crops again.
    connect(ieview, &PictureEditorView::PixelPicked, this, [this](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !SetTransparentColorAt(session_->Editor().View().At(index), pixel))
            return;
        Act(ActionId::editSetImageTransparent)->setChecked(true);
        Act(ActionId::editSetTransparentColor)->setChecked(false);
        objectEditor_->ui().ieview->SetPickingColor(false);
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
    for (const auto& [name, effect] : effects)
        SetHandler(name, [this, effect = effect] {
            const int index = PictureIndex();
            if (index >= 0)
                PictureChanged(ApplyPictureEffect(session_->Editor().View(), index, effect,
                                                  session_->Editor().placement));
        });
    SetHandler(ActionId::editRotate, [this] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        bool ok = false;
        // The dialog is pre-filled with the last angle that worked; the typed text goes to
        // RotatePicture unchanged. lastAngle is updated only when the rotation succeeds.
        const QString angle =
            QInputDialog::getText(this, QApplication::applicationDisplayName(),
                                  LangText("strEnterAngle"), QLineEdit::Normal, lastAngle, &ok);
        if (!ok)
            return;
        if (RotatePicture(session_->Editor().View(), index, angle, session_->Editor().placement)) {
            lastAngle = angle;
            PictureChanged(true);
        }
    });
    SetHandler(ActionId::editFlipHorizontally, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(session_->Editor().View(), index, true));
    });
    SetHandler(ActionId::editFlipVertically, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(session_->Editor().View(), index, false));
    });
    SetHandler(ActionId::editCreateImageFromSelectedObjects, [this] {
        // A negative result means no image was made and nothing is refreshed; on success the new
        // object becomes the shown one.
        if (CreateImageFromSelectedObjects(session_->Editor().View()) >= 0) {
            session_->Editor().ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
    SetHandler(ActionId::editTileObjects, [this] {
        if (TileSelectedObjects(session_->Editor().View(), session_->Editor().placement) >= 0) {
            session_->Editor().ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
}

// --- undo and the clipboard ------------------------------------------------------------------

void MainWindow::TakeSnapshot() {
    // Stops the timer so a direct call also cancels a pending one. While changeLock is raised the
    // snapshot is dropped, not delayed. Afterwards the preview is re-rendered, and a watermark is
    // created if objects now exist but the library has none current.
    saveUndoTimer_->stop();
    if (changeLock > 0)
        return;
    const Busy busy(*this);
    session_->Editor().TakeSnapshot();
    RefreshPreview(QString());
    if (!session_->Library().CurrentExists() && session_->Editor().View().Count() > 0)
        NewWatermark();
    ObjectsChanged();
}

void MainWindow::UndoRedo(bool undo) {
    // A pending edit becomes its own step first, so an undo takes back exactly that edit.
    if (saveUndoTimer_->isActive())
        TakeSnapshot();
    bool done = false;
    {
        const Busy busy(*this);
        // Both guards stay raised while the undo runs. Only after they are released are the views
        // and the editor panel refreshed, and only when a step was actually taken.
        const ChangeGuard change(changeLock);
        done = undo ? session_->Editor().Undo() : session_->Editor().Redo();
    }
    if (done) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

void MainWindow::ConnectEditCommands() {
    SetHandler(ActionId::editUndo, [this] { UndoRedo(true); });
    SetHandler(ActionId::editRedo, [this] { UndoRedo(false); });
    SetHandler(ActionId::editDelete, [this] {
        session_->Editor().DeleteSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editCopy, [this] { CopyToClipboard(); });
    // With nothing selected, Cut returns before copying, so the clipboard keeps what it held.
    SetHandler(ActionId::editCut, [this] {
        if (session_->Editor().View().Selection().empty())
            return;
        CopyToClipboard();
        session_->Editor().CutSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editPaste, [this] { PasteFromClipboard(); });
    SetHandler(ActionId::editSelectAll, [this] {
        session_->Editor().SelectAll();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editSelectNone, [this] {
        session_->Editor().SelectNone();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editSelectInvert, [this] {
        session_->Editor().SelectInvert();
        ObjectsChanged();
        ShowCurrentObject();
    });
    SetHandler(ActionId::editGroup, [this] {
        if (session_->Editor().Group())
            ObjectsChanged();
    });
    SetHandler(ActionId::editUngroup, [this] {
        if (session_->Editor().Ungroup())
            ObjectsChanged();
    });
    ConnectPlacementCommands();
}

void MainWindow::ConnectPlacementCommands() {
    // Each command changes the selected objects, then the views follow and a snapshot is due.
    auto edit = [this](ActionId name, std::function<bool(VectorView&)> change) {
        SetHandler(name, [this, change = std::move(change)] {
            if (session_->Editor().View().Selection().empty() || !change(session_->Editor().View()))
                return;
            session_->Editor().ScheduleSnapshot();
            ObjectsChanged();
        });
    };
    const std::pair<ActionId, QPoint> moves[] = {{ActionId::editMoveLeft, {-1, 0}},
                                                 {ActionId::editMoveRight, {1, 0}},
                                                 {ActionId::editMoveUp, {0, -1}},
                                                 {ActionId::editMoveDown, {0, 1}}};
    // Each arrow command moves the selection one pixel, for example (−1, 0) for left.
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
        DistributeObjects(v, true, session_->Editor().placement);
        return true;
    });
    edit(ActionId::editDistributeVertically, [this](VectorView& v) {
        DistributeObjects(v, false, session_->Editor().placement);
        return true;
    });
    edit(ActionId::editMoveInBound, [](VectorView& v) {
        MoveInBound(v);
        return true;
    });
    edit(ActionId::editGrow, [this](VectorView& v) {
        GrowShrinkSelected(v, true, session_->Editor().placement);
        return true;
    });
    edit(ActionId::editShrink, [this](VectorView& v) {
        GrowShrinkSelected(v, false, session_->Editor().placement);
        return true;
    });
    // These two return the library call's result, so an edit that changes nothing also takes no
    // snapshot.
    edit(ActionId::editResetImageSize,
         [this](VectorView& v) { return ResetPictureSize(v, session_->Editor().placement); });
    edit(ActionId::editMakeImageCurrentSize,
         [this](VectorView& v) { return MakePictureCurrentSize(v, session_->Editor().placement); });
    edit(ActionId::editBringToTop, [](VectorView& v) {
        // Stacking commands act on the current object only, not on the whole selection.
        v.BringToTop(v.Current());
        return true;
    });
    edit(ActionId::editSendToBottom, [](VectorView& v) {
        v.SendToBottom(v.Current());
        return true;
    });
}

void MainWindow::CopyToClipboard() {
    if (session_->Editor().View().Selection().empty())
        return;
    // setMimeData hands ownership of the data to the clipboard. The selection goes on it twice: as
    // the editor's own serialised objects, and as a picture when one can be rendered.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kObjectsMimeType), session_->Editor().CopySelected());
    // Other programs get the selected objects as a picture.
    QRect bounds;
    const QImage picture = PictureOfSelectedObjects(session_->Editor().View(), &bounds);
    if (!picture.isNull())
        mime->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Formats are tried in priority order: the program's own object format, then SVG, then any raster
// image. The views refresh only when the editor reports that something was pasted.
void MainWindow::PasteFromClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    bool pasted = false;
    const QString own = QString::fromLatin1(kObjectsMimeType);
    if (mime->hasFormat(own)) {
        pasted = session_->Editor().PasteObjects(mime->data(own));
    } else if (mime->hasFormat(QStringLiteral("image/svg+xml"))) {
        pasted = session_->Editor().PasteVector(mime->data(QStringLiteral("image/svg+xml")));
    } else if (mime->hasImage()) {
        pasted = session_->Editor().PasteImage(qvariant_cast<QImage>(mime->imageData()));
    }
    if (pasted) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

// --- the working view ------------------------------------------------------------------------

void MainWindow::ShowWorkingPhoto(const QImage& photo) {
    if (!imv_)
        return;
    // With no photo the objects are laid out on an 800×600 background, so placement and the
    // outside check still have bounds.
    session_->Editor().View().SetBackground(photo.isNull() ? QSize(800, 600) : photo.size());
    imv_->SetPhoto(photo);
    imv_->ObjectsChanged();
}

// CheckZoomText yields the accepted text, or nothing for unusable input. On rejection, the combo
// is reset to what the view shows ("Fit" or the rounded percent) and false is returned. An
// accepted percent such as "150%" loses its '%' and sets zoom 150. Without a view the text is
// still accepted and true is returned.
bool MainWindow::ApplyZoomText(const QString& typed) {
    auto* zoom = zoom_;
    const QString fit = LangText("strFit");
    const std::optional<QString> checked = CheckZoomText(typed, fit);
    if (!checked) {
        if (zoom && imv_) {
            const ChangeGuard change(changeLock);
            zoom->setCurrentText(imv_->IsZoomFit() ? fit
                                                   : QString::number(qRound(imv_->Zoom())) + u'%');
        }
        return false;
    }
    if (zoom && zoom->currentText() != *checked) {
        const ChangeGuard change(changeLock);
        zoom->setCurrentText(*checked);
    }
    if (!imv_)
        return true;
    if (*checked == fit)
        imv_->SetZoomFit();
    else
        imv_->SetZoomPercent(QString(*checked).remove(u'%').toDouble());
    return true;
}

void MainWindow::ConnectEditorCommands() {
    VectorView* model = &session_->Editor().View();
    // The widget draws and edits the editor's own VectorView; the two share that model rather than
    // keeping copies.
    imv_->SetModel(model);
    connect(imv_, &VectorViewWidget::SelectionChanged, this, &MainWindow::ShowCurrentObject);
    // After the mouse moves or resizes objects, each selected one is re-placed against the
    // background with the editor's placement settings before a snapshot is scheduled.
    connect(imv_, &VectorViewWidget::ObjectsEdited, this, [this] {
        for (int i : session_->Editor().View().Selection())
            PlaceObject(session_->Editor().View().At(i), session_->Editor().View().Background(),
                        session_->Editor().placement);
        session_->Editor().ScheduleSnapshot();
        ObjectsChanged();
    });
    connect(imv_, &VectorViewWidget::ObjectDrawn, this, &MainWindow::ObjectDrawn);
    // The tooltip repeats the object's list row, for example "Text=Hello (Top left)
    // (10,20,100,30)". If the line contains '|', only the part after the first '|' is kept:
    // "a|b|c" becomes "b|c".
    connect(imv_, &VectorViewWidget::HoverObject, this, [this](int index) {
        if (index < 0 || index >= session_->Editor().View().Count()) {
            imv_->viewport()->setToolTip(QString());
            return;
        }
        auto* list = sidePanel_->ui().lvObjects;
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
    // While the combo shows "Fit", the view's zoom changes are not written back, so it keeps
    // saying Fit.
    connect(imv_, &VectorViewWidget::ZoomChanged, this, [this](double percent) {
        auto* zoom = zoom_;
        if (!zoom || zoom->currentText() == LangText("strFit"))
            return;
        {
            const ChangeGuard change(changeLock);
            zoom->setCurrentText(QString::number(qRound(percent)) + u'%');
        }
    });
    connect(this, &MainWindow::MoveObjectsRequested, this, [this](QPoint step) {
        if (session_->Editor().View().Selection().empty())
            return;
        MoveSelected(session_->Editor().View(), step.x(), step.y());
        session_->Editor().ScheduleSnapshot();
        ObjectsChanged();
    });
    if (auto* zoom = zoom_) {
        // NoInsert keeps typed zoom values from being added to the preset list; index 0, "Fit", is
        // the starting choice.
        zoom->setInsertPolicy(QComboBox::NoInsert);
        {
            const ChangeGuard change(changeLock);
            zoom->clear();
            zoom->addItems({LangText("strFit"), QStringLiteral("25%"), QStringLiteral("50%"),
                            QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                            QStringLiteral("200%"), QStringLiteral("400%")});
            zoom->setCurrentIndex(0);
        }
        // Both choosing a preset and pressing Return apply the text; the changeLock check ignores
        // the combo's own guarded updates.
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

    // Formatting controls: the format toolbar and the object editor's palette and colours.
    const ObjectEditorPanel::Controls& ed = objectEditor_->ui();
    connect(formatTool_, &FormatToolbar::FormatChanged, this,
            [this](quint32 mask) { ApplyFormat(mask); });
    // The toolbar's fill palette button opens the menu of the object editor's first fill colour
    // swatch.
    connect(formatTool_, &FormatToolbar::FillPaletteRequested, ed.FillBeginColor,
            &QToolButton::showMenu);
    for (ColorSwatch* swatch : {ed.FillBeginColor, ed.FillEndColor})
        connect(swatch, &ColorSwatch::ColorChosen, this, [this] {
            objectEditor_->RepaintFillPalette();
            ApplyFormat(fmFill);
        });
    // Keeps the "no stroke" checkbox in step with the chosen colour. It is set under the guard so
    // its toggled handler does not run and overwrite the colour.
    connect(formatTool_->StrokeColor(), &ColorSwatch::ColorChosen, this, [this](WinColor c) {
        {
            const ChangeGuard change(changeLock);
            objectEditor_->ui().NoStrokeColor->setChecked(c == kNoColor);
        }
        ApplyFormat(fmStrokeColor);
    });
    connect(ed.NoStrokeColor, &QAbstractButton::toggled, this, [this](bool on) {
        if (changeLock > 0)
            return;
        // Turning "no stroke" off restores black; it does not bring back the previous colour.
        formatTool_->StrokeColor()->SetColor(on ? kNoColor : 0x000000);
        ApplyFormat(fmStrokeColor);
    });
    connect(ed.ToolFillPattern, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FillCellChosen(item->listWidget()->row(item)); });

    // The template editor and the insert lists.
    connect(objectEditor_->ui().Memo, &QPlainTextEdit::textChanged, this,
            &MainWindow::TemplateEdited);
    connect(objectEditor_->ui().Birthday, &QDateEdit::dateChanged, this,
            &MainWindow::TemplateEdited);
    connect(objectEditor_->ui().lvExif, &QTreeWidget::itemChanged, this,
            &MainWindow::ExifFieldsChosen);
    connect(objectEditor_->ui().ToolSymbols, &QTableWidget::cellClicked, this,
            [this](int row, int column) {
                // The symbol grid has 16 columns starting at code 128: row 0, column 0 gives 128,
                // and row 1, column 2 gives 146.
                InsertTag(WatermarkEditor::SymbolTag(static_cast<uint>(128 + row * 16 + column),
                                                     CurrentKindId()));
            });
    connect(objectEditor_->ui().ExifList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                // The row index identifies the field; the item text is passed along as its label.
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::ExifTag(n, item->text(), CurrentKindId()));
            });
    connect(objectEditor_->ui().IptcList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::IptcTag(n, item->text(), CurrentKindId()));
            });
    if (auto* objects = sidePanel_->ui().lvObjects) {
        // Seven columns, matching the seven cells RefreshObjectList writes for each row.
        objects->setColumnCount(7);
        objects->setHeaderLabels({tr("Name"), tr("Value"), tr("Position"), tr("Left"), tr("Top"),
                                  tr("Width"), tr("Height")});
        objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Rebuilds the view's selection from the list. Objects that were selected and are still
        // selected in the list are re-selected first, in their old order; rows selected afterwards
        // are added after them in row order.
        connect(objects, &QTreeWidget::itemSelectionChanged, this, [this, objects] {
            if (changeLock > 0)
                return;
            VectorView& view = session_->Editor().View();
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
    // The insert lists and fill palette are filled before the command groups are connected.
    RefillInsertLists();
    objectEditor_->RepaintFillPalette();
    ConnectEditCommands();
    ConnectPictureCommands();
    ConnectLibraryCommands();
}

void MainWindow::RefillInsertLists() {
    if (auto* exif = objectEditor_->ui().ExifList) {
        exif->clear();
        exif->addItems(ExifLabels());
    }
    if (auto* iptc = objectEditor_->ui().IptcList) {
        iptc->clear();
        iptc->addItems(IptcLabels());
    }
}

// The last palette cell stands for a picture fill and asks for a file. If no picture loads, the
// palette goes back to the editor's current fill style under the guard. An error is shown only
// when a file was chosen, so cancelling stays silent. The style number goes to ApplyFormat as its
// value.
void MainWindow::FillCellChosen(int style) {
    if (changeLock > 0 || style < 0)
        return;
    if (style == kFillStyleCount - 1) {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Fill picture"), QString(), ImageFilter());
        QImage picture = path.isEmpty() ? QImage() : QImage(path);
        if (picture.isNull()) {
            // Nothing applied: the palette shows the fill it had.
            {
                const ChangeGuard change(changeLock);
                objectEditor_->ui().ToolFillPattern->setCurrentRow(
                    session_->Editor().Controls().fillStyle);
            }
            if (!path.isEmpty())
                ReportError(tr("Cannot read \"%1\"").arg(path));
            return;
        }
        SetFillPicture(picture);
    }
    ApplyFormat(fmFill, QString::number(style));
}

// Encodes the picture as PNG into a byte array and stores it on the current object only. It does
// nothing when there is no current object.
void MainWindow::SetFillPicture(const QImage& picture) {
    VectorView& view = session_->Editor().View();
    if (view.Current() < 0)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    SetObjFillPicture(view.At(view.Current()), png);
}

RenderSettings MainWindow::GatherRenderSettings() const {
    RenderSettings settings;
    // The image toolbar, the canvas toolbar, the multipage option and the frames tab each fill
    // their part of the settings, in this order.
    imageTool_->Fill(settings);
    canvasTool_->Fill(settings);
    settings.multipageSupport = Act(ActionId::optionsMultipageSupport)->isChecked();
    // The window always turns photos upright by their EXIF orientation (autoOrient's default).
    framesTab_->Fill(settings);
    return settings;
}

// Renders the working photo with the current settings and the editor's objects. The window's
// change lock and the editor's own change lock stay raised during rendering, and only the image is
// kept from the result.
QImage MainWindow::RenderWorkingPhoto(ImageFile& record) {
    const RenderSettings settings = GatherRenderSettings();
    const ChangeGuard change(changeLock), editorChange(session_->Editor().changeLock);
    return RenderImage(record, settings, &session_->Editor().View(), EditorContext(),
                       session_->Editor().placement)
        .image;
}

} // namespace tess
