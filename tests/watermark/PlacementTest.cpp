// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of placement and the editing commands that move and resize objects.
#include "watermark/Placement.h"
#include "WatermarkTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

const QSize kPhoto(1000, 800);

// Box(l, t, r, b) counts its right and bottom pixels, so Box(0, 0, 199, 49) is 200 x 50. With the
// default margin of 10 at position 9, the expected corner is 1000 − 200 − 10 = 790 and 800 − 50 −
// 10 = 740.
TEST(PlacingAnObject, anchorsItWithPixelOrRelativeMargins) {
    VectorObject o = test::Box(0, 0, 199, 49);
    SetObjAutoPosition(o, 9);
    PlaceObject(o, kPhoto, PlacementOptions());
    EXPECT_EQ(o.rect, (Rect{790, 740, 989, 789}));
    EXPECT_FALSE(o.styleFlags & sfMovable); // positioned objects cannot be dragged
    EXPECT_TRUE(o.styleFlags & sfSizeable);
    PlacementOptions relative;
    relative.relativeMargins = true;
    // Relative margins give 750 = 1000 − 200 − 50 and 710 = 800 − 50 − 40, which are margins of 50
    // and 40 pixels, 5% of each side of the photo.
    PlaceObject(o, kPhoto, relative);
    EXPECT_EQ(o.rect.left, 750);
    EXPECT_EQ(o.rect.top, 710);
    // New margins are stored and used.
    PlaceObject(o, kPhoto, relative, 10, 0);
    EXPECT_EQ(GetObjRelMarginX(o), 10);
    // The margins passed to the call above give 10% of 1000 = 100 across, and a margin of 0 puts
    // the bottom edge on the photo's bottom: 800 − 50.
    EXPECT_EQ(o.rect.left, 1000 - 200 - 100);
    EXPECT_EQ(o.rect.top, 800 - 50);
}

TEST(PlacingAnObject, followsTheTableOfPositions) {
    struct Case {
        int pos, x1, y1;
    };
    // A 201 x 51 object on a 1000 x 800 photo with margins 10.
    const Case cases[] = {{1, 10, 10},   {2, 399, 10},  {3, 789, 10}, {4, 10, 374},
                          {5, 399, 374}, {6, 789, 374}, {7, 10, 739}, {8, 399, 739},
                          {9, 789, 739}, {0, 33, 44},   {10, 33, 44}};
    // For a 201 x 51 object, centring gives (1000 − 201) / 2 = 399 and (800 − 51) / 2 = 374,
    // rounded down. The far side gives 1000 − 201 − 10 = 789 and 800 − 51 − 10 = 739. Positions 0
    // and 10 leave the object where it was.
    for (const auto& c : cases) {
        VectorObject o = test::Box(33, 44, 233, 94);
        SetObjAutoPosition(o, c.pos);
        PlaceObject(o, kPhoto, PlacementOptions());
        EXPECT_EQ(o.rect.left, c.x1) << c.pos;
        EXPECT_EQ(o.rect.top, c.y1) << c.pos;
        // Placement moves the object without resizing it.
        EXPECT_EQ(o.Width(), 201);
        EXPECT_EQ(o.Height(), 51);
    }
}

TEST(PlacingAFrame, coversThePhotoInsetByThePenWhenEmbossed) {
    VectorObject frame = test::Box(5, 5, 50, 50);
    SetObjId(frame, idFrame);
    PlaceObject(frame, kPhoto, PlacementOptions());
    // The frame spans the whole photo, with right and bottom equal to the photo size rather than
    // size − 1, and it can be neither dragged nor resized.
    EXPECT_EQ(frame.rect, (Rect{0, 0, 1000, 800}));
    EXPECT_EQ(frame.styleFlags & (sfMovable | sfSizeable), 0);
    frame.penWidth = 10;
    SetObjEmboss(frame, 1);
    PlaceObject(frame, kPhoto, PlacementOptions());
    // With emboss on and a pen of 10, the right and bottom edges are pulled in by the pen width.
    EXPECT_EQ(frame.rect, (Rect{0, 0, 990, 790}));
}

TEST(SizeInPercent, scalesAroundTheCentre) {
    VectorObject box = test::Box(100, 100, 199, 149); // 100 x 50
    SetObjSizePercent(box, 50);
    // Fifty percent of the photo's width of 1000 gives 500, and the height follows the 2:1 shape
    // of the box: 250.
    ApplySizePercent(box, kPhoto);
    EXPECT_EQ(box.Width(), 500);
    EXPECT_EQ(box.Height(), 250);
    // The centre is checked as left plus half the width, so it stays near the old centre of the
    // box.
    EXPECT_EQ(box.rect.left + box.Width() / 2, 150);
    EXPECT_EQ(box.rect.top + box.Height() / 2, 125);
    // A tall object is sized by height.
    VectorObject tall = test::Box(0, 0, 9, 99);
    SetObjSizePercent(tall, 50);
    // A 10 x 100 box takes 50% of the photo's height, 400, and its width follows at 1:10, giving
    // 40.
    ApplySizePercent(tall, kPhoto);
    EXPECT_EQ(tall.Height(), 400);
    EXPECT_EQ(tall.Width(), 40);
    // A text takes that share of the photo's width.
    VectorObject text = test::TextObject(QStringLiteral("Copyright 2026"));
    SetObjSizePercent(text, 50);
    ApplySizePercent(text, kPhoto);
    // The width of a text depends on font rendering, so a tolerance of 40 pixels is allowed.
    EXPECT_NEAR(text.Width(), 500, 40);
}

// By index the boxes are out of left-to-right order: 0 is at x 500 and 100 wide, 1 is at x 0 and
// 50 wide, 2 is at x 100 and 50 wide. All three are selected.
VectorView ThreeBoxes() {
    VectorView view;
    view.SetBackground(kPhoto);
    view.AddObject(test::Box(500, 30, 599, 59));
    view.AddObject(test::Box(0, 10, 49, 39));
    view.AddObject(test::Box(100, 50, 149, 79));
    for (int i = 0; i < 3; ++i)
        view.Select(i);
    return view;
}

TEST(Distributing, spreadsTheMiddleObjectsEvenly) {
    VectorView view = ThreeBoxes();
    DistributeObjects(view, true, PlacementOptions());
    // The leftmost (object 1) and the rightmost (object 0) stay where they are. The middle one
    // moves to 0 + 50 + 200 = 250.
    EXPECT_EQ(view.At(1).rect.left, 0);
    EXPECT_EQ(view.At(2).rect.left, 250); // gap (500 + 100 − 0 − 200) / 2 = 200
    EXPECT_EQ(view.At(0).rect.left, 500);
    VectorView two = ThreeBoxes();
    two.Deselect(2);
    DistributeObjects(two, true, PlacementOptions());
    EXPECT_EQ(two.At(2).rect.left, 100); // fewer than three: nothing moves
}

TEST(Aligning, movesEveryObjectToTheReference) {
    VectorView view = ThreeBoxes();
    // Object 1 has top 10, the smallest, so every left edge becomes 0.
    AlignObjects(view, AlignMode::Left); // reference: the smallest y1 (object 1)
    EXPECT_EQ(view.At(0).rect.left, 0);
    EXPECT_EQ(view.At(2).rect.left, 0);
    // After left alignment every x1 is 0, so the tie goes to the first index in the selection,
    // which the loop below uses as the reference.
    AlignObjects(view, AlignMode::Bottom); // reference: the smallest x1, the first in a tie
    const int ref = view.Selection().front();
    for (int i = 0; i < 3; ++i)
        if (i != ref) {
            EXPECT_EQ(view.At(i).rect.top, view.At(ref).rect.bottom - view.At(i).Height());
        }
}

TEST(MovingWithKeys, movesOnlyObjectsWithoutAnAutoPosition) {
    // The two flags give steps of 1, 10 and 20.
    EXPECT_EQ(KeyMoveStep(false, false), 1);
    EXPECT_EQ(KeyMoveStep(true, false), 10);
    EXPECT_EQ(KeyMoveStep(false, true), 20);
    VectorView view = ThreeBoxes();
    SetObjAutoPosition(view.At(0), 9);
    // PlaceAll anchors object 0 in the bottom right corner.
    PlaceAll(view, PlacementOptions());
    const int anchored = view.At(0).rect.left;
    const int free = view.At(1).rect.left;
    // This moves by 10 across and 0 down. The anchored object keeps its place.
    MoveSelected(view, KeyMoveStep(true, false), 0);
    EXPECT_EQ(view.At(0).rect.left, anchored);
    EXPECT_EQ(view.At(1).rect.left, free + 10);
}

TEST(GrowingAndShrinking, changeTextsByTwoPointsDownToFive) {
    VectorView view;
    view.SetBackground(kPhoto);
    view.AddObject(test::TextObject(QStringLiteral("Hi"), 6));
    view.AddObject(test::Box(100, 100, 199, 149));
    view.Select(0);
    view.Select(1);
    // false shrinks. The text at size 6 stays, because a step of two would take it below the floor
    // of 5.
    GrowShrinkSelected(view, false, PlacementOptions());
    EXPECT_EQ(view.At(0).font.height, 6); // 4 would be too small
    // The 100 x 50 box loses 10% of each side per edge, 10 across and 5 down, and ends at 80 x 40.
    EXPECT_EQ(view.At(1).rect, (Rect{110, 105, 189, 144}));
    GrowShrinkSelected(view, true, PlacementOptions());
    // Growing adds two points: 6 becomes 8.
    EXPECT_EQ(view.At(0).font.height, 8);
}

TEST(MovingInBound, centresObjectsOutsideThePhoto) {
    VectorView view;
    view.SetBackground(kPhoto);
    // The box runs from 990 to 1089, past the photo's right edge at 1000.
    VectorObject o = test::Box(990, 10, 1089, 59);
    SetObjMarginX(o, 30);
    view.AddObject(o);
    view.AddObject(test::Box(10, 10, 20, 20));
    MoveInBound(view);
    // An object outside the photo is centred, (1000 − 100) / 2 = 450 and (800 − 50) / 2 = 375, and
    // its x margin of 30 is reset to 10. The box inside the photo stays put.
    EXPECT_EQ(view.At(0).rect.left, 450);
    EXPECT_EQ(view.At(0).rect.top, 375);
    EXPECT_EQ(GetObjMarginX(view.At(0)), 10);
    EXPECT_EQ(view.At(1).rect.left, 10);
}

TEST(FittingTheCanvas, leavesTwentyPixelsAroundTheLargestObject) {
    VectorView view;
    view.AddObject(test::Box(0, 0, 299, 49));
    VectorObject sized = test::Box(0, 0, 999, 999);
    SetObjSizePercent(sized, 40);
    view.AddObject(sized);
    // 320 is the 300-wide plain box plus 20. The 1000 x 1000 object sized in percent does not
    // widen the canvas, and the requested height of 300 already fits.
    EXPECT_EQ(FitCanvasSize(view, QSize(200, 300)), QSize(320, 300));
    // A request that is already wide enough comes back unchanged.
    EXPECT_EQ(FitCanvasSize(view, QSize(400, 300)), QSize(400, 300));
}

TEST(ZOrder, bringsToTopAndSendsToBottom) {
    VectorView view = ThreeBoxes();
    const Rect first = view.At(0).rect;
    // The top of the z-order is the last index, so object 0 moves to index 2, and SendToBottom
    // moves it back to 0.
    view.BringToTop(0);
    EXPECT_EQ(view.At(2).rect, first);
    view.SendToBottom(2);
    EXPECT_EQ(view.At(0).rect, first);
}

} // namespace
