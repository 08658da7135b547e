// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark library: the folder of ".wmk" files and the current watermark.
#pragma once

#include "watermark/VectorView.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace tess {

// The library folder and the current watermark file (`watermarkFile` of the main window),
// worked on through the view the caller passes (the working view `imv`, or the preview `iv`).
//
// Every file is written under a temporary name and renamed into place, with the view's scale
// factor; a load sets it. The current file is written only while it exists, so a file deleted
// in the file manager is never brought back.
//
// Nothing here throws: an operation that fails returns false (an empty path, or -1) and
// leaves the reason in ErrorString(), which each operation clears when it starts.
//
// After an operation that loads objects into the working view (SelectEntry, ChangeFolder,
// DeleteCurrent, Import) the caller rebuilds them (RebuildAfterLoad) and schedules a snapshot.
class WatermarkLibrary {
public:
    // "My watermarks" in the user's documents folder, else beside the program.
    static QString DefaultFolder();

    const QString& Folder() const { return folder_; }
    // Makes `folder` (empty: the default folder) the library, created when missing. The
    // current watermark stays as it is.
    bool SwitchToFolder(const QString& folder);
    // The library's files whose names end in ".wmk" (any case), as full paths; subfolders are
    // not listed. Ordered by file name, case-insensitively, numbers by their value.
    QStringList Entries() const;
    // The entry to select after switching folders: the current watermark when its file exists
    // (also outside the library, e.g. named on the command line), else the first entry, else
    // nothing.
    QString EntryToSelect() const;

    const QString& CurrentPath() const { return current_; }
    // Names the current watermark without loading it (at start, from the settings or the
    // command line); selecting that entry then loads it without writing it first.
    void SetCurrentPath(const QString& path);
    bool CurrentExists() const;

    // Writes the view to the current file when that file exists.
    bool SaveCurrent(const VectorView& view);
    // Replaces the view's objects by those of a file. A file that is no watermark file leaves
    // the view empty.
    bool Load(VectorView& view, const QString& path);

    // A change of the list's selection; an empty path means nothing is selected. When the
    // path differs from the current one the view is first written to the current file. A file
    // that cannot be loaded does not become current, so no later save overwrites it.
    bool SelectEntry(VectorView& view, const QString& path);
    // The user chose another library folder: the objects are written to the current file, no
    // watermark is current any more and the folder's first entry is selected.
    bool ChangeFolder(VectorView& view, const QString& folder);

    // A new file "Watermark file.wmk", else "Watermark file (1).wmk", … (the first free name,
    // never overwriting). When the current file exists and holds objects they are written to
    // it and removed; the objects left in the view are written to the new file, which becomes
    // current. Returns its path.
    QString NewWatermark(VectorView& view);
    // Renames the current file to `newName` with its extension forced to ".wmk"; refuses names
    // with a folder part and names already taken. Returns the new current path.
    QString Rename(const QString& newName);
    // Deletes the current file (to the desktop trash when there is one) and selects its next
    // sibling, else the entry before it. When none is left the view is emptied and no
    // watermark is current. CurrentPath() tells which entry became current.
    bool DeleteCurrent(VectorView& view);
    // Adds the objects of a file, pictures included, on top of the view's. Returns how many.
    int Import(VectorView& view, const QString& path);
    // Writes all objects of the view to a file; the current watermark stays as it is.
    bool Export(const VectorView& view, const QString& path);

    // Fills the preview for a path: nothing happens when it is the current path. Else the
    // working objects are first written to the current file (when it exists); the preview
    // shows the file when it exists, else a copy of the working objects, on a background from
    // PreviewBackground. The caller zooms the preview to fit.
    bool RefreshPreview(const VectorView& working, VectorView& preview, const QString& path,
                        QSize photo);

    // Deleting uses the desktop trash when on (the default); off, files are removed for good.
    void SetTrashEnabled(bool on) { trash_ = on; }

    const QString& ErrorString() const { return error_; }

private:
    bool Fail(const QString& reason);
    bool Write(const VectorView& view, const QString& path);
    bool Read(VectorView& view, const QString& path);
    bool WriteCurrentIfExists(const VectorView& view);
    bool Select(VectorView& view, const QString& path);
    QString ReserveNewName();
    bool RemoveFile(const QString& path);

    QString folder_;
    QString current_;
    QString error_;
    bool trash_ = true;
};

// Replaces the target's objects by copies of the source's, all or only the selected ones
// (kept in their order), with the source's scale factor.
void CopyObjects(const VectorView& source, VectorView& target, bool selectedOnly);

// The preview's background: max(photo width, 150) by max(photo height, 75), enlarged to the
// right and bottom edges of all objects.
QSize PreviewBackground(QSize photo, const VectorView& objects);

} // namespace tess
