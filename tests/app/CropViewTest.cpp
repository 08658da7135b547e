// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the crop view (offscreen): fitting and coordinate mapping, drawing,
// moving and resizing the selection with the mouse, painting, and the display-sized copy.
#include "editor/CropView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

static void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << "," << p.y() << ")";
}
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << "{" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << "}";
}

using namespace tess;

namespace {

QImage Plain(QSize size, QColor colour = Qt::white) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

class CropViewFixture : public ::testing::Test {
protected:
    CropViewFixture() {
        QObject::connect(&view, &CropView::SelectionChanged,
                         [this](const QRect& r) { changed.push_back(r); });
    }

    void Show(QSize image, QSize widget = {400, 300}) {
        view.resize(widget);
        view.SetImage(Plain(image));
        view.show();
        Settle();
        ASSERT_EQ(view.size(), widget);
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), QPointF(view.mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &e);
    }
    void Hover(QPoint pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
    void Press(QPoint pos) { Mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    void MoveHeld(QPoint pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint pos) {
        Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    void Click(QPoint pos) {
        Press(pos);
        Release(pos);
    }
    // Press, two moves with the button held, release.
    void DragMouse(QPoint from, QPoint to) {
        Press(from);
        MoveHeld(from + (to - from) / 2);
        MoveHeld(to);
        Release(to);
    }

    QColor PaintedAt(QPoint pos) { return view.grab().toImage().pixelColor(pos); }

    CropView view;
    std::vector<QRect> changed;
};

// --- Fitting and mapping ----------------------------------------------------------------------

struct MappingCase {
    const char* name;
    QSize image;
    QRect display; // where the photo is shown in a 400x300 view
    QPoint widgetPos;
    QPoint imagePos;
};

class CropMappingTest : public CropViewFixture,
                        public ::testing::WithParamInterface<MappingCase> {};

TEST_P(CropMappingTest, WidgetAndPhotoPointsCorrespond) {
    const MappingCase& c = GetParam();
    Show(c.image);
    EXPECT_EQ(view.DisplayRect(), c.display);
    EXPECT_EQ(view.WidgetToImage(c.widgetPos), c.imagePos);
    EXPECT_EQ(view.ImageToWidget(c.imagePos), c.widgetPos);
    // The photo's corners are the display's corners.
    EXPECT_EQ(view.ImageToWidget({0, 0}), c.display.topLeft());
    EXPECT_EQ(view.ImageToWidget({c.image.width(), c.image.height()}),
              c.display.topLeft() + QPoint(c.display.width(), c.display.height()));
}

INSTANTIATE_TEST_SUITE_P(
    CropView, CropMappingTest,
    ::testing::Values(
        // Half size, filling the view.
        MappingCase{"Half", {800, 600}, {0, 0, 400, 300}, {100, 50}, {200, 100}},
        // Wider than the view: bands above and below.
        MappingCase{"Letterboxed", {800, 400}, {0, 50, 400, 200}, {100, 150}, {200, 200}},
        // Upright: bands left and right (600x800 at 0.375 is 225x300).
        MappingCase{"Upright", {600, 800}, {87, 0, 225, 300}, {237, 150}, {400, 400}},
        // A small photo is enlarged to fit.
        MappingCase{"Enlarged", {200, 150}, {0, 0, 400, 300}, {100, 50}, {50, 25}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CropViewFixture, WithoutAPhotoNothingIsShownOrSelectable) {
    view.resize(400, 300);
    view.show();
    Settle();
    EXPECT_TRUE(view.DisplayRect().isEmpty());
    DragMouse({100, 50}, {300, 200});
    EXPECT_TRUE(view.Selection().isEmpty());
    EXPECT_TRUE(changed.empty());
}

// --- Drawing a new selection ------------------------------------------------------------------

struct DrawCase {
    const char* name;
    QSize image;
    QPoint from, to; // widget positions in a 400x300 view
    QRect expected;
};

class CropDrawTest : public CropViewFixture, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(CropDrawTest, ADragBesideTheSelectionDrawsANewOne) {
    const DrawCase& c = GetParam();
    Show(c.image);
    view.SetSelection({20, 20, 40, 40}); // far from every drag below
    DragMouse(c.from, c.to);
    EXPECT_EQ(view.Selection(), c.expected);
    EXPECT_EQ(changed, std::vector<QRect>{c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    CropView, CropDrawTest,
    ::testing::Values(
        DrawCase{"Forward", {800, 600}, {100, 50}, {300, 200}, {200, 100, 400, 300}},
        DrawCase{"Backward", {800, 600}, {300, 200}, {100, 50}, {200, 100, 400, 300}},
        // Photo shown at y 50 to 250: the far corner stops at the photo's edges.
        DrawCase{"ClippedToThePhoto", {800, 400}, {100, 100}, {420, 290}, {200, 100, 600, 300}},
        // Pressing in the band above the photo starts at its top edge.
        DrawCase{"StartedBesideThePhoto", {800, 400}, {50, 20}, {150, 150}, {100, 0, 200, 200}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Moving and resizing ----------------------------------------------------------------------

struct EditCase {
    const char* name;
    QSize image;
    QRect start; // the selection before the drag
    QPoint from, to;
    QRect expected;
};

class CropEditTest : public CropViewFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CropEditTest, DraggingChangesTheSelectionOnce) {
    const EditCase& c = GetParam();
    Show(c.image);
    view.SetSelection(c.start);
    std::vector<QRect> changing;
    QObject::connect(&view, &CropView::SelectionChanging,
                     [&changing](const QRect& r) { changing.push_back(r); });
    DragMouse(c.from, c.to);
    EXPECT_EQ(view.Selection(), c.expected);
    EXPECT_EQ(changed, std::vector<QRect>{c.expected});
    ASSERT_FALSE(changing.empty());
    EXPECT_EQ(changing.back(), c.expected);
}

// In an 800x600 photo shown at half size, the selection (200, 100, 400, 300) lies at
// (100, 50)-(300, 200) in the view; its handles are at those corners and the edges' middles.
constexpr QRect kSel{200, 100, 400, 300};

INSTANTIATE_TEST_SUITE_P(
    CropView, CropEditTest,
    ::testing::Values(
        // Moving: twice the distance in photo pixels.
        EditCase{"MoveByTheScaledDistance",
                 {800, 600},
                 kSel,
                 {200, 125},
                 {220, 135},
                 {240, 120, 400, 300}},
        EditCase{"MoveStopsAtBottomRight",
                 {800, 600},
                 kSel,
                 {200, 125},
                 {400, 300},
                 {400, 300, 400, 300}},
        EditCase{"MoveStopsAtTopLeft", {800, 600}, kSel, {200, 125}, {0, 0}, {0, 0, 400, 300}},
        // 640x480 shown at 0.625; a window larger than the photo moves back over it.
        EditCase{"MoveATooLargeSelection",
                 {640, 480},
                 {100, 100, 800, 600},
                 {200, 150},
                 {180, 150},
                 {68, 100, 800, 600}},
        // Resizing: the handle's edges follow the mouse, the others stay.
        EditCase{"TopLeftCorner", {800, 600}, kSel, {100, 50}, {80, 40}, {160, 80, 440, 320}},
        EditCase{
            "BottomRightCorner", {800, 600}, kSel, {300, 200}, {320, 210}, {200, 100, 440, 320}},
        EditCase{"RightEdgeOnly", {800, 600}, kSel, {300, 125}, {350, 10}, {200, 100, 500, 300}},
        EditCase{
            "LeftEdgePastTheRight", {800, 600}, kSel, {100, 125}, {350, 125}, {600, 100, 100, 300}},
        EditCase{"CornerClippedToThePhoto",
                 {800, 600},
                 kSel,
                 {300, 200},
                 {450, 350},
                 {200, 100, 600, 500}},
        // The handle of a too large window sits on the photo's corner and resizes what is shown.
        EditCase{"CornerOfATooLargeSelection",
                 {640, 480},
                 {100, 100, 800, 600},
                 {400, 300},
                 {300, 200},
                 {100, 100, 380, 220}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CropViewFixture, ClicksAndDragsWithoutResultKeepTheSelectionSilently) {
    Show({800, 600});
    view.SetSelection(kSel);
    Click({200, 125}); // inside
    Click({50, 250});  // outside
    Click({100, 50});  // on a handle
    // A jitter smaller than a drag.
    Press({50, 250});
    MoveHeld({51, 251});
    Release({51, 251});
    // A line has no area.
    DragMouse({20, 250}, {80, 250});
    // There and back again.
    Press({200, 125});
    MoveHeld({250, 150});
    MoveHeld({200, 125});
    Release({200, 125});
    EXPECT_EQ(view.Selection(), kSel);
    EXPECT_TRUE(changed.empty());
}

TEST_F(CropViewFixture, TheCursorShowsWhatAPressWouldDo) {
    Show({800, 600});
    view.SetSelection(kSel);
    const struct {
        QPoint pos;
        Qt::CursorShape shape;
    } cases[] = {
        {{100, 50}, Qt::SizeFDiagCursor}, {{302, 198}, Qt::SizeFDiagCursor},
        {{300, 50}, Qt::SizeBDiagCursor}, {{100, 200}, Qt::SizeBDiagCursor},
        {{300, 125}, Qt::SizeHorCursor},  {{200, 200}, Qt::SizeVerCursor},
        {{200, 125}, Qt::SizeAllCursor},  {{50, 250}, Qt::CrossCursor},
    };
    for (const auto& c : cases) {
        Hover(c.pos);
        EXPECT_EQ(view.cursor().shape(), c.shape) << "at " << c.pos.x() << "," << c.pos.y();
    }
}

// --- Selection set by the program -------------------------------------------------------------

TEST_F(CropViewFixture, ASelectionBeyondASmallerPhotoIsKeptAndShownClipped) {
    Show({640, 480}); // shown at 0.625, filling the view
    const QRect window(100, 100, 800, 600);
    view.SetSelection(window);
    EXPECT_EQ(view.Selection(), window);
    // Darkened left of and above the window; the rest of the photo is clear up to its edges.
    EXPECT_LT(PaintedAt({30, 150}).red(), 160);
    EXPECT_LT(PaintedAt({200, 30}).red(), 160);
    EXPECT_EQ(PaintedAt({200, 150}).red(), 255);
    EXPECT_EQ(PaintedAt({390, 290}).red(), 255);
    EXPECT_TRUE(changed.empty());
}

TEST_F(CropViewFixture, PaintingDarkensOnlyOutsideTheSelection) {
    Show({800, 600});
    EXPECT_EQ(PaintedAt({30, 30}).red(), 255); // no selection: nothing darkened
    view.SetSelection(kSel);
    EXPECT_LT(PaintedAt({30, 30}).red(), 160);
    EXPECT_LT(PaintedAt({350, 250}).red(), 160);
    EXPECT_EQ(PaintedAt({200, 125}).red(), 255);
    view.ClearSelection();
    EXPECT_TRUE(view.Selection().isEmpty());
    EXPECT_EQ(PaintedAt({30, 30}).red(), 255);
}

// --- The display-sized copy -------------------------------------------------------------------

TEST_F(CropViewFixture, ALargePhotoIsPaintedFromADisplaySizedCopy) {
    Show({6000, 4000}); // 400x267 in a 400x300 view
    view.grab();
    view.grab();
    EXPECT_EQ(view.DisplayCacheSize(), QSize(400, 267));
    EXPECT_EQ(view.DisplayCacheBuilds(), 1);

    view.SetSelection({1000, 1000, 2000, 1500}); // selections do not rebuild it
    view.grab();
    EXPECT_EQ(view.DisplayCacheBuilds(), 1);

    view.resize(200, 150);
    Settle();
    ASSERT_EQ(view.size(), QSize(200, 150));
    view.grab();
    EXPECT_EQ(view.DisplayCacheSize(), QSize(200, 133));
    EXPECT_EQ(view.DisplayCacheBuilds(), 2);

    view.SetImage(Plain({3000, 2000}));
    view.grab();
    EXPECT_EQ(view.DisplayCacheSize(), QSize(200, 133));
    EXPECT_EQ(view.DisplayCacheBuilds(), 3);
}

} // namespace
