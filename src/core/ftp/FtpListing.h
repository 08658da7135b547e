// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — FTP folder listings (MLSD and LIST) read into entries, and checks on server names.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace tess {

// One entry of a remote folder listing.
struct FtpEntry {
    QString name;       // the name within the listed folder, exactly as the server sent it
    bool isDir = false; // a folder (never true for a link, whatever it points at)
    bool isLink = false;
    qint64 size = -1;    // bytes; -1 when unknown, and for folders and device files
    QDateTime modified;  // invalid when unknown; MLSD times are UTC, LIST times the server's clock
    QString permissions; // "drwxr-xr-x" style where the server gives a mode, else its own text
    QString raw;         // the listing line the entry was read from
};

// Reads an MLSD reply (RFC 3659 "fact=value;...; name" lines). Known facts: type (file, dir,
// cdir, pdir, OS.unix=slink/symlink), size, modify (YYYYMMDDHHMMSS[.sss], UTC), perm and
// UNIX.mode. The current and parent folder entries, "." and "..", and lines without a name are
// left out. Names may hold spaces and semicolons: the name is everything after the first space.
std::vector<FtpEntry> ParseMlsd(const QByteArray& listing);

// Reads a LIST reply in UNIX "ls -l" style (with or without the group column, device files,
// links "name -> target") or in DOS/IIS style ("MM-DD-YY  HH:MMAM  <DIR>|size  name").
// Lines it cannot read ("total N", messages) are skipped, as are "." and "..". A date without a
// year ("Mmm dd hh:mm") is given the latest year that does not put it more than a day after
// `now` (the day allows for the server's clock and time zone).
std::vector<FtpEntry> ParseList(const QByteArray& listing);
std::vector<FtpEntry> ParseList(const QByteArray& listing, const QDateTime& now);

// Both parsers split lines at LF (a CR before it is dropped) and decode each line as UTF-8,
// or as Latin-1 when the line is not valid UTF-8.

// Why a name from the server cannot be used as one component of a local path.
enum class NameProblem {
    None,
    Empty,     // ""
    Dot,       // "." or ".."
    Absolute,  // starts with "/" or "\", or with a drive such as "C:"
    Separator, // holds "/" or "\"
    Control,   // holds NUL or another control character (below U+0020, or U+007F)
    Colon,     // holds ":" (such files are not transferred)
    Reserved,  // holds * ? " < > | (such files are not transferred)
};

// The first problem found in a server name, in the order of the enumeration above.
NameProblem CheckRemoteName(const QString& name);

// `remoteRelativePath` ("a/b/photo.jpg") below `localFolder`, as an absolute, cleaned path; an
// empty string when the folder is empty or any component of the remote path has a problem
// (empty components included), so the result always lies inside the folder.
QString SafeLocalPath(const QString& localFolder, const QString& remoteRelativePath);

} // namespace tess
