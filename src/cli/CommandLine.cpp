// Tessarine — the command line: subcommands that run without a display.
#include "cli/CommandLine.h"

#include "imaging/MetadataReader.h"
#include "settings/AppPaths.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace tess::cli {

namespace {

const char* const kUsage =
    "Usage: tessarine [COMMAND] [ARGS]\n"
    "\n"
    "Without a command the program opens its window.\n"
    "\n"
    "Commands:\n"
    "  info FILE...   print the attributes (file, image, EXIF, IPTC) of each photo\n"
    "  --help         show this help\n"
    "  --version      show the version\n";

QString CommandOf(int argc, char** argv) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
}

} // namespace

bool IsSubcommand(int argc, char** argv) {
    const QString cmd = CommandOf(argc, argv);
    return cmd == QLatin1String("info") || cmd == QLatin1String("--help") ||
           cmd == QLatin1String("-h") || cmd == QLatin1String("--version");
}

int Run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppPaths::Init(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[0]));
    InitMetadataLibrary();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const QString cmd = args.isEmpty() ? QString() : args.takeFirst();
    if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h")) {
        out << kUsage;
        return 0;
    }
    if (cmd == QLatin1String("--version")) {
        out << AppPaths::Current().Title() << ' ' << TESSARINE_VERSION << '\n';
        return 0;
    }
    if (cmd == QLatin1String("info"))
        return RunInfo(args, out, err);
    err << kUsage;
    return 2;
}

} // namespace tess::cli
