// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: FTP folder listings (MLSD and LIST) and the checks that keep server
// names from reaching outside the local download folder.
#include "FuzzSupport.h"
#include "ftp/FtpListing.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using tess::CheckRemoteName;
using tess::FtpEntry;
using tess::NameProblem;
using tess::SafeLocalPath;

// Local folders the names are placed below; "/" and a trailing slash test the prefix logic.
const QString kFolders[] = {QStringLiteral("/srv/photos/incoming"),
                            QStringLiteral("/srv/photos/incoming/"), QStringLiteral("/")};

// A path SafeLocalPath returned must lie strictly inside the folder and be clean.
void CheckInside(const QString& folder, const QString& path) {
    if (path.isEmpty())
        return;
    const QString clean = QDir::cleanPath(folder);
    const QString prefix = clean.endsWith(u'/') ? clean : clean + u'/';
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        FUZZ_TRAP();
    if (QDir::cleanPath(path) != path)
        FUZZ_TRAP();
    for (const QString& part : path.sliced(prefix.size()).split(u'/'))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            FUZZ_TRAP();
}

void CheckRelative(const QString& remote) {
    for (const QString& folder : kFolders)
        CheckInside(folder, SafeLocalPath(folder, remote));
}

void CheckName(const QString& name) {
    const NameProblem problem = CheckRemoteName(name);
    for (const QString& folder : kFolders) {
        const QString path = SafeLocalPath(folder, name);
        CheckInside(folder, path);
        // A name without a problem is placed as it is, directly in the folder.
        if (problem == NameProblem::None) {
            const QString clean = QDir::cleanPath(folder);
            const QString prefix = clean.endsWith(u'/') ? clean : clean + u'/';
            if (path != prefix + name)
                FUZZ_TRAP();
        } else if (!path.isEmpty() && !name.contains(u'/')) {
            // A bad name never becomes a path. (A name with "/" reads as a relative path
            // here, each part checked on its own; callers check names before joining them.)
            FUZZ_TRAP();
        }
    }
    CheckRelative(QStringLiteral("sub/") + name);
    CheckRelative(name + QStringLiteral("/photo.jpg"));
}

void CheckEntries(const std::vector<FtpEntry>& entries) {
    for (const FtpEntry& e : entries) {
        // "." and ".." and nameless lines are left out; a link is never a folder; a folder
        // has no size.
        if (e.name.isEmpty() || e.name == QLatin1String(".") || e.name == QLatin1String(".."))
            FUZZ_TRAP();
        if (e.isDir && e.isLink)
            FUZZ_TRAP();
        if (e.isDir && e.size != -1)
            FUZZ_TRAP();
        CheckName(e.name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tess::fuzz::Bytes(data, size);
    // A fixed "now" keeps the year of "Mmm dd hh:mm" dates the same from run to run.
    static const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    CheckEntries(tess::ParseMlsd(bytes));
    CheckEntries(tess::ParseList(bytes, now));

    // Each line as a remote relative path ("a/b/photo.jpg") of a recursive download.
    int lines = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (++lines > 64)
            break;
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        CheckRelative(QString::fromUtf8(text));
        CheckRemoteName(QString::fromLatin1(text));
    }
    return 0;
}
