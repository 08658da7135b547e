// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the command line: subcommands that run without a display.
#pragma once

#include "output/UnattendedRun.h"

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

int RunBatchCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// `journal FILE... [--list FILE] [--merged OUT]`: what the journals of runs say.
int RunJournalCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// Parses a subcommand's arguments (the program name and the command are added in front).
// Returns −1 to go on, or the exit status when the parse failed (2) or help was shown (0).
int ParseSubcommand(QCommandLineParser& parser, const QString& command, const QStringList& args,
                    QTextStream& out, QTextStream& err);
// `csv [--recursive] DIR|FILE... --output OUT.csv`: the batch CSV export.
int RunCsvCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// The options a batch is asked for with, shared by `batch` and `preview`.
QList<QCommandLineOption> RequestOptions();
// Reads them into `req`; returns −1 to go on, or the exit status of a refused option.
int ReadRequest(const QCommandLineParser& parser, const QString& command, BatchRequest& req,
                QTextStream& err);
// `preview --source DIR [--watermark F] [--output sheet.png|pdf] [--check] ...`: the checks
// before a batch, and the contact sheet of its photos.
int RunPreviewCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// Checks every photo of the request: the flagged photos on `out`, the sheet written to
// `sheet` when named (pictures `longSide` pixels long). Exit status 1 when any photo is
// flagged and `req.checkOnly`; 2 when the request is refused or the sheet cannot be written.
int RunChecks(const BatchRequest& req, const QString& sheet, bool flaggedOnly, int longSide,
              QTextStream& out, QTextStream& err);

// An unattended batch run on the console: progress on `out`, refusals on `err`.
int RunUnattended(const BatchRequest& request, QTextStream& out, QTextStream& err);
// The switches of a command line (case-insensitive; a switch's argument is examined as a
// switch too).
BatchRequest ParseSwitches(const QStringList& args);
// Whether the switches ask for a run without the window (no display, or "/h").
bool WantsHeadlessRun(int argc, char** argv);

} // namespace tess::cli
