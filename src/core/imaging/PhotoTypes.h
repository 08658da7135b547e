// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the photo types the program reads, with their file name extensions: the one list
// behind the folder scan, the file list's type filter, the open dialog and the FTP filter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tess {

struct PhotoType {
    const char* name;       // shown as it is, or a language key when it starts with "str"
    QStringList extensions; // lower case, without the dot
};

// In the order the type filter lists them.
const QList<PhotoType>& PhotoTypes();
// Every extension of every type.
const QStringList& PhotoExtensions();
// Whether a file name ends in one of them (any case).
bool HasPhotoExtension(const QString& fileName);

} // namespace tess
