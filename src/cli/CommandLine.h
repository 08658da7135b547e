// Tessarine — the command line: subcommands that run without a display.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace tess::cli {

// Whether the arguments (program name first) ask for a command-line subcommand.
bool IsSubcommand(int argc, char** argv);

// Runs the subcommand; returns the process exit status.
int Run(int argc, char** argv);

// `info FILE...`: the attribute text of each photo. Output goes to `out`, errors to `err`.
int RunInfo(const QStringList& files, QTextStream& out, QTextStream& err);

} // namespace tess::cli
