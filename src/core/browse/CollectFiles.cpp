// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the files of a folder by extension.
#include "browse/CollectFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tess {

namespace {

void Collect(const QString& folder, QStringList* files, QStringList* folders, const QString& filter,
             bool recursive, QSet<QString>& visited) {
    // Folders are tracked by canonical path. A folder reached again through a link, or a path with
    // no canonical form, is skipped instead of looping.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const bool all = filter.contains(QStringLiteral(".*"));
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isDir()) {
            if (folders)
                folders->append(e.absoluteFilePath() + u'/');
            if (recursive)
                Collect(e.absoluteFilePath(), files, folders, filter, recursive, visited);
            continue;
        }
        const QString suffix = e.suffix().toLower();
        // The lower-case suffix with its dot is searched for inside the lower-case filter: a.PNG
        // gives ".png", found in ".png;.jpg". Files without a suffix pass only with ".*".
        if (all || (!suffix.isEmpty() && filter.toLower().contains(u'.' + suffix)))
            files->append(e.absoluteFilePath());
    }
}

} // namespace

void CollectFiles(const QString& folder, QStringList* files, QStringList* folders,
                  const QString& filter, bool recursive) {
    if (!files || folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QSet<QString> visited;
    Collect(folder, files, folders, filter, recursive, visited);
}

} // namespace tess
