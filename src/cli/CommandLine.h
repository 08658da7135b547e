// Tessarine — the command line: subcommands that run without a display.
#pragma once

#include "images/ImageFiles.h"
#include "output/BatchEngine.h"
#include "watermark/VectorView.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

namespace tess::cli {

// Whether the arguments (program name first) ask for a command-line subcommand.
bool IsSubcommand(int argc, char** argv);

// Runs the subcommand; returns the process exit status.
int Run(int argc, char** argv);

// `info FILE...`: the attribute text of each photo. Output goes to `out`, errors to `err`.
int RunInfo(const QStringList& files, QTextStream& out, QTextStream& err);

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
    bool hidden = false, noFlash = false; // "/h", "/noflash"
    bool switches = false;                // any switch was given
    bool runSwitches = false;             // "/s", "/d" or "/w": the switches that start a run
};

int RunBatchCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// `journal FILE... [--list FILE] [--merged OUT]`: what the journals of runs say.
int RunJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// Parses a subcommand's arguments (the program name and the command are added in front).
// Returns −1 to go on, or the exit status when the parse failed (2) or help was shown (0).
int ParseSubcommand(QCommandLineParser& parser, const QString& command, const QStringList& args,
                    QTextStream& out, QTextStream& err);
// `csv [--recursive] DIR|FILE... --output OUT.csv`: the batch CSV export.
int RunCsvCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// An unattended run made ready: the photos, the job and the watermark.
struct PreparedRun {
    TImageFiles files;
    BatchJob job;
    VectorView watermark;
    int count = 0;
};
// Checks the request and prepares its run; returns 0, or the exit status of a refused
// request (the reason is written to `err`).
int PrepareUnattended(const BatchRequest& request, QTextStream& err, PreparedRun& run);
int RunUnattended(const BatchRequest& request, QTextStream& out, QTextStream& err);
// The switches of a command line (case-insensitive; a switch's argument is examined as a
// switch too).
BatchRequest ParseSwitches(const QStringList& args);
// "/w NAME": the file, NAME.wmk, or NAME.wmk in the watermark library; empty when not found.
QString FindWatermark(const QString& name, const QString& libraryFolder);
// Whether the switches ask for a run without the window (no display, or "/h").
bool WantsHeadlessRun(int argc, char** argv);

} // namespace tess::cli
