// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — changing a data file safely: the changes go to a copy that replaces the file
// only once it is complete.
#pragma once

#include "settings/DataFile.h"

#include <QString>
#include <memory>

namespace tess {

class DataFileWriter {
public:
    // Copies `fileName` (when it exists) to a temporary file beside it, with one record per
    // section and key, and opens the copy; `startEmpty` starts from an empty file instead.
    explicit DataFileWriter(const QString& fileName, bool startEmpty = false);
    ~DataFileWriter(); // discards the copy unless Commit() ran
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    DataFile& File() { return *file_; }
    // Closes the copy and renames it over the file. Returns false on failure (the old file
    // stays as it was).
    bool Commit();

private:
    QString fileName_, tempName_;
    std::unique_ptr<DataFile> file_;
};

// Moves a data file that cannot be read out of the way (to NAME.damaged, replacing an older
// one), so that the program starts from its defaults. Returns the new name, or empty.
QString SetDamagedFileAside(const QString& fileName);
// What the user is told, once, about a damaged data file: the reader's error text, the file,
// and where the damaged copy was kept (`aside`, empty when it could not be moved).
QString DamagedFileNotice(const QString& error, const QString& fileName, const QString& aside);

} // namespace tess
