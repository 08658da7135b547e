// Tessarine — the photos of a folder, as the file list finds them.
#pragma once

#include <QStringList>

namespace tess {

// Whether a file name has the extension of a photo format the program reads (any case).
bool IsPhotoFileName(const QString& name);

// The photos of a folder in name order; with `recursive`, a folder's photos come before those
// of its subfolders, which are visited in name order. Links to folders are not followed.
QStringList ScanPhotos(const QString& folder, bool recursive);

} // namespace tess
