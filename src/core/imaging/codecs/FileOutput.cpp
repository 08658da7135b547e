// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file an encoder writes through, keeping the system's reason for a failure.
#include "imaging/codecs/FileOutput.h"

#include "common/Errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>

namespace tess::codecs {

void WriteFailed(int error) {
    throw ImageError(std::string("Cannot write file: ") + std::strerror(error));
}

FileOutput::FileOutput(const QString& path) {
    f_ = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f_)
        WriteFailed(errno);
}

FileOutput::~FileOutput() {
    if (f_)
        std::fclose(f_);
}

// Only the first failure is kept, so a later flush or close error cannot replace the reason of an
// earlier write; EIO is used when the failing call left errno at zero.
void FileOutput::Keep() {
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

bool FileOutput::Write(const void* data, size_t length) {
    // errno is cleared first because fwrite need not set it, and a leftover value from an
    // unrelated call would otherwise be kept as the reason.
    errno = 0;
    if (std::fwrite(data, 1, length, f_) == length)
        return true;
    Keep();
    return false;
}

bool FileOutput::Seek(off_t offset, int whence) {
    errno = 0;
    if (fseeko(f_, offset, whence) == 0)
        return true;
    Keep();
    return false;
}

void FileOutput::Fail() const {
    WriteFailed(error_ != 0 ? error_ : EIO);
}

void FileOutput::Close() {
    // f_ is cleared before anything can throw, so the destructor never closes this FILE a second
    // time, even when Close ends in Fail.
    FILE* f = f_;
    f_ = nullptr;
    errno = 0;
    // ferror also catches a write that failed earlier, while the data was still only in the stdio
    // buffer.
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    if (!flushed)
        Keep();
    errno = 0;
    if (std::fclose(f) != 0)
        Keep();
    if (error_ != 0)
        Fail();
}

} // namespace tess::codecs
