// Tessarine — tests of the edition choice and the program's folders.
#include "settings/AppPaths.h"

#include "support/TestSupport.h"
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tess;

namespace {

struct EditionCase {
    const char* path;
    Edition edition;
};

class EditionCases : public ::testing::TestWithParam<EditionCase> {};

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

TEST(TheProgramFolders, areBesideAWritableExecutableWithoutTheVariable) {
    QTemporaryDir exeDir;
    qunsetenv("TESSARINE_HOME");
    const AppPaths p = AppPaths::Resolve(exeDir.filePath(QStringLiteral("tessarine")));
    EXPECT_EQ(p.homeFolder, QDir(exeDir.path()).absolutePath());
}

} // namespace
