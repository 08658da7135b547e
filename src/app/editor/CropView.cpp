// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the crop view.
#include "editor/CropView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Handles are squares of side 2 × kHandleHalf + 1 centred on the selection's corners and edge
// midpoints; 3 gives the 7-pixel squares paintEvent draws.
constexpr int kHandleHalf = 3;    // handles are 7 by 7 pixels
// HandleAt accepts a pointer within this many pixels of a handle's centre on both axes, an 11 by
// 11 square around it.
constexpr int kHandleReach = 5;   // and can be hit a little beside them
// Compared with the Manhattan distance from the press in DragTo: moving 1 right and 1 down
// (distance 2) is still a click, 2 and 1 (distance 3) is a drag.
constexpr int kDragThreshold = 3; // a press that moves less is a click
// Half-transparent black laid over the photo outside the selection.
const QColor kShade(0, 0, 0, 128);

// The edges a handle moves.
enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

// Rounds half away from zero, so 2.5 becomes 3 and −2.5 becomes −3.
int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// A corner handle moves one horizontal and one vertical edge and gets a diagonal cursor, top-left
// and bottom-right the falling one, the other corners the rising one; an edge handle gets a
// straight cursor.
Qt::CursorShape CursorFor(int edges) {
    const bool horizontal = edges & (kLeft | kRight);
    const bool vertical = edges & (kTop | kBottom);
    if (horizontal && vertical) {
        const bool falling = edges == (kLeft | kTop) || edges == (kRight | kBottom);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// Where a moved edge may go: within [0, limit - length] when the selection fits, covering the
// photo when it does not, and never further out than where it started.
int ClampMoved(int wanted, int start, int length, int limit) {
    // Example on a photo 100 wide: a selection 30 wide starting at 10 may go from 0 to 70, so a
    // wanted 80 becomes 70; one 150 wide starting at −20 gets [−50, 0] and keeps covering the
    // photo. Including start stops a selection that already sticks out from jumping when grabbed.
    const int lo = std::min({0, limit - length, start});
    const int hi = std::max({0, limit - length, start});
    return std::clamp(wanted, lo, hi);
}

// Turns two pairs of pixel boundaries in either order into a rectangle whose size is right − left,
// so equal boundaries give an empty rectangle. Example: edges 40 and 10 become x 10, width 30.
QRect FromEdges(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

CropView::CropView(QWidget* parent) : QWidget(parent) {
    // Tracking lets mouseMoveEvent update the cursor over handles while no button is held.
    setMouseTracking(true);
    // paintEvent fills the whole widget itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CropView::SetImage(const QImage& image) {
    // A drag in progress refers to the old photo's coordinates, so it is dropped.
    CancelDrag();
    image_ = image;
    // Emptying the copy makes the next paint rebuild it from the new photo.
    cache_ = QImage();
    // The cursor depends on the new display rectangle even if the mouse does not move.
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    update();
}

void CropView::SetSelection(const QRect& selection) {
    // A selection set by the program ends any drag; unlike ChangeSelection, nothing is emitted
    // here.
    CancelDrag();
    if (selection == selection_)
        return;
    selection_ = selection;
    update();
}

void CropView::ClearSelection() {
    SetSelection(QRect());
}

// --- Coordinates ------------------------------------------------------------------------------

QRect CropView::DisplayRect() const {
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio fits both sides and may exceed 1, enlarging small photos. Example: 800 by
    // 600 in a 400 by 400 widget gives 0.5, so 400 by 300 placed at (0, 50).
    const double scale =
        std::min(double(width()) / image_.width(), double(height()) / image_.height());
    // At least one pixel each way keeps a very thin photo visible and the divisions by the display
    // size below valid.
    const int w = std::max(1, Round(image_.width() * scale));
    const int h = std::max(1, Round(image_.height() * scale));
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QPointF CropView::ToWidget(QPointF imagePos) const {
    const QRect d = DisplayRect();
    if (d.isEmpty())
        return {};
    // A linear map through the display rectangle; ToImage is its exact inverse, and both return
    // (0, 0) without a photo.
    return {d.x() + imagePos.x() * d.width() / image_.width(),
            d.y() + imagePos.y() * d.height() / image_.height()};
}

QPointF CropView::ToImage(QPointF widgetPos) const {
    const QRect d = DisplayRect();
    if (d.isEmpty())
        return {};
    return {(widgetPos.x() - d.x()) * image_.width() / d.width(),
            (widgetPos.y() - d.y()) * image_.height() / d.height()};
}

QPoint CropView::ImageToWidget(QPoint imagePos) const {
    const QPointF p = ToWidget(QPointF(imagePos));
    return {Round(p.x()), Round(p.y())};
}

QPoint CropView::WidgetToImage(QPoint widgetPos) const {
    const QPointF p = ToImage(QPointF(widgetPos));
    return {Round(p.x()), Round(p.y())};
}

QPoint CropView::ImagePixelBoundary(QPointF widgetPos) const {
    // Rounds to the nearest pixel boundary rather than a pixel, then clamps to 0..width, so drags
    // past the photo stop at its border.
    const QPointF p = ToImage(widgetPos);
    return {std::clamp(Round(p.x()), 0, image_.width()),
            std::clamp(Round(p.y()), 0, image_.height())};
}

QRect CropView::VisibleSelection() const {
    if (selection_.isEmpty() || image_.isNull())
        return {};
    // A selection copied from a larger photo may extend beyond this one; only the part over the
    // photo is shown and gets handles.
    return selection_.intersected(ImageRect());
}

QRectF CropView::VisibleSelectionOnScreen() const {
    const QRect v = VisibleSelection();
    if (v.isEmpty() || DisplayRect().isEmpty())
        return {};
    const QPointF a = ToWidget(QPointF(v.x(), v.y()));
    const QPointF b = ToWidget(QPointF(v.x() + v.width(), v.y() + v.height()));
    // Both corners are rounded to whole widget pixels so the shading hole, outline and handles
    // line up.
    return QRectF(QPointF(Round(a.x()), Round(a.y())), QPointF(Round(b.x()), Round(b.y())));
}

int CropView::HandleCount(Handle* handles) const {
    const QRectF r = VisibleSelectionOnScreen();
    if (r.isEmpty())
        return 0;
    const double cx = (r.left() + r.right()) / 2;
    const double cy = (r.top() + r.bottom()) / 2;
    // Corners first: where handles overlap on a small selection, a corner wins.
    const Handle all[] = {
        {kLeft | kTop, r.topLeft()},
        {kRight | kTop, r.topRight()},
        {kRight | kBottom, r.bottomRight()},
        {kLeft | kBottom, r.bottomLeft()},
        {kTop, {cx, r.top()}},
        {kRight, {r.right(), cy}},
        {kBottom, {cx, r.bottom()}},
        {kLeft, {r.left(), cy}},
    };
    // The caller's array must hold eight handles; the count is 0 when no part of the selection is
    // shown and 8 otherwise.
    std::copy(std::begin(all), std::end(all), handles);
    return 8;
}

int CropView::HandleAt(QPointF pos) const {
    Handle handles[8];
    const int n = HandleCount(handles);
    // The first handle within reach wins, so the table's order decides overlaps.
    for (int i = 0; i < n; ++i) {
        if (std::abs(pos.x() - handles[i].pos.x()) <= kHandleReach &&
            std::abs(pos.y() - handles[i].pos.y()) <= kHandleReach)
            return handles[i].edges;
    }
    return 0;
}

// --- Painting ---------------------------------------------------------------------------------

void CropView::EnsureCache() {
    const QRect d = DisplayRect();
    if (d.isEmpty()) {
        cache_ = QImage();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The copy is made in device pixels: on a 2x screen a 400 by 300 display rectangle needs an
    // 800 by 600 copy, and a copy already that size is reused.
    const QSize target(Round(d.width() * dpr), Round(d.height() * dpr));
    if (!cache_.isNull() && cache_.size() == target)
        return;
    // A photo already at that size is used as it is, skipping a scaling pass; smooth_ chooses the
    // filter.
    const QImage scaled = image_.size() == target ? image_
                                                  : image_.scaled(target, Qt::IgnoreAspectRatio,
                                                                  smooth_ ? Qt::SmoothTransformation
                                                                          : Qt::FastTransformation);
    cache_ = scaled.convertToFormat(scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    // With the ratio set, drawImage into d maps the copy one to one onto device pixels.
    cache_.setDevicePixelRatio(dpr);
    // Counted so tests can tell whether a paint rebuilt the copy.
    ++cacheBuilds_;
}

void CropView::resizeEvent(QResizeEvent* event) {
    // The copy is rebuilt at the next paint when the displayed size changed.
    QWidget::resizeEvent(event);
    update();
}

void CropView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QRect d = DisplayRect();
    if (d.isEmpty())
        return;
    EnsureCache();
    p.drawImage(d, cache_);
    if (selection_.isEmpty())
        return;

    const QRectF visible = VisibleSelectionOnScreen();
    QPainterPath shade;
    // With odd-even filling the selection rectangle becomes a hole, so only the photo outside it
    // darkens; a selection wholly off the photo leaves no hole and darkens all of it.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(QRectF(d));
    if (!visible.isEmpty())
        shade.addRect(visible);
    p.fillPath(shade, kShade);
    if (visible.isEmpty())
        return;

    // A dashed line that shows on light and dark photos alike.
    const QRect outline = visible.toRect().adjusted(0, 0, -1, -1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(outline);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(outline);

    Handle handles[8];
    const int n = HandleCount(handles);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (int i = 0; i < n; ++i) {
        // Handle rectangles are 2 × kHandleHalf wide; the 1-pixel pen makes them cover 7 by 7
        // pixels around the rounded centre.
        const QPoint c(Round(handles[i].pos.x()), Round(handles[i].pos.y()));
        p.drawRect(
            QRect(c.x() - kHandleHalf, c.y() - kHandleHalf, 2 * kHandleHalf, 2 * kHandleHalf));
    }
}

// --- The mouse --------------------------------------------------------------------------------

void CropView::UpdateCursor(QPointF pos) {
    // Without a photo there is nothing to grab, so the default cursor returns.
    if (DisplayRect().isEmpty()) {
        unsetCursor();
        return;
    }
    // Handles take precedence over the selection's inside, which shows the move cursor; elsewhere
    // a press draws a new selection.
    if (const int edges = HandleAt(pos))
        setCursor(CursorFor(edges));
    else if (VisibleSelectionOnScreen().contains(pos))
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::CrossCursor);
}

void CropView::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a drag, and only when none is running and a photo is shown;
    // other presses go to QWidget.
    if (event->button() != Qt::LeftButton || drag_ != Drag::None || DisplayRect().isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF pos = event->position();
    pressPos_ = pos;
    // Kept so a release leaving an empty selection can restore it, and so SelectionChanged fires
    // only for a real change.
    startSelection_ = selection_;
    dragging_ = false;
    edges_ = HandleAt(pos);
    if (edges_ != 0) {
        drag_ = Drag::Resize;
        dragBase_ = VisibleSelection(); // the handle sits on what is shown
        setCursor(CursorFor(edges_));
    } else if (VisibleSelectionOnScreen().contains(pos)) {
        drag_ = Drag::Move;
        dragBase_ = selection_;
        setCursor(Qt::SizeAllCursor);
    } else {
        drag_ = Drag::Draw;
        // The fixed corner is a pixel boundary, so the new selection's edges fall between pixels.
        anchor_ = ImagePixelBoundary(pos);
        setCursor(Qt::CrossCursor);
    }
    event->accept();
}

void CropView::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None) {
        UpdateCursor(event->position());
        return;
    }
    DragTo(event->position());
}

void CropView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release position is applied as a last move before the drag ends.
    DragTo(event->position());
    drag_ = Drag::None;
    // A drag that leaves no area (a line) keeps the selection from before.
    if (selection_.isEmpty())
        ChangeSelection(startSelection_);
    UpdateCursor(event->position());
    // A click without movement, or a drag back to the start, announces nothing.
    if (selection_ != startSelection_)
        emit SelectionChanged(selection_);
}

void CropView::DragTo(QPointF pos) {
    if (!dragging_) {
        // Until the threshold is crossed nothing changes, so a plain click keeps the current
        // selection; after it every move counts, even back near the press.
        if ((pos - pressPos_).manhattanLength() < kDragThreshold)
            return;
        dragging_ = true;
    }
    switch (drag_) {
    case Drag::None:
        break;
    case Drag::Draw: {
        const QPoint m = ImagePixelBoundary(pos);
        ChangeSelection(FromEdges(anchor_.x(), anchor_.y(), m.x(), m.y()));
        break;
    }
    case Drag::Move: {
        // Measured from the press and added to dragBase_, so rounding never accumulates. Example:
        // at half size a 10-pixel pointer move shifts the selection 20 photo pixels.
        const QPointF delta = ToImage(pos) - ToImage(pressPos_);
        const QRect& b = dragBase_;
        const int x = ClampMoved(b.x() + Round(delta.x()), b.x(), b.width(), image_.width());
        const int y = ClampMoved(b.y() + Round(delta.y()), b.y(), b.height(), image_.height());
        ChangeSelection(QRect(QPoint(x, y), b.size()));
        break;
    }
    case Drag::Resize: {
        const QPoint m = ImagePixelBoundary(pos);
        const QRect& b = dragBase_;
        // right and bottom are boundaries one past the last pixel.
        int left = b.x(), top = b.y(), right = b.x() + b.width(), bottom = b.y() + b.height();
        if (edges_ & kLeft)
            left = m.x();
        if (edges_ & kRight)
            right = m.x();
        if (edges_ & kTop)
            top = m.y();
        if (edges_ & kBottom)
            bottom = m.y();
        // FromEdges swaps crossed edges, so dragging the left handle past the right edge flips the
        // selection instead of giving a negative size.
        ChangeSelection(FromEdges(left, top, right, bottom));
        break;
    }
    }
}

void CropView::CancelDrag() {
    // After this a release is passed on to QWidget, since drag_ is None.
    drag_ = Drag::None;
    dragging_ = false;
}

void CropView::ChangeSelection(const QRect& selection) {
    // Emits SelectionChanging only for a real change, once for each change during a drag.
    if (selection == selection_)
        return;
    selection_ = selection;
    update();
    emit SelectionChanging(selection_);
}

} // namespace tess
