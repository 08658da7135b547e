// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — program entry of a build without the window: the command line only.
#include "cli/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (tess::cli::IsSubcommand(argc, argv) || tess::cli::WantsHeadlessRun(argc, argv))
        return tess::cli::Run(argc, argv);
    std::fprintf(stderr, "This build has no window; see 'tessarine --help'.\n");
    return 2;
}
