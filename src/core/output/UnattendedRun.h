// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a run prepared from saved settings: what the command line's unattended batch and
// the window's command-line switches ask for, checked and turned into a batch job.
#pragma once

#include "images/ImageFileList.h"
#include "output/BatchEngine.h"
#include "output/BatchSettings.h"
#include "watermark/VectorView.h"

#include <QString>
#include <QTextStream>

namespace tess {

// An unattended batch: from `tessarine batch` options or the "/s /d /w /h /noflash /resume"
// switches.
struct BatchRequest {
    QString source, dest, watermark, settingsFile;
    QString size, filter, format, rename;
    int quality = 0;   // 0: as saved
    int keepExif = -1; // −1: as saved, 0 no, 1 yes
    int jobs = 0;      // photos at once; 0: one per core
    QString filesFrom; // "--files-from": a list of photos ("-": standard input) instead of a scan
    int shardIndex = 0, shardCount = 1; // "--shard K/N"
    QString journal;                    // "--journal FILE"
    bool recursive = false, resume = false, processOnly = false;
    bool checkOnly = false; // the checks before a run: nothing is written, no destination
    bool hidden = false, noFlash = false; // "/h", "/noflash"
    bool switches = false;                // any switch was given
    bool runSwitches = false;             // "/s", "/d" or "/w": the switches that start a run
};

// A run made ready: the photos, the job and the watermark.
struct PreparedRun {
    ImageFileList files;
    BatchJob job;
    VectorView watermark;
    int count = 0;
};

// The job the settings describe (render, output, and the options a run reads); the window and
// the command line both start from it and add what is theirs (folders, photos, start).
BatchJob MakeBatchJob(const BatchSettings& settings);

// Checks the request and prepares its run; returns 0, or the exit status of a refused
// request (the reason is written to `err`).
int PrepareUnattended(const BatchRequest& request, QTextStream& err, PreparedRun& run);

// "/w NAME": the file, NAME.wmk, or NAME.wmk in the watermark library; empty when not found.
QString FindWatermark(const QString& name, const QString& libraryFolder);

} // namespace tess
