// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing a file under a temporary name and renaming it into place.
#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

// Reserves a temporary file beside `target` (created empty, never following a link); the
// caller writes it by path, then Commit() renames it over the target in one step. Destroying
// an uncommitted object removes the temporary file, so no half-written file ever stands
// under the final name.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target); // throws FileError
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const QString& TempPath() const { return temp_; }
    const QString& Target() const { return target_; }
    void Commit(); // throws FileError

    // Writes bytes to `target` the same way.
    static void WriteAll(const QString& target, const QByteArray& bytes);

private:
    QString target_;
    QString temp_;
    bool committed_ = false;
};

// Writes `bytes` into the file at `path`, made if needed (a link there is not followed),
// replacing what it held. Returns 0, or the system's error number of the failed step.
int WriteFileContents(const QString& path, const QByteArray& bytes);

} // namespace tess
