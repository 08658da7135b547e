// Tessarine — writing the settings file safely: changes go to a copy that replaces the file
// only once it is complete.
#pragma once

#include "settings/DataFile.h"

#include <QString>
#include <memory>

namespace tess {

class SettingsWriter {
public:
    // Copies `fileName` (when it exists) to a temporary file beside it and opens the copy;
    // `startEmpty` starts from an empty file instead.
    explicit SettingsWriter(const QString& fileName, bool startEmpty = false);
    ~SettingsWriter(); // discards the copy unless Commit() ran
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    TDataFile& File() { return *file_; }
    // Closes the copy and renames it over the settings file. Returns false on failure (the
    // old file stays as it was).
    bool Commit();

private:
    QString fileName_, tempName_;
    std::unique_ptr<TDataFile> file_;
};

// Moves a settings file that cannot be read out of the way (to NAME.damaged, replacing an
// older one), so that the program starts from its defaults. Returns the new name, or empty.
QString SetDamagedSettingsAside(const QString& fileName);

} // namespace tess
