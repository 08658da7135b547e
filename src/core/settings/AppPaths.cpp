// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the edition and where the program keeps its files.
#include "settings/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#ifndef TESSARINE_SOURCE_DATA_DIR
// An empty directory is skipped by FindDataFolder, so a build without these definitions searches
// only beside the executable.
#define TESSARINE_SOURCE_DATA_DIR ""
#endif
#ifndef TESSARINE_INSTALL_DATA_DIR
#define TESSARINE_INSTALL_DATA_DIR ""
#endif

namespace tess {

namespace {
// This stays null until Init runs or Current is first called.
std::unique_ptr<AppPaths> gCurrent;

bool FolderWritable(const QString& folder) {
    const QFileInfo fi(folder);
    return fi.isDir() && fi.isWritable();
}

// The first candidate that has a "Languages" subfolder wins, tried in this order: "data" beside
// the executable, "../share/tessarine", the install directory, then the source directory. If none
// qualifies, the executable's own folder is used.
QString FindDataFolder(const QString& exeDir) {
    const QStringList candidates = {
        exeDir + QStringLiteral("/data"),
        exeDir + QStringLiteral("/../share/tessarine"),
        QStringLiteral(TESSARINE_INSTALL_DATA_DIR),
        QStringLiteral(TESSARINE_SOURCE_DATA_DIR),
    };
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo(c + QStringLiteral("/Languages")).isDir())
            return QDir::cleanPath(c);
    return exeDir;
}
} // namespace

Edition EditionFromExecutable(const QString& executablePath) {
    QString base = QFileInfo(executablePath).fileName();
    // ".exe" is removed in any case before the base name is compared without regard to case. Any
    // name other than the batch edition's gives Professional.
    if (base.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    return base.compare(QStringLiteral("brightloom"), Qt::CaseInsensitive) == 0
               ? Edition::Brightloom
               : Edition::Professional;
}

QString AppPaths::SettingsFile() const {
    // Each edition keeps its own settings file, and both files live in the same home folder.
    return homeFolder + (IsBatchEdition() ? QStringLiteral("/brightloom.ini")
                                          : QStringLiteral("/watermark.ini"));
}

QString AppPaths::HelpFile() const {
    const QString help = dataFolder + QStringLiteral("/help/");
    // The batch edition's own page is used only when it is installed; otherwise index.html is
    // used, and an empty string is returned when neither exists.
    if (IsBatchEdition() && QFileInfo::exists(help + QStringLiteral("brightloom.html")))
        return help + QStringLiteral("brightloom.html");
    return QFileInfo::exists(help + QStringLiteral("index.html"))
               ? help + QStringLiteral("index.html")
               : QString();
}

QString AppPaths::Title() const {
    return IsBatchEdition() ? QStringLiteral("Kestrane Brightloom")
                            : QStringLiteral("Tessarine Professional");
}

AppPaths AppPaths::Resolve(const QString& executablePath, const QString& invokedAs) {
    AppPaths p;
    p.executablePath = executablePath;
    p.edition = EditionFromExecutable(invokedAs.isEmpty() ? executablePath : invokedAs);
    const QString exeDir = QFileInfo(executablePath).absolutePath();
    const QString env = qEnvironmentVariable("TESSARINE_HOME");
    // $TESSARINE_HOME takes precedence over both other choices and is made absolute and cleaned.
    if (!env.isEmpty()) {
        p.homeFolder = QDir::cleanPath(QDir(env).absolutePath());
    } else if (FolderWritable(exeDir) &&
               !QFileInfo(exeDir + QStringLiteral("/../share/tessarine/Languages")).isDir()) {
        // A program installed beside share/tessarine keeps its files in the user's folder,
        // even when the binaries' folder is writable (as for root).
        p.homeFolder = exeDir;
    } else {
        // This is the generic configuration location, for example $XDG_CONFIG_HOME, with a
        // "tessarine" subfolder.
        p.homeFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/tessarine");
    }
    QDir().mkpath(p.homeFolder);
    p.dataFolder = FindDataFolder(exeDir);
    return p;
}

const AppPaths& AppPaths::Current() {
    if (!gCurrent)
        gCurrent = std::make_unique<AppPaths>(Resolve(QStringLiteral("tessarine")));
    return *gCurrent;
}

void AppPaths::Init(const QString& executablePath, const QString& invokedAs) {
    // This replaces any paths resolved earlier, including lazily resolved ones.
    gCurrent = std::make_unique<AppPaths>(Resolve(executablePath, invokedAs));
}

} // namespace tess
