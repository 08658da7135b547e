// Tessarine — program entry: the command line without a display, else the main window.
#include "app/MainForm.h"
#include "cli/CommandLine.h"
#include "imaging/MetadataReader.h"
#include "settings/AppPaths.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (tess::cli::IsSubcommand(argc, argv) || tess::cli::WantsHeadlessRun(argc, argv))
        return tess::cli::Run(argc, argv);
    QApplication app(argc, argv);
    tess::AppPaths::Init(QCoreApplication::applicationFilePath(), QString::fromLocal8Bit(argv[0]));
    tess::InitMetadataLibrary();
    tess::TFrmWatermarker window;
    window.show();
    return app.exec();
}
