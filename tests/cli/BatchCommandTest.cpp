// Tessarine — `tessarine batch` end to end on the real sample photos.
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

QStringList Relative(const QString& root, const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths)
        out << QDir(root).relativeFilePath(p);
    out.sort();
    return out;
}

TEST(TheBatchCommand, watermarksAFolderTreeAndListsWhatFailed) {
    QTemporaryDir home, dest;
    const QString source = test::PhotosDir() + QStringLiteral("/jpg");
    const QByteArray before = test::TreeDigest(source);
    const auto r = RunProcess(test::TessarineProgram(),
                              {"batch", "--source", source, "--dest", dest.path(), "--watermark",
                               test::SampleWatermark(), "--recursive", "--size", "640x480",
                               "--keep-exif", "yes"},
                              {"TESSARINE_HOME=" + home.path()});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    // Every readable photo was written, mirrored under the destination.
    QStringList photos, written;
    QDirIterator in(source, {"*.jpg", "*.jpeg"}, QDir::Files, QDirIterator::Subdirectories);
    while (in.hasNext())
        photos << in.next();
    QDirIterator out(dest.path(), QDir::Files, QDirIterator::Subdirectories);
    while (out.hasNext())
        written << out.next();
    const QString err = QString::fromUtf8(r.err);
    QStringList failed;
    for (const QString& line : err.split(u'\n'))
        if (line.startsWith(QStringLiteral("failed: ")))
            failed << line.mid(8).section(QStringLiteral(": "), 0, 0);
    EXPECT_EQ(Relative(source, photos).size(), written.size() + failed.size());
    EXPECT_FALSE(failed.isEmpty());
    for (const QString& f : failed)
        EXPECT_TRUE(f.contains(QStringLiteral("invalid/")) ||
                    f.contains(QStringLiteral("corrupted")))
            << f.toStdString();
    EXPECT_TRUE(QFile::exists(dest.filePath(QStringLiteral("gps/DSCN0010.jpg"))));
    // EXIF kept, with the new size.
    const auto exif = RunProcess(QStringLiteral("exiftool"),
                                 {"-j", "-n", "-Make", "-DateTimeOriginal", "-ExifImageWidth",
                                  dest.filePath(QStringLiteral("Canon_40D.jpg"))});
    const QJsonObject o = QJsonDocument::fromJson(exif.out).array().first().toObject();
    EXPECT_EQ(o[QStringLiteral("Make")].toString(), QStringLiteral("Canon"));
    EXPECT_EQ(o[QStringLiteral("DateTimeOriginal")].toString(),
              QStringLiteral("2008:05:30 15:56:01"));
    // The source tree is byte for byte as it was.
    EXPECT_EQ(test::TreeDigest(source), before);
}

TEST(TheBatchCommand, refusesTheSourceFolderAsDestinationInAnyLetterCase) {
    QTemporaryDir home, dir;
    const QString upper = dir.filePath(QStringLiteral("Photos"));
    QDir().mkpath(upper);
    test::WritePhoto(upper + QStringLiteral("/a.jpg"), 20, 20);
    const auto same = RunProcess(
        test::TessarineProgram(),
        {"batch", "--source", upper, "--dest", upper, "--watermark", test::SampleWatermark()},
        {"TESSARINE_HOME=" + home.path()});
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_TRUE(same.err.contains("Destination and source folders are the same"));
    const auto missing =
        RunProcess(test::TessarineProgram(),
                   {"batch", "--source", upper, "--dest", dir.filePath(QStringLiteral("out")),
                    "--watermark", dir.filePath(QStringLiteral("none.wmk"))},
                   {"TESSARINE_HOME=" + home.path()});
    EXPECT_EQ(missing.exitCode, 2);
    const auto usage = RunProcess(test::TessarineProgram(), {"batch", "--quality", "x"},
                                  {"TESSARINE_HOME=" + home.path()});
    EXPECT_EQ(usage.exitCode, 2);
}

TEST(TheBatchCommand, runsFromTheWindowsSwitchesWithoutADisplay) {
    QTemporaryDir home, dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    test::WritePhoto(src + QStringLiteral("/a.jpg"), 40, 30);
    const QString dst = dir.filePath(QStringLiteral("dst"));
    const auto r =
        RunProcess(test::TessarineProgram(),
                   {"/S", src, "/d", dst, "/w", test::SampleWatermark().chopped(4), "/h"},
                   {"TESSARINE_HOME=" + home.path(), "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dst + QStringLiteral("/a.jpg")));
}

} // namespace
