// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the edition and where the program keeps its files.
#pragma once

#include <QString>

namespace tess {

enum class Edition { Professional, Brightloom };

// The batch edition is chosen when the executable's base name is "brightloom"
// (any case, with or without ".exe").
Edition EditionFromExecutable(const QString& executablePath);

struct AppPaths {
    Edition edition = Edition::Professional;
    QString executablePath;
    // Folder of the settings file and other files the program writes:
    // $TESSARINE_HOME when set; else the executable's folder when writable;
    // else the user's configuration folder ($XDG_CONFIG_HOME/tessarine).
    QString homeFolder;
    // Folder of the shipped read-only data (Languages, textures, frames, samples).
    QString dataFolder;

    // "watermark.ini", or "brightloom.ini" for the batch edition, in the home folder.
    QString SettingsFile() const;
    // The contents page of the user guide in the data folder ("help/index.html"; the batch
    // edition's "help/brightloom.html" when there is one); empty when none is installed.
    QString HelpFile() const;
    // "Tessarine Professional" or "Kestrane Brightloom".
    QString Title() const;
    bool IsBatchEdition() const { return edition == Edition::Brightloom; }

    // `invokedAs` is the name the program was started under (argv[0]), which chooses the
    // edition; empty means the executable's own name.
    static AppPaths Resolve(const QString& executablePath, const QString& invokedAs = {});
    // Paths of the running program (set once at start by Init, else resolved lazily).
    static const AppPaths& Current();
    static void Init(const QString& executablePath, const QString& invokedAs = {});
};

} // namespace tess
