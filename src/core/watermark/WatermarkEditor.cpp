// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark being edited.
#include "watermark/WatermarkEditor.h"

#include "common/NumberFormat.h"
#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"
#include "watermark/Attributes.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/Groups.h"
#include "watermark/PictureSource.h"
#include "watermark/WmkFormat.h"

#include <QBuffer>
#include <QSvgRenderer>
#include <algorithm>

namespace tess {

namespace {

// The template editor shows line breaks where the template stores CR LF.
QString EditorText(const QString& tmpl) {
    QString t = tmpl;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QString Quoted(const QString& tag, int id) {
    // A plain text object (idText) takes the tag bare; every other kind takes it in double quotes.
    return id == idText ? tag : u'"' + tag + u'"';
}

} // namespace

// The buffer starts as a snapshot of the empty view, so the first TakeSnapshot has a prior state
// to push onto the undo stack.
WatermarkEditor::WatermarkEditor() : undoBuffer_(tess::TakeSnapshot(view_)) {}

// --- objects ---------------------------------------------------------------------------------

int WatermarkEditor::InsertObject(int id) {
    if (ensureWatermark)
        ensureWatermark();
    VectorObject o;
    const SmartTextContext ctx = context();
    // While changeLock is raised, ApplyFormat and TakeSnapshot return at once, so the control
    // changes below reach no selected object. The new object takes the final controls through
    // ApplyFormatting after the lock drops.
    ++changeLock;
    if (id == idFrame) {
        o.kind = ObjectKind::Box;
        // A frame starts with no fill and stroke width "10"; ApplyInsertRules then gives it a
        // white stroke only when the stroke colour is also kNoColor.
        controls_.fillBeginColor = kNoColor;
        controls_.fillEndColor = kNoColor;
        controls_.strokeWidth = QStringLiteral("10");
        controls_.fillStyle = 0;
    } else {
        o.kind = ObjectKind::Text;
        const QString tmpl = DefaultTemplate(id, ctx.birthday);
        if (!tmpl.isEmpty())
            SetObjTemplate(o, tmpl);
        // For any other kind, the shown text is the part after the last '|' of the template, or
        // the whole template when it has no '|'.
        o.SetText(id == idText ? tmpl : tmpl.section(u'|', -1));
        controls_.strokeWidth = QStringLiteral("1");
        controls_.textAutoSize = true;
    }
    SetObjId(o, id);
    // The rect is a starting 100 x 50 box (inclusive ends) for the smart text and formatting to
    // work on.
    o.rect = {0, 0, 99, 49};
    RefreshSmartText(o, ctx, view_.Background(), placement);
    ApplyInsertRules();
    --changeLock;
    ApplyFormatting(o, controls_, fmAll, {}, view_.Background(), placement);
    // Text kinds are centred before adding. A frame is placed only after adding, through the
    // stored copy, because o has been moved away by then.
    if (id != idFrame)
        CentreOnPhoto(o, view_.Background());
    const int index = view_.AddObject(std::move(o));
    if (id == idFrame)
        PlaceObject(view_.At(index), view_.Background(), placement);
    view_.DeselectAll();
    view_.Select(index);
    // This only asks the window to restart its timer; the undo entry is made later by
    // TakeSnapshot.
    ScheduleSnapshot();
    return index;
}

void WatermarkEditor::ApplyInsertRules() {
    // A new object is seen: no stroke on no fill gets a white one, a fully opaque box gives
    // half transparency, and no object comes embossed or engraved.
    if (controls_.strokeColor == kNoColor && controls_.fillBeginColor == kNoColor)
        controls_.strokeColor = 0xFFFFFF;
    // startsWith matches "100" and any longer text that begins with it.
    if (controls_.transparency.startsWith(QStringLiteral("100")))
        controls_.transparency = QStringLiteral("50");
    controls_.emboss = controls_.engrave = false;
}

bool WatermarkEditor::PictureFits(QSize size) const {
    // The total starts with the new picture. Each shared Picture counts once however many objects
    // show it: two objects sharing one 1000 x 1000 picture add 1,000,000 pixels, not 2,000,000.
    qint64 total = qint64(size.width()) * size.height();
    std::vector<const Picture*> counted;
    for (const VectorObject& o : view_.Objects())
        if (o.picture &&
            std::find(counted.begin(), counted.end(), o.picture.get()) == counted.end()) {
            counted.push_back(o.picture.get());
            total += qint64(o.picture->image.width()) * o.picture->image.height();
        }
    // The new picture must pass both limits: alone within kWmkMaxOnePicture, and with all the
    // others within kWmkMaxPicturePixels.
    return qint64(size.width()) * size.height() <= kWmkMaxOnePicture &&
           total <= kWmkMaxPicturePixels;
}

QString WatermarkEditor::InsertImageObject(const QString& path) {
    VectorObject o;
    try {
        o = NewImageObject(path, view_.Background());
    } catch (const std::exception& e) {
        // On failure nothing is added and ensureWatermark is never called, so a failed insert
        // makes no watermark file.
        return QString::fromUtf8(e.what());
    }
    // What a watermark file could not hold is not taken in.
    if (!PictureFits(o.picture->image.size()))
        return QStringLiteral("\"%1\" is too large for a watermark (%2 megapixels at the most)")
            .arg(path)
            .arg(kWmkMaxOnePicture / 1'000'000);
    if (ensureWatermark)
        ensureWatermark();
    controls_.imageTransparent = o.picture->alphaUsed;
    // As for every other kind: a box that reads fully opaque ("100") gives a half-transparent
    // picture, and a picture is neither embossed nor engraved.
    ++changeLock;
    ApplyInsertRules();
    --changeLock;
    // A new object takes the toolbar's formatting (transparency, shadow, emboss).
    ApplyFormatting(o, controls_, fmAll, {}, view_.Background(), placement);
    const int index = view_.AddObject(std::move(o));
    view_.DeselectAll();
    view_.Select(index);
    ScheduleSnapshot();
    return {};
}

void WatermarkEditor::FormatDrawnObject(int index) {
    if (index < 0 || index >= view_.Count())
        return;
    ApplyFormatting(view_.At(index), controls_, fmAll, {}, view_.Background(), placement);
    ScheduleSnapshot();
}

void WatermarkEditor::DeleteSelected() {
    if (view_.Selection().empty())
        return;
    // Last selected first (removing an object renumbers the selection).
    while (!view_.Selection().empty()) {
        // Taking back() each time stays valid because RemoveObject renumbers the remaining
        // selection entries that lie above the removed index.
        const int index = view_.Selection().back();
        view_.At(index).name.clear();
        view_.RemoveObject(index);
    }
    // Through a stream and back: pictures no object shows any more are dropped.
    Restore(tess::TakeSnapshot(view_));
    ScheduleSnapshot();
}

QByteArray WatermarkEditor::CopySelected() const {
    return CopySelectedObjects(view_);
}

void WatermarkEditor::CutSelected() {
    if (view_.Selection().empty())
        return;
    // This only deletes; a record of the selection must come from CopySelected before the call.
    DeleteSelected();
}

bool WatermarkEditor::PasteObjects(const QByteArray& record) {
    std::vector<VectorObject> objects;
    try {
        // Any exception while reading the record gives false, and the view stays as it was.
        objects = ReadObjectsRecord(record);
    } catch (const std::exception&) {
        return false;
    }
    if (objects.empty())
        return false;
    // Objects from another program's clipboard may carry any numbers: far-off ones are left out.
    view_.DeselectAll();
    for (VectorObject& o : objects) {
        if (!WithinDrawingRange(o))
            continue;
        // Resetting the handle lets AddObject assign a fresh one, so a pasted object never carries
        // the handle of one already in the view.
        o.handle = 0;
        // Each object taken in is selected, so the pasted set becomes the selection and the last
        // one becomes current.
        view_.Select(view_.AddObject(std::move(o)));
    }
    if (view_.Selection().empty())
        return false;
    // Groups and smart texts are rebuilt over the whole view, including the pasted objects.
    groupNames_ = tess::RebuildAfterLoad(view_, context(), placement);
    ScheduleSnapshot();
    return true;
}

int WatermarkEditor::AddImageObject(const QImage& picture, const QByteArray& meta) {
    VectorObject o;
    o.kind = ObjectKind::Bitmap;
    o.penColor = kNoColor;
    auto pic = std::make_shared<Picture>();
    pic->image = picture;
    pic->alphaUsed = picture.hasAlphaChannel();
    o.picture = pic;
    // The rect's ends are inclusive, so it spans the picture's size in pixels exactly.
    o.rect = {0, 0, picture.width() - 1, picture.height() - 1};
    SetObjId(o, idImage);
    if (!meta.isEmpty())
        SetObjMeta(o, meta);
    CentreOnPhoto(o, view_.Background());
    const int index = view_.AddObject(std::move(o));
    view_.DeselectAll();
    view_.Select(index);
    ScheduleSnapshot();
    return index;
}

bool WatermarkEditor::PasteImage(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1 || !PictureFits(image.size()))
        return false;
    // Converting to RGB32 drops any alpha, so a pasted bitmap always gets alphaUsed false in
    // AddImageObject.
    AddImageObject(image.convertToFormat(QImage::Format_RGB32), {});
    return true;
}

bool WatermarkEditor::PasteVector(const QByteArray& svg) {
    if (!IsSvg(svg))
        return false;
    const QSize natural = QSvgRenderer(svg).defaultSize();
    if (natural.width() <= 0 || natural.height() <= 0)
        return false;
    // The width is capped at the photo's width, and the height follows the aspect ratio in 64
    // bits: a 2000 x 1000 drawing on an 800-wide photo gives 800 x 400. A very flat drawing still
    // gets a height of at least 1.
    const int w = std::min(natural.width(), view_.Background().width());
    const int h = static_cast<int>(static_cast<qint64>(w) * natural.height() / natural.width());
    if (!PictureFits(QSize(w, std::max(h, 1))))
        return false;
    QImage picture = RenderSvg(svg, QSize(w, std::max(h, 1)));
    if (picture.isNull())
        return false;
    // The SVG bytes are stored as the object's meta, alongside the rendered picture.
    AddImageObject(picture, svg);
    return true;
}

// --- selection and groups --------------------------------------------------------------------

bool WatermarkEditor::Group() {
    if (!GroupSelected(view_, groupNames_))
        return false;
    ScheduleSnapshot();
    return true;
}

bool WatermarkEditor::Ungroup() {
    if (!UngroupSelected(view_, groupNames_))
        return false;
    ScheduleSnapshot();
    return true;
}

void WatermarkEditor::SelectWithGroup(int index, bool add) {
    if (!add)
        view_.DeselectAll();
    view_.Select(index);
    SelectGroupOfCurrent(view_);
}

// --- formatting ------------------------------------------------------------------------------

void WatermarkEditor::ApplyFormat(quint32 mask, const QString& value) {
    // While changeLock is raised or nothing is selected, nothing is applied and no snapshot is
    // scheduled.
    if (changeLock > 0 || view_.Selection().empty())
        return;
    ApplyFormattingToSelection(view_, controls_, mask, value, placement);
    ShowCurrentFormatting();
    ScheduleSnapshot();
}

void WatermarkEditor::ShowCurrentFormatting() {
    const int current = view_.Current();
    if (current < 0)
        return;
    // ShowObjectFormatting sets the controls; the lock stops those changes from coming back
    // through ApplyFormat as edits.
    ++changeLock;
    ShowObjectFormatting(view_.At(current), controls_, view_.Selection().size() == 1,
                         placement.relativeMargins);
    --changeLock;
}

// --- the template editor ---------------------------------------------------------------------

ObjectEditorState WatermarkEditor::EditorState() const {
    ObjectEditorState s;
    // Unless exactly one object is selected, the state keeps its defaults: the "strInactive" hint,
    // text disabled and objectIndex -1.
    if (view_.Selection().size() != 1)
        return s;
    const int index = view_.Current();
    const VectorObject& o = view_.At(index);
    s.objectIndex = index;
    if (o.kind == ObjectKind::Bitmap) {
        s.pictureShown = true;
        return s;
    }
    if (o.kind != ObjectKind::Text)
        return s;
    const int id = GetObjId(o);
    const QString tmpl = GetObjTemplate(o);
    switch (id) {
    case idText:
        s.hintKey = QStringLiteral("strText");
        // A plain text with no template shows the object's own text.
        s.text = EditorText(tmpl.isEmpty() ? o.Text() : tmpl);
        break;
    case idImageFileInfo:
        s.hintKey = QStringLiteral("strFileInfoText");
        s.text = EditorText(tmpl);
        break;
    case idAge: {
        s.hintKey = QStringLiteral("strAgeText");
        s.birthdayShown = true;
        // An age template is "birthday|text", with the birthday written by FloatToStr in
        // EditTemplate. With no '|', the whole template is tried as the number and also shown as
        // the text.
        const int bar = tmpl.indexOf(u'|');
        bool ok = false;
        const double birthday = StrToFloat(bar >= 0 ? tmpl.left(bar) : tmpl, &ok);
        if (ok)
            s.birthday = birthday;
        s.text = EditorText(bar >= 0 ? tmpl.mid(bar + 1) : tmpl);
        break;
    }
    case idExifTable: {
        s.hintKey = QStringLiteral("strExifTable");
        s.exifShown = true;
        QList<int> ticked;
        // The template is a comma list: "0,3,10," ticks fields 0, 3 and 10. The empty part after
        // the last comma is skipped.
        for (const QString& item : tmpl.split(u',', Qt::SkipEmptyParts))
            ticked << item.trimmed().toInt();
        ImageFile* photo = context().currentImage;
        const QStringList labels = ExifLabels();
        for (int n = 0; n < kExifFieldCount; ++n) {
            ObjectEditorState::ExifRow row;
            row.label = labels.value(n);
            if (photo)
                row.value = n == 10 ? ExposureTimeText(photo->Params().exif.exposureTime)
                                    : photo->ExifField(n);
            row.checked = ticked.contains(n);
            s.exifRows.push_back(row);
        }
        break;
    }
    case idDateTime:
    case idLastWatermarked:
        s.hintKey = QStringLiteral("strDateText");
        s.text = EditorText(tmpl);
        break;
    case idAutoNumber:
        s.hintKey = QStringLiteral("strAutoNumberText");
        s.text = EditorText(tmpl);
        break;
    default:
        s.text = o.Text();
        // Returning here skips the textEnabled line below, so these texts stay read-only.
        return s; // camera texts: shown, not edited
    }
    // The EXIF table is edited through its ticked rows, never as text.
    s.textEnabled = id != idExifTable;
    return s;
}

void WatermarkEditor::EditTemplate(const QString& text, DateTime birthday) {
    const ObjectEditorState s = EditorState();
    // textEnabled is false unless exactly one editable text object is selected, so this also
    // rejects pictures, frames and multiple selections.
    if (!s.textEnabled || changeLock > 0)
        return;
    VectorObject& o = view_.At(s.objectIndex);
    QString tmpl = text;
    // LF goes back to CR LF, the reverse of EditorText, so the stored template keeps CR LF breaks.
    tmpl.replace(u'\n', QStringLiteral("\r\n"));
    if (GetObjId(o) == idAge)
        tmpl = FloatToStr(birthday) + u'|' + tmpl;
    SetObjTemplate(o, tmpl);
    // Without a photo the smart texts wait for one; a plain text shows what was typed.
    const SmartTextContext ctx = context();
    if (ctx.currentImage)
        RefreshSmartText(o, ctx, view_.Background(), placement);
    else if (GetObjId(o) == idText)
        o.SetText(text);
    // The text is fitted first, then the object is placed again, because placement depends on its
    // new size.
    FitTextToContent(o, true);
    PlaceObject(o, view_.Background(), placement);
    ScheduleSnapshot();
}

void WatermarkEditor::ChooseExifFields(const std::vector<bool>& checked) {
    const ObjectEditorState s = EditorState();
    if (!s.exifShown || changeLock > 0)
        return;
    VectorObject& o = view_.At(s.objectIndex);
    const SmartTextContext ctx = context();
    QString tmpl;
    // Without a photo that has EXIF, the template becomes empty and the ticks are dropped.
    // Otherwise each ticked index is written with a trailing comma, so ticks at 1 and 4 give
    // "1,4,".
    if (ctx.currentImage && ctx.currentImage->HasExif())
        for (size_t n = 0; n < checked.size(); ++n)
            if (checked[n])
                tmpl += QString::number(n) + u',';
    SetObjTemplate(o, tmpl);
    // RefreshSmartTexts refreshes every object in the view, not only this one.
    RefreshSmartTexts();
    FitTextToContent(o, true);
    PlaceObject(o, view_.Background(), placement);
    ScheduleSnapshot();
}

QString WatermarkEditor::SymbolTag(uint code, int id) {
    return Quoted(QStringLiteral("{SYMB%1:}").arg(code), id);
}

QString WatermarkEditor::ExifTag(int field, const QString& name, int id) {
    return Quoted(QStringLiteral("{EXIF%1:%2}").arg(field).arg(name), id);
}

QString WatermarkEditor::IptcTag(int field, const QString& name, int id) {
    return Quoted(QStringLiteral("{IPTC%1:%2}").arg(field).arg(name), id);
}

// --- undo ------------------------------------------------------------------------------------

void WatermarkEditor::ScheduleSnapshot() {
    // With no callback set, no snapshot is ever scheduled.
    if (snapshotScheduled)
        snapshotScheduled();
}

void WatermarkEditor::TakeSnapshot() {
    // No snapshot is taken while the program itself changes things, such as during Undo and Redo.
    if (changeLock > 0)
        return;
    // Everything is placed first, so the snapshot stores the objects where they are shown.
    PlaceAll(view_, placement);
    // A new change ends any redo path. The last snapshot moves onto the undo stack, and the buffer
    // always holds the state that is current now.
    redoStack_.clear();
    undoStack_.push_back(undoBuffer_);
    undoBuffer_ = tess::TakeSnapshot(view_);
    if (snapshotTaken)
        snapshotTaken();
}

void WatermarkEditor::Restore(const QByteArray& snapshot) {
    try {
        // On WmkError the objects stay as they were, but RebuildAfterLoad still runs. Other
        // exceptions leave this method.
        LoadSnapshot(view_, snapshot); // reads completely before it replaces anything
    } catch (const WmkError&) {
        // A snapshot beyond the file limits: the objects stay as they are.
    }
    RebuildAfterLoad();
}

bool WatermarkEditor::Undo() {
    if (undoStack_.empty())
        return false;
    ++changeLock;
    // With undo stack [A,B] and buffer C, undo shows B, leaves the undo stack as [A] and the redo
    // stack as [C], and makes B the buffer.
    QByteArray top = std::move(undoStack_.back());
    undoStack_.pop_back();
    Restore(top);
    // The selection's indices may not match the restored objects, so the selection is cleared.
    view_.DeselectAll();
    redoStack_.push_back(std::move(undoBuffer_));
    undoBuffer_ = std::move(top);
    --changeLock;
    return true;
}

bool WatermarkEditor::Redo() {
    if (redoStack_.empty())
        return false;
    ++changeLock;
    // Redo mirrors Undo: the popped state is shown, and the current buffer goes onto the undo
    // stack.
    QByteArray top = std::move(redoStack_.back());
    redoStack_.pop_back();
    Restore(top);
    view_.DeselectAll();
    undoStack_.push_back(std::move(undoBuffer_));
    undoBuffer_ = std::move(top);
    --changeLock;
    return true;
}

void WatermarkEditor::ResetHistory() {
    undoStack_.clear();
    redoStack_.clear();
    // The current view becomes the buffer, so the next snapshot pushes it as the first undo state.
    undoBuffer_ = tess::TakeSnapshot(view_);
}

void WatermarkEditor::RebuildAfterLoad() {
    groupNames_ = tess::RebuildAfterLoad(view_, context(), placement);
}

void WatermarkEditor::RefreshSmartTexts() {
    RefreshAllSmartTexts(view_, context(), placement);
}

} // namespace tess
