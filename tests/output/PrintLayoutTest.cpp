// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of printing: the dialog's units and presets, where a photo lands on the
// page, the page order of a print run, and PDFs written through the same drawing, rendered back
// by poppler's pdftoppm.
#include "output/PrintLayout.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace tess;
using tess::test::HaveProgram;
using tess::test::RunProcess;

namespace {

// The page of the worked examples: 8 x 10.5 inches printable at 600 dpi.
const PrintPage kLetter600{QSizeF(4800, 6300), 600, 600};

QImage Photo(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// The extent of the pixels that are clearly not white (right and bottom exclusive).
QRectF InkBox(const QImage& page) {
    // A pixel counts as ink when its darkest channel is 180 or less. Pale antialiased edges are
    // left out, while a colour such as (180, 30, 30) counts through its green and blue.
    return test::PixelExtent(page, [](QRgb p) {
        return std::min({qRed(p), qGreen(p), qBlue(p)}) <= 180;
    });
}

// ---- units and presets ----

TEST(PrintSettings, unitChangesConvertMarginsAndResetTheSizeFromThePreset) {
    // Each row is the state expected right after switching to that unit.
    struct Step {
        PrintUnit unit;
        double left, top; // margins as the boxes then show them
        double marginMax, sizeMax;
        double width, height; // specified size, from the 6" x 4" preset
        const char* postfix;
        int decimals;
        double step;
    };
    const Step steps[] = {
        {PrintUnit::Centimetre, 2.54, 1.27, 60.96, 30.48, 15.24, 10.16, "cm", 1, 0.1},
        {PrintUnit::Millimetre, 25.4, 12.7, 609.6, 304.8, 152.4, 101.6, "mm", 0, 1},
        {PrintUnit::Inch, 1, 0.5, 24, 12, 6, 4, "\"", 2, 0.01},
        {PrintUnit::Millimetre, 25.4, 12.7, 609.6, 304.8, 152.4, 101.6, "mm", 0, 1},
        {PrintUnit::Centimetre, 2.54, 1.27, 60.96, 30.48, 15.24, 10.16, "cm", 1, 0.1},
        {PrintUnit::Inch, 1, 0.5, 24, 12, 6, 4, "\"", 2, 0.01},
    };
    // The defaults evidently are inches with 1-inch margins, since the first switch to centimetres
    // shows 2.54. MTop is set apart to follow a second value through the conversions.
    PrintSettings s;
    s.MTop = 0.5;
    s.ImageWidth = 3; // a size of the user's own: the preset replaces it
    // Going back and forth through all three units twice checks that the conversions return to the
    // same values within 1e-9, without drift.
    for (const auto& st : steps) {
        s.SetUnit(st.unit);
        SCOPED_TRACE(UnitFormat(st.unit).postfix.toStdString());
        EXPECT_NEAR(s.MLeft, st.left, 1e-9);
        EXPECT_NEAR(s.MRight, st.left, 1e-9);
        EXPECT_NEAR(s.MTop, st.top, 1e-9);
        EXPECT_NEAR(s.MBottom, st.left, 1e-9);
        // The maxima follow the unit: 24 inches of margin shows as 60.96 cm or 609.6 mm.
        EXPECT_NEAR(s.MarginMaximum(), st.marginMax, 1e-9);
        EXPECT_NEAR(s.SizeMaximum(), st.sizeMax, 1e-9);
        EXPECT_NEAR(s.ImageWidth, st.width, 1e-9);
        EXPECT_NEAR(s.ImageHeight, st.height, 1e-9);
        const PrintUnitFormat f = UnitFormat(st.unit);
        EXPECT_EQ(f.postfix, QString::fromLatin1(st.postfix));
        EXPECT_EQ(f.decimals, st.decimals);
        EXPECT_DOUBLE_EQ(f.step, st.step);
    }
}

// A unit change resets the size from the preset, but choosing the current unit again keeps a size
// of the user's own.
TEST(PrintSettings, choosingTheSameUnitAgainChangesNothing) {
    PrintSettings s;
    s.SetUnit(PrintUnit::Centimetre);
    s.ImageWidth = 11.5;
    s.MLeft = 3;
    const PrintSettings before = s;
    s.SetUnit(PrintUnit::Centimetre);
    EXPECT_EQ(s.ImageWidth, before.ImageWidth);
    EXPECT_EQ(s.MLeft, before.MLeft);
}

// Preset 3 in millimetres is 254 x 203.2, which is 10 x 8 inches. Preset 0 is 127 x 88.9, or 5 x
// 3.5 inches.
TEST(PrintSettings, presetsSetTheSizeInTheCurrentUnit) {
    PrintSettings s;
    s.SetUnit(PrintUnit::Millimetre);
    s.SetPreset(3);
    EXPECT_EQ(s.preset, 3);
    EXPECT_NEAR(s.ImageWidth, 254, 1e-9);
    EXPECT_NEAR(s.ImageHeight, 203.2, 1e-9);
    s.SetPreset(0);
    EXPECT_NEAR(s.ImageWidth, 127, 1e-9);
    EXPECT_NEAR(s.ImageHeight, 88.9, 1e-9);
    // An index past the last preset falls back to preset 0 and its size.
    s.SetPreset(4); // not in the list
    EXPECT_EQ(s.preset, 0);
    EXPECT_NEAR(s.ImageWidth, 127, 1e-9);
    EXPECT_EQ(PrintPresetNames().size(), 4);
}

// The mode comes from the text's place in the list. A text not in the list, or an empty one, gives
// FitToPage.
TEST(PrintSettings, sizeModeComesFromTheListTextAndFallsBackToFit) {
    const QStringList items = {"Normal", "Fit to page", "Stretch to page", "Specified size"};
    EXPECT_EQ(PrintSizeModeFromText("Normal", items), PrintSizeMode::Normal);
    EXPECT_EQ(PrintSizeModeFromText("Stretch to page", items), PrintSizeMode::StretchToPage);
    EXPECT_EQ(PrintSizeModeFromText("Specified size", items), PrintSizeMode::SpecifiedSize);
    // A text saved under another language.
    EXPECT_EQ(PrintSizeModeFromText("Seite füllen", items), PrintSizeMode::FitToPage);
    EXPECT_EQ(PrintSizeModeFromText("", items), PrintSizeMode::FitToPage);
}

// ---- page geometry ----

struct GeometryCase {
    const char* name;
    std::function<void(PrintSettings&)> set;
    PrintSource source;
    PrintPage page;
    QRectF inches; // expected, from the printable area's top-left
};

TEST(PrintRect, placesThePhotoByModeAndCell) {
    // The cell defaults to column 1 and row 1, the centre. Column and row 0 are left and top, 2
    // are right and bottom.
    const auto mode = [](PrintSizeMode m, int column = 1, int row = 1) {
        return [=](PrintSettings& s) {
            s.sizeMode = m;
            s.column = column;
            s.row = row;
        };
    };
    const GeometryCase cases[] = {
        // aw = 6, ah = 8.5; sw = 5, sh = 3.33, s = 1.2.
        {"fit, centre",
         mode(PrintSizeMode::FitToPage),
         {{3000, 2000}, 300, 300},
         kLetter600,
         {1, 3.25, 6, 4}},
        {"fit enlarges a small photo",
         mode(PrintSizeMode::FitToPage),
         {{300, 200}, 72, 72},
         kLetter600,
         {1, 3.25, 6, 4}},
        {"fit, portrait touches top and bottom",
         mode(PrintSizeMode::FitToPage),
         {{2000, 3000}, 300, 300},
         kLetter600,
         {1 + (6 - 8.5 * 2 / 3) / 2, 1, 8.5 * 2 / 3, 8.5}},
        // Pixels keep their proportions in printer dots, whatever that makes in inches.
        {"fit on a printer of 600 x 300 dpi",
         mode(PrintSizeMode::FitToPage),
         {{3000, 2000}, 300, 300},
         {QSizeF(4800, 3150), 600, 300},
         {1, 1.25, 6, 8}},
        {"normal at 300 dpi reaches beyond the margins",
         mode(PrintSizeMode::Normal),
         {{3000, 2000}, 300, 300},
         kLetter600,
         {-1, 1 + (8.5 - 20.0 / 3) / 2, 10, 20.0 / 3}},
        {"normal without a resolution takes the printer's",
         mode(PrintSizeMode::Normal),
         {{3000, 2000}, 1, 0},
         kLetter600,
         {1.5, 1 + (8.5 - 10.0 / 3) / 2, 5, 10.0 / 3}},
        {"normal replaces each axis on its own",
         mode(PrintSizeMode::Normal),
         {{3000, 2000}, 300, 1},
         kLetter600,
         {-1, 1 + (8.5 - 10.0 / 3) / 2, 10, 10.0 / 3}},
        {"stretch",
         mode(PrintSizeMode::StretchToPage),
         {{3000, 2000}, 300, 300},
         kLetter600,
         {1, 1, 6, 8.5}},
        {"specified, top left",
         [](PrintSettings& s) {
             // Preset 0 is 5 x 3.5 inches. Column and row 0 put it at the top-left corner inside
             // the 1-inch margins, at (1, 1).
             s.sizeMode = PrintSizeMode::SpecifiedSize;
             s.SetPreset(0);
             s.column = s.row = 0;
         },
         {{3000, 2000}, 300, 300},
         kLetter600,
         {1, 1, 5, 3.5}},
        {"specified, bottom right",
         [](PrintSettings& s) {
             // Column and row 2 push the photo to the far corner of the 6 x 8.5 area: x = 1 + 6 −
             // 5 = 2, y = 1 + 8.5 − 3.5 = 6.
             s.sizeMode = PrintSizeMode::SpecifiedSize;
             s.SetPreset(0);
             s.column = s.row = 2;
         },
         {{3000, 2000}, 300, 300},
         kLetter600,
         {2, 6, 5, 3.5}},
        {"uneven margins, bottom right",
         [](PrintSettings& s) {
             // The mode stays fit to page. The area is 8 − 0.5 − 1.5 = 6 inches wide and 10.5 − 2
             // − 0 = 8.5 high, so the 6 x 4 photo at the bottom starts at y = 2 + 8.5 − 4 = 6.5.
             s.MLeft = 0.5;
             s.MRight = 1.5;
             s.MTop = 2;
             s.MBottom = 0;
             s.column = s.row = 2;
         },
         {{3000, 2000}, 300, 300},
         kLetter600,
         {0.5, 6.5, 6, 4}},
        {"uneven margins, centre",
         [](PrintSettings& s) {
             // With the same margins, centring happens within the area, not the paper: y = 2 +
             // (8.5 − 4) / 2 = 4.25.
             s.MLeft = 0.5;
             s.MRight = 1.5;
             s.MTop = 2;
             s.MBottom = 0;
         },
         {{3000, 2000}, 300, 300},
         kLetter600,
         {0.5, 2 + 2.25, 6, 4}},
    };
    // Inches and dots are both checked. Dots are inches times each axis's own resolution, e.g. x =
    // 1 inch at 600 dpi is 600 dots, so their tolerance is looser.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings s;
        c.set(s);
        const QRectF in = PrintRectInches(s, c.source, c.page);
        EXPECT_NEAR(in.x(), c.inches.x(), 1e-9);
        EXPECT_NEAR(in.y(), c.inches.y(), 1e-9);
        EXPECT_NEAR(in.width(), c.inches.width(), 1e-9);
        EXPECT_NEAR(in.height(), c.inches.height(), 1e-9);
        const QRectF dots = PrintRect(s, c.source, c.page);
        EXPECT_NEAR(dots.x(), c.inches.x() * c.page.dpiX, 1e-6);
        EXPECT_NEAR(dots.y(), c.inches.y() * c.page.dpiY, 1e-6);
        EXPECT_NEAR(dots.width(), c.inches.width() * c.page.dpiX, 1e-6);
        EXPECT_NEAR(dots.height(), c.inches.height() * c.page.dpiY, 1e-6);
    }
}

// The default preset gives 6 x 4 inches in every unit. Fit centres it: x = 1, y = 1 + (8.5 − 4) /
// 2 = 3.25.
TEST(PrintRect, landsInTheSamePlaceWhateverTheUnit) {
    for (PrintUnit unit : {PrintUnit::Inch, PrintUnit::Centimetre, PrintUnit::Millimetre}) {
        SCOPED_TRACE(static_cast<int>(unit));
        PrintSettings s;
        s.SetUnit(unit);
        s.sizeMode = PrintSizeMode::SpecifiedSize; // the 6" x 4" preset
        const QRectF in = PrintRectInches(s, {{3000, 2000}, 300, 300}, kLetter600);
        EXPECT_NEAR(in.x(), 1, 1e-9);
        EXPECT_NEAR(in.y(), 3.25, 1e-9);
        EXPECT_NEAR(in.width(), 6, 1e-9);
        EXPECT_NEAR(in.height(), 4, 1e-9);
    }
}

// ---- drawing onto a page ----

// A white page of 8 x 10.5 inches at 50 dpi.
QImage WhitePage() {
    // 400 x 525 pixels at 50 dpi is 8 x 10.5 inches. 50 / 0.0254 is about 1968.5 dots per metre,
    // rounded to 1969.
    QImage page(400, 525, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(50 / 0.0254));
    page.setDotsPerMeterY(qRound(50 / 0.0254));
    page.fill(Qt::white);
    return page;
}

TEST(PrintImage, drawsThePhotoAtItsRectangle) {
    QImage page = WhitePage();
    {
        QPainter p(&page);
        PrintImage(p, Photo(3000, 2000, QColor(30, 120, 40)), 300, 300, PrintSettings());
    }
    // With default settings the photo fits to 6 x 4 inches at (1, 3.25). At 50 dpi that is (50,
    // 162.5, 300, 200), checked to within a pixel.
    test::ExpectEdgesNear(InkBox(page), QRectF(50, 162.5, 300, 200), 1);
    // The photo's centre keeps its exact colour, so drawing adds no colour conversion.
    EXPECT_EQ(page.pixelColor(200, 262), QColor(30, 120, 40));
}

TEST(PrintImage, drawsNothingWithoutRoomOrPixels) {
    // Margins of 5 + 5 inches on an 8-inch page leave an area −2 inches wide.
    PrintSettings swallowed; // margins wider than the page: a negative area
    swallowed.MLeft = swallowed.MRight = 5;
    PrintSettings stretched = swallowed;
    stretched.sizeMode = PrintSizeMode::StretchToPage;
    const struct {
        const char* name;
        PrintSettings settings;
        QImage photo;
    } cases[] = {
        {"fit", swallowed, Photo(300, 200, Qt::black)},
        {"stretch", stretched, Photo(300, 200, Qt::black)},
        {"empty photo", PrintSettings(), QImage()},
    };
    for (const auto& c : cases) {
        QImage page = WhitePage();
        {
            QPainter p(&page);
            PrintImage(p, c.photo, 300, 300, c.settings);
        }
        EXPECT_TRUE(InkBox(page).isNull()) << c.name;
    }
    // A source with no size gives an empty rectangle even on a normal page.
    EXPECT_TRUE(PrintRect(PrintSettings(), {QSize(), 300, 300}, kLetter600).isEmpty());
}

// ---- the order of a run ----

// Records what the run asks for: "0" a printed list entry, "x1" a skipped one, "C" the current
// photo, "/" a new page.
class RecordingTarget : public PrintRunTarget {
public:
    // Indexes whose PrintEntry reports failure.
    std::set<int> failing;
    int stopAtCall = 0; // KeepRunning answers false from this call on (1-based); 0 never
    QStringList pages, progress;

    // Calls are counted only while stopAtCall is set. With stopAtCall 5, calls one to four answer
    // true and the fifth answers false.
    bool KeepRunning() override { return stopAtCall == 0 || ++calls_ < stopAtCall; }
    bool PrintEntry(int index) override {
        const bool ok = !failing.count(index);
        pages << (ok ? QString() : QStringLiteral("x")) + QString::number(index);
        return ok;
    }
    void PrintCurrent() override { pages << QStringLiteral("C"); }
    void NewPage() override { pages << QStringLiteral("/"); }
    void SetProgress(int position) override { progress << QString::number(position); }

private:
    int calls_ = 0;
};

// Options read as list size, start index, copies and current-only, going by the cases. A new page
// comes between entries, never after the last one. Progress gives the 1-based list position of
// each printed entry.
TEST(PrintRun, printsTheListOnceForEachCopy) {
    const struct {
        const char* name;
        PrintRunOptions options;
        std::set<int> failing;
        int stopAtCall;
        const char* pages;
        const char* progress;
        bool started;
    } cases[] = {
        {"two photos, three copies",
         {2, 0, 3, false},
         {},
         0,
         "0 / 1 / 0 / 1 / 0 / 1",
         "1 2 1 2 1 2",
         true},
        {"from the start position", {3, 1, 2, false}, {}, 0, "1 / 2 / 1 / 2", "2 3 2 3", true},
        {"a failed photo is skipped without a page",
         {3, 0, 1, false},
         {1},
         0,
         "0 / x1 2",
         "1 3",
         true},
        // The page opened after photo 0 stays empty when the last photo fails.
        {"a failed last photo", {2, 0, 2, false}, {1}, 0, "0 / x1 / 0 / x1", "1 1", true},
        {"current photo only", {5, 3, 2, true}, {}, 0, "C / C", "1 1", true},
        {"stopped within the second copy", {2, 0, 3, false}, {}, 5, "0 / 1 /", "1 2", true},
        {"stopped before the first copy", {2, 0, 3, false}, {}, 1, "", "", false},
        {"no copies", {2, 0, 0, false}, {}, 0, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget t;
        t.failing = c.failing;
        t.stopAtCall = c.stopAtCall;
        // PrintRun returns whether the run started. A stop before the first copy, or zero copies,
        // gives false and records nothing.
        EXPECT_EQ(PrintRun(t, c.options), c.started);
        EXPECT_EQ(t.pages.join(' '), QString::fromLatin1(c.pages));
        EXPECT_EQ(t.progress.join(' '), QString::fromLatin1(c.progress));
    }
}

// ---- PDFs rendered back ----

class PrintPdfTest : public ::testing::Test {
protected:
    // The PDF tests need pdftoppm to render pages back, so they are skipped where it is missing.
    void SetUp() override {
        if (!HaveProgram(QStringLiteral("pdftoppm")))
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // A PDF of paper 8 x 10.5 inches whose printable area leaves `unprintable` (inches) free,
    // like a printer's.
    std::unique_ptr<QPdfWriter> Writer(const QString& name, int dpi, QMarginsF unprintable = {}) {
        auto w = std::make_unique<QPdfWriter>(dir.filePath(name));
        // The writer's resolution is what PrintImage has to turn inches into device dots with.
        w->setResolution(dpi);
        // ExactMatch keeps the paper at 8 x 10.5 inches instead of snapping it to the nearest
        // standard size.
        w->setPageSize(
            QPageSize(QSizeF(8, 10.5), QPageSize::Inch, QString(), QPageSize::ExactMatch));
        // These page margins make the unprintable border, so the printable area is the paper minus
        // them.
        w->setPageMargins(unprintable, QPageLayout::Inch);
        return w;
    }

    // The pages of a PDF as pdftoppm renders them.
    std::vector<QImage> Render(const QString& name, int dpi) {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        const auto r = RunProcess(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QString::number(dpi),
                                   QStringLiteral("-png"), dir.filePath(name), prefix});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        std::vector<QImage> pages;
        const QStringList files =
            QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        for (const QString& f : files)
            pages.push_back(QImage(dir.filePath(f)).convertToFormat(QImage::Format_RGB32));
        return pages;
    }

    QTemporaryDir dir;
};

TEST_F(PrintPdfTest, thePhotoLandsWhereTheGeometrySays) {
    const struct {
        const char* name;
        std::function<void(PrintSettings&)> set;
        int dpi;               // the writer's resolution
        QMarginsF unprintable; // inches around the printable area
        double photoDpi;
        QRectF paperInches; // expected on the paper, before clipping to it
    } cases[] = {
        {"fit to page", [](PrintSettings&) {}, 600, {}, 300, {1, 3.25, 6, 4}},
        {"normal at 300 dpi, wider than the paper",
         [](PrintSettings& s) { s.sizeMode = PrintSizeMode::Normal; },
         600,
         {},
         300,
         {-1, 1 + (8.5 - 20.0 / 3) / 2, 10, 20.0 / 3}},
        // Printable 7.5 x 9.5: the margins count from its corner, not the paper's.
        {"specified size, top right of a printable area",
         [](PrintSettings& s) {
             s.sizeMode = PrintSizeMode::SpecifiedSize;
             s.SetPreset(0);
             s.column = 2;
             s.row = 0;
         },
         300,
         {0.25, 0.5, 0.25, 0.5},
         300,
         {0.25 + 1 + 0.5, 0.5 + 1, 5, 3.5}},
    };
    // Its darkest channel is 30, well inside InkBox's limit of 180.
    const QColor colour(180, 30, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings s;
        c.set(s);
        {
            auto writer = Writer(QStringLiteral("one.pdf"), c.dpi, c.unprintable);
            QPainter p(writer.get());
            PrintImage(p, Photo(3000, 2000, colour), c.photoDpi, c.photoDpi, s);
        }
        const auto pages = Render(QStringLiteral("one.pdf"), 50);
        ASSERT_EQ(pages.size(), 1u);
        // Rendering at 50 dpi turns the 8 x 10.5-inch paper into 400 x 525 pixels.
        ASSERT_EQ(pages[0].size(), QSize(400, 525));
        // The expected box is scaled to 50 pixels per inch and clipped to the paper. The normal
        // case, −1 to 9 inches wide, becomes 0 to 400.
        const QRectF expected = QRectF(c.paperInches.topLeft() * 50, c.paperInches.size() * 50) &
                                QRectF(0, 0, 400, 525);
        test::ExpectEdgesNear(InkBox(pages[0]), expected, 1.5);
        // A one-page file renders to page-1.png. Removing it keeps the next case from reading a
        // stale page.
        QFile::remove(dir.filePath(QStringLiteral("page-1.png")));
    }
}

// A print target that paints list photos onto a PDF, as the window does onto a printer.
class PdfTarget : public PrintRunTarget {
public:
    // The photos are indexed by entry, so each index the run asks for must lie below the number of
    // photos given.
    PdfTarget(QPdfWriter& writer, QPainter& painter, std::vector<QImage> photos)
        : writer_(writer), painter_(painter), photos_(std::move(photos)) {}
    bool KeepRunning() override { return true; }
    bool PrintEntry(int index) override {
        // Default settings fit each photo to the page at 300 dpi.
        PrintImage(painter_, photos_[index], 300, 300, PrintSettings());
        return true;
    }
    void PrintCurrent() override {}
    // The run asks for a new page between entries, and the writer starts one.
    void NewPage() override { writer_.newPage(); }
    void SetProgress(int) override {}

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    std::vector<QImage> photos_;
};

TEST_F(PrintPdfTest, copiesRepeatTheWholeListPageAfterPage) {
    const QColor first(200, 40, 40), second(40, 60, 190);
    {
        auto writer = Writer(QStringLiteral("run.pdf"), 300);
        QPainter p(writer.get());
        PdfTarget target(*writer, p, {Photo(600, 400, first), Photo(600, 400, second)});
        // Two photos and three copies give six pages, alternating between the two photos.
        EXPECT_TRUE(PrintRun(target, {2, 0, 3, false}));
    }
    // At 20 dpi a page is 160 x 210 pixels, so (80, 105) is its centre.
    const auto pages = Render(QStringLiteral("run.pdf"), 20);
    ASSERT_EQ(pages.size(), 6u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // Colours arrive unchanged: no gamma or colour conversion on the way.
        const QColor want = i % 2 == 0 ? first : second;
        const QColor got = pages[i].pixelColor(80, 105); // the page centre
        EXPECT_NEAR(got.red(), want.red(), 6);
        EXPECT_NEAR(got.green(), want.green(), 6);
        EXPECT_NEAR(got.blue(), want.blue(), 6);
        // Fit puts a 6 x 4-inch photo at (1, 3.25) inches, which is (20, 65, 120, 80) at 20 dpi.
        test::ExpectEdgesNear(InkBox(pages[i]), QRectF(20, 65, 120, 80), 1.5);
    }
}

} // namespace
