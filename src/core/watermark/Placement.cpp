// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — placement of objects on the photo: anchors, margins, size in percent, and the
// editing commands that move, align, distribute and resize objects.
#include "watermark/Placement.h"

#include "images/TaggedText.h"
#include "watermark/Attributes.h"
#include "watermark/WmkFormat.h"

#include <algorithm>

namespace tess {

namespace {

// Shifts all four edges by the same delta, so the size is kept and only the top-left corner moves
// to (x1, y1); for example (10, 20, 59, 39) moved to (0, 0) gives dx = −10, dy = −20 and (0, 0,
// 49, 19).
void MoveTo(VectorObject& o, int x1, int y1) {
    const int dx = x1 - o.rect.left, dy = y1 - o.rect.top;
    o.rect.left += dx;
    o.rect.right += dx;
    o.rect.top += dy;
    o.rect.bottom += dy;
}

// The edges are inclusive: right = left + w − 1. With cx = 50 and w = 11, left = 45 and right =
// 55. For an even w the extra pixel falls on the right, because w / 2 rounds down.
void SetSizeAround(VectorObject& o, int cx, int cy, int w, int h) {
    o.rect.left = cx - w / 2;
    o.rect.top = cy - h / 2;
    o.rect.right = o.rect.left + w - 1;
    o.rect.bottom = o.rect.top + h - 1;
}

// Packs the font's bold, italic, underline and strike-out into the style bits that
// MeasureTaggedText takes.
unsigned StyleOf(const LogFont& f) {
    unsigned s = 0;
    if (f.Bold())
        s |= fsBold;
    if (f.italic)
        s |= fsItalic;
    if (f.underline)
        s |= fsUnderline;
    if (f.strikeOut)
        s |= fsStrikeOut;
    return s;
}

// Objects with an auto position leave the selection, except the first selected one.
std::vector<int> MovableSelection(VectorView& view) {
    std::vector<int> kept;
    const auto sel = view.Selection();
    for (size_t i = 0; i < sel.size(); ++i) {
        // Index 0 is kept whatever its auto position. Later objects with an anchor are left out of
        // the returned list and also deselected in the view itself.
        if (i == 0 || GetObjAutoPosition(view.At(sel[i])) == 0)
            kept.push_back(sel[i]);
        else
            view.Deselect(sel[i]);
    }
    return kept;
}

} // namespace

void CentreOnPhoto(VectorObject& o, QSize photo) {
    // Integer division rounds toward zero: a 41-wide object on a 100-wide photo lands at x = 29.
    // An object larger than the photo gets a negative left or top.
    MoveTo(o, (photo.width() - o.Width()) / 2, (photo.height() - o.Height()) / 2);
}

QRect MeasureObjectText(const VectorObject& o, int fontHeight) {
    // The whole font (face, style, angle) is used except its height, which the caller chooses.
    // That lets ApplySizePercent measure at height 100.
    return MeasureTaggedText(o.font.FaceName(), fontHeight, StyleOf(o.font), o.Text(),
                             o.font.AngleDegrees());
}

void FitTextToContent(VectorObject& o, bool force) {
    // Only text objects are resized, and only when auto size is on or the caller forces it; every
    // other object is left unchanged.
    if (o.kind != ObjectKind::Text || !(o.autoSize || force))
        return;
    const QRect r = MeasureObjectText(o, o.font.height);
    // The centre comes from the inclusive edges and is kept, so the box grows or shrinks evenly
    // around it.
    const int cx = (o.rect.left + o.rect.right) / 2;
    const int cy = (o.rect.top + o.rect.bottom) / 2;
    o.rect.left = cx - r.width() / 2;
    o.rect.top = cy - r.height() / 2;
    o.rect.right = o.rect.left + r.width() - 1;
    o.rect.bottom = o.rect.top + r.height() - 1;
}

void UpdateObjectFlags(VectorObject& o) {
    // Starts from every flag and only removes some, so flags from an earlier state never linger.
    // The frame check comes last and removes both move and size whatever came before.
    o.styleFlags = sfAll;
    const int pos = GetObjAutoPosition(o);
    // Auto positions 1 to 9 are the anchors that PlaceObject sets, so such objects must not be
    // dragged.
    if (pos >= 1 && pos <= 9)
        o.styleFlags &= static_cast<quint8>(~sfMovable);
    // Auto-sized text takes its size from its content, so it loses the sizeable flag and is
    // refitted here at once.
    if (o.kind == ObjectKind::Text && o.autoSize) {
        o.styleFlags &= static_cast<quint8>(~sfSizeable);
        FitTextToContent(o, false);
    }
    if (GetObjId(o) == idFrame)
        o.styleFlags &= static_cast<quint8>(~(sfMovable | sfSizeable));
}

void ApplySizePercent(VectorObject& o, QSize photo) {
    const int s = GetObjSizePercent(o);
    // A size of 0 or below, or an empty photo, leaves the object unchanged. This also keeps the
    // divisions by W and H below from dividing by zero.
    if (s <= 0 || photo.width() <= 0 || photo.height() <= 0)
        return;
    const int W = photo.width(), H = photo.height();
    const int cx = o.rect.left + o.Width() / 2;
    const int cy = o.rect.top + o.Height() / 2;
    if (o.kind == ObjectKind::Text) {
        // The text is measured at font height 100 and then scaled. Example: photo 1000×500, s =
        // 50, text 400×100 at height 100. Its ratio 4 ≥ 2 picks byWidth, so the height is
        // 50·1000/400 = 125 and the text is about 500 wide, half the photo.
        const QRect m = MeasureObjectText(o, 100);
        const int w100 = std::max(1, m.width()), h100 = std::max(1, m.height());
        const bool byWidth = static_cast<double>(w100) / h100 >= static_cast<double>(W) / H;
        const int height = byWidth ? static_cast<int>(static_cast<qint64>(s) * W / w100)
                                   : static_cast<int>(static_cast<qint64>(s) * H / h100);
        o.font.height = std::max(1, height);
        const QRect r = MeasureObjectText(o, o.font.height);
        SetSizeAround(o, cx, cy, r.width(), r.height());
        return;
    }
    int w = o.Width(), h = o.Height();
    // An empty rectangle is treated as 11×11, so the ratio below never divides by zero and the
    // object still takes on a size.
    if (o.rect.IsEmpty()) {
        w = 11;
        h = 11; // an empty rectangle counts as (0, 0, 10, 10)
    }
    int nw, nh;
    // The side that is relatively longer than the photo takes s percent and the other keeps the
    // aspect. Example: photo 800×600, s = 25, object 200×50: 4 > 1.33, so nw = 200 and nh =
    // 200·50/200 = 50.
    if (static_cast<double>(w) / h > static_cast<double>(W) / H) {
        nw = static_cast<int>(static_cast<qint64>(s) * W / 100);
        nh = static_cast<int>(static_cast<qint64>(nw) * h / w);
    } else {
        nh = static_cast<int>(static_cast<qint64>(s) * H / 100);
        nw = static_cast<int>(static_cast<qint64>(nh) * w / h);
    }
    SetSizeAround(o, cx, cy, nw, nh);
}

void PlaceObject(VectorObject& o, QSize photo, const PlacementOptions& opt,
                 std::optional<int> marginX, std::optional<int> marginY) {
    // The order matters: the percent size is applied first, then the flags (which can refit text),
    // and only then is the anchor computed from the final width and height.
    ApplySizePercent(o, photo);
    UpdateObjectFlags(o);
    const int W = photo.width(), H = photo.height();
    int mx, my;
    if (opt.relativeMargins) {
        if (marginX)
            SetObjRelMarginX(o, *marginX);
        if (marginY)
            SetObjRelMarginY(o, *marginY);
        // Relative margins are stored in percent of the photo: 5 on a 2000-wide photo gives mx =
        // 100. The 64-bit product keeps large photos from overflowing.
        mx = static_cast<int>(static_cast<qint64>(GetObjRelMarginX(o)) * W / 100);
        my = static_cast<int>(static_cast<qint64>(GetObjRelMarginY(o)) * H / 100);
    } else {
        if (marginX)
            SetObjMarginX(o, *marginX);
        if (marginY)
            SetObjMarginY(o, *marginY);
        mx = GetObjMarginX(o);
        my = GetObjMarginY(o);
    }
    if (GetObjId(o) == idFrame) {
        // A frame covers the whole photo, shrunk by its pen width when embossed, and skips the
        // anchor.
        const int inset = GetObjEmboss(o) != 0 ? o.penWidth : 0;
        o.rect = {0, 0, W - inset, H - inset};
        return;
    }
    const int w = o.Width(), h = o.Height();
    int x = o.rect.left, y = o.rect.top;
    // Anchors run left to right and top to bottom: 1 to 3 along the top, 4 to 6 in the middle, 7
    // to 9 along the bottom. On the right or bottom the margin is counted from the far edge: W =
    // 1000, w = 200, mx = 10 in case 3 gives x = 790. No anchor (0 or any other value) keeps the
    // position as it is.
    switch (GetObjAutoPosition(o)) {
    case 1:
        x = mx;
        y = my;
        break;
    case 2:
        x = (W - w) / 2;
        y = my;
        break;
    case 3:
        x = W - w - mx;
        y = my;
        break;
    case 4:
        x = mx;
        y = (H - h) / 2;
        break;
    case 5:
        x = (W - w) / 2;
        y = (H - h) / 2;
        break;
    case 6:
        x = W - w - mx;
        y = (H - h) / 2;
        break;
    case 7:
        x = mx;
        y = H - h - my;
        break;
    case 8:
        x = (W - w) / 2;
        y = H - h - my;
        break;
    case 9:
        x = W - w - mx;
        y = H - h - my;
        break;
    default:
        return;
    }
    MoveTo(o, x, y);
}

void PlaceAll(VectorView& view, const PlacementOptions& options) {
    // The hook runs first because it may enlarge the background that every placement below reads.
    if (options.fitCanvasToWatermark)
        options.fitCanvasToWatermark(view);
    for (VectorObject& o : view.Objects())
        PlaceObject(o, view.Background(), options);
}

QSize FitCanvasSize(const VectorView& view, QSize photo) {
    int mw = 0, mh = 0;
    for (const VectorObject& o : view.Objects()) {
        // Frames and percent-sized objects are skipped because their size is derived from the
        // photo. Example: photo 300×200 and a largest object of 400×100 give 420×200.
        if (GetObjId(o) == idFrame || GetObjSizePercent(o) > 0)
            continue;
        mw = std::max(mw, o.Width());
        mh = std::max(mh, o.Height());
    }
    // Objects lie within a few million pixels (see WithinDrawingRange), so this cannot overflow.
    QSize s = photo;
    if (s.width() < mw + 20)
        s.setWidth(mw + 20);
    if (s.height() < mh + 20)
        s.setHeight(mh + 20);
    return s;
}

void AlignObjects(VectorView& view, AlignMode mode) {
    const std::vector<int> sel = MovableSelection(view);
    // Needs at least two objects left after anchored ones are dropped.
    if (sel.size() < 2)
        return;
    const bool horizontal =
        mode == AlignMode::Left || mode == AlignMode::Center || mode == AlignMode::Right;
    // The reference is the topmost object for the horizontal modes and the leftmost for the
    // vertical ones. On a tie the earlier selected object wins, because the comparison is strict.
    int ref = sel.front();
    for (int i : sel) {
        const Rect& r = view.At(i).rect;
        const Rect& b = view.At(ref).rect;
        if (horizontal ? r.top < b.top : r.left < b.left)
            ref = i;
    }
    // The reference is skipped in the loop below, so its copied rectangle matches the live one
    // throughout.
    const VectorObject refObj = view.At(ref);
    for (int i : sel) {
        if (i == ref)
            continue;
        VectorObject& o = view.At(i);
        switch (mode) {
        case AlignMode::Left:
            MoveTo(o, refObj.rect.left, o.rect.top);
            break;
        case AlignMode::Center:
            // Centres on the reference: ref left 100 and width 200, object width 100 gives 100 −
            // (100 − 200)/2 = 150, so both are centred at 200.
            MoveTo(o, refObj.rect.left - (o.Width() - refObj.Width()) / 2, o.rect.top);
            break;
        case AlignMode::Right:
            MoveTo(o, refObj.rect.right - o.Width(), o.rect.top);
            break;
        case AlignMode::Top:
            MoveTo(o, o.rect.left, refObj.rect.top);
            break;
        case AlignMode::Middle:
            MoveTo(o, o.rect.left, refObj.rect.top - (o.Height() - refObj.Height()) / 2);
            break;
        case AlignMode::Bottom:
            MoveTo(o, o.rect.left, refObj.rect.bottom - o.Height());
            break;
        }
    }
}

void DistributeObjects(VectorView& view, bool horizontally, const PlacementOptions& options) {
    std::vector<int> sel = MovableSelection(view);
    const int n = static_cast<int>(sel.size());
    // At least three objects are needed: the first and last stay where they are and only the inner
    // ones move.
    if (n < 3)
        return;
    auto start = [&](int i) { return horizontally ? view.At(i).rect.left : view.At(i).rect.top; };
    auto size = [&](int i) { return horizontally ? view.At(i).Width() : view.At(i).Height(); };
    // Sorted by start along the axis; the stable sort keeps selection order for equal starts.
    std::stable_sort(sel.begin(), sel.end(), [&](int a, int b) { return start(a) < start(b); });
    qint64 total = 0;
    for (int i : sel)
        total += size(i);
    const int first = sel.front(), last = sel.back();
    // Gap = (span − total size)/(n − 1). Example: starts 0, 50 and 100 with sizes 10, 10 and 20
    // give span 120, total 40 and gap 40, so the middle object goes to 0 + 10 + 40 = 50.
    // Overlapping objects make the gap negative.
    const int gap = static_cast<int>((start(last) + size(last) - start(first) - total) / (n - 1));
    for (int k = 1; k < n - 1; ++k) {
        const int prev = sel[static_cast<size_t>(k - 1)];
        // Each position builds on the previous object after that object has been moved, so the
        // gaps add up in order.
        const int pos = start(prev) + size(prev) + gap;
        VectorObject& o = view.At(sel[static_cast<size_t>(k)]);
        if (horizontally)
            MoveTo(o, pos, o.rect.top);
        else
            MoveTo(o, o.rect.left, pos);
    }
    // Re-places everything, which returns any anchored object to its anchor.
    PlaceAll(view, options);
}

int KeyMoveStep(bool shift, bool ctrl) {
    // Shift and Ctrl together fall back to a step of 1.
    if (shift && !ctrl)
        return 10;
    if (ctrl && !shift)
        return 20;
    return 1;
}

void MoveSelected(VectorView& view, int dx, int dy) {
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        // Anchored objects and those without the movable flag (frames) stay put.
        if (GetObjAutoPosition(o) == 0 && (o.styleFlags & sfMovable))
            MoveTo(o, o.rect.left + dx, o.rect.top + dy);
    }
}

void MoveInBound(VectorView& view) {
    // Deselects everything. Any object with an edge off the photo (the right and bottom edges are
    // inclusive, hence < W) is centred and its margins are reset to 10.
    view.DeselectAll();
    const int W = view.Background().width(), H = view.Background().height();
    for (VectorObject& o : view.Objects()) {
        const Rect& r = o.rect;
        if (r.left >= 0 && r.top >= 0 && r.right < W && r.bottom < H)
            continue;
        CentreOnPhoto(o, {W, H});
        SetObjMarginX(o, 10);
        SetObjMarginY(o, 10);
    }
}

void GrowShrinkSelected(VectorView& view, bool grow, const PlacementOptions& options) {
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        if (o.kind == ObjectKind::Text && !o.text.isEmpty()) {
            // Text changes its font height by 2 and is refitted; a result of 4 or below is
            // refused. Text that is empty takes the rectangle branch below.
            const int h = o.font.height + (grow ? 2 : -2);
            if (h > 4) {
                o.font.height = h;
                FitTextToContent(o, true);
            }
        } else {
            // The width grows by 10 on each side and the height in proportion: a rect 100 wide and
            // 50 tall gives dy = round(50·10/100) = 5. The width is at least 1, so a zero-wide
            // rect never divides by zero.
            const int w = std::max(o.rect.right - o.rect.left, 1);
            const int dy = static_cast<int>(
                std::lround(static_cast<double>(o.rect.bottom - o.rect.top) * 10.0 / w));
            const int d = grow ? 10 : -10;
            const int e = grow ? dy : -dy;
            Rect r{o.rect.left - d, o.rect.top - e, o.rect.right + d, o.rect.bottom + e};
            if (!r.IsEmpty())
                o.rect = r;
        }
        // The size percent is cleared so that PlaceObject does not size the object back to its
        // percent.
        SetObjSizePercent(o, 0);
        PlaceObject(o, view.Background(), options);
    }
}

bool ResetPictureSize(VectorView& view, const PlacementOptions& options) {
    bool changed = false;
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        if (o.kind != ObjectKind::Bitmap || !o.picture)
            continue;
        // The picture's percent size is cleared and its rectangle is set to the picture's pixel
        // size, kept on the old centre. The function returns whether any rectangle changed.
        SetObjSizePercent(o, 0);
        const int pw = o.picture->image.width(), ph = o.picture->image.height();
        if (o.rect.right - o.rect.left != pw || o.rect.bottom - o.rect.top != ph) {
            const int x1 = o.rect.left + (o.Width() - pw) / 2;
            const int y1 = o.rect.top + (o.Height() - ph) / 2;
            o.rect = {x1, y1, x1 + pw, y1 + ph};
            changed = true;
        }
        PlaceObject(o, view.Background(), options);
    }
    return changed;
}

bool MakePictureCurrentSize(VectorView& view, const PlacementOptions& options) {
    bool changed = false;
    for (int i : view.Selection()) {
        VectorObject& o = view.At(i);
        if (o.kind != ObjectKind::Bitmap || !o.picture)
            continue;
        const int w = o.Width(), h = o.Height();
        // The 64-bit product keeps a huge width × height from overflowing before the comparison.
        if (qint64(w) * h > kWmkMaxOnePicture)
            continue; // a picture this large could not be kept in the watermark file
        if (o.rect.right - o.rect.left != o.picture->image.width() ||
            o.rect.bottom - o.rect.top != o.picture->image.height()) {
            // A new Picture is made and swapped in, so the old shared one is never changed. The
            // scaling is not smoothed, and max(…, 1) stops a scale to zero pixels.
            auto pic = std::make_shared<Picture>(*o.picture);
            pic->image = pic->image.scaled(std::max(w, 1), std::max(h, 1), Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
            o.picture = pic;
            changed = true;
        }
        PlaceObject(o, view.Background(), options);
    }
    return changed;
}

} // namespace tess
