// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of rename templates, free names and the file-size limit.
#include "output/RenameTemplate.h"
#include "images/TemplateTags.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace tess;

namespace {

QString Rename(const char* tmpl, const char* file, qint64 number, bool webSafe = true,
               NameCase nc = NameCase::AsIs, const QString& folder = {}) {
    const DateTime date = EncodeDate(2005, 3, 10) + EncodeTime(14, 5, 9);
    return RenameByTemplate(HashRunToNumberFormat(QString::fromUtf8(tmpl)), QString::fromUtf8(file),
                            QString(), NameCase::AsIs, nc, webSafe, number, date,
                            folder.isEmpty() ? QStringLiteral("/nonexistent") : folder);
}

TEST(RenameTemplates, followTheTemplateGrammar) {
    EXPECT_EQ(Rename("yyyymmdd hhnnss", "IMG_0001.JPG", 1), QStringLiteral("20050310_140509.JPG"));
    EXPECT_EQ(Rename("\"Holiday \"###", "IMG_0001.JPG", 3), QStringLiteral("Holiday_003.JPG"));
    EXPECT_EQ(Rename("\"Holiday \"###", "IMG_0001.JPG", 3, false),
              QStringLiteral("Holiday 003.JPG"));
    EXPECT_EQ(Rename("*'_small'", "IMG_0001.JPG", 1), QStringLiteral("IMG_0001_small.JPG"));
    // The name case leaves the extension to the extension case ("As is" here).
    EXPECT_EQ(Rename("*'_small'", "IMG_0001.JPG", 1, true, NameCase::Lower),
              QStringLiteral("img_0001_small.JPG"));
    // Unquoted letters are date codes, also after "*": s (seconds) and m (month) here.
    EXPECT_EQ(Rename("*_small", "IMG_0001.JPG", 1), QStringLiteral("IMG_0001_93all.JPG"));
    EXPECT_EQ(Rename("#", "a.jpg", 10), QStringLiteral("10.jpg"));
    EXPECT_EQ(Rename("'x':#", "a.jpg", 7), QStringLiteral("x_7.jpg")); // a colon becomes "_"
    // A "%" that is no number field stays literal text.
    EXPECT_EQ(Rename("'100%s %n' ##", "a.jpg", 4), QStringLiteral("100%s_%n_04.jpg"));
    EXPECT_EQ(Rename("\"%d%x\"", "a.jpg", 4), QStringLiteral("4%x.jpg")); // "%d" is a field
}

TEST(RenameTemplates, giveTheExtensionItsOwnCase) {
    const DateTime date = EncodeDate(2005, 3, 10);
    EXPECT_EQ(RenameByTemplate(QStringLiteral("*"), QStringLiteral("Photo.JPG"),
                               QStringLiteral(".Jpeg"), NameCase::Upper, NameCase::Lower, true, 1,
                               date, QStringLiteral("/nonexistent")),
              QStringLiteral("photo.JPEG"));
}

TEST(RenameTemplates, makeTheNameFreeWhereTheFileWillBeWritten) {
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("x.jpg"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("x (1).jpg"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(Rename("'x'", "a.jpg", 1, true, NameCase::AsIs, dir.path()),
              QStringLiteral("x (2).jpg"));
    // Elsewhere the same name is free.
    EXPECT_EQ(Rename("'x'", "a.jpg", 1), QStringLiteral("x.jpg"));
}

// Names taken by other photos of the same run count as taken, though no file is there yet.
TEST(RenameTemplates, avoidNamesTheCallerHasTaken) {
    const QStringList reserved = {"/out/x.jpg", "/out/x (1).jpg"};
    const DateTime date = EncodeDate(2005, 3, 10);
    EXPECT_EQ(RenameByTemplate(HashRunToNumberFormat("'x'"), "a.jpg", QString(), NameCase::AsIs,
                               NameCase::AsIs, true, 1, date, "/out",
                               [&](const QString& p) { return reserved.contains(p); }),
              "x (2).jpg");
}

// Templates that would give a folder's name or a name no file system takes.
TEST(RenameTemplates, giveNoNameWhereTheResultCannotBeAFileName) {
    EXPECT_EQ(Rename(".", "noextension", 1), QString());
    EXPECT_EQ(Rename("'..'", "noextension", 1), QString());
    // A number field wider than any file name is cut to 255 digits.
    const QString wide = FillNumberField(QStringLiteral("%0.99999999d"), 7);
    EXPECT_EQ(wide.size(), 255);
    EXPECT_TRUE(wide.endsWith(u'7'));
}

TEST(FreeNames, countUpForCollisions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("name.jpg"));
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_EQ(NumberedFreeName(path), dir.filePath(QStringLiteral("name_01.jpg")));
    QFile(dir.filePath(QStringLiteral("name_01.jpg"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(NumberedFreeName(path), dir.filePath(QStringLiteral("name_02.jpg")));
    EXPECT_EQ(MakeUniqueName(path), dir.filePath(QStringLiteral("name (1).jpg")));
}

TEST(FileSizeLimits, readDigitsAndAUnit) {
    EXPECT_EQ(FileSizeLimit(QStringLiteral("100k")), 102400);
    EXPECT_EQ(FileSizeLimit(QStringLiteral("2m")), 2048000);
    EXPECT_EQ(FileSizeLimit(QStringLiteral("50000")), 50000);
    EXPECT_EQ(FileSizeLimit(QStringLiteral("50K bytes")), 51200);
    EXPECT_EQ(FileSizeLimit(QStringLiteral("k100")), -1);
    EXPECT_EQ(FileSizeLimit(QString()), -1);
    // Beyond 64 bits: no limit, not a negative number.
    EXPECT_EQ(FileSizeLimit(QStringLiteral("9999999999999999k")),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(FileSizeLimit(QStringLiteral("99999999999999999m")),
              std::numeric_limits<qint64>::max());
}

TEST(TheRenameExample, showsTheDefaultTemplate) {
    RenameSettings r;
    const DateTime now = EncodeDate(2026, 12, 13) + EncodeTime(9, 8, 7);
    EXPECT_EQ(RenameExample(r, now), QStringLiteral("watermark.jpg -> 20261213_090807.jpg"));
    r.renameExtension = true;
    r.newExtension = QStringLiteral("png");
    EXPECT_EQ(NewExtension(r), QStringLiteral(".png"));
}

} // namespace
