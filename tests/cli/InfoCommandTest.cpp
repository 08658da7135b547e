// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine info` checked against exiftool and ImageMagick on real camera photos.
#include "images/MetadataCatalogue.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// Splits each line at its first ":\t"; for example "Make:\tCanon" gives Make → Canon. tab > 0
// skips lines with no separator or an empty label. Only the first occurrence of a label is kept,
// so the repeated resolution labels count once.
QMap<QString, QString> ParseInfo(const QByteArray& out) {
    QMap<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
        const int tab = line.indexOf(QStringLiteral(":\t"));
        if (tab > 0 && !fields.contains(line.left(tab)))
            fields.insert(line.left(tab), line.mid(tab + 2));
    }
    return fields;
}

// Turns an exiftool JSON value into the text the info command prints. A missing or null value
// becomes empty, strings are trimmed, and numbers get up to 15 significant digits, so 5.6 stays
// "5.6" and gains no binary tail.
QString Str(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull())
        return {};
    return v.isString() ? v.toString().trimmed() : QString::number(v.toDouble(), 'g', 15);
}

// The first of up to two ISO values (exiftool prints "0 200") that is not zero.
QString FirstIso(const QJsonValue& v) {
    // For "0 200" the parts are "0" and "200", so the result is "200". A plain 400 becomes "400".
    // A lone "0", text, or a missing tag give an empty string, because toInt yields 0 for each of
    // them.
    for (const QString& part : Str(v).split(u' ', Qt::SkipEmptyParts))
        if (part.toInt() != 0)
            return QString::number(part.toInt());
    return {};
}

void ExpectSameNumber(const QString& ours, const QJsonValue& theirs, const char* what) {
    // When exiftool has no such tag, the info command is expected to print "0".
    if (theirs.isUndefined()) {
        EXPECT_TRUE(ours == QLatin1String("0")) << what << ": " << ours.toStdString();
        return;
    }
    // String or number, the value is read as a double. The tolerance is relative with a floor of
    // 1: for an exposure of 0.004 it is 1e-9, and for a focal length of 50 it is 5e-8.
    const double expected = theirs.isString() ? theirs.toString().toDouble() : theirs.toDouble();
    EXPECT_NEAR(ours.toDouble(), expected, 1e-9 * std::max(1.0, std::fabs(expected)))
        << what << ": " << ours.toStdString();
}

// Both tools are asserted rather than skipped, so a machine without them fails instead of passing
// with nothing checked.
TEST(TheInfoCommand, agreesWithExiftoolAndImageMagickOnEveryCameraPhoto) {
    ASSERT_TRUE(tess::test::HaveProgram(QStringLiteral("exiftool")));
    ASSERT_TRUE(tess::test::HaveProgram(QStringLiteral("identify")));
    const QDir photos(tess::test::PhotosDir() + QStringLiteral("/jpg"));
    QStringList files = photos.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("corrupted.jpg"));
    // A floor on the photo count, so an emptied or moved folder cannot pass after a handful of
    // comparisons.
    ASSERT_GE(files.size(), 15);
    QStringList paths;
    for (const QString& f : files)
        paths << photos.filePath(f);

    // One exiftool run covers every file. -j gives a JSON array, -n gives raw numbers instead of
    // printed text, -G1 prefixes each tag with its group (e.g. "IFD0:Make"), and -EXIF:all keeps
    // only EXIF tags. The loop pairs records[i] with paths[i], which relies on exiftool keeping
    // the argument order.
    const auto exif =
        RunProcess(QStringLiteral("exiftool"), QStringList{"-j", "-n", "-G1", "-EXIF:all"} + paths);
    const QJsonArray records = QJsonDocument::fromJson(exif.out).array();
    ASSERT_EQ(records.size(), paths.size());

    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const auto info = RunProcess(test::TessarineProgram(), {QStringLiteral("info"), paths[i]});
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        const QMap<QString, QString> ours = ParseInfo(info.out);
        ASSERT_EQ(ours.size(), 85); // 87 fields; X and Y resolution appear twice
        // exiftool's tags of the main image (IFD0) and of the EXIF directory, by name.
        QJsonObject theirs;
        bool hasExif = false;
        const QJsonObject all = records[i].toObject();
        // Only the main-image and EXIF-directory groups are kept, with the prefix dropped, so
        // "ExifIFD:FNumber" becomes "FNumber". Tags from other groups, such as a thumbnail's,
        // cannot shadow the main image's. hasExif is set if any kept tag exists.
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QString group = it.key().section(u':', 0, 0);
            if (group == QLatin1String("IFD0") || group == QLatin1String("ExifIFD")) {
                hasExif = true;
                theirs.insert(it.key().section(u':', 1), it.value());
            }
        }

        // The "[0]" suffix limits identify to the first image in the file, so it prints a single
        // "W H" line.
        const auto size = RunProcess(QStringLiteral("identify"),
                                     {QStringLiteral("-format"), QStringLiteral("%w %h\\n"),
                                      paths[i] + QStringLiteral("[0]")});
        QStringList wh = QString::fromUtf8(size.out).trimmed().split(u' ');
        ASSERT_EQ(wh.size(), 2);
        // Photos stored turned by 90 degrees are reported upright.
        const int orientation = all[QStringLiteral("IFD0:Orientation")].toInt();
        // Orientations 5 to 8 include a quarter turn, so the stored size is swapped. A stored
        // 4000×3000 photo with orientation 6 must be reported as 3000 wide and 4000 high. The
        // value is read from all, where the key still carries its group prefix.
        if (orientation >= 5 && orientation <= 8)
            std::swap(wh[0], wh[1]);
        EXPECT_EQ(ours[QStringLiteral("Width")], wh[0]);
        EXPECT_EQ(ours[QStringLiteral("Height")], wh[1]);

        // A photo with no IFD0 or EXIF tags is checked only for its size, and its Make and Flash
        // must be empty.
        if (!hasExif) {
            EXPECT_EQ(ours[QStringLiteral("Make")], QString());
            EXPECT_EQ(ours[QStringLiteral("Flash")], QString());
            continue;
        }
        EXPECT_EQ(ours[QStringLiteral("Make")], Str(theirs[QStringLiteral("Make")]));
        EXPECT_EQ(ours[QStringLiteral("Model")], Str(theirs[QStringLiteral("Model")]));
        EXPECT_EQ(ours[QStringLiteral("Date time picture taken")],
                  Str(theirs[QStringLiteral("DateTimeOriginal")]));
        ExpectSameNumber(ours[QStringLiteral("F number")], theirs[QStringLiteral("FNumber")],
                         "FNumber");
        ExpectSameNumber(ours[QStringLiteral("Exposure time")],
                         theirs[QStringLiteral("ExposureTime")], "ExposureTime");
        ExpectSameNumber(ours[QStringLiteral("Focal length")],
                         theirs[QStringLiteral("FocalLength")], "FocalLength");
        EXPECT_EQ(ours[QStringLiteral("ISO speed ratings")],
                  FirstIso(theirs[QStringLiteral("ISO")]));
        const QJsonValue flash = theirs[QStringLiteral("Flash")];
        // Flash and Orientation go through the program's own FlashText and OrientationText, so the
        // test compares the raw code that was read, not the wording. A missing tag counts as 0.
        EXPECT_EQ(ours[QStringLiteral("Flash")],
                  FlashText(flash.isUndefined() ? 0 : flash.toInt()));
        const QJsonValue orient = theirs[QStringLiteral("Orientation")];
        EXPECT_EQ(ours[QStringLiteral("Orientation")],
                  OrientationText(orient.isUndefined() ? 0 : orient.toInt()));
    }
}

// Phone photos in HEIF: make, model, date taken and the upright pixel size as exiftool says
// (its size turned by the container's Rotation).
TEST(TheInfoCommand, agreesWithExiftoolOnEveryPhonePhoto) {
    ASSERT_TRUE(tess::test::HaveProgram(QStringLiteral("exiftool")));
    QStringList paths;
    QDirIterator it(tess::test::PhotosDir() + QStringLiteral("/heic"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    ASSERT_FALSE(paths.isEmpty());
    // Only the listed tags are requested and -G1 is not given, so the keys are bare tag names.
    const auto exif = RunProcess(QStringLiteral("exiftool"),
                                 QStringList{"-j", "-n", "-Make", "-Model", "-DateTimeOriginal",
                                             "-ImageWidth", "-ImageHeight", "-Rotation"} +
                                     paths);
    const QJsonArray records = QJsonDocument::fromJson(exif.out).array();
    ASSERT_EQ(records.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        const auto info = RunProcess(test::TessarineProgram(), {QStringLiteral("info"), paths[i]});
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        const QMap<QString, QString> ours = ParseInfo(info.out);
        const QJsonObject theirs = records[i].toObject();
        EXPECT_EQ(ours[QStringLiteral("Make")], Str(theirs[QStringLiteral("Make")]));
        EXPECT_EQ(ours[QStringLiteral("Model")], Str(theirs[QStringLiteral("Model")]));
        EXPECT_EQ(ours[QStringLiteral("Date time picture taken")],
                  Str(theirs[QStringLiteral("DateTimeOriginal")]));
        // A rotation of 90 or 270 swaps the size. For Rotation 90 with ImageWidth 4032 and
        // ImageHeight 3024, the expected Width is 3024 and Height is 4032. A missing Rotation
        // reads as 0, so nothing is swapped.
        const bool turned = theirs[QStringLiteral("Rotation")].toInt() % 180 == 90;
        EXPECT_EQ(ours[QStringLiteral("Width")],
                  QString::number(theirs[turned ? "ImageHeight" : "ImageWidth"].toInt()));
        EXPECT_EQ(ours[QStringLiteral("Height")],
                  QString::number(theirs[turned ? "ImageWidth" : "ImageHeight"].toInt()));
        EXPECT_EQ(ours[QStringLiteral("Type")], QStringLiteral("HEIF image"));
    }
}

TEST(TheInfoCommand, printsEmptyMetadataForBrokenFilesAndExitsCleanly) {
    QTemporaryDir dir;
    const QString truncated = dir.filePath(QStringLiteral("truncated.jpg"));
    QFile src(tess::test::PhotosDir() + QStringLiteral("/jpg/Canon_40D.jpg"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QFile out(truncated);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first 300 bytes of a real photo, written under a new name in a temporary folder.
    out.write(src.read(300)); // cut inside the EXIF block
    out.close();
    QStringList files{truncated,
                      tess::test::PhotosDir() + QStringLiteral("/jpg/invalid/image00971.jpg"),
                      tess::test::PhotosDir() + QStringLiteral("/jpg/invalid/image01088.jpg")};
    const auto r =
        RunProcess(test::TessarineProgram(), QStringList{QStringLiteral("info")} + files);
    // One run gets all three files. It exits 1 because the truncated file is unreadable, yet it
    // must still print one block per file, each with empty Make and date.
    EXPECT_EQ(r.exitCode, 1) << "the unreadable file is reported";
    EXPECT_TRUE(r.err.contains("truncated.jpg"));
    const QStringList blocks = QString::fromUtf8(r.out).split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 3);
    for (const QString& block : blocks) {
        const auto fields = ParseInfo(block.toUtf8());
        EXPECT_EQ(fields[QStringLiteral("Make")], QString());
        EXPECT_EQ(fields[QStringLiteral("Date time picture taken")], QString());
    }
    // A path that does not exist, unlike a broken file, gets no block at all: stdout stays empty
    // and the status is 1.
    const auto missing =
        RunProcess(test::TessarineProgram(), {QStringLiteral("info"), dir.filePath("none.jpg")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST(TheProgram, answersHelpAndVersionWithoutADisplay) {
    // Emptying QT_QPA_PLATFORM and DISPLAY leaves no display to connect to. --help must still exit
    // 0 and show the info usage.
    const auto help = RunProcess(test::TessarineProgram(), {QStringLiteral("--help")},
                                 {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY=")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("info FILE"));
    // A second program from the same bin directory must answer --version with its fixed name
    // prefix.
    const auto version = RunProcess(tess::test::BinDir() + QStringLiteral("/brightloom"),
                                    {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Kestrane Brightloom ")) << version.out.toStdString();
}

} // namespace
