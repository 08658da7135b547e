// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the working view (offscreen): zoom and coordinate mapping, selecting,
// moving and resizing objects with the mouse, drawing shapes and polygons, hover, and the
// display-scale caches.
#include "editor/VectorViewWidget.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest print points as (x,y) in failure messages rather than as raw bytes.
static void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << "," << p.y() << ")";
}
static void PrintTo(const QPointF& p, std::ostream* os) {
    *os << "(" << p.x() << "," << p.y() << ")";
}

namespace tess {
// Declared inside namespace tess so that argument-dependent lookup finds it when GoogleTest prints
// a tess::Rect.
static void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
} // namespace tess

using namespace tess;

namespace {

using Mode = VectorViewWidget::MouseMode;

// DisplayImage must show this value as Qt::blue; the pixel checks below compare against Qt::blue.
constexpr WinColor kBlue = 0xFF0000; // red in the low byte

// White by default, which is the colour the pixel checks expect wherever no object is drawn.
QImage Plain(QSize size, QColor colour = Qt::white) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Within a few levels of the expected colour (scaling and anti-aliasing may round).
::testing::AssertionResult PixelIs(const QImage& image, int x, int y, QColor want) {
    // Allows a difference of up to 6 per channel. For example, (250, 3, 2) still counts as red
    // (255, 0, 0).
    const QColor got = image.pixelColor(x, y);
    if (std::abs(got.red() - want.red()) <= 6 && std::abs(got.green() - want.green()) <= 6 &&
        std::abs(got.blue() - want.blue()) <= 6)
        return ::testing::AssertionSuccess();
    // The message names the pixel and both colours, so a failing check says what was drawn there
    // instead.
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << got.name().toStdString() << ", not "
           << want.name().toStdString();
}

// Every other member keeps the VectorObject default. flags defaults to sfAll, so the box is
// visible, selectable, movable and sizeable unless a case removes a bit.
VectorObject Box(Rect r, quint8 flags = sfAll) {
    VectorObject o;
    o.kind = ObjectKind::Box; // solid fill by default: hit anywhere inside
    o.rect = r;
    o.styleFlags = flags;
    return o;
}

// Both brush and pen are set, so a sampled pixel is blue whether it falls on the outline or
// inside.
VectorObject BlueBox(Rect r) {
    VectorObject o = Box(r);
    o.brushColor = kBlue;
    o.penColor = kBlue;
    return o;
}

// A view without frame and scroll bars, so that the viewport is exactly the widget's size.
class ViewFixture : public ::testing::Test {
protected:
    // percent 0 = fit.
    void Show(QSize photo, double percent, QSize viewport = {600, 400}) {
        // Shorthand for ShowPhoto with a plain white photo of the given size.
        ShowPhoto(Plain(photo), percent, viewport);
    }
    void ShowPhoto(const QImage& photo, double percent, QSize viewport = {600, 400}) {
        // The scroll bars are only hidden; their ranges and values still work, which ScrollTo and
        // the scroll-range test rely on.
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(viewport);
        // The model's background gets the photo's size before the view is attached to the model
        // and given the photo.
        model.SetBackground(photo.size());
        view.SetModel(&model);
        view.SetPhoto(photo);
        view.show();
        // Lets the show and resize events run, so the viewport has its final size before it is
        // checked.
        Settle();
        // A fatal assertion in a helper only leaves the helper. The calling test goes on, so the
        // check mainly reports a viewport of the wrong size.
        ASSERT_EQ(view.viewport()->size(), viewport);
        // A percent of 0 skips SetZoomPercent and leaves the view in fit mode.
        if (percent > 0)
            view.SetZoomPercent(percent);
        // Starts each test at the top-left, whatever scroll position the zoom change left behind.
        ScrollTo({0, 0});
    }
    // Runs the queue three times, because handling one event, such as a resize, can post further
    // events.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Values are in viewport pixels of the scaled photo. For example, at 200%, x = 300 shows photo
    // column 150 at the left edge.
    void ScrollTo(QPoint p) {
        view.horizontalScrollBar()->setValue(p.x());
        view.verticalScrollBar()->setValue(p.y());
    }

    // Positions are viewport coordinates. The global position is derived from the viewport, so
    // code that reads either one sees the same point.
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), button,
                      buttons, mods);
        // Sent straight to the viewport, because a scroll area gets its mouse events through its
        // viewport. sendEvent is synchronous, so the model reflects the event when the call
        // returns.
        QCoreApplication::sendEvent(view.viewport(), &e);
    }
    void Hover(QPoint pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
    // Press and release happen at the same point, so the view sees no movement between them.
    void Click(QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, mods);
    }
    // Callers send a Click first, so with this the view gets Qt's full double-click order: press,
    // release, press, double click, release.
    void DoubleClick(QPoint pos) {
        // What Qt delivers for the second click of a double click.
        Mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    // Press, two moves with the button held, release.
    void DragMouse(QPoint from, QPoint to) {
        // The in-between move uses integer halves of the offset. For example, (150,120) to
        // (180,100) passes through (165,110).
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Move events carry no button of their own; the held button is only in buttons, as with a
        // real drag.
        Mouse(QEvent::MouseMove, from + (to - from) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Sent to the view itself, not to the viewport, because key events go to the focused widget.
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        // Delivered synchronously, so any polygon ended by the key is finished before the test
        // checks it.
        QCoreApplication::sendEvent(&view, &e);
    }
    // Counts of the signals, and the hover indexes in order.
    void Listen() {
        // Tests call Listen after setting up, so zoom and selection changes made during setup are
        // not counted. The lambdas capture this, which relies on the records outliving the view.
        QObject::connect(&view, &VectorViewWidget::SelectionChanged, [this] { ++selections; });
        QObject::connect(&view, &VectorViewWidget::ObjectsEdited, [this] { ++edits; });
        QObject::connect(&view, &VectorViewWidget::ObjectDrawn,
                         [this](int i) { drawn.push_back(i); });
        QObject::connect(&view, &VectorViewWidget::HoverObject,
                         [this](int i) { hovers.push_back(i); });
        QObject::connect(&view, &VectorViewWidget::ZoomChanged,
                         [this](double z) { zooms.push_back(z); });
    }

    // The model and the signal records outlive the view.
    VectorView model;
    // Each counter goes up by one for each emission. It is not reset between steps of a test.
    int selections = 0;
    int edits = 0;
    std::vector<int> drawn;
    std::vector<int> hovers;
    std::vector<double> zooms;
    VectorViewWidget view;
};

// --- Zoom and coordinates ---------------------------------------------------------------------

struct MappingCase {
    const char* name;
    QSize photo;
    double percent; // 0 = fit
    QPoint scroll;
    double zoom; // expected percent
    QPoint pos;  // viewport
    QPointF photoPos;
};

// Each MappingCase instance runs on a fresh fixture, and so on a fresh view and model.
class MappingTest : public ViewFixture, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, ViewportAndPhotoPointsCorrespond) {
    const MappingCase& c = GetParam();
    Show(c.photo, c.percent);
    ScrollTo(c.scroll);
    EXPECT_DOUBLE_EQ(view.Zoom(), c.zoom);
    // Mapping is checked in both directions. FromPhoto must return exactly the viewport point that
    // ToPhoto started from.
    EXPECT_EQ(view.ToPhoto(c.pos), c.photoPos);
    EXPECT_EQ(view.FromPhoto(c.photoPos), QPointF(c.pos));
}

// In FitShrinks, min(600/1200, 400/800) = 0.5, so (300,200) maps to (600,400). In
// FitKeepsSmallPhoto the photo is offset by ((600-300)/2, (400-200)/2) = (150,100). In HalfCentred
// the offset is (100,50), so (140,80) maps to (40/0.5, 30/0.5) = (80,60). In DoubleScrolled,
// ((100+300)/2, (60+100)/2) = (200,80).
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, MappingTest,
    ::testing::Values(
        // 1200x800 fits 600x400 at half size, filling the viewport.
        MappingCase{"FitShrinks", {1200, 800}, 0, {}, 50, {300, 200}, {600, 400}},
        // A photo smaller than the viewport is not enlarged; it is centred.
        MappingCase{"FitKeepsSmallPhoto", {300, 200}, 0, {}, 100, {150, 100}, {0, 0}},
        // 800x600 at 50% is 400x300, centred in 600x400.
        MappingCase{"HalfCentred", {800, 600}, 50, {}, 50, {140, 80}, {80, 60}},
        MappingCase{"Double", {800, 600}, 200, {}, 200, {100, 60}, {50, 30}},
        MappingCase{"DoubleScrolled", {800, 600}, 200, {300, 100}, 200, {100, 60}, {200, 80}}),
    [](const auto& param) { return std::string(param.param.name); });

// The maximum is the scaled photo size minus the viewport: 1600-600 = 1000 and 1200-400 = 800. At
// 50% the 400x300 image fits, so nothing can scroll.
TEST_F(ViewFixture, ScrollRangeCoversTheEnlargedPhoto) {
    Show({800, 600}, 200);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 1600 - 600);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1200 - 400);
    view.SetZoomPercent(50);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

// Listen is called after Show, so the initial fit to 50% is not recorded. The first recorded zoom
// comes from the resize.
TEST_F(ViewFixture, FitFollowsTheViewportUntilAPercentIsChosen) {
    Show({1200, 800}, 0);
    Listen();
    view.resize(300, 200);
    Settle();
    EXPECT_TRUE(view.IsZoomFit());
    // min(300/1200, 200/800) = 0.25, so the fit zoom is 25%.
    EXPECT_DOUBLE_EQ(view.Zoom(), 25);
    EXPECT_EQ(zooms, std::vector<double>{25});

    view.SetZoomPercent(200);
    view.SetZoomPercent(200); // unchanged: no second signal
    // Once a percent has been chosen, resizing leaves the zoom alone: no signal, and still 200.
    view.resize(600, 400);
    Settle();
    EXPECT_FALSE(view.IsZoomFit());
    EXPECT_DOUBLE_EQ(view.Zoom(), 200);
    EXPECT_EQ(zooms, (std::vector<double>{25, 200}));
}

// --- Selecting ------------------------------------------------------------------------------

TEST_F(ViewFixture, ClicksSelectToggleAndDeselect) {
    // At 100% the 600x400 photo fills the viewport exactly, so viewport and photo coordinates are
    // the same. Object 1 was added later and lies above object 0.
    Show({600, 400}, 100);
    model.AddObject(Box({100, 100, 300, 300}));
    model.AddObject(Box({200, 200, 400, 350}));
    view.ObjectsChanged();
    Listen();

    // (250,250) lies in both boxes, and the upper one, index 1, is picked.
    Click({250, 250}); // where both lie: the upper one
    EXPECT_EQ(model.Selection(), std::vector<int>{1});
    // Ctrl adds the clicked object at the end of the selection and makes it current. A second Ctrl
    // click on the same object removes it again.
    Click({150, 150}, Qt::ControlModifier);
    EXPECT_EQ(model.Selection(), (std::vector<int>{1, 0}));
    EXPECT_EQ(model.Current(), 0);
    Click({150, 150}, Qt::ControlModifier);
    EXPECT_EQ(model.Selection(), std::vector<int>{1});
    // In this view, Shift also adds the clicked object to the selection.
    Click({150, 150}, Qt::ShiftModifier);
    EXPECT_EQ(model.Selection(), (std::vector<int>{1, 0}));
    // A plain click on a member of the selection keeps it for a drag, then selects it alone.
    Click({250, 250});
    EXPECT_EQ(model.Selection(), std::vector<int>{1});
    Click({500, 50});
    EXPECT_TRUE(model.Selection().empty());
    // Six selection changes, one for each click at 225, 227, 230, 232, 235 and 237.
    EXPECT_EQ(selections, 6);
    Click({520, 60}); // nothing to deselect: no signal
    EXPECT_EQ(selections, 6);
}

struct PickCase {
    const char* name;
    quint8 upperFlags;
    bool objectsShown;
    std::vector<int> selected;
};

class PickTest : public ViewFixture, public ::testing::WithParamInterface<PickCase> {};

// The click lands where both boxes overlap. When the upper box can't be picked, the click falls
// through to the lower one; with all objects hidden, nothing is picked.
TEST_P(PickTest, ClickPicksTheUppermostSelectableVisibleObject) {
    const PickCase& c = GetParam();
    Show({600, 400}, 100);
    model.AddObject(Box({100, 100, 300, 300}));
    model.AddObject(Box({200, 200, 400, 350}, c.upperFlags));
    // Set before ObjectsChanged, so hidden objects are already out of hit testing when the click
    // arrives.
    view.SetObjectsVisible(c.objectsShown);
    view.ObjectsChanged();
    Click({250, 250});
    EXPECT_EQ(model.Selection(), c.selected);
}

// Each flag case removes one bit from sfAll on the upper box only. The lower box keeps every flag.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, PickTest,
    ::testing::Values(PickCase{"Upper", sfAll, true, {1}},
                      PickCase{"UpperNotSelectable", sfAll & ~sfSelectable, true, {0}},
                      PickCase{"UpperInvisible", sfAll & ~sfVisible, true, {0}},
                      PickCase{"ObjectsHidden", sfAll, false, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ViewFixture, BoxWithoutFillIsPickedOnItsOutlineOnly) {
    Show({600, 400}, 100);
    VectorObject hollow = Box({100, 100, 300, 300});
    // With a fill style of 0 the interior is not part of the hit area.
    SetObjFillStyle(hollow, 0);
    model.AddObject(hollow);
    view.ObjectsChanged();
    Click({200, 200});
    EXPECT_TRUE(model.Selection().empty());
    // x = 100 is the left edge of the box, so the click lands on its outline.
    Click({100, 200});
    EXPECT_EQ(model.Selection(), std::vector<int>{0});
}

// --- Moving and resizing --------------------------------------------------------------------

struct MoveCase {
    const char* name;
    std::vector<int> preselected;
    QPoint from, to; // viewport, at 50%
    Rect movable, fixed;
    int edits;
};

// At 50% the 1200x800 photo fills the 600x400 viewport, so every screen pixel is two photo pixels
// and there is no centring offset.
class MoveTest : public ViewFixture, public ::testing::WithParamInterface<MoveCase> {};

// At 50%, object 0 (movable) shows at (100, 100)–(199, 149) and object 1 (not movable) at
// (300, 200)–(350, 250).
TEST_P(MoveTest, DragMovesTheMovableSelectedObjects) {
    const MoveCase& c = GetParam();
    Show({1200, 800}, 50);
    model.AddObject(Box({200, 200, 399, 299}));
    // Lacks only sfMovable, so object 1 can be selected but a drag must leave it in place.
    model.AddObject(Box({600, 400, 700, 500}, sfAll & ~sfMovable));
    for (int i : c.preselected)
        model.Select(i);
    view.ObjectsChanged();
    Listen();
    // DragMouse sends one press, two moves and one release. edits therefore counts how many times
    // the whole drag reports an edit.
    DragMouse(c.from, c.to);
    EXPECT_EQ(model.At(0).rect, c.movable);
    EXPECT_EQ(model.At(1).rect, c.fixed);
    EXPECT_EQ(edits, c.edits);
}

// In PressSelects, (-10,+10) on screen is (-20,+20) in the photo: 200-20 = 180, 200+20 = 220.
// BelowThreshold moves only (2,1), which is too little to start a move, so nothing changes and no
// edit is reported. NotMovable presses on object 1.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, MoveTest,
    ::testing::Values(
        // 30 and −20 screen pixels are 60 and −40 photo pixels; the fixed one stays.
        MoveCase{"BothSelected",
                 {0, 1},
                 {150, 120},
                 {180, 100},
                 {260, 160, 459, 259},
                 {600, 400, 700, 500},
                 1},
        // Pressing an unselected object selects it and drags it at once.
        MoveCase{"PressSelects",
                 {},
                 {150, 120},
                 {140, 130},
                 {180, 220, 379, 319},
                 {600, 400, 700, 500},
                 1},
        MoveCase{"BelowThreshold",
                 {0},
                 {150, 120},
                 {152, 121},
                 {200, 200, 399, 299},
                 {600, 400, 700, 500},
                 0},
        MoveCase{"NotMovable",
                 {},
                 {325, 225},
                 {355, 245},
                 {200, 200, 399, 299},
                 {600, 400, 700, 500},
                 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Sends the events one by one, so the model can be checked between moves.
TEST_F(ViewFixture, DragUpdatesTheObjectLiveAndEditsOnceAtRelease) {
    Show({1200, 800}, 50);
    model.AddObject(Box({200, 200, 399, 299}));
    view.ObjectsChanged();
    Listen();
    // Press and move are sent without a midpoint. A move of 10 screen pixels already passes the
    // start distance and shifts the object 20 photo pixels.
    Mouse(QEvent::MouseButtonPress, {150, 120}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {160, 120}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(model.At(0).rect, (Rect{220, 200, 419, 299}));
    // Recorded after the live move, so the next DisplayImage must rebuild the cached overlay once
    // for the moved object.
    const int builds = view.OverlayBuildCount();
    view.DisplayImage();
    EXPECT_EQ(view.OverlayBuildCount(), builds + 1); // the moved object is redrawn
    // The total offset from the press is (20,10) on screen, which is (40,20) in the photo. The
    // rect is 240,220,439,319 before the release.
    Mouse(QEvent::MouseMove, {170, 130}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(hovers.empty()); // no hover while dragging
    // The release reports the whole drag as a single edit and leaves the rect where the last move
    // put it.
    Mouse(QEvent::MouseButtonRelease, {170, 130}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(model.At(0).rect, (Rect{240, 220, 439, 319}));
    EXPECT_EQ(edits, 1);
}

// result is the rect after the drag, and edits is how many edits the drag must report.
struct ResizeCase {
    const char* name;
    VectorObject object;
    QPoint from, to; // viewport, at 100%
    Rect result;
    int edits;
};

class ResizeTest : public ViewFixture, public ::testing::WithParamInterface<ResizeCase> {};

// The selected object's handles: corners and edge middles of (100, 100)–(299, 199).
TEST_P(ResizeTest, HandleDragResizesSizeableObjects) {
    const ResizeCase& c = GetParam();
    // At 100% viewport and photo coordinates are the same, so handle positions equal the rect's
    // corners and edge middles.
    Show({600, 400}, 100);
    model.AddObject(c.object);
    model.Select(0);
    view.ObjectsChanged();
    Listen();
    DragMouse(c.from, c.to);
    EXPECT_EQ(model.At(0).rect, c.result);
    EXPECT_EQ(edits, c.edits);
}

// left/top hold the start point and right/bottom the end point, so left may be greater than right.
// The shape cases rely on this too.
VectorObject Line(Rect r) {
    VectorObject o;
    o.kind = ObjectKind::Line;
    o.rect = r;
    return o;
}

// In LeftEdge only the left side follows the handle; its 20-pixel vertical movement is ignored. In
// LineKeepsDirection the bounds run 100..300 by 100..200, so (300,200) is the bottom-right handle.
// Moving it by (20,10) moves the start x to 320 and the end y to 210.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, ResizeTest,
    ::testing::Values(
        ResizeCase{"BottomRight",
                   Box({100, 100, 299, 199}),
                   {299, 199},
                   {339, 219},
                   {100, 100, 339, 219},
                   1},
        ResizeCase{
            "LeftEdge", Box({100, 100, 299, 199}), {100, 150}, {60, 170}, {60, 100, 299, 199}, 1},
        // Past the opposite corner the object stops at one pixel.
        ResizeCase{"PastOppositeCorner",
                   Box({100, 100, 299, 199}),
                   {100, 100},
                   {400, 300},
                   {299, 199, 299, 199},
                   1},
        // Without the sizeable flag the corner is only a point of the object: it moves.
        ResizeCase{"NotSizeableMoves",
                   Box({100, 100, 299, 199}, sfAll & ~sfSizeable),
                   {299, 199},
                   {339, 219},
                   {140, 120, 339, 219},
                   1},
        ResizeCase{"NotSizeableNorMovable",
                   Box({100, 100, 299, 199}, sfSelectable | sfVisible),
                   {299, 199},
                   {339, 219},
                   {100, 100, 299, 199},
                   0},
        // A line drawn right to left keeps its direction.
        ResizeCase{"LineKeepsDirection",
                   Line({300, 100, 100, 200}),
                   {300, 200},
                   {320, 210},
                   {320, 100, 100, 210},
                   1}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Drawing --------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    Mode mode;
    QPoint from, to; // viewport, at 50%
    ObjectKind kind;
    Rect rect;
};

class ShapeTest : public ViewFixture, public ::testing::WithParamInterface<ShapeCase> {};

// Object 0 starts out selected, so the test also checks that the new shape replaces the selection
// with a single SelectionChanged.
TEST_P(ShapeTest, DragDrawsTheShapeOverThePhotoPixels) {
    const ShapeCase& c = GetParam();
    Show({1200, 800}, 50);
    // In viewport terms object 0 covers only (0,0)–(25,25), away from every drag in these cases.
    model.AddObject(Box({0, 0, 50, 50}));
    model.Select(0);
    view.ObjectsChanged();
    view.SetMouseMode(c.mode);
    Listen();
    DragMouse(c.from, c.to);
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.At(1).kind, c.kind);
    EXPECT_EQ(model.At(1).rect, c.rect);
    // ObjectDrawn carries the new object's index, which is 1 after the existing box.
    EXPECT_EQ(drawn, std::vector<int>{1});
    EXPECT_EQ(model.Selection(), std::vector<int>{1});
    EXPECT_EQ(selections, 1);
}

// At 50%, viewport (50,40) and (150,100) are photo (100,80) and (300,200). A box or ellipse is
// normalised whichever way it was dragged. A line keeps from in left/top and to in right/bottom.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box", Mode::Box, {50, 40}, {150, 100}, ObjectKind::Box, {100, 80, 300, 200}},
        ShapeCase{"BoxDraggedBackwards",
                  Mode::Box,
                  {150, 100},
                  {50, 40},
                  ObjectKind::Box,
                  {100, 80, 300, 200}},
        ShapeCase{"Ellipse",
                  Mode::Ellipse,
                  {50, 40},
                  {150, 100},
                  ObjectKind::Ellipse,
                  {100, 80, 300, 200}},
        ShapeCase{"LineKeepsDirection",
                  Mode::Line,
                  {150, 100},
                  {50, 40},
                  ObjectKind::Line,
                  {300, 200, 100, 80}}),
    [](const auto& param) { return std::string(param.param.name); });

// The model starts empty, so any accidental shape would make Count non-zero.
TEST_F(ViewFixture, ShortClickInADrawingModeDrawsNothing) {
    Show({1200, 800}, 50);
    view.SetMouseMode(Mode::Box);
    Listen();
    // A movement of (2,1) is too short to draw, and so is the plain Click that follows.
    DragMouse({50, 40}, {52, 41});
    Click({100, 100});
    EXPECT_EQ(model.Count(), 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(selections, 0);
}

// The three ways a polygon can end; the test applies each one after the clicks.
enum class PolygonEnd { DoubleClick, Escape, ModeSwitch };

struct PolygonCase {
    const char* name;
    std::vector<QPoint> clicks; // viewport, at 100%
    PolygonEnd end;
    std::vector<QPoint> points; // empty: no object
};

class PolygonTest : public ViewFixture, public ::testing::WithParamInterface<PolygonCase> {};

// At 100% the clicked viewport points are the expected photo points.
TEST_P(PolygonTest, ClicksAddPointsUntilThePolygonEnds) {
    const PolygonCase& c = GetParam();
    Show({600, 400}, 100);
    view.SetMouseMode(Mode::Polygon);
    Listen();
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        // The last point is clicked and then double-clicked at the same spot. The expected points
        // list that spot only once.
        if (c.end == PolygonEnd::DoubleClick && i + 1 == c.clicks.size()) {
            Click(c.clicks[i]);
            DoubleClick(c.clicks[i]);
        } else {
            Click(c.clicks[i]);
        }
    }
    // Escape finishes the polygon, so with three points an object is still created. Switching the
    // mode back to Select finishes it too.
    if (c.end == PolygonEnd::Escape)
        Key(Qt::Key_Escape);
    else if (c.end == PolygonEnd::ModeSwitch)
        view.SetMouseMode(Mode::Select);
    // Each kind of ending must leave polygon drawing, whether or not an object was created.
    EXPECT_FALSE(view.IsDrawingPolygon());
    if (c.points.empty()) {
        EXPECT_EQ(model.Count(), 0);
        EXPECT_TRUE(drawn.empty());
        return;
    }
    ASSERT_EQ(model.Count(), 1);
    const VectorObject& o = model.At(0);
    EXPECT_EQ(o.kind, ObjectKind::Polyline);
    EXPECT_EQ(o.points, c.points);
    EXPECT_TRUE(o.closed);
    // The sentinels lie outside any point of the 600x400 photo, so the loop yields the inclusive
    // bounds of the points.
    int left = 10000, top = 10000, right = -1, bottom = -1;
    for (const QPoint& p : c.points) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    EXPECT_EQ(o.rect, (Rect{left, top, right, bottom}));
    // The bounds, rect and pointsRect all equal the points' extremes. For example, the DoubleClick
    // case gives 100,100,200,200.
    EXPECT_EQ(o.pointsRect, o.rect);
    EXPECT_EQ(drawn, std::vector<int>{0});
    EXPECT_EQ(model.Selection(), std::vector<int>{0});
}

// Two points already make a closed polyline in the ModeSwitch case. A single point makes no object
// and emits no ObjectDrawn.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, PolygonTest,
    ::testing::Values(PolygonCase{"DoubleClick",
                                  {{100, 100}, {200, 100}, {150, 200}, {120, 180}},
                                  PolygonEnd::DoubleClick,
                                  {{100, 100}, {200, 100}, {150, 200}, {120, 180}}},
                      PolygonCase{"Escape",
                                  {{100, 100}, {200, 100}, {150, 200}},
                                  PolygonEnd::Escape,
                                  {{100, 100}, {200, 100}, {150, 200}}},
                      PolygonCase{"ModeSwitchWithTwoPoints",
                                  {{100, 100}, {200, 150}},
                                  PolygonEnd::ModeSwitch,
                                  {{100, 100}, {200, 150}}},
                      PolygonCase{
                          "EscapeWithOnePointDrawsNothing", {{100, 100}}, PolygonEnd::Escape, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Hover and cursor -----------------------------------------------------------------------

TEST_F(ViewFixture, HoverReportsTheObjectUnderTheMouseOnChange) {
    // The boxes overlap in 150..199, where object 1 is on top.
    Show({600, 400}, 100);
    model.AddObject(Box({100, 100, 199, 199}));
    model.AddObject(Box({150, 150, 249, 249}));
    view.ObjectsChanged();
    Listen();
    Hover({120, 120});
    // HoverObject fires only when the index under the mouse changes. That gives 0, 1, then -1 for
    // empty space, then 1 again.
    Hover({125, 125}); // same object: no signal
    Hover({170, 170});
    Hover({400, 300});
    Hover({170, 170});
    view.SetObjectsVisible(false);
    Hover({175, 175}); // hidden objects are not under the mouse
    EXPECT_EQ(hovers, (std::vector<int>{0, 1, -1, 1, -1}));
}

struct CursorCase {
    const char* name;
    Mode mode;
    QPoint pos; // viewport, at 100%
    Qt::CursorShape shape;
};

class CursorTest : public ViewFixture, public ::testing::WithParamInterface<CursorCase> {};

// Object 0 (selected, movable, sizeable) at (100, 100)–(299, 199); object 1 (not movable) at
// (400, 100)–(499, 199).
TEST_P(CursorTest, CursorShowsWhatADragWouldDo) {
    const CursorCase& c = GetParam();
    Show({600, 400}, 100);
    model.AddObject(Box({100, 100, 299, 199}));
    model.AddObject(Box({400, 100, 499, 199}, sfAll & ~sfMovable));
    model.Select(0);
    view.ObjectsChanged();
    view.SetMouseMode(c.mode);
    Hover(c.pos);
    EXPECT_EQ(view.viewport()->cursor().shape(), c.shape);
}

// In CornerHandle, (299,199) is the bottom-right handle of the selected object. TopHandle is on
// the middle of its top edge. A non-movable object shows the arrow, just like empty space. In Box
// mode the cross is shown even over a movable object.
INSTANTIATE_TEST_SUITE_P(
    VectorViewWidget, CursorTest,
    ::testing::Values(CursorCase{"Movable", Mode::Select, {200, 150}, Qt::SizeAllCursor},
                      CursorCase{"CornerHandle", Mode::Select, {299, 199}, Qt::SizeFDiagCursor},
                      CursorCase{"TopHandle", Mode::Select, {199, 100}, Qt::SizeVerCursor},
                      CursorCase{"NotMovable", Mode::Select, {450, 150}, Qt::ArrowCursor},
                      CursorCase{"Empty", Mode::Select, {550, 350}, Qt::ArrowCursor},
                      CursorCase{"Drawing", Mode::Box, {200, 150}, Qt::CrossCursor}),
    [](const auto& param) { return std::string(param.param.name); });

// --- Display and caches ---------------------------------------------------------------------

TEST_F(ViewFixture, ObjectsAreDrawnAtDisplayScale) {
    // 1200x800 fits at 50%. Object (400,200)–(599,399) therefore shows at about
    // (200,100)–(299,199), and the samples at 195, 305 and 95 fall just outside it.
    Show({1200, 800}, 0); // 50%
    model.AddObject(BlueBox({400, 200, 599, 399}));
    view.ObjectsChanged();
    QImage shown = view.DisplayImage();
    // DisplayImage returns the rendered viewport image, so coordinates are viewport pixels.
    EXPECT_TRUE(PixelIs(shown, 250, 150, Qt::blue));
    EXPECT_TRUE(PixelIs(shown, 195, 150, Qt::white));
    EXPECT_TRUE(PixelIs(shown, 305, 150, Qt::white));
    EXPECT_TRUE(PixelIs(shown, 250, 95, Qt::white));
    view.SetObjectsVisible(false);
    shown = view.DisplayImage();
    EXPECT_TRUE(PixelIs(shown, 250, 150, Qt::white));
}

// At 100% the 600x400 photo fits unscaled. The count is taken after a first build, so the rebuilds
// counted afterwards come only from the later steps.
TEST_F(ViewFixture, OverlayIsRebuiltOnlyWhenObjectsOrZoomChange) {
    Show({600, 400}, 0);
    model.AddObject(BlueBox({100, 100, 199, 199}));
    view.ObjectsChanged();
    view.DisplayImage();
    const int builds = view.OverlayBuildCount();
    // A second DisplayImage and a synchronous repaint reuse the overlay unchanged.
    view.DisplayImage();
    view.viewport()->repaint();
    EXPECT_EQ(view.OverlayBuildCount(), builds);
    view.ObjectsChanged();
    view.DisplayImage();
    EXPECT_EQ(view.OverlayBuildCount(), builds + 1);
    // 50% differs from the fit zoom of 100%, so the overlay is rebuilt once more.
    view.SetZoomPercent(50);
    view.DisplayImage();
    EXPECT_EQ(view.OverlayBuildCount(), builds + 2);
}

// A 6000x4000 photo in four colours, with a blue object near its bottom-right corner.
class LargePhotoTest : public ViewFixture {
protected:
    // The photo has four quadrants: red at top-left, green at top-right, yellow at bottom-left,
    // white at bottom-right.
    void SetUp() override {
        QImage photo = Plain({6000, 4000}, Qt::red);
        {
            QPainter p(&photo);
            p.fillRect(3000, 0, 3000, 2000, Qt::green);
            p.fillRect(0, 2000, 3000, 2000, Qt::yellow);
            p.fillRect(3000, 2000, 3000, 2000, Qt::white);
        }
        // Fit mode with no scrolling; the object is added after the photo is shown.
        ShowPhoto(photo, 0);
        model.AddObject(BlueBox({5900, 3900, 5950, 3950}));
        view.ObjectsChanged();
    }
};

TEST_F(LargePhotoTest, FitKeepsOnlyADisplaySizedCopy) {
    const QImage shown = view.DisplayImage();
    // min(600/6000, 400/4000) = 0.1, so the fit zoom is 10%.
    EXPECT_DOUBLE_EQ(view.Zoom(), 10);
    EXPECT_LE(view.CachedPhotoSize().width(), 600);
    EXPECT_LE(view.CachedPhotoSize().height(), 400);
    // (100,100) shows photo (1000,1000), which is in the red quadrant. (500,300) shows
    // (5000,3000), which is in the white quadrant.
    EXPECT_TRUE(PixelIs(shown, 100, 100, Qt::red));
    EXPECT_TRUE(PixelIs(shown, 500, 300, Qt::white));
    // At 10% the object covers about (590,390)–(595,395), so (592,392) is inside it.
    EXPECT_TRUE(PixelIs(shown, 592, 392, Qt::blue));
}

TEST_F(LargePhotoTest, HighZoomKeepsOnlyThePartAroundTheVisibleArea) {
    // The scaled photo is 12000x8000, far larger than the viewport.
    view.SetZoomPercent(200); // 12000x8000 on screen
    // The maximums are 12000-600 = 11400 and 8000-400 = 7600. Halved, these give photo (5700,3800)
    // at the viewport's origin.
    ScrollTo({view.horizontalScrollBar()->maximum(), view.verticalScrollBar()->maximum()});
    QImage shown = view.DisplayImage();
    EXPECT_LE(view.CachedPhotoSize().width(), 2 * 600);
    EXPECT_LE(view.CachedPhotoSize().height(), 2 * 400);
    // Scrolled to the end, photo pixel (5700, 3800) is at (0, 0) of the viewport.
    EXPECT_TRUE(PixelIs(shown, 10, 10, Qt::white));
    // ((5900-5700)×2, (3900-3800)×2) = (400,200). (520,250) shows x = 5960, past the object's
    // right edge at 5950.
    EXPECT_TRUE(PixelIs(shown, 450, 250, Qt::blue)); // object at (400, 200)–(501, 301)
    EXPECT_TRUE(PixelIs(shown, 520, 250, Qt::white));

    // After scrolling back, (10,10) shows photo (5,5) and (590,390) shows (295,195), both red.
    ScrollTo({0, 0});
    shown = view.DisplayImage();
    EXPECT_TRUE(PixelIs(shown, 10, 10, Qt::red));
    EXPECT_TRUE(PixelIs(shown, 590, 390, Qt::red));
    // The cache must still fit within twice the viewport width after moving to the far side of the
    // photo.
    EXPECT_LE(view.CachedPhotoSize().width(), 2 * 600);
}

} // namespace
