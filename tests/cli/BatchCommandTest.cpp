// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine batch` end to end on the real sample photos.
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/WmkFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// Turns paths under root into relative paths and sorts them, so two listings can be compared no
// matter which order the iterator visited the files in.
QStringList Relative(const QString& root, const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths)
        out << QDir(root).relativeFilePath(p);
    out.sort();
    return out;
}

// Under cron or in a container there is no XDG_RUNTIME_DIR and no display: a run that goes
// well prints its summary and nothing else, whichever way it was asked for.
TEST(TheBatchCommand, printsNothingOfQtsOwnWithoutARuntimeFolder) {
    QTemporaryDir home, dest;
    const QString watermark = test::SampleWatermark();
    const QString samples = QFileInfo(watermark).absolutePath();
    // The two forms run the same job, one with the long options and one with the slash switches.
    // Each has its own destination, so the second run does not meet the first run's output.
    const QStringList requests[] = {
        {"batch", "--source", samples, "--dest", dest.filePath("a"), "--watermark", watermark},
        {"/s", samples, "/d", dest.filePath("b"), "/w", watermark},
    };
    for (const QStringList& args : requests) {
        // XDG_RUNTIME_DIR and the display variables are removed. Any warning Qt prints about their
        // absence would land on stderr and fail the empty-stderr check.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // TESSARINE_HOME points the program at an empty temporary home. The damaged-settings test
        // shows that the settings file is read from there.
        env.insert(QStringLiteral("TESSARINE_HOME"), home.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(test::TessarineProgram(), args);
        // A two-minute limit per run.
        ASSERT_TRUE(p.waitForFinished(120000)) << args.first().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << args.first().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString())
            << args.first().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains("photos written"));
    }
}

TEST(TheBatchCommand, watermarksAFolderTreeAndListsWhatFailed) {
    QTemporaryDir home, dest;
    const QString source = test::PhotosDir() + QStringLiteral("/jpg");
    // The digest is taken before the run so the test can prove afterwards that the source tree was
    // left untouched.
    const QByteArray before = test::TreeDigest(source);
    const auto r = RunProcess(test::TessarineProgram(),
                              {"batch", "--source", source, "--dest", dest.path(), "--watermark",
                               test::SampleWatermark(), "--recursive", "--size", "640x480",
                               "--keep-exif", "yes"},
                              {"TESSARINE_HOME=" + home.path()});
    // Exit code 1 here goes with a run that finished but reported failures: the sample tree holds
    // invalid and corrupted photos.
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
    // The written files plus the failure lines must number as many as the source photos.
    EXPECT_EQ(Relative(source, photos).size(), written.size() + failed.size());
    EXPECT_FALSE(failed.isEmpty());
    for (const QString& f : failed)
        EXPECT_TRUE(f.contains(QStringLiteral("invalid/")) ||
                    f.contains(QStringLiteral("corrupted")))
            << f.toStdString();
    // A photo from the gps subfolder appears in the same subfolder under the destination, so the
    // recursive run mirrors the tree.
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
    // Exit code 2 marks a request that was refused before any photo was written: here the
    // destination is the source folder.
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_TRUE(same.err.contains("Destination and source folders are the same"));
    const auto missing =
        RunProcess(test::TessarineProgram(),
                   {"batch", "--source", upper, "--dest", dir.filePath(QStringLiteral("out")),
                    "--watermark", dir.filePath(QStringLiteral("none.wmk"))},
                   {"TESSARINE_HOME=" + home.path()});
    // A watermark file that does not exist is refused the same way.
    EXPECT_EQ(missing.exitCode, 2);
    // A non-numeric quality, with no source or destination given, also ends with 2.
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

// "/w NAME" without a display finds NAME as given, NAME.wmk, then NAME.wmk in the watermark
// library (the saved one, or "My watermarks" in the documents folder); a name found nowhere
// is refused, never replaced by the saved watermark.
TEST(TheBatchCommand, findsANamedWatermarkInTheLibraryWithoutADisplay) {
    QTemporaryDir home, dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    test::WritePhoto(src + QStringLiteral("/a.jpg"), 40, 30);
    // HOME and XDG_CONFIG_HOME point at the temporary home below, so the documents folder resolves
    // to home/Documents and the library lookup finds Studio.wmk there.
    const QString library = home.filePath(QStringLiteral("Documents/My watermarks"));
    QDir().mkpath(library);
    ASSERT_TRUE(QFile::copy(test::SampleWatermark(), library + QStringLiteral("/Studio.wmk")));
    const QStringList env = {"TESSARINE_HOME=" + home.path(), "HOME=" + home.path(),
                             "XDG_CONFIG_HOME=" + home.path(), "DISPLAY=", "WAYLAND_DISPLAY="};
    const QString dst = dir.filePath(QStringLiteral("dst"));
    const auto found =
        RunProcess(test::TessarineProgram(), {"/s", src, "/d", dst, "/w", "Studio", "/h"}, env);
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_TRUE(QFile::exists(dst + QStringLiteral("/a.jpg")));
    const QString other = dir.filePath(QStringLiteral("other"));
    const auto missing =
        RunProcess(test::TessarineProgram(), {"/s", src, "/d", other, "/w", "Nowhere", "/h"}, env);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("Nowhere")) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/a.jpg")));
}

// A rerun with --resume over the run's own output (renamed by a template, two photos of the
// same second) writes nothing and says every photo was there already.
TEST(TheBatchCommand, aResumedRerunWritesNothingAndSaysSo) {
    QTemporaryDir home, dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    // All three photos carry the same original date and second, so the rename template gives each
    // one the same base name.
    for (const char* name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.jpg"})
        test::WritePhoto(src + u'/' + QString::fromLatin1(name), 40, 30,
                         {{"Exif.Photo.DateTimeOriginal", "2008:03:15 09:52:01"}});
    const QString dst = dir.filePath(QStringLiteral("dst"));
    QStringList args = {
        "batch",    "--source",       src, "--dest", dst, "--watermark", test::SampleWatermark(),
        "--rename", "yyyymmdd hhnnss"};
    const QStringList env = {"TESSARINE_HOME=" + home.path()};
    const auto first = RunProcess(test::TessarineProgram(), args, env);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QStringList names = QDir(dst).entryList(QDir::Files, QDir::Name);
    // The template's space becomes an underscore, and the uppercase .JPG extensions are written as
    // lowercase .jpg. Repeated names get " (1)" and " (2)" suffixes.
    EXPECT_EQ(names, (QStringList{"20080315_095201 (1).jpg", "20080315_095201 (2).jpg",
                                  "20080315_095201.jpg"}));
    // Digest of the first run's output, used to prove the resumed run changes no byte of it.
    const QByteArray written = test::TreeDigest(dst);
    args << "--resume";
    const auto again = RunProcess(test::TessarineProgram(), args, env);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Resume recognizes the renamed, suffixed files as the outputs of these photos, so all three
    // are counted as already done.
    EXPECT_TRUE(again.out.contains("0 of 3 photos written")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("all 3 were there already")) << again.out.toStdString();
    EXPECT_EQ(test::TreeDigest(dst), written);
}

// A damaged settings file of the program's own is set aside and the user told once, on
// stderr; the run goes on with the defaults. Settings named with --settings are not replaced by
// the defaults: such a run is refused.
TEST(TheBatchCommand, tellsOnceAboutADamagedSettingsFile) {
    QTemporaryDir home, dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    test::WritePhoto(src + QStringLiteral("/a.jpg"), 40, 30);
    const QString settings = home.filePath(QStringLiteral("watermark.ini"));
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 200 identical filler bytes, which cannot be read as a settings file.
        f.write(QByteArray(200, '\x5a'));
    }
    const QStringList env = {"TESSARINE_HOME=" + home.path()};
    auto run = [&](const QString& dest, const QStringList& extra = {}) {
        QStringList args = {
            "batch", "--source", src, "--dest", dest, "--watermark", test::SampleWatermark()};
        return RunProcess(test::TessarineProgram(), args + extra, env);
    };
    // The first run falls back to the defaults and still writes the photo. Its stderr names both
    // the damaged file and the .damaged name it was moved to.
    const auto first = run(dir.filePath(QStringLiteral("one")));
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("Invalid file format.")) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(settings.toUtf8()));
    EXPECT_TRUE(first.err.contains((settings + QStringLiteral(".damaged")).toUtf8()));
    EXPECT_TRUE(QFile::exists(settings + QStringLiteral(".damaged")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("one/a.jpg"))));
    // The damaged file was moved aside, so a second run finds nothing to complain about: the
    // message appears only once.
    const auto second = run(dir.filePath(QStringLiteral("two")));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_FALSE(second.err.contains("Invalid file format.")) << second.err.toStdString();
    const QString named = settings + QStringLiteral(".damaged");
    // Naming the damaged file explicitly with --settings is refused with exit 2. The file stays
    // where it is and nothing is written.
    const auto refused = run(dir.filePath(QStringLiteral("three")), {"--settings", named});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("Invalid file format.")) << refused.err.toStdString();
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("three/a.jpg"))));
}

// Every phone photo in HEIF is stamped and written in every output format, at the size asked
// for and upright; "as is" writes them as JPEG (nothing writes HEIF).
TEST(TheBatchCommand, writesPhonePhotosInEveryFormat) {
    QTemporaryDir home, dest;
    const QString source = test::PhotosDir() + QStringLiteral("/heic");
    QStringList photos;
    QDirIterator in(source, QDir::Files, QDirIterator::Subdirectories);
    while (in.hasNext())
        photos << QDir(source).relativeFilePath(in.next());
    ASSERT_FALSE(photos.isEmpty());
    // Each pair is a --format value and the extension expected on the output. asis gives jpg
    // because the sources are HEIF.
    const std::pair<const char*, const char*> formats[] = {
        {"jpeg", "jpg"}, {"tiff", "tif"},  {"bmp", "bmp"},   {"gif", "gif"}, {"png", "png"},
        {"jp2", "jp2"},  {"webp", "webp"}, {"avif", "avif"}, {"asis", "jpg"}};
    for (const auto& [format, ext] : formats) {
        SCOPED_TRACE(format);
        const QString out = dest.filePath(QString::fromLatin1(format));
        const auto r = RunProcess(test::TessarineProgram(),
                                  {"batch", "--source", source, "--dest", out, "--watermark",
                                   test::SampleWatermark(), "--recursive", "--size", "400x400",
                                   "--format", format},
                                  {"TESSARINE_HOME=" + home.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QString& photo : photos) {
            // section(u'.', 0, -2) keeps everything before the last dot, so "sub/photo.heic"
            // becomes "sub/photo" plus the format's extension.
            const QString written = out + u'/' + photo.section(u'.', 0, -2) + u'.' + ext;
            ASSERT_TRUE(QFile::exists(written)) << written.toStdString();
            // ImageMagick reads what we wrote: the long side is the one asked for.
            const auto size = RunProcess(
                QStringLiteral("identify"),
                {QStringLiteral("-format"), QStringLiteral("%w %h\\n"), written + "[0]"});
            const QStringList wh = QString::fromUtf8(size.out).trimmed().split(u' ');
            ASSERT_EQ(wh.size(), 2) << size.err.toStdString();
            // With --size 400x400 the photo is fitted inside the box with its aspect kept, so only
            // the long side is sure to be 400.
            EXPECT_EQ(std::max(wh[0].toInt(), wh[1].toInt()), 400) << written.toStdString();
        }
    }
    // Portrait phone photos stay portrait.
    const auto portrait =
        RunProcess(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%w %h"),
                    dest.filePath(QStringLiteral("jpeg/mobile/iphone_13_pro_max.jpg"))});
    // A 3:4 photo fitted into 400x400 comes out 300 wide and 400 high, so it stayed portrait.
    EXPECT_EQ(QString::fromUtf8(portrait.out), QStringLiteral("300 400"));
}

// On a terminal a long run shows how far it is, its rate and the time left; without one it
// prints only the summary.
TEST(TheBatchCommand, showsProgressOnlyOnATerminal) {
    if (!test::HaveProgram(QStringLiteral("script")))
        GTEST_SKIP() << "script (util-linux) is not installed";
    QTemporaryDir home, dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    for (int i = 0; i < 4; ++i)
        test::WritePhoto(src + QStringLiteral("/p%1.jpg").arg(i), 400, 300);
    // --dest comes last so each run can append its own folder. With --jobs 1, photos are done one
    // at a time.
    const QStringList args = {"batch",  "--source", src,     "--watermark", test::SampleWatermark(),
                              "--jobs", "1",        "--dest"};
    const auto plain = RunProcess(test::TessarineProgram(), args + QStringList{dir.filePath("a")},
                                  {"TESSARINE_HOME=" + home.path()});
    // With a pipe for stdout, the whole output is the single summary line: no progress is printed.
    EXPECT_EQ(plain.out,
              QByteArray("4 of 4 photos written to ") + dir.filePath("a").toUtf8() + '\n');
    QString command = test::TessarineProgram();
    for (const QString& a : args + QStringList{dir.filePath("b")})
        command += QStringLiteral(" '") + a + u'\'';
    // script runs the command on a pseudo-terminal, so the program's stdout is a terminal. Here -q
    // suppresses script's own messages, -e passes on the program's exit code, -c gives the
    // command, and /dev/null discards the typescript.
    const auto terminal = RunProcess(QStringLiteral("script"), {"-qec", command, "/dev/null"},
                                     {"TESSARINE_HOME=" + home.path()});
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err.toStdString();
    // The terminal output shows the per-photo counter, the rate and the time-left text.
    EXPECT_TRUE(terminal.out.contains("[1/4]")) << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains(" photos/s, about ")) << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains("4 of 4 photos written")) << terminal.out.toStdString();
}

} // namespace

namespace {

// Objects of older files, as they come out of a .wmk: a plain text without its template, a
// text in the older "auto" form, and a box marked as a frame. The command-line batch rebuilds
// them as the window does after loading: each one is stamped.
TEST(TheBatchCommand, stampsTheObjectsOfOlderWatermarkFiles) {
    QTemporaryDir home, source, dest;
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(source.filePath(QStringLiteral("white.png"))));
    // Builds a 120x40 text object at x (the rectangle's corners are inclusive), 30 pixels high,
    // filled black and with no outline.
    auto text = [](const QString& words, int x) {
        VectorObject o;
        o.kind = ObjectKind::Text;
        o.rect = {x, 120, x + 119, 159};
        o.font.height = 30;
        o.font.SetFaceName(QStringLiteral("Arial"));
        o.SetText(words);
        o.brushColor = 0x000000;
        o.penColor = kNoColor;
        return o;
    };
    WatermarkDocument doc;
    doc.objects.push_back(text(QStringLiteral("PLAIN"), 20)); // no "as"
    VectorObject older = text(QString(), 220);
    // In the older form the text lives in the object's name after "auto=0|", ending in CRLF, while
    // the object's own text stays empty.
    older.name = "auto=0|OLDER\r\n";
    doc.objects.push_back(older);
    VectorObject frame;
    frame.kind = ObjectKind::Box;
    // The box's rectangle is a 10x10 square in the corner. Only frame=1 in its name can make it
    // run along the whole border.
    frame.rect = {0, 0, 9, 9};
    frame.name = "frame=1\r\n";
    frame.penColor = 0x0000FF; // red
    frame.penWidth = 8;
    frame.penStyle = kPenInsideFrame;
    SetObjFillStyle(frame, 0);
    doc.objects.push_back(frame);
    const QString wmk = home.filePath(QStringLiteral("older.wmk"));
    QFile f(wmk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // WriteWmk turns the document into the bytes of a .wmk file, which is the form the batch
    // reads.
    f.write(WriteWmk(doc));
    f.close();

    const auto r = RunProcess(test::TessarineProgram(),
                              {"batch", "--source", source.path(), "--dest", dest.path(),
                               "--watermark", wmk, "--format", "png"},
                              {"TESSARINE_HOME=" + home.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage out(dest.filePath(QStringLiteral("white.png")));
    ASSERT_EQ(out.size(), QSize(400, 300));
    // Counts pixels darker than gray level 100 inside an area. On the white photo, that means ink.
    auto inkIn = [&out](QRect area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(out.pixel(x, y)) < 100;
        return ink;
    };
    // Each area encloses one text's rectangle with a 5-pixel margin, so more than 50 dark pixels
    // shows that text was drawn.
    EXPECT_GT(inkIn(QRect(15, 110, 140, 60)), 50) << "the plain text";
    EXPECT_GT(inkIn(QRect(215, 110, 140, 60)), 50) << "the older text";
    // The frame runs along the border of the photo, whatever its rectangle said.
    EXPECT_EQ(QColor(out.pixel(200, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(out.pixel(397, 150)), QColor(Qt::red));
}

} // namespace
