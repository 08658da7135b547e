// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one file of the file system with the properties the photo record shows.
#include "images/FileItem.h"

#include "common/NumberFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tess {

// Holds one absolute, cleaned path and asks the file system again on every call, so each property
// reflects the file as it is now and nothing is cached. Name, Extension and Folder only split the
// path, SizeText builds on Size, and the three dates pass Qt times through FromQDateTime.
FileItem::FileItem(const QString& path)
    : path_(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {}

QString FileItem::Name() const {
    return QFileInfo(path_).fileName();
}

QString FileItem::Extension() const {
    const QString name = Name();
    // The last dot counts: "a.tar.gz" gives ".gz", "readme" gives empty, and ".hidden" gives
    // ".hidden" because its dot sits at position 0.
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString FileItem::Folder() const {
    return QFileInfo(path_).absolutePath();
}

qint64 FileItem::Size() const {
    return QFileInfo(path_).size();
}

QString FileItem::SizeText() const {
    // Integer division truncates, so 1536 bytes give 1 and 1023 bytes give 0, which is shown as 1.
    const qint64 kb = Size() / 1024;
    return FormatNumber(static_cast<double>(kb == 0 ? 1 : kb), 0) + QStringLiteral(" KB");
}

QString FileItem::TypeDescription() const {
    // Built once on first use and then shared by every item.
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path_);
    return type.isValid() ? type.comment() : QString();
}

DateTime FileItem::Created() const {
    const QFileInfo fi(path_);
    QDateTime t = fi.birthTime();
    // Some file systems report no birth time, which leaves it invalid.
    if (!t.isValid())
        t = fi.metadataChangeTime();
    return FromQDateTime(t);
}

DateTime FileItem::Modified() const {
    return FromQDateTime(QFileInfo(path_).lastModified());
}

DateTime FileItem::Accessed() const {
    return FromQDateTime(QFileInfo(path_).lastRead());
}

} // namespace tess
