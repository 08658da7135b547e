// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — designing the watermark: the editor's controls and commands, and the library.
#include "WatermarkController.h"
#include "Session.h"
#include "common/DateTime.h"
#include "editor/ColorSwatch.h"
#include "editor/PictureEditorView.h"
#include "editor/PositionPalette.h"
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
#include "panels/SidePanel.h"
#include "shell/ChangeGuard.h"
#include "shell/CommandStates.h"
#include "watermark/Attributes.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/FillPainter.h"
#include "watermark/Legibility.h"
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
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// The insert actions and the kind id each makes.
struct InsertAction {
    ActionId action;
    int id;
};
// Each row pairs an insert command with the kind id its objects carry. The table is read in three
// places: the insert handlers, the names in the object list, and the icons. ObjectIcon and the
// list take the first row whose id matches.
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

// Builds a file-dialog filter from every format QImageReader reports, plus SVG. removeDuplicates
// keeps "*.svg" once when the reader already lists it. For example, formats png and jpg give
// "Pictures (*.png *.jpg *.svg)". Both the insert-picture dialog and the fill-picture dialog use
// it.
QString ImageFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    patterns << QStringLiteral("*.svg");
    patterns.removeDuplicates();
    return QObject::tr("Pictures") + QStringLiteral(" (") + patterns.join(u' ') +
           QStringLiteral(")");
}

// The library's file filter from its translated text "Name (*.wmk)|*.wmk".
QString WatermarkFilter() {
    // section(u'|', 0, 0) keeps the text before the first '|', or the whole text when there is
    // none. So "Name (*.wmk)|*.wmk" becomes "Name (*.wmk)".
    const QString text = LangText("strWatermarkFile");
    return text.section(u'|', 0, 0);
}

} // namespace

// changeLock binds to the caller's counter, so every ChangeGuard here and in the other holders of
// controlsLock raises the same count. The handlers that check it then ignore widget signals caused
// by code rather than by the user.
WatermarkController::WatermarkController(Session& session, const WatermarkParts& parts,
                                         int& controlsLock, QObject* parent)
    : QObject(parent), session_(session), window_(parts.window), commands_(parts.commands),
      view_(parts.view), format_(parts.format), editor_(parts.editor),
      editorDock_(parts.editorDock), side_(parts.side), changeLock(controlsLock) {
    // Single-shot timer of 500 ms. start() on a running timer restarts it, so a burst of edits
    // closer together than that becomes one undo step, stored by TakeSnapshot on timeout.
    saveUndoTimer_ = new QTimer(this);
    saveUndoTimer_->setObjectName(QStringLiteral("SaveUndoTimer"));
    saveUndoTimer_->setSingleShot(true);
    saveUndoTimer_->setInterval(500);
    connect(saveUndoTimer_, &QTimer::timeout, this, &WatermarkController::TakeSnapshot);
    // The editor calls back into the controller through these three hooks: for the smart-text
    // options, to schedule a snapshot, and to create a library entry before an edit when there is
    // no current watermark.
    WatermarkEditor& editor = session_.Editor();
    editor.context = [this] { return Context(); };
    editor.snapshotScheduled = [this] { saveUndoTimer_->start(); };
    editor.ensureWatermark = [this] {
        if (!session_.Library().CurrentExists())
            NewWatermark();
    };
    // Runs after the hooks are set. It hands the editor's model to view_ and uses view_ without a
    // check, so the canvas widget must already exist at construction.
    ConnectEditorCommands();
}

// The hooks capture this, so they are emptied before the controller is gone. The canvas also drops
// its pointer to the editor's model.
WatermarkController::~WatermarkController() {
    WatermarkEditor& editor = session_.Editor();
    editor.context = nullptr;
    editor.snapshotScheduled = nullptr;
    editor.ensureWatermark = nullptr;
    if (view_)
        view_->SetModel(nullptr);
}

// this is the connection's context, so the connection ends with the controller. The
// triggered(bool) argument is dropped because the lambda takes none.
void WatermarkController::Handle(ActionId id, std::function<void()> handler) {
    connect(Act(id), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// The current object's position decides the toggle, and the choice is applied to every selected
// object. For example, with toggle set and the current object at 5, clicking 5 gives 0 (none) and
// clicking 3 gives 3. With no current object, current counts as 0. Each selected object is then
// re-placed against the photo size before a snapshot is scheduled.
void WatermarkController::SetAutoPosition(int position, bool toggle) {
    VectorView& view = session_.Editor().View();
    if (view.Selection().empty())
        return;
    // view.Current() is -1 when no object is current; it is then not passed to At().
    const int current = view.Current() >= 0 ? GetObjAutoPosition(view.At(view.Current())) : 0;
    const int chosen = toggle && current == position ? 0 : position;
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        SetObjAutoPosition(o, chosen);
        PlaceObject(o, view.Background(), session_.Editor().placement);
    }
    session_.Editor().ScheduleSnapshot();
    ShowFormattingOfCurrent();
    ObjectsChanged();
}

// Re-places only the current object. The spin box that changed passes its margin, and the other
// margin arrives as std::nullopt.
void WatermarkController::PlaceCurrent(std::optional<int> marginX, std::optional<int> marginY) {
    VectorView& view = session_.Editor().View();
    if (view.Current() < 0)
        return;
    PlaceObject(view.At(view.Current()), view.Background(), session_.Editor().placement, marginX,
                marginY);
    session_.Editor().ScheduleSnapshot();
    ObjectsChanged();
}

// The editor first loads the current object's formatting into its FormatControls, and
// EditorToControls then copies them into the widgets.
void WatermarkController::ShowFormattingOfCurrent() {
    session_.Editor().ShowCurrentFormatting();
    EditorToControls();
}

// True between a ScheduleSnapshot and the timer's timeout, that is, while an edit is not yet a
// step of the history.
bool WatermarkController::SnapshotPending() const {
    return saveUndoTimer_->isActive();
}

int WatermarkController::SelectedCount() const {
    return static_cast<int>(session_.Editor().View().Selection().size());
}

// The free function needs the tess:: qualifier; an unqualified name here would find this member
// function with the same name.
void WatermarkController::MoveSelected(QPoint step) {
    if (session_.Editor().View().Selection().empty())
        return;
    // step is in photo pixels, as x and y offsets added to every selected object.
    tess::MoveSelected(session_.Editor().View(), step.x(), step.y());
    session_.Editor().ScheduleSnapshot();
    ObjectsChanged();
}

// Built fresh on each call, so the checked state of the option actions is read at the moment the
// editor renders. The birthday is taken at midnight of the chosen date. Without a Birthday widget,
// ctx.birthday keeps its default.
SmartTextContext WatermarkController::Context() const {
    SmartTextContext ctx;
    ctx.currentImage = session_.Photo();
    ctx.errorsHidden = false; // the editor shows error texts
    ctx.hideExifTitles = Act(ActionId::optionsHideExifTitles)->isChecked();
    ctx.hideEmptyEntries = Act(ActionId::optionsHideEmptyEntries)->isChecked();
    ctx.useFileDate = Act(ActionId::optionsUseFileDate)->isChecked();
    if (auto* birthday = editor_->ui().Birthday)
        ctx.birthday = FromQDateTime(QDateTime(birthday->date(), QTime(0, 0)));
    return ctx;
}

// Both the format toolbar and the object editor panel write into the same FormatControls. The
// panel reads last, so a field both of them write ends with the panel's value.
void WatermarkController::ControlsToEditor() {
    FormatControls& c = session_.Editor().Controls();
    format_->Read(c);
    editor_->Read(c);
    c.imageTransparent = Act(ActionId::editSetImageTransparent)->isChecked();
}

// The guard keeps the value changes made here from firing ApplyFormat, TemplateEdited or the
// margin handlers back into the editor. The panel gets true only when exactly one object is
// selected.
void WatermarkController::EditorToControls() {
    const FormatControls& c = session_.Editor().Controls();
    const ChangeGuard change(changeLock);
    format_->Show(c);
    editor_->Show(c, session_.Editor().View().Selection().size() == 1);
    Act(ActionId::editSetImageTransparent)->setChecked(c.imageTransparent);
}

// Collects what the command states need. Undo and redo become 0 or 1 because the editor only
// answers whether a step exists. Each selected object reports its kind id, shape, groups and
// automatic position.
void WatermarkController::Gather(CommandInput& in) const {
    const VectorView& view = session_.Editor().View();
    in.objectCount = view.Count();
    in.undoCount = session_.Editor().CanUndo() ? 1 : 0;
    in.redoCount = session_.Editor().CanRedo() ? 1 : 0;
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
    // Right and bottom count as inside the object, so with a photo 800 wide, right = 800 is
    // outside and right = 799 is inside. Frames are left out of the test.
    const QSize photo = view.Background();
    for (const VectorObject& o : view.Objects())
        if (GetObjId(o) != idFrame &&
            (o.rect.left < 0 || o.rect.top < 0 || o.rect.right >= photo.width() ||
             o.rect.bottom >= photo.height()))
            in.someObjectOutside = true;
    // A crop counts only while the picture editor is visible and has a selection.
    if (auto* ieview = editor_->ui().ieview)
        in.cropSelectionInObjectView = !ieview->isHidden() && !ieview->Selection().isEmpty();
    in.photoHasExif = session_.Photo() && session_.Photo()->HasExif();
}

// Nothing is applied while changeLock is held, so values set into the widgets by EditorToControls
// are not re-applied. The widgets are read, the formatting under mask is applied with value, and
// the result is shown back, because the editor may adjust what it applied.
void WatermarkController::ApplyFormat(quint32 mask, const QString& value) {
    if (changeLock > 0)
        return;
    ControlsToEditor();
    session_.Editor().ApplyFormat(mask, value);
    EditorToControls();
    ObjectsChanged();
}

void WatermarkController::KeepTextsLegible(const std::vector<int>& objects) {
    // An edit still waiting for its step of the history gets it first, so undo takes back
    // this change alone.
    if (SnapshotPending())
        TakeSnapshot();
    // Indices out of range, non-text objects and texts already marked are skipped. A snapshot is
    // taken only when at least one text changed.
    VectorView& view = session_.Editor().View();
    bool changed = false;
    for (int i : objects) {
        if (i < 0 || i >= view.Count() || view.At(i).kind != ObjectKind::Text ||
            GetObjKeepLegible(view.At(i)))
            continue;
        SetObjKeepLegible(view.At(i), true);
        changed = true;
    }
    if (!changed)
        return;
    // Taken at once rather than scheduled, so this change is its own step right away.
    TakeSnapshot();
    ShowFormattingOfCurrent();
}

// Common follow-up after any change to the objects: the session, the canvas, the object list and
// the command states are told, in this order.
void WatermarkController::ObjectsChanged() {
    session_.NotifyObjectsChanged();
    if (view_)
        view_->ObjectsChanged();
    RefreshObjectList();
    emit StatesChanged();
}

// Resets the object editor to its inactive look first: picture editor, crop, birthday and Exif
// hidden, template emptied. This happens even when nothing is current. A floating editor dock is
// hidden until PlaceEditorPanel shows it again.
void WatermarkController::ShowCurrentObject() {
    VectorView& view = session_.Editor().View();
    RefreshObjectList();
    auto* ieview = editor_->ui().ieview;
    ieview->hide();
    ieview->SetObjectIndex(-1);
    Act(ActionId::editCrop)->setChecked(false);
    editor_->ui().pnBirthday->hide();
    editor_->ui().pnExifTable->hide();
    editor_->ui().exInfoText->setText(LangText("strInactive"));
    auto* memo = editor_->ui().Memo;
    {
        // Clearing the memo fires textChanged; the guard makes TemplateEdited ignore it.
        const ChangeGuard change(changeLock);
        memo->clear();
    }
    memo->setEnabled(false);
    auto* panel = editorDock_;
    if (panel && panel->isFloating())
        panel->hide();
    emit StatesChanged();
    // No current object, or an update already under the lock (undo, list refill), leaves the
    // editor in its inactive state.
    if (view.Current() < 0 || changeLock > 0)
        return;
    // Choosing an object ends any drawing mode, and an unfinished polygon is completed first.
    if (view_ && view_->mouseMode() != VectorViewWidget::MouseMode::Select) {
        view_->FinishPolygon();
        view_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    // The selection grows to the current object's group before its formatting is read.
    session_.Editor().SelectWithGroup(view.Current(), true);
    session_.Editor().ShowCurrentFormatting();
    EditorToControls();
    // The editor state decides which parts show: picture editor, template text with hint, birthday
    // and Exif list.
    const ObjectEditorState s = session_.Editor().EditorState();
    if (s.pictureShown)
        ShowPictureEditor(s.objectIndex);
    if (s.objectIndex >= 0 && !s.pictureShown) {
        editor_->ui().exInfoText->setText(s.hintKey == u"strInactive"
                                              ? LangText("strInactive")
                                              : LangText(s.hintKey.toLatin1().constData()));
        {
            // Filling the memo, date and Exif rows fires their change signals; the guard keeps
            // them from counting as edits of the template.
            const ChangeGuard change(changeLock);
            memo->setPlainText(s.text);
            if (s.birthdayShown) {
                editor_->ui().pnBirthday->show();
                if (s.birthday != kNoDate)
                    editor_->ui().Birthday->setDate(ToQDateTime(s.birthday).date());
            }
            if (s.exifShown)
                FillExifList(s);
        }
        memo->setEnabled(s.textEnabled);
    }
    // The dock only follows an object the editor shows; PlaceEditorPanel checks again for floating
    // and a single selection.
    if (panel && s.objectIndex >= 0)
        PlaceEditorPanel(s.objectIndex);
    if (view_)
        view_->SelectionUpdated();
}

void WatermarkController::FillExifList(const ObjectEditorState& s) {
    auto* list = editor_->ui().lvExif;
    // fillingExifList_ is a second gate beside changeLock: every setCheckState below emits
    // itemChanged, and ExifFieldsChosen returns while either is set.
    fillingExifList_ = true;
    list->clear();
    for (const ObjectEditorState::ExifRow& row : s.exifRows) {
        // Column 0 holds the label and its check box, column 1 the value. The row order matches
        // the rows the editor sent.
        auto* item = new QTreeWidgetItem(list, {row.label, row.value});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    fillingExifList_ = false;
    editor_->ui().pnExifTable->show();
}

// Positions a floating editor dock next to the one selected object, in screen coordinates.
void WatermarkController::PlaceEditorPanel(int index) {
    auto* panel = editorDock_;
    if (!panel || !panel->isFloating() || !view_ ||
        session_.Editor().View().Selection().size() != 1)
        return;
    const VectorObject& o = session_.Editor().View().At(index);
    // Photo coordinates go through the canvas to its viewport, then to global coordinates. The +1
    // on right and bottom is there because those edges are inside the object.
    const QPoint topLeft = view_->viewport()->mapToGlobal(
        view_->FromPhoto(QPointF(o.rect.left, o.rect.top)).toPoint());
    const QPoint bottomRight = view_->viewport()->mapToGlobal(
        view_->FromPhoto(QPointF(o.rect.right + 1, o.rect.bottom + 1)).toPoint());
    // Without a screen, a height of 1080 is assumed.
    const int screenHeight =
        window_->screen() ? window_->screen()->availableGeometry().height() : 1080;
    const int objectHeight = bottomRight.y() - topLeft.y();
    const int below = screenHeight - topLeft.y() - objectHeight;
    // The dock goes below the object when the room below is at least the room above less 24
    // pixels, and otherwise above it with a 24-pixel gap. For example, with a screen 1000 high and
    // an object from y = 300 to 500, below = 1000 - 300 - 200 = 500 ≥ 276, so the dock sits at y =
    // 500. For an object from y = 700 to 900, below = 100 < 676, so the dock goes above.
    const int y = below >= topLeft.y() - 24 ? bottomRight.y() : topLeft.y() - panel->height() - 24;
    panel->resize(240, 160);
    panel->move(topLeft.x(), y);
    panel->show();
}

// Shows one row per object in seven columns, matching the headers set in ConnectEditorCommands.
// OneLine reads these cells back.
void WatermarkController::RefreshObjectList() {
    auto* list = side_->ui().lvObjects;
    if (!list)
        return;
    const VectorView& view = session_.Editor().View();
    // Setting texts and selection here would fire itemSelectionChanged; under the guard its
    // handler returns.
    const ChangeGuard change(changeLock);
    // Rows are kept and refilled (this also runs inside the list's own selection signal).
    while (list->topLevelItemCount() > view.Count())
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    while (list->topLevelItemCount() < view.Count())
        new QTreeWidgetItem(list);
    // Only cells whose text differs are set, and only selection that differs is changed, so an
    // unchanged row emits nothing.
    for (int i = 0; i < view.Count(); ++i) {
        const VectorObject& o = view.At(i);
        const int id = GetObjId(o);
        QString name, value;
        switch (o.kind) {
        // A text object is named after the insert command of its kind id. Plain texts, or kind ids
        // below 1, keep the name of the text command.
        case ObjectKind::Text:
            name = Act(ActionId::objText)->text();
            for (const InsertAction& a : kInsertActions)
                if (a.id == id && id >= 1)
                    name = Act(a.action)->text();
            value = o.Text();
            break;
        case ObjectKind::Bitmap:
            name = Act(ActionId::objImage)->text();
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
        // '&' marks a mnemonic in action texts and would show literally in a cell.
        name.remove(u'&');
        value.remove(u'&');
        // The position number picks the language key; for example, position 3 reads "strPos3".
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
        if (item->isSelected() != view.IsSelected(i))
            item->setSelected(view.IsSelected(i));
    }
}

// Insertion always ends a drawing mode. The widgets are read first, so the new object takes the
// formatting they show.
void WatermarkController::InsertObject(int id) {
    if (view_) {
        view_->SetMouseMode(VectorViewWidget::MouseMode::Select);
        Act(ActionId::objSelect)->setChecked(true);
    }
    ControlsToEditor();
    // Pictures come from a file. The dialog opens in the library's "Watermark gallery" subfolder
    // when it exists, otherwise in the library folder. A cancelled dialog inserts nothing.
    if (id == idImage) {
        QString start = session_.Library().Folder() + QStringLiteral("/Watermark gallery");
        if (!QFileInfo(start).isDir())
            start = session_.Library().Folder();
        const QString path =
            QFileDialog::getOpenFileName(window_, tr("Insert picture"), start, ImageFilter());
        if (path.isEmpty())
            return;
        InsertPictureFile(path);
        return;
    }
    session_.Editor().InsertObject(id);
    EditorToControls();
    ObjectsChanged();
    ShowCurrentObject();
}

void WatermarkController::InsertPictureFile(const QString& path) {
    // An empty string means the picture was inserted; any other text is the message shown.
    const QString error = session_.Editor().InsertImageObject(path);
    if (!error.isEmpty()) {
        emit Error(error);
        return;
    }
    // The editor decides transparency for the new picture, and the action's check mark follows it.
    Act(ActionId::editSetImageTransparent)
        ->setChecked(session_.Editor().Controls().imageTransparent);
    ObjectsChanged();
    ShowCurrentObject();
}

void WatermarkController::SetMouseMode(ActionId action) {
    using Mode = VectorViewWidget::MouseMode;
    // Any action other than the four drawing commands selects, so objSelect and unknown ids both
    // give Select.
    const Mode mode = action == ActionId::objLine      ? Mode::Line
                      : action == ActionId::objBox     ? Mode::Box
                      : action == ActionId::objEllipse ? Mode::Ellipse
                      : action == ActionId::objPolygon ? Mode::Polygon
                                                       : Mode::Select;
    if (view_) {
        // Switching mode completes a polygon still being drawn rather than dropping it.
        if (view_->IsDrawingPolygon())
            view_->FinishPolygon();
        view_->SetMouseMode(mode);
    }
    Act(action)->setChecked(true);
    // The status shows the photo's path in select mode, or "new object" with %s replaced by the
    // command's text without its '&'.
    if (mode == Mode::Select)
        emit ModeStatus(session_.Photo() ? session_.Photo()->FullPath() : QString());
    else
        emit ModeStatus(LangText("strNewObject")
                            .replace(QStringLiteral("%s"), Act(action)->text().remove(u'&')));
}

// Drawing one object returns to select mode. The widget formatting is read and applied to the
// drawn object before it is shown.
void WatermarkController::ObjectDrawn(int index) {
    SetMouseMode(ActionId::objSelect);
    ControlsToEditor();
    session_.Editor().FormatDrawnObject(index);
    ObjectsChanged();
    ShowCurrentObject();
}

// Connected to both the memo and the birthday, so each edit sends the template and the date
// together. Changes made under the lock are ignored.
void WatermarkController::TemplateEdited() {
    if (changeLock > 0)
        return;
    const auto* memo = editor_->ui().Memo;
    const auto* birthday = editor_->ui().Birthday;
    session_.Editor().EditTemplate(memo->toPlainText(),
                                   FromQDateTime(QDateTime(birthday->date(), QTime(0, 0))));
    ObjectsChanged();
}

void WatermarkController::ExifFieldsChosen() {
    if (changeLock > 0 || fillingExifList_)
        return;
    auto* list = editor_->ui().lvExif;
    // One flag per row, in list order, which is the order FillExifList built from the editor's
    // rows.
    std::vector<bool> checked;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        checked.push_back(list->topLevelItem(i)->checkState(0) == Qt::Checked);
    session_.Editor().ChooseExifFields(checked);
    ObjectsChanged();
}

void WatermarkController::InsertTag(const QString& tag) {
    auto* memo = editor_->ui().Memo;
    // ShowCurrentObject leaves the memo disabled unless the current object has editable text, so a
    // tag click then inserts nothing.
    if (!memo->isEnabled())
        return;
    memo->insertPlainText(tag);
    memo->setFocus();
}

int WatermarkController::CurrentKindId() const {
    const VectorView& view = session_.Editor().View();
    // With no current object, tags are built as for a plain text.
    return view.Current() >= 0 ? GetObjId(view.At(view.Current())) : idText;
}

// Callers pass a valid index. An object without a picture leaves the editor hidden. The hint
// follows the picking mode: choosing a transparent colour, or cropping.
void WatermarkController::ShowPictureEditor(int index) {
    auto* ieview = editor_->ui().ieview;
    const VectorObject& o = session_.Editor().View().At(index);
    if (!o.picture)
        return;
    ieview->SetObjectIndex(index);
    ieview->SetPicture(o.picture->image, o.picture->alphaUsed);
    ieview->SetPickingColor(Act(ActionId::editSetTransparentColor)->isChecked());
    Act(ActionId::editSetImageTransparent)->setChecked(o.picture->alphaUsed);
    editor_->ui().exInfoText->setText(ieview->PickingColor() ? LangText("strSetTransText")
                                                             : LangText("strCropText"));
    ieview->show();
}

// Picture commands report whether they changed anything; false leaves history and views as they
// are.
void WatermarkController::PictureChanged(bool changed) {
    if (!changed)
        return;
    session_.Editor().ScheduleSnapshot();
    ObjectsChanged();
    // The picture editor shows its object again with the new image, as long as the index it holds
    // is still in range.
    const int index = editor_->ui().ieview->ObjectIndex();
    if (index >= 0 && index < session_.Editor().View().Count())
        ShowPictureEditor(index);
}

int WatermarkController::PictureIndex() const {
    // The picture commands act on the one selected image object (the index of the object the
    // editor shows goes stale when the order changes).
    const VectorView& view = session_.Editor().View();
    // Returns -1 unless exactly one object is selected and it is an image.
    if (view.Selection().size() != 1)
        return -1;
    const int index = view.Current();
    return view.At(index).kind == ObjectKind::Bitmap ? index : -1;
}

void WatermarkController::ConnectPictureCommands() {
    auto* ieview = editor_->ui().ieview;
    // One crop handler serves both the command and the picture editor's own request. The crop
    // rectangle is cleared even when nothing was cropped.
    auto crop = [this, ieview] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        const bool done = CropPicture(session_.Editor().View(), index, ieview->Selection(),
                                      session_.Editor().placement);
        ieview->ClearSelection();
        PictureChanged(done);
    };
    Handle(ActionId::editCrop, crop);
    connect(ieview, &PictureEditorView::CropRequested, this, crop);
    connect(ieview, &PictureEditorView::SelectionChanged, this, [this] { emit StatesChanged(); });
    Handle(ActionId::editClearSelection, [ieview] { ieview->ClearSelection(); });
    // ControlsToEditor copies this action's check state into imageTransparent; the transparency
    // format is then applied and the picture editor redrawn.
    Handle(ActionId::editSetImageTransparent, [this] {
        ControlsToEditor();
        ApplyFormat(fmPictureTransparency);
        const int index = PictureIndex();
        if (index >= 0)
            ShowPictureEditor(index);
    });
    // Toggles picking a transparent colour in the picture editor; showing it again switches the
    // hint text.
    Handle(ActionId::editSetTransparentColor, [this, ieview] {
        ieview->SetPickingColor(Act(ActionId::editSetTransparentColor)->isChecked());
        const int index = PictureIndex();
        if (index >= 0)
            ShowPictureEditor(index);
    });
    // The hint's CRLF line breaks become '\n' for the tooltip.
    connect(ieview, &PictureEditorView::PixelHovered, this, [this, ieview](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !session_.Editor().View().At(index).picture)
            return;
        const QString hint = PixelHint(*session_.Editor().View().At(index).picture, pixel);
        QToolTip::showText(QCursor::pos(), QString(hint).replace(QStringLiteral("\r\n"), "\n"),
                           ieview);
    });
    // A picked colour turns transparency on and ends picking, in both the actions and the picture
    // editor.
    connect(ieview, &PictureEditorView::PixelPicked, this, [this](QPoint pixel) {
        const int index = PictureIndex();
        if (index < 0 || !SetTransparentColorAt(session_.Editor().View().At(index), pixel))
            return;
        Act(ActionId::editSetImageTransparent)->setChecked(true);
        Act(ActionId::editSetTransparentColor)->setChecked(false);
        editor_->ui().ieview->SetPickingColor(false);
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
        Handle(name, [this, effect = effect] {
            const int index = PictureIndex();
            if (index >= 0)
                PictureChanged(ApplyPictureEffect(session_.Editor().View(), index, effect,
                                                  session_.Editor().placement));
        });
    // The angle is passed on as the text entered. The last angle that rotated successfully is
    // offered next time. A cancelled dialog or a failed rotation changes nothing.
    Handle(ActionId::editRotate, [this] {
        const int index = PictureIndex();
        if (index < 0)
            return;
        bool ok = false;
        const QString angle =
            QInputDialog::getText(window_, QApplication::applicationDisplayName(),
                                  LangText("strEnterAngle"), QLineEdit::Normal, lastAngle, &ok);
        if (!ok)
            return;
        if (RotatePicture(session_.Editor().View(), index, angle, session_.Editor().placement)) {
            lastAngle = angle;
            PictureChanged(true);
        }
    });
    Handle(ActionId::editFlipHorizontally, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(session_.Editor().View(), index, true));
    });
    Handle(ActionId::editFlipVertically, [this] {
        const int index = PictureIndex();
        if (index >= 0)
            PictureChanged(FlipPicture(session_.Editor().View(), index, false));
    });
    // A negative result means no image was made from the selected objects.
    Handle(ActionId::editCreateImageFromSelectedObjects, [this] {
        if (CreateImageFromSelectedObjects(session_.Editor().View()) >= 0) {
            session_.Editor().ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
    Handle(ActionId::editTileObjects, [this] {
        if (TileSelectedObjects(session_.Editor().View(), session_.Editor().placement) >= 0) {
            session_.Editor().ScheduleSnapshot();
            ObjectsChanged();
            ShowCurrentObject();
        }
    });
}

// Stopping the timer first lets a direct call replace the pending timeout. While changeLock is
// held nothing is stored, and the stopped timer does not try again.
void WatermarkController::TakeSnapshot() {
    saveUndoTimer_->stop();
    if (changeLock > 0)
        return;
    const BusyScope busy(session_);
    session_.Editor().TakeSnapshot();
    // An empty path asks for the preview of the current watermark.
    RefreshPreview(QString());
    // The first object drawn with no watermark in the library gets a new entry to be stored in.
    if (!session_.Library().CurrentExists() && session_.Editor().View().Count() > 0)
        NewWatermark();
    ObjectsChanged();
}

void WatermarkController::UndoRedo(bool undo) {
    // A pending edit becomes its own step first, so an undo takes back exactly that edit.
    if (SnapshotPending())
        TakeSnapshot();
    // The guard keeps the widget signals fired while the restored objects are shown from being
    // taken as edits.
    bool done = false;
    {
        const BusyScope busy(session_);
        const ChangeGuard change(changeLock);
        done = undo ? session_.Editor().Undo() : session_.Editor().Redo();
    }
    // When nothing is left to undo or redo, the views stay as they are.
    if (done) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

// A kind id listed in kInsertActions wins over the object's shape. Other objects take the icon of
// their drawing command, and any kind not named takes the box icon.
QIcon WatermarkController::ObjectIcon(const VectorObject& o) const {
    // The icon of the command that inserts such an object.
    const int id = GetObjId(o);
    for (const InsertAction& a : kInsertActions)
        if (a.id == id)
            return Act(a.action)->icon();
    switch (o.kind) {
    case ObjectKind::Line:
        return Act(ActionId::objLine)->icon();
    case ObjectKind::Ellipse:
        return Act(ActionId::objEllipse)->icon();
    case ObjectKind::Polyline:
        return Act(ActionId::objPolygon)->icon();
    case ObjectKind::Bitmap:
        return Act(ActionId::objImage)->icon();
    case ObjectKind::Text:
        return Act(ActionId::objText)->icon();
    default:
        return Act(ActionId::objBox)->icon();
    }
}

// Builds "name=value (position) (left,top,width,height)" from row index of the object list, so
// RefreshObjectList must have filled the rows. A missing row gives an empty string. When the line
// holds '|', everything up to the first '|' is dropped; for example, "a|b=c (…)" becomes "b=c
// (…)".
QString WatermarkController::OneLine(int index) const {
    const QTreeWidgetItem* row = side_->ui().lvObjects->topLevelItem(index);
    if (!row)
        return {};
    const QString line = QStringLiteral("%1=%2 (%3) (%4,%5,%6,%7)")
                             .arg(row->text(0), row->text(1), row->text(2), row->text(3),
                                  row->text(4), row->text(5), row->text(6));
    return line.contains(u'|') ? line.section(u'|', 1) : line;
}

void WatermarkController::ConnectEditCommands() {
    // Edit - Select object lists every object in its one-line form; choosing one selects it
    // alone.
    auto* objects = new QMenu(window_);
    // The menu is rebuilt every time it opens. RefreshObjectList runs first so OneLine reads
    // current cells.
    objects->setObjectName(QStringLiteral("exObjList"));
    Act(ActionId::editSelectObject)->setMenu(objects);
    connect(objects, &QMenu::aboutToShow, this, [this, objects] {
        objects->clear();
        RefreshObjectList();
        const VectorView& view = session_.Editor().View();
        for (int i = 0; i < view.Count(); ++i) {
            QAction* entry = objects->addAction(OneLine(i));
            entry->setCheckable(true);
            entry->setChecked(view.IsSelected(i));
            // The entry keeps the index it was built with. The objects may have changed before it
            // is triggered, so an index past the end does nothing.
            connect(entry, &QAction::triggered, this, [this, i] {
                VectorView& v = session_.Editor().View();
                if (i >= v.Count())
                    return;
                v.DeselectAll();
                v.Select(i);
                ObjectsChanged();
                ShowCurrentObject();
            });
        }
    });
    Handle(ActionId::editUndo, [this] { UndoRedo(true); });
    Handle(ActionId::editRedo, [this] { UndoRedo(false); });
    Handle(ActionId::editDelete, [this] {
        session_.Editor().DeleteSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    Handle(ActionId::editCopy, [this] { CopyToClipboard(); });
    // With nothing selected, cut returns before copying, so the clipboard keeps its content.
    // Otherwise the objects reach the clipboard before they are removed.
    Handle(ActionId::editCut, [this] {
        if (session_.Editor().View().Selection().empty())
            return;
        CopyToClipboard();
        session_.Editor().CutSelected();
        ObjectsChanged();
        ShowCurrentObject();
    });
    Handle(ActionId::editPaste, [this] { PasteFromClipboard(); });
    Handle(ActionId::editSelectAll, [this] {
        session_.Editor().SelectAll();
        ObjectsChanged();
        ShowCurrentObject();
    });
    Handle(ActionId::editSelectNone, [this] {
        session_.Editor().SelectNone();
        ObjectsChanged();
        ShowCurrentObject();
    });
    Handle(ActionId::editSelectInvert, [this] {
        session_.Editor().SelectInvert();
        ObjectsChanged();
        ShowCurrentObject();
    });
    // Group and Ungroup return whether anything changed; only then do the views update.
    Handle(ActionId::editGroup, [this] {
        if (session_.Editor().Group())
            ObjectsChanged();
    });
    Handle(ActionId::editUngroup, [this] {
        if (session_.Editor().Ungroup())
            ObjectsChanged();
    });
    ConnectPlacementCommands();
}

void WatermarkController::ConnectPlacementCommands() {
    // Each command changes the selected objects, then the views follow and a snapshot is due.
    auto edit = [this](ActionId name, std::function<bool(VectorView&)> change) {
        Handle(name, [this, change = std::move(change)] {
            if (session_.Editor().View().Selection().empty() || !change(session_.Editor().View()))
                return;
            session_.Editor().ScheduleSnapshot();
            ObjectsChanged();
        });
    };
    // The move commands act as the arrow keys with Ctrl.
    const int ctrlStep = KeyMoveStep(false, true);
    const std::pair<ActionId, QPoint> moves[] = {{ActionId::editMoveLeft, {-ctrlStep, 0}},
                                                 {ActionId::editMoveRight, {ctrlStep, 0}},
                                                 {ActionId::editMoveUp, {0, -ctrlStep}},
                                                 {ActionId::editMoveDown, {0, ctrlStep}}};
    for (const auto& [name, step] : moves)
        edit(name, [step = step](VectorView& v) {
            tess::MoveSelected(v, step.x(), step.y());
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
        DistributeObjects(v, true, session_.Editor().placement);
        return true;
    });
    edit(ActionId::editDistributeVertically, [this](VectorView& v) {
        DistributeObjects(v, false, session_.Editor().placement);
        return true;
    });
    edit(ActionId::editMoveInBound, [](VectorView& v) {
        MoveInBound(v);
        return true;
    });
    // Grow and shrink change a text's font size: the size box follows.
    edit(ActionId::editGrow, [this](VectorView& v) {
        GrowShrinkSelected(v, true, session_.Editor().placement);
        ShowFormattingOfCurrent();
        return true;
    });
    edit(ActionId::editShrink, [this](VectorView& v) {
        GrowShrinkSelected(v, false, session_.Editor().placement);
        ShowFormattingOfCurrent();
        return true;
    });
    // Only these two report whether they changed anything; the others always count as a change.
    edit(ActionId::editResetImageSize,
         [this](VectorView& v) { return ResetPictureSize(v, session_.Editor().placement); });
    edit(ActionId::editMakeImageCurrentSize,
         [this](VectorView& v) { return MakePictureCurrentSize(v, session_.Editor().placement); });
    // Order commands act on the current object alone, not on every selected one.
    edit(ActionId::editBringToTop, [](VectorView& v) {
        v.BringToTop(v.Current());
        return true;
    });
    edit(ActionId::editSendToBottom, [](VectorView& v) {
        v.SendToBottom(v.Current());
        return true;
    });
}

// The clipboard gets the objects in the program's own format and, when the picture is not null, as
// an image for other programs. QClipboard takes ownership of the QMimeData.
void WatermarkController::CopyToClipboard() {
    if (session_.Editor().View().Selection().empty())
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kObjectsMimeType), session_.Editor().CopySelected());
    // Other programs get the selected objects as a picture.
    QRect bounds;
    const QImage picture = PictureOfSelectedObjects(session_.Editor().View(), &bounds);
    if (!picture.isNull())
        mime->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// The same three formats that PasteFromClipboard accepts.
bool WatermarkController::CanPaste(const QMimeData* mime) {
    return mime && (mime->hasFormat(QString::fromLatin1(kObjectsMimeType)) ||
                    mime->hasFormat(QStringLiteral("image/svg+xml")) || mime->hasImage());
}

// Only one format is used, in this priority: the program's own objects, then SVG, then a bitmap
// image.
void WatermarkController::PasteFromClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    bool pasted = false;
    const QString own = QString::fromLatin1(kObjectsMimeType);
    if (mime->hasFormat(own)) {
        pasted = session_.Editor().PasteObjects(mime->data(own));
    } else if (mime->hasFormat(QStringLiteral("image/svg+xml"))) {
        pasted = session_.Editor().PasteVector(mime->data(QStringLiteral("image/svg+xml")));
    } else if (mime->hasImage()) {
        pasted = session_.Editor().PasteImage(qvariant_cast<QImage>(mime->imageData()));
    }
    if (pasted) {
        ObjectsChanged();
        ShowCurrentObject();
    }
}

void WatermarkController::ConnectEditorCommands() {
    // The canvas works directly on the editor's VectorView, so its edits change the editor's
    // objects.
    VectorView* model = &session_.Editor().View();
    view_->SetModel(model);
    connect(view_, &VectorViewWidget::SelectionChanged, this,
            &WatermarkController::ShowCurrentObject);
    // After a drag or resize, each selected object is placed again against the photo size, then a
    // snapshot is scheduled.
    connect(view_, &VectorViewWidget::ObjectsEdited, this, [this] {
        for (int i : session_.Editor().View().Selection())
            PlaceObject(session_.Editor().View().At(i), session_.Editor().View().Background(),
                        session_.Editor().placement);
        session_.Editor().ScheduleSnapshot();
        ObjectsChanged();
    });
    connect(view_, &VectorViewWidget::ObjectDrawn, this, &WatermarkController::ObjectDrawn);
    // An index out of range, including -1 when the mouse leaves every object, clears the tooltip
    // and the icon.
    connect(view_, &VectorViewWidget::HoverObject, this, [this](int index) {
        if (index < 0 || index >= session_.Editor().View().Count()) {
            view_->viewport()->setToolTip(QString());
            emit HoverIcon(QIcon());
            return;
        }
        view_->viewport()->setToolTip(OneLine(index));
        emit HoverIcon(ObjectIcon(session_.Editor().View().At(index)));
    });
    // Insert actions and drawing modes.
    for (const InsertAction& a : kInsertActions)
        Handle(a.action, [this, id = a.id] { InsertObject(id); });
    Handle(ActionId::objImage, [this] { InsertObject(idImage); });
    // The drawing-mode actions all go through SetMouseMode, which checks the chosen action.
    for (ActionId mode : {ActionId::objSelect, ActionId::objLine, ActionId::objBox,
                          ActionId::objEllipse, ActionId::objPolygon})
        Handle(mode, [this, mode] { SetMouseMode(mode); });

    // Formatting controls: the format toolbar and the object editor's palette and colours.
    const ObjectEditorPanel::Controls& ed = editor_->ui();
    // The automatic position: a cell of the palette (a second click on the checked cell
    // clears it), none, and the margins of the current object.
    connect(ed.AutoPositions, &PositionPalette::CellClicked, this,
            [this](int position) { SetAutoPosition(position, true); });
    // The none button clears the position without toggling; the palette click toggles, and the
    // panel's own choice sets without toggling.
    connect(ed.AutoPositionNone, &QToolButton::clicked, this,
            [this] { SetAutoPosition(0, false); });
    connect(editor_, &ObjectEditorPanel::PositionChosen, this,
            [this](int position) { SetAutoPosition(position, false); });
    // EditorToControls sets these spin boxes under the lock; only the user's changes re-place the
    // current object.
    connect(ed.MarginX, &QSpinBox::valueChanged, this, [this](int value) {
        if (changeLock == 0)
            PlaceCurrent(value, std::nullopt);
    });
    connect(ed.MarginY, &QSpinBox::valueChanged, this, [this](int value) {
        if (changeLock == 0)
            PlaceCurrent(std::nullopt, value);
    });
    connect(format_, &FormatToolbar::FormatChanged, this,
            [this](quint32 mask) { ApplyFormat(mask); });
    // The toolbar's fill button opens the colour menu of the fill's begin swatch.
    connect(format_, &FormatToolbar::FillPaletteRequested, ed.FillBeginColor,
            &QToolButton::showMenu);
    // The fill previews are repainted with the new colour before the fill is applied.
    for (ColorSwatch* swatch : {ed.FillBeginColor, ed.FillEndColor})
        connect(swatch, &ColorSwatch::ColorChosen, this, [this] {
            editor_->RepaintFillPalette();
            ApplyFormat(fmFill);
        });
    // Choosing the colour a text takes to stay legible asks for it to stay legible.
    connect(ed.LegibleColor, &ColorSwatch::ColorChosen, this, [this] {
        {
            // The guard keeps the check mark set here from being taken as a separate user action.
            const ChangeGuard change(changeLock);
            Act(ActionId::formatKeepLegible)->setChecked(true);
        }
        ApplyFormat(fmKeepLegible);
    });
    // Choosing kNoColor in the stroke swatch checks the no-stroke box, and any other colour
    // unchecks it, without firing its handler.
    connect(format_->StrokeColor(), &ColorSwatch::ColorChosen, this, [this](WinColor c) {
        {
            const ChangeGuard change(changeLock);
            editor_->ui().NoStrokeColor->setChecked(c == kNoColor);
        }
        ApplyFormat(fmStrokeColor);
    });
    connect(ed.NoStrokeColor, &QAbstractButton::toggled, this, [this](bool on) {
        if (changeLock > 0)
            return;
        // Unchecking the box sets black (0x000000) as the stroke colour.
        format_->StrokeColor()->SetColor(on ? kNoColor : 0x000000);
        ApplyFormat(fmStrokeColor);
    });
    // The clicked row number is the fill style.
    connect(ed.ToolFillPattern, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FillCellChosen(item->listWidget()->row(item)); });

    // The template editor and the insert lists.
    connect(editor_->ui().Memo, &QPlainTextEdit::textChanged, this,
            &WatermarkController::TemplateEdited);
    connect(editor_->ui().Birthday, &QDateEdit::dateChanged, this,
            &WatermarkController::TemplateEdited);
    connect(editor_->ui().lvExif, &QTreeWidget::itemChanged, this,
            &WatermarkController::ExifFieldsChosen);
    // Each symbol cell stores its character code under Qt::UserRole.
    connect(editor_->ui().ToolSymbols, &QTableWidget::cellClicked, this,
            [this](int row, int column) {
                // A character without a glyph has no cell to click.
                const QTableWidgetItem* cell = editor_->ui().ToolSymbols->item(row, column);
                if (cell)
                    InsertTag(WatermarkEditor::SymbolTag(cell->data(Qt::UserRole).toUInt(),
                                                         CurrentKindId()));
            });
    connect(editor_->ui().ExifList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                // The row number and label choose the tag; the row order comes from ExifLabels in
                // RefillInsertLists.
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::ExifTag(n, item->text(), CurrentKindId()));
            });
    connect(editor_->ui().IptcList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) {
                const int n = item->listWidget()->row(item);
                InsertTag(WatermarkEditor::IptcTag(n, item->text(), CurrentKindId()));
            });
    if (auto* objects = side_->ui().lvObjects) {
        // Seven columns, in the order of the cells RefreshObjectList writes.
        objects->setColumnCount(7);
        objects->setHeaderLabels({tr("Name"), tr("Value"), tr("Position"), tr("Left"), tr("Top"),
                                  tr("Width"), tr("Height")});
        objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The objects still selected in the list keep their order in the selection; newly selected
        // rows are added after them. For example, a selection [4, 1] with rows 1, 2 and 4 selected
        // becomes [4, 1, 2].
        connect(objects, &QTreeWidget::itemSelectionChanged, this, [this, objects] {
            if (changeLock > 0)
                return;
            VectorView& view = session_.Editor().View();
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
    // The insert lists and fill palette are filled before the remaining command groups are
    // connected.
    RefillInsertLists();
    editor_->RepaintFillPalette();
    ConnectEditCommands();
    ConnectPictureCommands();
    ConnectLibraryCommands();
}

// The row index of each label is later passed to ExifTag and IptcTag, so the lists keep the order
// of ExifLabels and IptcLabels.
void WatermarkController::RefillInsertLists() {
    if (auto* exif = editor_->ui().ExifList) {
        exif->clear();
        exif->addItems(ExifLabels());
    }
    if (auto* iptc = editor_->ui().IptcList) {
        iptc->clear();
        iptc->addItems(IptcLabels());
    }
}

void WatermarkController::FillCellChosen(int style) {
    if (changeLock > 0 || style < 0)
        return;
    // The last fill style is a picture fill, which asks for a file first. A cancelled dialog or an
    // unreadable file sets the palette back to the editor's fill style and applies nothing. An
    // error is shown only when a file was chosen.
    if (style == kFillStyleCount - 1) {
        const QString path =
            QFileDialog::getOpenFileName(window_, tr("Fill picture"), QString(), ImageFilter());
        QImage picture = path.isEmpty() ? QImage() : QImage(path);
        if (picture.isNull()) {
            // Nothing applied: the palette shows the fill it had.
            {
                const ChangeGuard change(changeLock);
                editor_->ui().ToolFillPattern->setCurrentRow(
                    session_.Editor().Controls().fillStyle);
            }
            if (!path.isEmpty())
                emit Error(tr("Cannot read \"%1\"").arg(path));
            return;
        }
        SetFillPicture(picture);
    }
    // The style number is passed as the value of the fill format.
    ApplyFormat(fmFill, QString::number(style));
}

// The picture is stored on the current object as PNG bytes; with no current object nothing is
// stored.
void WatermarkController::SetFillPicture(const QImage& picture) {
    VectorView& view = session_.Editor().View();
    if (view.Current() < 0)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    SetObjFillPicture(view.At(view.Current()), png);
}

// Syncs the library list with the library. Rows are rebuilt only when the file paths differ;
// otherwise only the check marks and the current row change.
void WatermarkController::RefreshWatermarkList() {
    auto* list = side_->ui().vWMList;
    if (!list)
        return;
    {
        const ChangeGuard change(changeLock);
        const QStringList entries = session_.Library().Entries();
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        // The same files: only the check marks change. Inside the list's own signals its items
        // must stay: the new list is built once the signal has returned.
        if (shown != entries && inListSignal_) {
            // Clearing the list would delete the item the list's signal is still using, so the
            // rebuild is queued until the signal has returned.
            QMetaObject::invokeMethod(this, &WatermarkController::RefreshWatermarkList,
                                      Qt::QueuedConnection);
            return;
        }
        if (shown != entries) {
            list->clear();
            for (const QString& path : entries) {
                auto* item = new QTreeWidgetItem(list, {QFileInfo(path).completeBaseName()});
                item->setData(0, Qt::UserRole, path);
                item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            }
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            // The current watermark's row is checked and made the current item. Under the guard,
            // the currentItemChanged handler does not load it again.
            const bool current =
                item->data(0, Qt::UserRole).toString() == session_.Library().CurrentPath();
            item->setCheckState(0, current ? Qt::Checked : Qt::Unchecked);
            if (current && list->currentItem() != item)
                list->setCurrentItem(item);
        }
    }
    auto* folder = Act(ActionId::exwmFolder);
    folder->setText(QStringLiteral("... ") + session_.Library().Folder());
    folder->setToolTip(session_.Library().Folder());
    // The session keeps the folder and file, so they can be restored by StartLibrary.
    session_.watermarkFolder = session_.Library().Folder();
    session_.watermarkFile = session_.Library().CurrentPath();
    emit StatesChanged();
}

void WatermarkController::AfterLibraryLoad(bool imported) {
    {
        const ChangeGuard change(changeLock);
        // Rebuilding the loaded objects under the lock keeps the signals it causes from counting
        // as edits.
        session_.Editor().RebuildAfterLoad();
    }
    session_.Editor().View().DeselectAll();
    // Another file starts its own history (an undo never brings the objects of the last
    // file into this one); imported objects are an edit of this file.
    if (imported)
        session_.Editor().ScheduleSnapshot();
    else
        session_.Editor().ResetHistory();
    if (view_)
        view_->SetMouseMode(VectorViewWidget::MouseMode::Select);
    ObjectsChanged();
    ShowCurrentObject();
}

void WatermarkController::SelectWatermark(const QString& path) {
    // A failed load still goes on to refresh the editor, list and preview, so they follow whatever
    // the library now holds.
    if (!session_.Library().SelectEntry(session_.Editor().View(), path)) {
        // At start the window is not shown yet: the status bar tells instead of a message box.
        if (startingLibrary_)
            emit Status(session_.Library().ErrorString());
        else
            emit Error(session_.Library().ErrorString());
    }
    AfterLibraryLoad();
    RefreshWatermarkList();
    RefreshPreview(QString());
}

void WatermarkController::NewWatermark() {
    // An empty path means the library could not create the entry.
    const QString path = session_.Library().NewWatermark(session_.Editor().View());
    if (path.isEmpty()) {
        emit Error(session_.Library().ErrorString());
        return;
    }
    ObjectsChanged();
    RefreshWatermarkList();
}

void WatermarkController::RefreshPreview(const QString& path) {
    const QSize photo = session_.Editor().View().Background();
    // The library fills preview_ for path, or for the current watermark when path is empty. On
    // failure its error, when there is one, is shown. A failed preview of the current watermark's
    // path leaves the preview as it was.
    if (!session_.Library().RefreshPreview(session_.Editor().View(), preview_, path, photo)) {
        if (!session_.Library().ErrorString().isEmpty())
            emit Error(session_.Library().ErrorString());
        if (!path.isEmpty() && path == session_.Library().CurrentPath())
            return;
    }
    if (auto* iv = side_->ui().iv) {
        // A white canvas the size of the preview's background, under the preview's objects.
        QImage canvas(preview_.Background(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        iv->SetPhoto(canvas);
        iv->SetZoomFit();
        iv->ObjectsChanged();
    }
}

void WatermarkController::SwitchLibraryFolder(const QString& folder) {
    if (!session_.Library().SwitchToFolder(folder))
        emit Error(session_.Library().ErrorString());
    // A failed folder switch still selects the entry the library proposes.
    const QString entry = session_.Library().EntryToSelect();
    SelectWatermark(entry);
}

void WatermarkController::ConnectLibraryCommands() {
    auto* list = side_->ui().vWMList;
    list->setMouseTracking(true);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // inListSignal_ makes RefreshWatermarkList queue any rebuild, since this item stays in use
    // until the signal returns.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (changeLock > 0)
            return;
        inListSignal_ = true;
        SelectWatermark(item ? item->data(0, Qt::UserRole).toString() : QString());
        inListSignal_ = false;
    });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (changeLock > 0)
            return;
        inListSignal_ = true;
        // The scope guard clears inListSignal_ on every return below.
        const auto done = qScopeGuard([this] { inListSignal_ = false; });
        const QString path = item->data(0, Qt::UserRole).toString();
        // An edited name on any other row is set back. A click on a check mark also arrives here
        // and only refreshes the list.
        if (path != session_.Library().CurrentPath()) {
            // Only the current watermark is renamed; a click on a check mark changes nothing.
            {
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            RefreshWatermarkList();
            return;
        }
        // Unchanged text: only the check state changed.
        if (item->text(0) == QFileInfo(path).completeBaseName()) {
            RefreshWatermarkList();
            return;
        }
        // Renamed in place: the entry takes the new file's name and path.
        const QString renamed = session_.Library().Rename(item->text(0));
        // An empty result means the rename failed; the old name goes back into the row.
        if (renamed.isEmpty()) {
            {
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            emit Error(session_.Library().ErrorString());
            return;
        }
        {
            const ChangeGuard change(changeLock);
            item->setText(0, QFileInfo(renamed).completeBaseName());
            item->setData(0, Qt::UserRole, renamed);
        }
        session_.watermarkFile = renamed;
        RefreshWatermarkList(); // the order may change: rebuilt after the signal
    });
    // Hovering a row previews its watermark, but only inside the viewport inset by 10 pixels left
    // and right and 5 pixels top and bottom, and only for a file that exists.
    connect(list, &QTreeWidget::itemEntered, this, [this, list](QTreeWidgetItem* item) {
        const QPoint at = list->viewport()->mapFromGlobal(QCursor::pos());
        const QRect inner = list->viewport()->rect().adjusted(10, 5, -10, -5);
        const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (inner.contains(at) && QFileInfo::exists(path))
            RefreshPreview(path);
    });
    if (auto* iv = side_->ui().iv) {
        iv->SetModel(&preview_);
        // The preview takes no mouse input.
        iv->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    Handle(ActionId::wmNewWatermark, [this] { NewWatermark(); });
    Handle(ActionId::wmDeleteWatermark, [this] {
        if (!session_.Library().DeleteCurrent(session_.Editor().View()))
            emit Error(session_.Library().ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    // Only the checked row, the current watermark, is edited in place. The itemChanged handler
    // then does the rename.
    Handle(ActionId::wmRenameWatermark, [this, list] {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
                list->setCurrentItem(list->topLevelItem(i));
                list->editItem(list->topLevelItem(i), 0);
            }
    });
    Handle(ActionId::wmImport, [this] {
        const QString path = QFileDialog::getOpenFileName(
            window_, tr("Import"), session_.Library().Folder(), WatermarkFilter());
        if (!path.isEmpty())
            ImportWatermark(path);
    });
    Handle(ActionId::wmExport, [this] {
        QString path = QFileDialog::getSaveFileName(window_, tr("Export"),
                                                    session_.Library().Folder(), WatermarkFilter());
        if (path.isEmpty())
            return;
        // A name without a suffix gets ".wmk"; for example "mark" becomes "mark.wmk".
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".wmk");
        if (!session_.Library().Export(session_.Editor().View(), path))
            emit Error(session_.Library().ErrorString());
        RefreshWatermarkList(); // the file may have gone into the library
    });
    Handle(ActionId::exwmFolder, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            window_, LangText("strSelNewFolder"), session_.Library().Folder());
        if (folder.isEmpty())
            return;
        if (!session_.Library().ChangeFolder(session_.Editor().View(), folder))
            emit Error(session_.Library().ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    // The folder action's text is its path, set in RefreshWatermarkList.
    Act(ActionId::exwmFolder)->setProperty("runtimeTexts", true); // the folder's path
    QAction* select = Act(ActionId::wmSelectWatermark);
    auto* menu = new QMenu(window_);
    menu->setObjectName(QStringLiteral("WMList"));
    select->setMenu(menu);
    // Rebuilt each time it opens. A file gone since then selects the first entry, or an empty path
    // when the library is empty.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString& path : session_.Library().Entries()) {
            QAction* a = menu->addAction(path);
            a->setCheckable(true);
            a->setChecked(path == session_.Library().CurrentPath());
            connect(a, &QAction::triggered, this, [this, path] {
                SelectWatermark(QFileInfo::exists(path) ? path
                                                        : session_.Library().Entries().value(0));
            });
        }
    });
}

// The list is refreshed even after a failed rename, so the row shows the name the library kept.
void WatermarkController::RenameWatermark(const QString& newName) {
    if (session_.Library().Rename(newName).isEmpty())
        emit Error(session_.Library().ErrorString());
    RefreshWatermarkList();
}

void WatermarkController::ImportWatermark(const QString& path) {
    // A negative result means nothing was imported. Imported objects count as an edit, so
    // AfterLibraryLoad(true) keeps the history.
    if (session_.Library().Import(session_.Editor().View(), path) < 0) {
        emit Error(session_.Library().ErrorString());
        return;
    }
    AfterLibraryLoad(true);
    RefreshPreview(QString());
}

void WatermarkController::StartLibrary(const QString& folder, const QString& current) {
    // While this is set, SelectWatermark reports load errors in the status bar. The remembered
    // current path is set before the entry to select is chosen.
    startingLibrary_ = true;
    if (!session_.Library().SwitchToFolder(folder))
        emit Status(session_.Library().ErrorString());
    session_.Library().SetCurrentPath(current);
    SelectWatermark(session_.Library().EntryToSelect());
    startingLibrary_ = false;
}

} // namespace tess
