// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the frame pictures: finding them, their thumbnails, and the frame laid
// over a rendered photo (the chosen one, or one at random).
#include "output/FrameList.h"
#include "browse/CollectFiles.h"
#include "images/ImageFile.h"
#include "output/RenderImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each test gets a fresh temporary directory. The helpers write frame pictures and a white photo
// into it, and TopColour renders that photo to read back which frame, if any, ended up on top.
class FrameTest : public ::testing::Test {
protected:
    // Every helper writes into the directory, so the test stops here if it could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A frame picture: transparent, with an opaque band of `colour` along the top.
    QString Frame(const QString& relative, QColor colour) {
        const QString path = dir.filePath(relative);
        // mkpath creates nested folders such as program/frames, so the picture can be saved below
        // them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // ARGB32 keeps the alpha channel. Below the 10-row band the frame stays fully transparent,
        // so the photo shows through there.
        QImage frame(100, 50, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.fillRect(QRect(0, 0, 100, 10), colour);
        // Painting ends before the save, so the band is in the file written.
        p.end();
        EXPECT_TRUE(frame.save(path, "PNG"));
        return path;
    }
    QString Photo() {
        // Each call writes the same photo.png again, a plain white 400 x 200 picture.
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QImage photo(400, 200, QImage::Format_RGB32);
        photo.fill(Qt::white);
        EXPECT_TRUE(photo.save(path, "PNG"));
        return path;
    }
    // The pixel in the middle of row 2 lies inside the band whenever a frame covers the top of the
    // render. Red or blue tells which frame was laid; white means none was.
    QColor TopColour(const RenderSettings& s) {
        ImageFile record(Photo(), false);
        const QImage image = RenderImage(record, s).image;
        return image.pixelColor(image.width() / 2, 2);
    }
    QTemporaryDir dir;
};

TEST_F(FrameTest, bothFramesFoldersAreListedSortedAndOnlyTheirPngs) {
    Frame(QStringLiteral("program/frames/b.png"), Qt::red);
    Frame(QStringLiteral("library/frames/a.PNG"), Qt::blue);
    Frame(QStringLiteral("library/frames/sub/deep.png"), Qt::blue); // not searched
    // An empty text file in a frames folder, which must not be listed.
    QFile(dir.filePath(QStringLiteral("program/frames/notes.txt"))).open(QIODevice::WriteOnly);
    const QStringList files = LoadFrameFiles({dir.filePath(QStringLiteral("program/frames")),
                                              dir.filePath(QStringLiteral("library/frames")),
                                              dir.filePath(QStringLiteral("missing/frames"))});
    // a.PNG comes first although its folder was passed second. So the result is sorted across
    // folders, and the upper-case extension still counts as PNG.
    EXPECT_EQ(files, (QStringList{dir.filePath(QStringLiteral("library/frames/a.PNG")),
                                  dir.filePath(QStringLiteral("program/frames/b.png"))}));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(LoadFrameFiles({dir.filePath(QStringLiteral("missing"))}).isEmpty());
}

TEST_F(FrameTest, collectFilesFollowsTheFilterAndTheRecursiveFlag) {
    Frame(QStringLiteral("c/x.png"), Qt::red);
    Frame(QStringLiteral("c/.hidden.png"), Qt::red);
    Frame(QStringLiteral("c/sub/y.png"), Qt::red);
    QStringList files, folders;
    CollectFiles(dir.filePath(QStringLiteral("c")), &files, &folders, QStringLiteral(".png"),
                 false);
    EXPECT_EQ(files.size(), 2); // hidden files count
    // Subfolders come back with a trailing slash, and only into the folder list when one is
    // passed.
    EXPECT_EQ(folders, QStringList{dir.filePath(QStringLiteral("c/sub/"))});
    files.clear();
    // With no folder list and recursion on, the ".*" filter also reaches c/sub/y.png, giving three
    // files.
    CollectFiles(dir.filePath(QStringLiteral("c")), &files, nullptr, QStringLiteral(".*"), true);
    EXPECT_EQ(files.size(), 3);
    files.clear();
    CollectFiles(dir.filePath(QStringLiteral("c")), &files, nullptr, QStringLiteral(".jpg"), true);
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(FrameTest, thumbnailsAreStretchedAndUnreadablePicturesGiveNone) {
    // The 100 x 50 frame is stretched to 128 x 128, not kept in proportion. Its 10-row band then
    // covers about rows 0 to 25, so row 5 is red and row 100 is transparent.
    const QImage thumb = FrameThumbnail(Frame(QStringLiteral("t.png"), Qt::red), QSize(128, 128));
    ASSERT_EQ(thumb.size(), QSize(128, 128));
    EXPECT_EQ(thumb.pixelColor(64, 5), QColor(Qt::red));
    EXPECT_EQ(thumb.pixelColor(64, 100).alpha(), 0);
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // A file that cannot be read as a picture gives a null image.
    EXPECT_TRUE(FrameThumbnail(bad.fileName(), QSize(128, 128)).isNull());
}

TEST_F(FrameTest, theFrameInUseIsLaidOverThePhotoAndARandomChoiceNeedsTwo) {
    const QString red = Frame(QStringLiteral("red.png"), Qt::red);
    const QString blue = Frame(QStringLiteral("blue.png"), Qt::blue);
    RenderSettings s;
    s.imageSize = QStringLiteral("400x200");
    s.frameFile = red;
    EXPECT_EQ(TopColour(s), QColor(Qt::red));
    // Random with one picture: the frame in use, unchanged.
    s.randomFrame = true;
    // With a single file to choose from, the random choice keeps frameFile.
    s.frameFiles = {red};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TopColour(s), QColor(Qt::red));
    // With two, each render picks one of them; over many renders both come up.
    s.frameFiles = {red, blue};
    QSet<QRgb> seen;
    // Rendering stops as soon as both colours have been seen, or after 40 renders.
    for (int i = 0; i < 40 && seen.size() < 2; ++i)
        seen.insert(TopColour(s).rgb());
    EXPECT_EQ(seen, (QSet<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
    // A frame that is gone is skipped.
    s.randomFrame = false;
    // A frame path that does not exist: the render still works and the white photo shows at the
    // top.
    s.frameFile = dir.filePath(QStringLiteral("gone.png"));
    EXPECT_EQ(TopColour(s), QColor(Qt::white));
}

} // namespace
