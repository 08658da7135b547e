// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one file of the file system with the properties the photo record shows.
#pragma once

#include "common/DateTime.h"

#include <QString>

namespace tess {

class FileItem {
public:
    FileItem() = default;
    explicit FileItem(const QString& path);

    QString FullPath() const { return path_; }
    // The name within its folder, with extension.
    QString Name() const;
    // Extension with its dot (".jpg"), empty when there is none.
    QString Extension() const;
    QString Folder() const; // without trailing separator
    qint64 Size() const;
    // Whole kilobytes with thousands separators and " KB"; "0 KB" reads "1 KB".
    QString SizeText() const;
    // The type description of the file ("JPEG image").
    QString TypeDescription() const;
    // Local times; creation falls back to the last change when the file system has none.
    DateTime Created() const;
    DateTime Modified() const;
    DateTime Accessed() const;

private:
    QString path_;
};

} // namespace tess
