// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — program entry: the command line without a display, else the main window.
#include "app/MainWindow.h"
#include "cli/CommandLine.h"
#include "imaging/MetadataReader.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    if (tess::cli::IsSubcommand(argc, argv) || tess::cli::WantsHeadlessRun(argc, argv))
        return tess::cli::Run(argc, argv);
    QApplication app(argc, argv);
    tess::AppPaths::Init(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[0]));
    // The window class the desktop entries name (StartupWMClass).
    const bool batch = tess::AppPaths::Current().IsBatchEdition();
    QApplication::setApplicationName(batch ? QStringLiteral("Brightloom")
                                           : QStringLiteral("Tessarine"));
    QGuiApplication::setDesktopFileName(batch ? QStringLiteral("brightloom")
                                              : QStringLiteral("tessarine"));
    tess::InitMetadataLibrary();
    tess::LoadLanguageTexts(batch);

    tess::StartOptions options;
    const QStringList args = app.arguments().mid(1);
    const tess::BatchRequest switches = tess::cli::ParseSwitches(args);
    options.sourceFolder = switches.source;
    options.destFolder = switches.dest;
    options.watermarkFile = switches.watermark;
    options.startHidden = switches.hidden;
    options.noFlash = switches.noFlash;
    options.resumeBatch = switches.resume;
    options.argumentCount = static_cast<int>(args.size());
    options.runSwitches = switches.runSwitches;
    // Photos handed over by the desktop (the file manager's "Open with"): the file list shows
    // them. The value after "/w" is a watermark, not a photo.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].compare(QStringLiteral("/w"), Qt::CaseInsensitive) == 0) {
            ++i;
            continue;
        }
        if (QFileInfo(args[i]).isFile())
            options.openFiles << QFileInfo(args[i]).absoluteFilePath();
    }

    tess::MainWindow window(options);
    window.show();
    return app.exec();
}
