// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch's settings as the window saves them in the settings file: the output
// dialog's form state, the main window's image choices and options.
#pragma once

#include "output/OutputSettings.h"
#include "output/RenderSettings.h"

#include <QString>

namespace tess {

class DataFile;

// Options of the main window that a run reads (auto-check actions and the birthday picker).
struct RunOptions {
    bool startAt = false;              // optionsStartAt
    bool overwriteSource = false;      // optionsOverwriteSource
    bool openDestinationFolder = true; // optionsOpenDestinationFolder
    bool saveCropWindows = false;      // optionsSaveCropWindows
    bool hideErrorObjects = false;     // optionsHideErrorObjects
    bool hideExifTitles = false;       // optionsHideExifTitles
    bool hideEmptyEntries = false;     // optionsHideEmptyEntries
    bool useFileDate = false;          // optionsUseFileDate
    bool useRelativeMargin = false;    // optionsUseRelativeMargin
    bool recursive = false;            // fileRecursive
    double birthday = 36526;           // Birthday.DateTime
    QString destFolder;                // States/DestFolder
    QString watermarkFile;             // DefWatermark
    QString watermarkFolder;           // CurWmFolder: the watermark library
};

struct BatchSettings {
    RenderSettings render;
    OutputSettings output;
    RunOptions options;
};

// Reads what the window saved (defaults for everything missing). The enhancement controls
// are not read: they start at their defaults every time.
BatchSettings LoadBatchSettings(DataFile& file);
void SaveBatchSettings(DataFile& file, const BatchSettings& settings);
// The same through a settings file path; a missing file gives the defaults, and so does a
// damaged one, whose error text then goes to `error` when given.
BatchSettings LoadBatchSettingsFrom(const QString& path, QString* error = nullptr);

// The filter index of a name ("Lanczos3"), −1 when unknown (any case).
int ResampleFilterIndex(const QString& name);

} // namespace tess
