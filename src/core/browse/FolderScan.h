// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the photos of a folder, as the file list finds them.
#pragma once

#include <QList>
#include <QStringList>

namespace tess {

class ImageFileList;
struct SearchCriteria;

// One item of the file-type filter: its text (type name, "files" and the patterns in
// brackets) and its patterns ("*.jpg;*.jpeg;*.jpe").
struct FileFilterItem {
    QString text;
    QString patterns;
};

// The items of the file-type filter: all photo types, then each type of PhotoTypes() (JPEG,
// TIFF, bitmap, GIF, PNG, JPEG 2000, HEIF, AVIF, WebP, camera RAW), in the language in use.
QList<FileFilterItem> FileFilterItems();

// Whether a file passes the filter: its extension (from the last dot on) occurs in the
// filter's text, without regard to case. A name without extension never passes.
bool PassesFileFilter(const QString& fileName, const QString& filterText);

// What a scan reports to the window and asks of it between folders.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    // Before each subfolder: its path and the number of photos found so far.
    virtual void EnteringFolder(const QString& path, int found) = 0;
    // Asked before each subfolder and every few hundred files; true ends the scan there.
    virtual bool Cancelled() = 0;
    // Every few hundred files of a folder: the number of photos found so far.
    virtual void Working(int found) { (void)found; }
};

struct ScanRequest {
    QString folder;
    QString filterText; // the text of the chosen file-type filter item
    bool recursive = false;
    bool saveCropWindows = false;
    const SearchCriteria* search = nullptr; // search mode: every photo must pass it
};

// Appends the photos of the folder (then, with `recursive`, those of its subfolders, depth
// first, in name order) to `files`. Hidden files and folders and links to folders are left
// out, and no folder is visited twice (loops through links or mounts). Returns false when the
// host cancelled; the photos found so far stay in the list.
bool RescanFolder(const ScanRequest& request, ImageFileList& files, ScanHost& host);

// Whether a file name has the extension of a photo format the program reads (any case).
bool IsPhotoFileName(const QString& name);

// The photos of a folder in name order; with `recursive`, a folder's photos come before those
// of its subfolders, which are visited in name order. Links to folders are not followed.
QStringList ScanPhotos(const QString& folder, bool recursive);

} // namespace tess
