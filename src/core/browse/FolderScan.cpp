// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the photos of a folder, as the file list finds them.
#include "browse/FolderScan.h"

#include "browse/PhotoSearch.h"
#include "images/ImageFileList.h"
#include "imaging/PhotoTypes.h"
#include "lang/LangText.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tess {

bool IsPhotoFileName(const QString& name) {
    return HasPhotoExtension(name);
}

namespace {
void Scan(const QString& folder, bool recursive, QStringList& out, int depth,
          QSet<QString>& visited) {
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : files)
        if (IsPhotoFileName(f.fileName()) && !f.fileName().startsWith(u'.'))
            out << f.absoluteFilePath();
    // Recursion stops once the depth passes 64, whatever the folder tree looks like.
    if (!recursive || depth > 64)
        return;
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& d : dirs) {
        const QString canonical = d.canonicalFilePath();
        // Links are not followed and no folder is visited twice (loops through mounts).
        if (d.isSymLink() || d.isJunction() || canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);
        Scan(d.absoluteFilePath(), true, out, depth + 1, visited);
    }
}
} // namespace

QList<FileFilterItem> FileFilterItems() {
    const QString files = LangText("strFiles");
    QList<std::pair<QString, QString>> types;
    for (const PhotoType& t : PhotoTypes()) {
        const QString name = QString::fromLatin1(t.name);
        QStringList patterns;
        for (const QString& e : t.extensions)
            patterns << QStringLiteral("*.") + e;
        // Type names beginning with "str" are language keys looked up through LangText. Other
        // names are shown as they stand.
        types.append({name.startsWith(u"str") ? LangText(t.name) : name, patterns.join(u';')});
    }
    QStringList all;
    for (const auto& t : types)
        all << t.second;
    QList<FileFilterItem> items;
    const QString allPatterns = all.join(u';');
    // The first item joins every type's patterns, so it passes any extension that one of the types
    // passes.
    items.append(
        {LangText("strAllImage") + u' ' + files + QStringLiteral(" (") + allPatterns + u')',
         allPatterns});
    for (const auto& t : types)
        items.append({t.first + u' ' + files + QStringLiteral(" (") + t.second + u')', t.second});
    return items;
}

bool PassesFileFilter(const QString& fileName, const QString& filterText) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // With no dot, or with a dot as the last character, there is no extension, so "photo" and
    // "photo." fail.
    if (dot < 0 || dot == fileName.size() - 1)
        return false;
    // This is a substring test: "a.JPG" gives ".JPG", which is found in "*.jpg;*.jpeg" without
    // regard to case.
    return filterText.contains(fileName.mid(dot), Qt::CaseInsensitive);
}

namespace {

// Holds one request, file list, host and visited set for the whole scan. Files and Subfolders call
// each other depth first and share that state.
struct Scanner {
    const ScanRequest& request;
    ImageFileList& files;
    ScanHost& host;
    QSet<QString> visited; // canonical paths of the folders seen

    // The folder's own files; false once cancelled.
    bool Files(const QDir& dir) {
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        int seen = 0;
        for (const QFileInfo& f : entries) {
            // Progress and cancellation are checked on every 200th entry, counted before the
            // filter, so folders full of non-photos still report.
            if (++seen % 200 == 0) {
                host.Working(files.Count());
                if (host.Cancelled())
                    return false;
            }
            if (!PassesFileFilter(f.fileName(), request.filterText))
                continue;
            // The record is built before the search test because PassesSearch reads the photo. A
            // record that fails the test is dropped.
            auto record =
                std::make_unique<ImageFile>(f.absoluteFilePath(), request.saveCropWindows);
            if (request.search && !PassesSearch(*record, *request.search))
                continue;
            files.Add(std::move(record));
        }
        return true;
    }

    // Subfolders depth first; false once cancelled.
    bool Subfolders(const QDir& dir, int depth) {
        // Past depth 64 the subfolders are skipped silently. This returns true, since it is not a
        // cancellation.
        if (depth > 64)
            return true;
        const QFileInfoList dirs =
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& d : dirs) {
            // Links and junctions are skipped before their path is resolved, so they add nothing
            // to `visited`.
            if (d.isSymLink() || d.isJunction())
                continue;
            const QString canonical = d.canonicalFilePath();
            if (canonical.isEmpty() || visited.contains(canonical))
                continue;
            visited.insert(canonical);
            if (host.Cancelled())
                return false;
            host.EnteringFolder(d.absoluteFilePath(), files.Count());
            const QDir sub(d.absoluteFilePath());
            if (!Files(sub) || !Subfolders(sub, depth + 1))
                return false;
        }
        return true;
    }
};

} // namespace

bool RescanFolder(const ScanRequest& request, ImageFileList& files, ScanHost& host) {
    const QDir dir(request.folder);
    // A missing or empty folder adds nothing and counts as finished, not cancelled.
    if (request.folder.isEmpty() || !dir.exists())
        return true;
    Scanner scanner{request, files, host, {}};
    // The root's canonical path is marked as seen first, so no subfolder that resolves to the root
    // is scanned again.
    scanner.visited.insert(QFileInfo(request.folder).canonicalFilePath());
    if (!scanner.Files(dir))
        return false;
    return !request.recursive || scanner.Subfolders(dir, 0);
}

QStringList ScanPhotos(const QString& folder, bool recursive) {
    QStringList out;
    // As in RescanFolder, the root counts as visited before the scan starts.
    QSet<QString> visited{QFileInfo(folder).canonicalFilePath()};
    Scan(folder, recursive, out, 0, visited);
    return out;
}

} // namespace tess
