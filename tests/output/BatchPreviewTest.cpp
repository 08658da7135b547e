// SPDX-License-Identifier: GPL-3.0-or-later
// Checks before a batch: each photo rendered small as the batch makes it, and the problems
// of the watermark on it, on photos made for each problem.
#include "output/BatchPreview.h"
#include "common/Errors.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/Legibility.h"
#include "watermark/WatermarkTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace tess {
namespace {

using namespace test;

const QColor kSky(200, 225, 255);
const QColor kNight(12, 14, 30);
// Write paints rows 0 to 249 of every photo in this grey, so the banner at y 80 to 149 always lies
// on it, whatever the photo colour.
const QColor kBand(128, 128, 128); // the top of every photo, where the banner lies
// Every photo gets this original date except undated.jpg, so the date object has a value to show
// on three photos and not on the fourth.
const KeyValues kDated{{"Exif.Photo.DateTimeOriginal", "2021:06:01 10:00:00"}};

// These are indexes into watermark_.Objects() in the order SetUp fills it; Flags pairs each
// problem kind with one of these numbers.
enum Object { kCopyright = 0, kDate = 1, kBanner = 2 };

// Builds one text object with the same brush and pen colour and a clear pen; the text is also set
// as its template.
VectorObject Text(const QString& text, int height, Rect rect, QColor color) {
    VectorObject o;
    o.kind = ObjectKind::Text;
    o.rect = rect;
    o.font.height = height;
    o.font.SetFaceName(QStringLiteral("Liberation Sans"));
    o.SetText(text);
    o.brushColor = FromQColor(color);
    o.penColor = FromQColor(color);
    o.penStyle = kPenClear;
    SetObjFillStyle(o, 1);
    SetObjTemplate(o, text);
    return o;
}

// SetUp writes four photos into a temporary folder and builds a three-object watermark. List hands
// the photos over in the fixed order sky, night, undated, portrait, and the tests index the checks
// by that position.
class BatchPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The landscape photos are 1200 wide, so the banner spanning x 100 to 1099 fits on them.
        // The portrait photo is 800 wide, so the banner runs past its edge, which is what gives it
        // the Outside flag.
        Write("sky.jpg", {1200, 800}, kSky, kDated);
        Write("night.jpg", {1200, 800}, kNight, kDated);
        Write("undated.jpg", {1200, 800}, kNight, {});
        Write("portrait.jpg", {800, 1200}, kNight, kDated);
        // A white copyright and date low on the photo, a black banner across its grey top
        // that a landscape photo holds and a portrait one does not.
        watermark_.Objects() = {
            Text(QStringLiteral("\u00A9 Test Studio"), 50, {100, 600, 499, 679}, Qt::white),
            Text(QStringLiteral("yyyy-mm-dd"), 50, {450, 600, 749, 679}, Qt::white),
            Text(QStringLiteral("A banner wider than any portrait photo"), 40, {100, 80, 1099, 149},
                 Qt::black)};
        // The date object is given idDateTime so it shows the photo's date; on undated.jpg there
        // is none, so the object ends up with an error text.
        SetObjId(watermark_.At(kDate), idDateTime);
        // At 100% the output keeps the photo's size, so checks[0].output is 1200x800 in the first
        // test.
        job_.render.imageSize = QStringLiteral("100%");
        job_.jobs = 2;
    }

    // Fills the whole picture with the photo colour, covers the top 250 rows with kBand, and
    // writes the file with the given Exif tags.
    void Write(const QString& name, QSize size, QColor photo, const KeyValues& exif) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(photo);
        QPainter(&picture).fillRect(0, 0, size.width(), 250, kBand);
        WritePhoto(dir_.filePath(name), picture, exif);
    }

    // Builds a fresh list on each call, in the order the expected flags of the first test rely on.
    ImageFileList List() const {
        ImageFileList files;
        for (const char* name : {"sky.jpg", "night.jpg", "undated.jpg", "portrait.jpg"})
            files.Add(std::make_unique<ImageFile>(dir_.filePath(QString::fromLatin1(name)), false));
        return files;
    }

    // longSide is the long side of each thumbnail in pixels; the workers test passes 0 to run the
    // checks without making pictures. jobs sets the number of workers.
    std::vector<PhotoCheck> CheckAll(int longSide = 240, int jobs = 2) {
        ImageFileList files = List();
        PreviewRun run;
        run.longSide = longSide;
        run.jobs = jobs;
        return CheckPhotos(files, job_, watermark_, run);
    }

    // The batch of the job written as PNG into out/; the photos written.
    int RunTheBatch(ImageFileList& files) {
        // The output goes into out/ inside the photo folder, and the photo folder is set as the
        // tree folder.
        job_.destFolder = dir_.filePath(QStringLiteral("out"));
        job_.treeFolder = dir_.path();
        // Every question is answered yes in advance, and the host below also answers yes to each
        // replace and never asks to stop, so the batch runs through without waiting on anything.
        job_.startAnswer = caYesToAll;
        job_.output.format = OutputFormat::Png;
        struct QuietHost : BatchHost {
            int AskReplace(const QString&) override { return caYesToAll; }
            void Progress(int, int, const QString&) override {}
            bool StopRequested() override { return false; }
            void RunError(const QString&) override {}
        } host;
        // Each failure the batch reports fails the test with its path and reason; the function
        // returns the count of photos written.
        const BatchResult result = RunBatch(files, job_, watermark_, host);
        for (const BatchFailure& f : result.failures)
            ADD_FAILURE() << f.path.toStdString() << ": " << f.reason.toStdString();
        return result.written;
    }

    // Reduces a check to a set of (kind, object index) pairs, so a comparison ignores the order of
    // problems and their other fields.
    static std::set<std::pair<PhotoProblem::Kind, int>> Flags(const PhotoCheck& c) {
        std::set<std::pair<PhotoProblem::Kind, int>> flags;
        for (const PhotoProblem& p : c.problems)
            flags.insert({p.kind, p.object});
        return flags;
    }

    QTemporaryDir dir_;
    VectorView watermark_;
    BatchJob job_;
};

using K = PhotoProblem::Kind;

TEST_F(BatchPreview, flagsEachProblemOnThePhotoItBelongsTo) {
    const std::vector<PhotoCheck> checks = CheckAll();
    ASSERT_EQ(checks.size(), 4u);
    using Flagset = std::set<std::pair<K, int>>;
    // One set per photo, in List order.
    const Flagset expected[] = {
        {{K::LowContrast, kCopyright}, {K::LowContrast, kDate}}, // white on the sky
        {},                                                      // night: all reads well
        {{K::ErrorText, kDate}},                                 // no date to show
        {{K::Outside, kBanner}},                                 // the banner runs off
    };
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(checks[i].path.toStdString());
        EXPECT_EQ(checks[i].position, static_cast<int>(i));
        EXPECT_EQ(Flags(checks[i]), expected[i]);
        EXPECT_TRUE(checks[i].switches.empty());
        EXPECT_FALSE(checks[i].thumbnail.isNull());
        // With longSide 240 a landscape thumbnail comes out 240x160 and the portrait one 160x240.
        EXPECT_EQ(std::max(checks[i].thumbnail.width(), checks[i].thumbnail.height()), 240);
    }
    EXPECT_EQ(checks[0].output, QSize(1200, 800));
    EXPECT_EQ(checks[3].output, QSize(800, 1200));
    // Each problem carries the contrast it measured; on the sky photo it must be within 0.1 of the
    // WCAG ratio of white on kSky.
    for (const PhotoProblem& p : checks[0].problems)
        EXPECT_NEAR(p.contrast, test::WcagContrast(kSky, Qt::white), 0.1);
    // The texts that read well were measured too.
    ASSERT_FALSE(checks[1].contrasts.empty());
    // Texts that raise no flag still record their contrast; here the first recorded value must be
    // near white on kNight, within 0.3.
    EXPECT_NEAR(checks[1].contrasts[0].second, test::WcagContrast(kNight, Qt::white), 0.3);
    // Sky, undated and portrait carry flags; night has none.
    EXPECT_EQ(CheckSummary(checks), QStringLiteral("3 of 4 photos have problems"));
}

TEST_F(BatchPreview, anErrorTheBatchHidesIsAnEmptyText) {
    // With error objects hidden, the date on undated.jpg draws nothing, so it is flagged as
    // EmptyText instead of ErrorText.
    job_.hideErrorObjects = true;
    const std::vector<PhotoCheck> checks = CheckAll();
    ASSERT_EQ(checks.size(), 4u);
    EXPECT_EQ(Flags(checks[2]), (std::set<std::pair<K, int>>{{K::EmptyText, kDate}}));
}

TEST_F(BatchPreview, keepLegibleTextsSwitchWhereTheyReadPoorlyAndTheBatchDrawsTheSame) {
    // Keep-legible lets the two white texts take another colour wherever they read poorly.
    SetObjKeepLegible(watermark_.At(kCopyright), true);
    SetObjKeepLegible(watermark_.At(kDate), true);
    const std::vector<PhotoCheck> checks = CheckAll();
    ASSERT_EQ(checks.size(), 4u);
    // On the sky photo both texts switch, so no LowContrast flag remains. That gives two switches,
    // each to black, measured before as white on sky and after as black on sky.
    EXPECT_FALSE(checks[0].Flagged());
    ASSERT_EQ(checks[0].switches.size(), 2u);
    for (const LegibleSwitch& s : checks[0].switches) {
        EXPECT_EQ(s.to, FromQColor(Qt::black));
        EXPECT_NEAR(s.before, test::WcagContrast(kSky, Qt::white), 0.1);
        EXPECT_NEAR(s.after, test::WcagContrast(kSky, Qt::black), 0.5);
    }
    // White already reads well on kNight, and the same holds for the undated and portrait photos,
    // which are dark too, so none of them switches.
    for (size_t i = 1; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].switches.empty()) << checks[i].path.toStdString();
    // The sky photo no longer counts as a problem, leaving undated and portrait as the 2 of 4; the
    // sky photo is counted as the one where a text switched.
    EXPECT_EQ(CheckSummary(checks), QStringLiteral("2 of 4 photos have problems; on 1 a text "
                                                   "took its other colour to stay legible"));

    // The batch switches alike: the copyright comes out dark on the sky, white at night.
    ImageFileList files = List();
    // All four photos are written as PNG, and the count returned is the number written.
    ASSERT_EQ(RunTheBatch(files), 4);
    const QString out = job_.destFolder;
    auto inkUnderCopyright = [&](const char* name, auto isInk) {
        const QImage photo(QDir(out).filePath(QString::fromLatin1(name)));
        int ink = 0;
        for (int y = 600; y < 680; ++y)
            for (int x = 100; x < 440; ++x)
                ink += isInk(qGray(photo.pixel(x, y))) ? 1 : 0;
        return ink;
    };
    // More than 1000 near-black pixels on the sky output show the batch switched the text to
    // black, as the check said it would. Near-white pixels on the night output show the text
    // stayed white there.
    EXPECT_GT(inkUnderCopyright("sky.png", [](int g) { return g < 40; }), 1000);
    EXPECT_GT(inkUnderCopyright("night.png", [](int g) { return g > 215; }), 1000);
}

TEST_F(BatchPreview, showsThePhotoAsTheBatchMakesItOnlySmaller) {
    // Resized and with a canvas, the preview is the batch's output scaled down: the banner and
    // the copyright lie where they lie on the output.
    job_.render.imageSize = QStringLiteral("1500x1000");
    // The target is 1500 wide, and the 60 plus 60 canvas leaves 1380 for the photo. At 3:2 that is
    // 920 high, so the output is 1500x920.
    job_.render.largeOnly = false;
    job_.render.canvasLeft = job_.render.canvasRight = 60;
    job_.render.canvasColor = 0x00FF00;
    ImageFile record(dir_.filePath(QStringLiteral("sky.jpg")), false);
    // Checks the one photo with a thumbnail whose long side is 600.
    const PhotoCheck check = CheckPhoto(record, job_, watermark_, 600);
    EXPECT_EQ(check.output, QSize(1500, 920));

    ImageFileList files;
    files.Add(std::make_unique<ImageFile>(dir_.filePath(QStringLiteral("sky.jpg")), false));
    ASSERT_EQ(RunTheBatch(files), 1);
    const QImage output(QDir(job_.destFolder).filePath(QStringLiteral("sky.png")));
    ASSERT_EQ(output.size(), QSize(1500, 920));
    // The scale is 600/1500 = 0.4, so the 920-high output gives a 368-high thumbnail.
    const double scale = 600.0 / 1500;
    ASSERT_EQ(check.thumbnail.size(), QSize(600, 368));
    auto extent = [](const QImage& image, auto pass) { return PixelExtent(image, pass); };
    auto white = [](QRgb p) { return qGray(p) > 240; };
    auto black = [](QRgb p) { return qGray(p) < 30; };
    auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
    // For white text, the black banner and the green canvas, the pixel extent on the thumbnail
    // must be the output's extent scaled by 0.4, within 3 pixels.
    for (const auto& pass : {std::function<bool(QRgb)>(white), std::function<bool(QRgb)>(black),
                             std::function<bool(QRgb)>(green)}) {
        const QRectF big = extent(output, pass);
        ASSERT_FALSE(big.isEmpty());
        ExpectEdgesNear(extent(check.thumbnail, pass),
                        QRectF(big.topLeft() * scale, big.bottomRight() * scale), 3);
    }
}

TEST_F(BatchPreview, givesTheSameChecksForAnyNumberOfWorkers) {
    // Runs the checks only, with no pictures, once with one worker and once with three; the
    // results must match in order and in flags.
    const std::vector<PhotoCheck> one = CheckAll(0, 1), three = CheckAll(0, 3);
    ASSERT_EQ(one.size(), three.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].path, three[i].path);
        EXPECT_EQ(Flags(one[i]), Flags(three[i]));
        EXPECT_TRUE(one[i].thumbnail.isNull()); // checks alone make no pictures
    }
}

TEST_F(BatchPreview, anUnreadablePhotoIsFlaggedAndTheOthersGoOn) {
    // Overwrites night.jpg with plain text so it can no longer be read as a photo.
    QFile bad(dir_.filePath(QStringLiteral("night.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a photo");
    bad.close();
    const std::vector<PhotoCheck> checks = CheckAll();
    ASSERT_EQ(checks.size(), 4u);
    // The unreadable photo gets exactly one problem, Unreadable, and no thumbnail, while the photo
    // after it is still checked and drawn.
    ASSERT_EQ(checks[1].problems.size(), 1u);
    EXPECT_EQ(checks[1].problems[0].kind, K::Unreadable);
    EXPECT_TRUE(checks[1].thumbnail.isNull());
    EXPECT_FALSE(checks[2].thumbnail.isNull());
}

TEST_F(BatchPreview, contactSheetMarksTheFlaggedPhotosAndCanShowThemAlone) {
    const std::vector<PhotoCheck> checks = CheckAll(120);
    // Counts the strongly red pixels on a sheet.
    auto red = [](const QImage& sheet) {
        int n = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QRgb p = sheet.pixel(x, y);
                n += qRed(p) > 190 && qGreen(p) < 40 && qBlue(p) < 40 ? 1 : 0;
            }
        return n;
    };
    // false puts every check on the sheet and true only the flagged ones, so the flagged sheet has
    // a smaller area.
    const QImage all = ContactSheet(checks, false, 120);
    const QImage flagged = ContactSheet(checks, true, 120);
    EXPECT_GT(red(all), 4 * 120); // a frame around each flagged photo
    EXPECT_LT(flagged.width() * flagged.height(), all.width() * all.height());

    // Read back, the PNG sheet has the size ContactSheet gives, and the PDF sheet starts with the
    // PDF header.
    const QString png = dir_.filePath(QStringLiteral("sheet.png"));
    const QString pdf = dir_.filePath(QStringLiteral("sheet.pdf"));
    WriteContactSheet(png, checks, false, 120);
    WriteContactSheet(pdf, checks, true, 120);
    EXPECT_EQ(QImage(png).size(), all.size());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    // Writing into a folder that does not exist throws ImageError.
    EXPECT_THROW(
        WriteContactSheet(dir_.filePath(QStringLiteral("missing/sheet.png")), checks, false, 120),
        ImageError);
}

} // namespace
} // namespace tess
