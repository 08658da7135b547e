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
std::atomic<unsigned> gCounter{0};

std::string Reason() {
    return std::strerror(errno);
}
} // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target) {
    const QFileInfo fi(target);
    const QString dir = fi.absolutePath();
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
        if (errno != EEXIST)
            throw FileError("Cannot create a file in \"" + dir.toStdString() + "\": " + Reason());
    }
    throw FileError("Cannot create a temporary file in \"" + dir.toStdString() + "\"");
}

AtomicFile::~AtomicFile() {
    if (!committed_ && !temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

void AtomicFile::Commit() {
    // rename() replaces the target (a link at the target is replaced, not followed).
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        throw FileError("Cannot write \"" + target_.toStdString() + "\": " + Reason());
    committed_ = true;
}

void AtomicFile::WriteAll(const QString& target, const QByteArray& bytes) {
    AtomicFile file(target);
    QFile f(file.TempPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush())
        throw FileError("Cannot write \"" + target.toStdString() +
                        "\": " + f.errorString().toStdString());
    f.close();
    file.Commit();
}

} // namespace tess
