// Tessarine — program entry: the command line without a display, else the main window.
#include "app/MainForm.h"
#include "cli/CommandLine.h"
#include "imaging/MetadataReader.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Subcommands and headless runs return before QApplication is created, so they need no
    // display.
    if (tess::cli::IsSubcommand(argc, argv) || tess::cli::WantsHeadlessRun(argc, argv))
        return tess::cli::Run(argc, argv);
    QApplication app(argc, argv);
    // Paths are set up before the language texts load, because LoadLanguageTexts asks them whether
    // this is the batch edition.
    tess::AppPaths::Init(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[0]));
    QApplication::setApplicationName(QStringLiteral("Brightloom"));
    tess::InitMetadataLibrary();
    tess::LoadLanguageTexts(tess::AppPaths::Current().IsBatchEdition());

    tess::StartOptions options;
    // mid(1) drops the program name, so argumentCount counts only the user's arguments.
    const QStringList args = app.arguments().mid(1);
    const tess::cli::BatchRequest switches = tess::cli::ParseSwitches(args);
    options.sourceFolder = switches.source;
    options.destFolder = switches.dest;
    options.watermarkFile = switches.watermark;
    options.startHidden = switches.hidden;
    options.noFlash = switches.noFlash;
    options.resumeBatch = switches.resume;
    options.argumentCount = static_cast<int>(args.size());

    tess::TFrmWatermarker window(options);
    window.show();
    // The window lives on the stack until the event loop ends.
    return app.exec();
}
