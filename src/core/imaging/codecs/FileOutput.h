// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file an encoder writes through, keeping the system's reason for a failure.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdio>
#include <sys/types.h>

namespace tess::codecs {

// The encoders of PNG, GIF and JPEG 2000 write through their libraries' callbacks into this,
// so that a failed write ends with the system's own reason ("No space left on device", "File
// too large") instead of a library's "write failed".
class FileOutput {
public:
    explicit FileOutput(const QString& path); // throws ImageError
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Each returns false on failure and keeps the system's error number for Failed().
    bool Write(const void* data, size_t length);
    bool Seek(off_t offset, int whence);

    bool HasFailed() const { return error_ != 0; }
    [[noreturn]] void Fail() const; // throws ImageError with the reason kept
    // Writes what is buffered and closes the file; throws ImageError when that fails.
    void Close();

private:
    void Keep(); // keeps errno as the reason (EIO when there is none)

    FILE* f_ = nullptr;
    int error_ = 0;
};

// Throws ImageError("Cannot write file: <the system's text for `error`>").
[[noreturn]] void WriteFailed(int error);

} // namespace tess::codecs
