// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark being edited: its objects and selection, the formatting controls,
// inserting, deleting, copying and pasting objects, groups, the template editor and the undo
// history. The window drives it and shows it; the timer and the clipboard belong to the window.
#pragma once

#include "common/DateTime.h"
#include "watermark/Formatting.h"
#include "watermark/SmartText.h"
#include "watermark/VectorView.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tess {

// What the object editor panel shows for the current object.
struct ObjectEditorState {
    QString hintKey = QStringLiteral("strInactive"); // translation key of the hint
    QString text;                                    // the template editor's text (LF breaks)
    bool textEnabled = false;
    bool birthdayShown = false;
    DateTime birthday = kNoDate; // kNoDate: leave the picker as it is
    bool exifShown = false;
    struct ExifRow {
        QString label, value;
        bool checked = false;
    };
    std::vector<ExifRow> exifRows;
    bool pictureShown = false; // a single image object: the picture editor opens
    int objectIndex = -1;
};

class WatermarkEditor {
public:
    WatermarkEditor();

    VectorView& View() { return view_; }
    const VectorView& View() const { return view_; }
    FormatControls& Controls() { return controls_; }
    const QStringList& GroupNames() const { return groupNames_; }

    // Raised while the program itself sets controls: changes then apply nothing.
    int changeLock = 0;
    // The photo the smart texts are computed for, and the placement options.
    std::function<SmartTextContext()> context = [] { return SmartTextContext{}; };
    PlacementOptions placement;
    // Asks the window to (re)start the snapshot timer.
    std::function<void()> snapshotScheduled;
    // After a snapshot: the watermark file is written (or made) by the library.
    std::function<void()> snapshotTaken;
    // Before an insert: makes a watermark file when none is current.
    std::function<void()> ensureWatermark;

    // --- objects -------------------------------------------------------------------------
    // Inserts an object of a kind id (text kinds, frame). Returns its index.
    int InsertObject(int id);
    // Inserts an image object from a picture file. Returns the error text, empty on success.
    QString InsertImageObject(const QString& path);
    // A shape drawn with the mouse takes the toolbar's formatting.
    void FormatDrawnObject(int index);
    void DeleteSelected();
    QByteArray CopySelected() const;
    void CutSelected();
    // Paste of our own object record; false when the record is damaged.
    bool PasteObjects(const QByteArray& record);
    // Paste of a picture (a bitmap) or of a vector drawing (SVG: kept as the object's source).
    bool PasteImage(const QImage& image);
    bool PasteVector(const QByteArray& svg);

    // --- selection and groups --------------------------------------------------------------
    void SelectAll() { view_.SelectAll(); }
    void SelectNone() { view_.DeselectAll(); }
    void SelectInvert() { view_.SelectInvert(); }
    bool Group();
    bool Ungroup();
    // The selection became `index` alone (or added it): its group comes along.
    void SelectWithGroup(int index, bool add);

    // --- formatting ----------------------------------------------------------------------
    // Applies a control change to the selected objects and schedules a snapshot.
    void ApplyFormat(quint32 mask, const QString& value = {});
    // The controls take the current object's formatting.
    void ShowCurrentFormatting();

    // --- the template editor --------------------------------------------------------------
    ObjectEditorState EditorState() const;
    // The template editor's text (LF breaks) and the birthday picker of an age object.
    void EditTemplate(const QString& text, DateTime birthday);
    // The ticked rows of the EXIF table list.
    void ChooseExifFields(const std::vector<bool>& checked);
    // Tags the insert lists put at the cursor, for an object of kind id `id`.
    static QString SymbolTag(uint code, int id);
    static QString ExifTag(int field, const QString& name, int id);
    static QString IptcTag(int field, const QString& name, int id);

    // --- undo ------------------------------------------------------------------------------
    void ScheduleSnapshot();
    void TakeSnapshot();
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undoStack_.empty(); }
    bool CanRedo() const { return !redoStack_.empty(); }
    // Another watermark became current: its loaded state starts a new history.
    void ResetHistory();
    // After a load (file, undo, import, delete): kinds of older files, groups, smart texts.
    void RebuildAfterLoad();
    // Smart texts for the current photo.
    void RefreshSmartTexts();

private:
    // Whether a picture of that size still fits into a watermark file with the others.
    bool PictureFits(QSize size) const;
    // The controls' rules for a new object: stroke, transparency, no emboss.
    void ApplyInsertRules();
    int AddImageObject(const QImage& picture, const QByteArray& meta);
    void Restore(const QByteArray& snapshot);

    VectorView view_;
    FormatControls controls_;
    QStringList groupNames_;
    std::vector<QByteArray> undoStack_, redoStack_;
    QByteArray undoBuffer_;
};

} // namespace tess
