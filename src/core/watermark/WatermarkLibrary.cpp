// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark library: the folder of ".wmk" files and the current watermark.
#include "watermark/WatermarkLibrary.h"

#include "common/Errors.h"
#include "imaging/AtomicFile.h"
#include "settings/AppPaths.h"
#include "watermark/WmkFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

namespace tess {

namespace {

const QString kNewName = QStringLiteral("Watermark file");
const QString kExtension = QStringLiteral(".wmk");

// Empty stays empty so "no current watermark" survives. Any other path becomes absolute and
// cleaned, so current_ compares equal to the paths Entries builds from the normalized folder_
// (Select's selected != current_, DeleteCurrent's indexOf).
QString Normalized(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Taken also by a link that points nowhere: creating the name would still fail.
bool NameTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads the digits from `at` on and leaves `at` just past them. The returned view drops leading
// zeros but keeps one digit, so "007" gives "7" and "000" gives "0".
QStringView DigitRun(const QString& s, qsizetype& at) {
    const qsizetype start = at;
    while (at < s.size() && IsAsciiDigit(s[at]))
        ++at;
    QStringView run = QStringView(s).sliced(start, at - start);
    while (run.size() > 1 && run.front() == u'0')
        run = run.sliced(1);
    return run;
}

// File names in the order people expect: case-insensitive, "9" before "10". Names that differ
// only in case or leading zeros still get a fixed order.
bool NaturalLess(const QString& a, const QString& b) {
    // Example: "a9" against "a10": after "a" the runs "9" and "10" differ in length, so "a9" comes
    // first. Example: "a01" against "a1": both runs are "1" and both names end together, so the
    // plain comparison at the end puts "a01" first.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            const QStringView x = DigitRun(a, i);
            const QStringView y = DigitRun(b, j);
            // Without leading zeros, a shorter run is a smaller number, so length decides before
            // the digits are compared.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            continue;
        }
        // Case-folded so "b" and "B" count as equal here; only the final plain comparison tells
        // them apart.
        const QChar p = a[i].toCaseFolded();
        const QChar q = b[j].toCaseFolded();
        if (p != q)
            return p < q;
        ++i;
        ++j;
    }
    // One name ran out first, so it is a prefix of the other under these rules and sorts first.
    // For example, "ab" comes before "abc".
    if (i < a.size() || j < b.size())
        return i == a.size();
    // Names equal under the rules above get the plain comparison, so their order is fixed rather
    // than arbitrary.
    return a < b;
}

// Returns the normalized folder, created with its parents when missing, or an empty string with
// `error` set. SwitchToFolder and ChangeFolder both test for the empty result.
QString MakeFolder(const QString& folder, QString& error) {
    const QString path = Normalized(folder.isEmpty() ? WatermarkLibrary::DefaultFolder() : folder);
    if (!QDir().mkpath(path)) {
        error = QStringLiteral("Cannot create the folder \"%1\"").arg(path);
        return {};
    }
    return path;
}

} // namespace

QString WatermarkLibrary::DefaultFolder() {
    // When the platform names no documents folder, the folder holding the program is used.
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QFileInfo(AppPaths::Current().executablePath).absolutePath();
    return QDir(base).filePath(QStringLiteral("My watermarks"));
}

bool WatermarkLibrary::SwitchToFolder(const QString& folder) {
    error_.clear();
    QString error;
    const QString path = MakeFolder(folder, error);
    if (path.isEmpty())
        return Fail(error);
    // Changed only once the folder exists; on failure the previous folder stays the library.
    folder_ = path;
    return true;
}

QStringList WatermarkLibrary::Entries() const {
    if (folder_.isEmpty())
        return {};
    const QDir dir(folder_);
    QStringList names;
    // Only files are listed, not folders. The listing is unsorted because NaturalLess does the
    // ordering below.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Unsorted))
        if (name.toLower().endsWith(kExtension))
            names.append(name);
    std::sort(names.begin(), names.end(), NaturalLess);
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}

QString WatermarkLibrary::EntryToSelect() const {
    // value(0) gives an empty string for an empty library, which Select treats as nothing
    // selected.
    return CurrentExists() ? current_ : Entries().value(0);
}

void WatermarkLibrary::SetCurrentPath(const QString& path) {
    current_ = Normalized(path);
}

bool WatermarkLibrary::CurrentExists() const {
    // isFile is false for a folder or for a file deleted since, so a save never recreates it.
    return !current_.isEmpty() && QFileInfo(current_).isFile();
}

bool WatermarkLibrary::SaveCurrent(const VectorView& view) {
    // Each public operation clears error_ first, so ErrorString holds only this call's failures,
    // which Fail appends.
    error_.clear();
    return WriteCurrentIfExists(view);
}

bool WatermarkLibrary::Load(VectorView& view, const QString& path) {
    error_.clear();
    return Read(view, path);
}

bool WatermarkLibrary::SelectEntry(VectorView& view, const QString& path) {
    error_.clear();
    return Select(view, path);
}

bool WatermarkLibrary::ChangeFolder(VectorView& view, const QString& folder) {
    error_.clear();
    QString error;
    const QString path = MakeFolder(folder, error);
    if (path.isEmpty())
        return Fail(error);
    // Objects that could not be written stay where they are: nothing is switched.
    if (view.Count() > 0 && !WriteCurrentIfExists(view))
        return false;
    // With current_ empty, Select does not write the view again and loads the first entry as a new
    // selection. When the view was empty, the current file was left untouched.
    current_.clear();
    folder_ = path;
    return Select(view, Entries().value(0));
}

QString WatermarkLibrary::NewWatermark(VectorView& view) {
    error_.clear();
    // The new file is created empty here; every failure below removes it again, so no stray empty
    // file remains.
    const QString path = ReserveNewName();
    if (path.isEmpty())
        return {};
    bool cleared = false;
    // When a current file exists, its objects go to it and the view is cleared, so the new file
    // starts empty. Otherwise the view's objects become the new file's content.
    if (CurrentExists() && view.Count() > 0) {
        if (!Write(view, current_)) {
            QFile::remove(path);
            return {};
        }
        view.Clear();
        cleared = true;
    }
    if (!Write(view, path)) {
        QFile::remove(path);
        if (cleared)
            current_.clear(); // its objects are safe in its file, but no longer shown
        return {};
    }
    // Set only once the new file is written, so an earlier failure keeps the old current path,
    // unless it was cleared above.
    current_ = path;
    return path;
}

QString WatermarkLibrary::Rename(const QString& newName) {
    error_.clear();
    if (!CurrentExists()) {
        Fail(QStringLiteral("There is no current watermark file to rename"));
        return {};
    }
    const QString name = newName.trimmed();
    if (name.contains(u'/') || name.contains(QChar(0))) {
        Fail(QStringLiteral("A watermark name cannot contain \"/\": %1").arg(name));
        return {};
    }
    // completeBaseName drops only the last suffix. "Logo.png" becomes "Logo.wmk", "a.b.wmk" stays
    // "a.b.wmk", and ".wmk" alone gives an empty base and is refused.
    const QString base = QFileInfo(name).completeBaseName();
    if (base.isEmpty() || base.startsWith(u'.')) {
        // A name starting with a dot would hide the file from the library.
        Fail(QStringLiteral("\"%1\" cannot be the name of a watermark").arg(name));
        return {};
    }
    const QString target = QFileInfo(current_).dir().filePath(base + kExtension);
    // Renaming to the name the file already has succeeds without touching the file.
    if (target == current_)
        return current_;
    // Refused here with its own message, so an existing file is never replaced by the rename.
    if (NameTaken(target)) {
        Fail(QStringLiteral("\"%1\" already exists").arg(target));
        return {};
    }
    QFile file(current_);
    if (!file.rename(target)) {
        Fail(QStringLiteral("Cannot rename \"%1\": %2").arg(current_, file.errorString()));
        return {};
    }
    current_ = Normalized(target);
    return current_;
}

bool WatermarkLibrary::DeleteCurrent(VectorView& view) {
    error_.clear();
    if (current_.isEmpty())
        return Fail(QStringLiteral("There is no current watermark file to delete"));
    const QStringList entries = Entries();
    // Entries holds paths in the normalized folder, so current_ is found only when it lies
    // directly in the library folder.
    const qsizetype at = entries.indexOf(current_);
    // Only an entry of the list is deleted (a file named on the command line stays).
    if (at < 0)
        return Fail(QStringLiteral("\"%1\" is not in the watermark folder").arg(current_));
    QString next;
    // Example: with entries A, B and C and B current, next is C; with C current, next is B; with A
    // the only entry, value(-1) is empty and Select empties the view.
    if (at + 1 < entries.size())
        next = entries[at + 1];
    else
        next = entries.value(at - 1);
    // A file already gone from disk is no error: only the selection moves on.
    if (NameTaken(current_) && !RemoveFile(current_))
        return false;
    current_.clear(); // gone: nothing is written back to it
    return Select(view, next);
}

int WatermarkLibrary::Import(VectorView& view, const QString& path) {
    error_.clear();
    // Read into a view of its own, so a failed read leaves the caller's objects untouched.
    VectorView imported;
    if (!Read(imported, path))
        return -1;
    for (VectorObject& o : imported.Objects()) {
        o.handle = 0; // numbered anew after the view's own
        view.AddObject(std::move(o));
    }
    return imported.Count();
}

bool WatermarkLibrary::Export(const VectorView& view, const QString& path) {
    error_.clear();
    return Write(view, path);
}

bool WatermarkLibrary::RefreshPreview(const VectorView& working, VectorView& preview,
                                      const QString& path, QSize photo) {
    error_.clear();
    // Normalized so it compares with current_ as stored.
    const QString shown = Normalized(path);
    if (shown == current_)
        return true;
    // A failed save is reported through the result, but the preview is still filled.
    bool ok = WriteCurrentIfExists(working);
    // Read comes first in `Read(...) && ok`, so the preview is loaded even after a failed save. A
    // failed read leaves the preview empty, since Read clears it.
    if (!shown.isEmpty() && QFileInfo(shown).isFile())
        ok = Read(preview, shown) && ok;
    else
        CopyObjects(working, preview, false);
    // Set in every branch, also after a failed read, from whatever objects the preview now holds.
    preview.SetBackground(PreviewBackground(photo, preview));
    return ok;
}

// Every failure of one operation is reported, one a line.
bool WatermarkLibrary::Fail(const QString& reason) {
    if (!error_.isEmpty())
        error_ += u'\n';
    error_ += reason;
    return false;
}

bool WatermarkLibrary::Write(const VectorView& view, const QString& path) {
    // Renaming into place would replace a write-protected file as well: respect the protection.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        return Fail(QStringLiteral("\"%1\" is write-protected").arg(path));
    // The document carries the view's scale factor and a copy of its objects. WriteWmk encodes
    // them and AtomicFile puts the bytes in place.
    WatermarkDocument document;
    document.scale = view.ScaleFactor();
    document.objects = view.Objects();
    try {
        AtomicFile::WriteAll(path, WriteWmk(document));
        return true;
    } catch (const FileError& e) {
        // FileError messages are used as they are; other exceptions get the path in front.
        return Fail(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        return Fail(
            QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromUtf8(e.what())));
    }
}

bool WatermarkLibrary::Read(VectorView& view, const QString& path) {
    // Cleared first, so every failure below leaves the view empty.
    view.Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    // The file states its own length in an int32: a longer file is no watermark file.
    if (file.size() > std::numeric_limits<qint32>::max())
        return Fail(QStringLiteral("\"%1\" is too large for a watermark file").arg(path));
    const QByteArray bytes = file.readAll();
    // A failed read shows in error(), not in the bytes returned.
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    WatermarkDocument document;
    try {
        document = ReadWmk(bytes);
    } catch (const std::exception& e) {
        return Fail(QStringLiteral("\"%1\": %2").arg(path, QString::fromUtf8(e.what())));
    }
    // Objects are added only once the whole file has been parsed, so a damaged file adds none.
    view.SetScaleFactor(document.scale);
    for (VectorObject& o : document.objects)
        view.AddObject(std::move(o));
    return true;
}

bool WatermarkLibrary::WriteCurrentIfExists(const VectorView& view) {
    // A missing current file counts as success: nothing is written and the file is not recreated.
    return !CurrentExists() || Write(view, current_);
}

bool WatermarkLibrary::Select(VectorView& view, const QString& path) {
    const QString selected = Normalized(path);
    // Objects that could not be written to the current file stay in the view and the file
    // stays current: switching would lose them.
    if (selected.isEmpty()) {
        if (!WriteCurrentIfExists(view))
            return false;
        view.Clear();
        current_.clear();
        return true;
    }
    // When the path is already current, the view is not written but reloaded from the file. This
    // is how an entry named through SetCurrentPath is loaded without being overwritten first.
    if (selected != current_) {
        if (!WriteCurrentIfExists(view))
            return false;
        view.Clear();
        current_ = selected;
    }
    // Read clears the view first, so a failed load leaves it empty.
    if (!Read(view, selected)) {
        current_.clear(); // an unreadable file is left as it is, never overwritten
        return false;
    }
    return true;
}

QString WatermarkLibrary::ReserveNewName() {
    if (folder_.isEmpty()) {
        Fail(QStringLiteral("No watermark folder is chosen"));
        return {};
    }
    // The folder may have been removed since it was chosen, so it is created again.
    if (!QDir().mkpath(folder_)) {
        Fail(QStringLiteral("Cannot create the folder \"%1\"").arg(folder_));
        return {};
    }
    const QDir dir(folder_);
    // Creating the file exclusively claims the name even against another program.
    for (int n = 0;; ++n) {
        // Example: with "Watermark file.wmk" and "Watermark file (1).wmk" present, n = 0 and n = 1
        // fail, and n = 2 gives "Watermark file (2).wmk".
        const QString path =
            dir.filePath(n == 0 ? kNewName + kExtension
                                : QStringLiteral("%1 (%2)%3").arg(kNewName).arg(n).arg(kExtension));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // An open that failed although the name is free is a real error, such as a folder that
        // cannot be written. The loop stops instead of trying names forever.
        if (!NameTaken(path)) {
            Fail(QStringLiteral("Cannot create \"%1\": %2").arg(path, file.errorString()));
            return {};
        }
    }
}

bool WatermarkLibrary::RemoveFile(const QString& path) {
    if (trash_) {
        // Never deleted for good behind the user's back: without a trash the file stays.
        if (QFile::moveToTrash(path))
            return true;
        return Fail(QStringLiteral("Cannot move \"%1\" to the trash").arg(path));
    }
    QFile file(path);
    if (file.remove())
        return true;
    return Fail(QStringLiteral("Cannot delete \"%1\": %2").arg(path, file.errorString()));
}

void CopyObjects(const VectorView& source, VectorView& target, bool selectedOnly) {
    // Cleared first, so the target ends up holding only the copies.
    target.Clear();
    target.SetScaleFactor(source.ScaleFactor());
    for (int i = 0; i < source.Count(); ++i)
        if (!selectedOnly || source.IsSelected(i))
            target.AddObject(source.At(i));
}

QSize PreviewBackground(QSize photo, const VectorView& objects) {
    // Example: a 100 by 50 photo starts at 150 by 75. A box with right 199 and bottom 40 widens it
    // to 200 and leaves the height at 75.
    int width = std::max(photo.width(), 150);
    int height = std::max(photo.height(), 75);
    for (const VectorObject& o : objects.Objects()) {
        // Inclusive ends; a line's ends may come in either order.
        width = std::max(width, std::max(o.rect.left, o.rect.right) + 1);
        height = std::max(height, std::max(o.rect.top, o.rect.bottom) + 1);
    }
    return {width, height};
}

} // namespace tess
