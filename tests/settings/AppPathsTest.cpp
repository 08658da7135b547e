// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the edition choice and the program's folders.
#include "settings/AppPaths.h"

#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tess;

namespace {

// One table row: an executable path and the edition it must select.
struct EditionCase {
    const char* path;
    Edition edition;
};

class EditionCases : public ::testing::TestWithParam<EditionCase> {};

// Only the executable's file name decides, regardless of letter case or an .EXE suffix.
// /opt/BrightLoom and BRIGHTLOOM.EXE select Brightloom, while brightloom2 and a brightloom folder
// holding tessarine do not.
TEST_P(EditionCases, followTheExecutableName) {
    EXPECT_EQ(EditionFromExecutable(QString::fromUtf8(GetParam().path)), GetParam().edition)
        << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditionCases,
    ::testing::Values(EditionCase{"/usr/bin/tessarine", Edition::Professional},
                      EditionCase{"/usr/bin/brightloom", Edition::Brightloom},
                      EditionCase{"/opt/BrightLoom", Edition::Brightloom},
                      EditionCase{"C:/x/BRIGHTLOOM.EXE", Edition::Brightloom},
                      EditionCase{"/usr/bin/brightloom2", Edition::Professional},
                      EditionCase{"/brightloom/tessarine", Edition::Professional}),
    tess::test::CaseIndexName());

// TESSARINE_HOME becomes the home folder for both editions, each with its own settings file and
// title. The variable is removed right after the two Resolve calls, so later tests do not see it.
TEST(TheProgramFolders, followTheHomeVariableAndTheEdition) {
    QTemporaryDir home;
    qputenv("TESSARINE_HOME", home.path().toUtf8());
    const AppPaths pro = AppPaths::Resolve(QStringLiteral("/usr/bin/tessarine"));
    const AppPaths batch = AppPaths::Resolve(QStringLiteral("/usr/bin/brightloom"));
    qunsetenv("TESSARINE_HOME");
    EXPECT_EQ(pro.SettingsFile(), QDir(home.path()).filePath(QStringLiteral("watermark.ini")));
    EXPECT_EQ(batch.SettingsFile(), QDir(home.path()).filePath(QStringLiteral("brightloom.ini")));
    EXPECT_EQ(pro.Title(), QStringLiteral("Tessarine Professional"));
    EXPECT_EQ(batch.Title(), QStringLiteral("Kestrane Brightloom"));
}

// Without the variable, a folder the test can write becomes the home folder of an executable path
// inside it, even though no file exists there.
TEST(TheProgramFolders, areBesideAWritableExecutableWithoutTheVariable) {
    QTemporaryDir exeDir;
    qunsetenv("TESSARINE_HOME");
    const AppPaths p = AppPaths::Resolve(exeDir.filePath(QStringLiteral("tessarine")));
    EXPECT_EQ(p.homeFolder, QDir(exeDir.path()).absolutePath());
}

// An installed program (bin beside share/tessarine) reads its data there and keeps its own
// files in the user's configuration folder, even when it could write beside itself (root).
TEST(TheProgramFolders, ofAnInstalledProgramAreItsDataAndTheUsersFolder) {
    // Builds a prefix with usr/bin beside usr/share/tessarine, holding Languages and
    // help/index.html, the layout the test treats as an installed program.
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("usr/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("usr/share/tessarine/Languages")));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath("usr/share/tessarine/help")));
    QFile index(prefix.filePath("usr/share/tessarine/help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    qunsetenv("TESSARINE_HOME");
    // XDG_CONFIG_HOME is pointed into the prefix for the two Resolve calls. Afterwards it is
    // restored, or unset again if it was unset before.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", prefix.filePath("config").toUtf8());
    const AppPaths p = AppPaths::Resolve(prefix.filePath("usr/bin/tessarine"));
    const AppPaths batch = AppPaths::Resolve(prefix.filePath("usr/bin/brightloom"));
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    // Data comes from share/tessarine, and the home folder is tessarine under the config folder.
    // The Brightloom edition gets the same help file.
    EXPECT_EQ(p.dataFolder, QDir::cleanPath(prefix.filePath("usr/share/tessarine")));
    EXPECT_EQ(p.homeFolder, QDir::cleanPath(prefix.filePath("config/tessarine")));
    EXPECT_EQ(p.HelpFile(),
              QDir::cleanPath(prefix.filePath("usr/share/tessarine")) + "/help/index.html");
    EXPECT_EQ(batch.HelpFile(), p.HelpFile()) << "without a guide of its own";
}

} // namespace
