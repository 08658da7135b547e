// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing a file under a temporary name and renaming it into place.
#include "imaging/AtomicFile.h"

#include "common/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tess {

namespace {
// Atomic, so concurrent writers in one process get distinct temporary names.
std::atomic<unsigned> gCounter{0};

std::string Reason() {
    return std::strerror(errno);
}
} // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target) {
    const QFileInfo fi(target);
    const QString dir = fi.absolutePath();
    // Names are hidden files next to the target, ".name.pid-counter.part", so the later rename
    // stays within one directory. O_EXCL fails on any existing name, and up to 100 names are
    // tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3-%4.part")
                                 .arg(dir, fi.fileName())
                                 .arg(::getpid())
                                 .arg(gCounter.fetch_add(1));
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temp_ = name;
            return;
        }
        // Only a name clash moves on to the next name; any other error, such as a missing folder
        // or no permission, throws at once.
        if (errno != EEXIST)
            throw FileError("Cannot create a file in \"" + dir.toStdString() + "\": " + Reason());
    }
    throw FileError("Cannot create a temporary file in \"" + dir.toStdString() + "\"");
}

AtomicFile::~AtomicFile() {
    // Without Commit, the temporary file is removed, for example when writing or the rename
    // throws.
    if (!committed_ && !temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

void AtomicFile::Commit() {
    // rename() replaces the target (a link at the target is replaced, not followed).
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        throw FileError("Cannot write \"" + target_.toStdString() + "\": " + Reason());
    committed_ = true;
}

int WriteFileContents(const QString& path, const QByteArray& bytes) {
    // Plain write() so that the system's own reason (a full disk, a file too large) is what
    // the user reads.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes with data left is reported as ENOSPC. A short positive write
        // continues with the remainder.
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return e;
        }
        p += n;
        left -= n;
    }
    // An error reported by close is returned as well.
    if (::close(fd) != 0)
        return errno;
    return 0;
}

void AtomicFile::WriteAll(const QString& target, const QByteArray& bytes) {
    // The temporary file is created, filled, then renamed. If writing throws, the destructor
    // deletes the temporary and the target is left as it was.
    AtomicFile file(target);
    if (const int e = WriteFileContents(file.TempPath(), bytes); e != 0)
        throw FileError("Cannot write \"" + target.toStdString() + "\": " + std::strerror(e));
    file.Commit();
}

} // namespace tess
