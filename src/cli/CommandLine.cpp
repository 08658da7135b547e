// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the command line: subcommands that run without a display.
#include "cli/CommandLine.h"

#include "imaging/MetadataReader.h"
#include "settings/AppPaths.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

namespace tess::cli {

namespace {

// The usage text: printed to `out` for --help or -h, and to `err` (with exit status 2) when the
// command is unknown or missing.
const char* const kUsage =
    "Usage: tessarine [COMMAND] [ARGS]\n"
    "\n"
    "Without a command the program opens its window.\n"
    "\n"
    "Commands:\n"
    "  info FILE...   print the attributes (file, image, EXIF, IPTC) of each photo\n"
    "  batch ...      watermark every photo of a folder ('tessarine batch --help')\n"
    "  csv ...        the attributes of many photos as one CSV file ('tessarine csv --help')\n"
    "  journal ...    what the journals of batches say ('tessarine journal --help')\n"
    "  preview ...    check the watermark on every photo before a batch, and make a contact\n"
    "                 sheet of them ('tessarine preview --help')\n"
    "  --help         show this help\n"
    "  --version      show the version\n";

// Reads `argv` itself, because it runs before any QGuiApplication exists; an empty string means no
// command was given.
QString CommandOf(int argc, char** argv) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
}

} // namespace

// QCommandLineParser skips the first element as the program name, so "tessarine csv" goes in front
// as one element and every user argument is still parsed. −1 is the "go on" value, so callers test
// `status >= 0` to return early.
int ParseSubcommand(QCommandLineParser& parser, const QString& command, const QStringList& args,
                    QTextStream& out, QTextStream& err) {
    QStringList full = args;
    full.prepend(QStringLiteral("tessarine ") + command);
    if (!parser.parse(full)) {
        err << parser.errorText() << '\n' << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    return -1;
}

// These words have to match the ones Run dispatches on; "-h" counts as a subcommand just as
// "--help" does.
bool IsSubcommand(int argc, char** argv) {
    const QString cmd = CommandOf(argc, argv);
    return cmd == QLatin1String("info") || cmd == QLatin1String("batch") ||
           cmd == QLatin1String("csv") || cmd == QLatin1String("journal") ||
           cmd == QLatin1String("preview") || cmd == QLatin1String("--help") ||
           cmd == QLatin1String("-h") || cmd == QLatin1String("--version");
}

namespace {

// The handler that was in place before QuietStart; Run puts it back once the application object is
// built.
QtMessageHandler gOuterHandler = nullptr;

// Notes and warnings Qt gives while it starts (such as a missing XDG_RUNTIME_DIR under cron or
// in a container) are not the command's output; errors still are.
void QuietStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (gOuterHandler)
        gOuterHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int Run(int argc, char** argv) {
    // The command line never shows a window; drawing texts needs the font system only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QuietStart is installed only while QGuiApplication is being built, so start-up notes are
    // dropped; the outer handler is restored right after, and later warnings reach it again.
    gOuterHandler = qInstallMessageHandler(QuietStart);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(gOuterHandler);
    // Comes after the application object because applicationFilePath needs the QCoreApplication.
    AppPaths::Init(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[0]));
    InitMetadataLibrary();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // Drops the program name, then takes the command, so `args` holds only the command's own
    // arguments: "tessarine csv a b" gives cmd "csv" and args [a, b].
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
    if (cmd == QLatin1String("batch"))
        return RunBatchCommand(args, out, err);
    if (cmd == QLatin1String("csv"))
        return RunCsvCommand(args, out, err);
    if (cmd == QLatin1String("journal"))
        return RunJournalCommand(args, out, err);
    if (cmd == QLatin1String("preview"))
        return RunPreviewCommand(args, out, err);
    // A first argument starting with '/' is read as a list of switches; it is put back in front so
    // that ParseSwitches sees every switch.
    if (cmd.startsWith(u'/')) {
        args.prepend(cmd);
        BatchRequest req = ParseSwitches(args);
        if (AppPaths::Current().IsBatchEdition())
            return 0; // the batch edition ignores the switches
        return RunUnattended(req, out, err);
    }
    err << kUsage;
    return 2;
}

// Builds the argument list from `argv` directly, so it needs no application object.
bool WantsHeadlessRun(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const BatchRequest req = ParseSwitches(args);
    // With no switches or no source folder, the window is wanted.
    if (!req.switches || req.source.isEmpty())
        return false;
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool offscreen = qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    // Runs headless when the switches ask for a hidden run, when neither an X11 nor a Wayland
    // display is set, or when the offscreen platform is already forced.
    return req.hidden || !display || offscreen;
}

} // namespace tess::cli
