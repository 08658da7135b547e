// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working view: the photo with its watermark objects on top, where the user
// selects, moves, resizes and draws objects.
#include "editor/VectorViewWidget.h"

#include "watermark/ObjectDrawing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Screen pixels the mouse must travel before a press becomes a drag.
constexpr int kDragThreshold = 3;
// Selection handles: drawn size, and how far from a handle's centre it still takes the mouse.
constexpr int kHandleSize = 7;
// A handle takes the mouse within 4 screen pixels of its centre on both axes, a 9 by 9 square.
constexpr int kHandleGrab = 4;
// Up to this many display pixels the whole scaled photo is kept; beyond it only the part
// around the visible area.
constexpr qint64 kWholeCachePixels = 8'000'000;
// An object larger than this at display scale (times its drawing scale squared) is drawn at a
// lower scale and enlarged, so that a high zoom cannot make its fill image huge.
constexpr double kMaxObjectPixels = 16'000'000;

// Rounds half away from zero: 2.5 gives 3, −2.5 gives −3.
int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// Sorts each pair of edges, so a rectangle given in reverse becomes an ordinary one.
Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// A copy of an object at display scale `z`, placed relative to `origin` (display pixels):
// rectangle, pen, font, shadow and line ends scaled. Polygon points keep their drawing
// rectangle: they are mapped into the object's rectangle when drawn.
VectorObject ScaledCopy(const VectorObject& o, double z, QPoint origin) {
    // The copy keeps every field of o; only geometry and sizes are replaced below.
    VectorObject s = o;
    auto x = [&](double v) { return Round(v * z) - origin.x(); };
    auto y = [&](double v) { return Round(v * z) - origin.y(); };
    if (o.kind == ObjectKind::Line) {
        // The two end points, in their direction.
        s.rect = {x(o.rect.left), y(o.rect.top), x(o.rect.right), y(o.rect.bottom)};
    } else {
        s.rect.left = x(o.rect.left);
        s.rect.top = y(o.rect.top);
        // Right and bottom are inclusive, so the pixel after them is scaled and one subtracted,
        // keeping neighbours from overlapping or gapping. Example at z 0.5: left 0, right 2 give
        // display 0 to round(1.5) − 1 = 1. The max keeps at least one pixel.
        s.rect.right = std::max(s.rect.left, x(o.rect.right + 1.0) - 1);
        s.rect.bottom = std::max(s.rect.top, y(o.rect.bottom + 1.0) - 1);
    }
    // A non-zero pen stays at least one pixel wide at any zoom.
    if (o.penWidth > 0)
        s.penWidth = std::max(1, Round(o.penWidth * z));
    // The font height keeps its sign, and its magnitude scales to at least 1.
    if (o.font.height != 0)
        s.font.height =
            (o.font.height < 0 ? -1 : 1) * std::max(1, Round(std::abs(o.font.height) * z));
    // The shadow radius stays fractional; offsets and line end sizes are rounded.
    s.shadow.radius = o.shadow.radius * z;
    s.shadow.offsetX = Round(o.shadow.offsetX * z);
    s.shadow.offsetY = Round(o.shadow.offsetY * z);
    s.lineEndWidth = Round(o.lineEndWidth * z);
    s.lineEndHeight = Round(o.lineEndHeight * z);
    return s;
}

// Draws an object at display scale into `target`, whose pixel (0, 0) is display pixel
// `origin`.
void DrawAtDisplayScale(QImage& target, const VectorObject& o, double z, QPoint origin) {
    const VectorObject s = ScaledCopy(o, z, origin);
    const int ds = DrawingScale(o);
    // The scaled object's area times DrawingScale squared, computed in double so high zooms cannot
    // overflow int.
    const double pixels = static_cast<double>(std::abs(s.Width())) * std::abs(s.Height()) * ds * ds;
    if (pixels <= kMaxObjectPixels) {
        DrawObject(target, s);
        return;
    }
    // Drawn smaller, then enlarged over the target.
    const double f = std::sqrt(pixels / kMaxObjectPixels);
    // Floored, so the low image starts at or before the target; the two spare pixels cover
    // rounding at the far side.
    const QPoint lowOrigin(static_cast<int>(std::floor(origin.x() / f)),
                           static_cast<int>(std::floor(origin.y() / f)));
    QImage low(static_cast<int>(std::ceil(target.width() / f)) + 2,
               static_cast<int>(std::ceil(target.height() / f)) + 2,
               QImage::Format_ARGB32_Premultiplied);
    // If the image cannot be allocated, the object is left undrawn.
    if (low.isNull())
        return;
    low.fill(Qt::transparent);
    DrawObject(low, ScaledCopy(o, z / f, lowOrigin));
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scaling lowOrigin back by f and subtracting origin puts the enlarged drawing where the
    // full-scale one would be.
    p.drawImage(QRectF(QPointF(lowOrigin) * f - QPointF(origin), QSizeF(low.size()) * f), low);
}

// Whether a click at `p` (photo coordinates) hits an object, with `tolerance` photo pixels of
// slack so that thin outlines stay reachable when the photo is shown small.
bool Hits(const VectorObject& o, QPointF p, double tolerance) {
    // An exact hit costs one test; otherwise the eight points around p at ±tolerance on each axis
    // are tried.
    if (HitTest(o, p))
        return true;
    if (tolerance <= 0)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && HitTest(o, p + QPointF(dx * tolerance, dy * tolerance)))
                return true;
    return false;
}

// Handles 0..7 clockwise from the top-left corner: top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left.
QPointF HandlePoint(const QRectF& r, int handle) {
    // Handle h takes column col[h] and row row[h]; handle 3 is column 2, row 1, the middle of the
    // right edge.
    const double xs[] = {r.left(), (r.left() + r.right()) / 2, r.right()};
    const double ys[] = {r.top(), (r.top() + r.bottom()) / 2, r.bottom()};
    static const int col[] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[] = {0, 0, 0, 1, 2, 2, 2, 1};
    return {xs[col[handle]], ys[row[handle]]};
}
// Corner handles move two edges, edge handles one.
bool HandleMovesLeft(int h) {
    return h == 0 || h == 6 || h == 7;
}
bool HandleMovesRight(int h) {
    return h == 2 || h == 3 || h == 4;
}
bool HandleMovesTop(int h) {
    return h == 0 || h == 1 || h == 2;
}
bool HandleMovesBottom(int h) {
    return h == 4 || h == 5 || h == 6;
}
// Handles 0 and 4 use the falling diagonal, 2 and 6 the rising one, 1 and 5 the vertical and 3 and
// 7 the horizontal cursor.
Qt::CursorShape HandleCursor(int h) {
    switch (h) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

VectorViewWidget::VectorViewWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    // Tracking drives hover and cursor updates while no button is held.
    viewport()->setMouseTracking(true);
    // Paint fills the whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus lets keyPressEvent receive Esc for polygons and shapes.
    setFocusPolicy(Qt::StrongFocus);
    UpdateScrollBars();
}

// --- Model and photo --------------------------------------------------------------------------

void VectorViewWidget::SetModel(VectorView* model) {
    model_ = model;
    // A drag, the moved objects, the unfinished polygon and the hover belong to the old model and
    // are dropped.
    drag_ = Drag::None;
    moving_.clear();
    polygon_.clear();
    hover_ = -1;
    overlayDirty_ = true;
    // Without a photo the canvas comes from the model's background, so it must be redrawn.
    if (photo_.isNull())
        photoDirty_ = true;
    // Recomputes the fit for the new canvas size, or keeps the set zoom.
    ApplyZoom(fit_ ? FitFactor() : zoom_, fit_);
    viewport()->update();
}

void VectorViewWidget::SetSmoothZoom(bool smooth) {
    if (smooth_ == smooth)
        return;
    smooth_ = smooth;
    // The scaled photo is rebuilt at the next paint.
    photoDirty_ = true;
    viewport()->update();
}

void VectorViewWidget::SetPhoto(const QImage& photo) {
    photo_ = photo;
    photoDirty_ = true;
    // The overlay shares the photo cache's window, so both are rebuilt.
    overlayDirty_ = true;
    ApplyZoom(fit_ ? FitFactor() : zoom_, fit_);
    viewport()->update();
}

void VectorViewWidget::ObjectsChanged() {
    overlayDirty_ = true;
    if (photo_.isNull()) {
        // The canvas is the model's background, which may have changed with the objects.
        photoDirty_ = true;
        ApplyZoom(fit_ ? FitFactor() : zoom_, fit_);
    }
    // A hovered index that no longer exists is cleared, and HoverObject(−1) tells listeners.
    if (hover_ >= 0 && (!model_ || hover_ >= model_->Count())) {
        hover_ = -1;
        emit HoverObject(-1);
    }
    viewport()->update();
}

void VectorViewWidget::SelectionUpdated() {
    viewport()->update();
}

void VectorViewWidget::SetObjectsVisible(bool visible) {
    if (visible == objectsVisible_)
        return;
    objectsVisible_ = visible;
    overlayDirty_ = true;
    // Hidden objects cannot stay hovered.
    if (!visible && hover_ >= 0) {
        hover_ = -1;
        emit HoverObject(-1);
    }
    viewport()->update();
}

// The photo's size, else the model's background, else empty; every display size here follows from
// it.
QSize VectorViewWidget::CanvasSize() const {
    if (!photo_.isNull())
        return photo_.size();
    if (model_ && !model_->Background().isEmpty())
        return model_->Background();
    return {};
}

// --- Zoom and geometry --------------------------------------------------------------------

void VectorViewWidget::SetZoomFit() {
    ApplyZoom(FitFactor(), true);
}

void VectorViewWidget::SetZoomPercent(double percent) {
    ApplyZoom(percent / 100.0, false);
}

double VectorViewWidget::FitFactor() const {
    const QSize canvas = CanvasSize();
    // maximumViewportSize is the room with no scroll bars. Example: a 4000 by 3000 canvas in 800
    // by 600 gives 0.2; a 400 by 300 one gives 2, capped to 1.
    const QSize room = maximumViewportSize();
    if (canvas.isEmpty() || room.isEmpty())
        return 1.0;
    const double f = std::min(static_cast<double>(room.width()) / canvas.width(),
                              static_cast<double>(room.height()) / canvas.height());
    return std::min(1.0, f); // only large photos are shrunk
}

void VectorViewWidget::ApplyZoom(double factor, bool fit) {
    fit_ = fit;
    // Zoom stays between 1 % and 1000 %.
    factor = std::clamp(factor, 0.01, 10.0);
    const QPoint centre(viewport()->width() / 2, viewport()->height() / 2);
    // Taken at the old zoom, before zoom_ changes, so this photo point can be scrolled back under
    // the centre.
    const QPointF photoCentre = ToPhoto(centre);
    const bool changed = factor != zoom_;
    if (changed) {
        zoom_ = factor;
        photoDirty_ = true;
        overlayDirty_ = true;
    }
    // The ranges must fit the new display size before setValue, which clamps to them.
    UpdateScrollBars();
    if (changed) {
        // The point in the middle of the viewport stays there.
        horizontalScrollBar()->setValue(Round(photoCentre.x() * zoom_) - centre.x());
        verticalScrollBar()->setValue(Round(photoCentre.y() * zoom_) - centre.y());
        viewport()->update();
        // Emitted only for a real change; fit_ is updated either way.
        emit ZoomChanged(Zoom());
    }
}

QSize VectorViewWidget::DisplaySize() const {
    const QSize canvas = CanvasSize();
    if (canvas.isEmpty())
        return {};
    // At least one pixel each way, so a tiny zoom keeps a drawable canvas.
    return {std::max(1, Round(canvas.width() * zoom_)),
            std::max(1, Round(canvas.height() * zoom_))};
}

QPoint VectorViewWidget::DisplayOrigin() const {
    const QSize d = DisplaySize(), vp = viewport()->size();
    // Along an axis where the display is smaller than the viewport it is centred; otherwise it is
    // shifted by the scroll value.
    return {d.width() < vp.width() ? (vp.width() - d.width()) / 2 : -horizontalScrollBar()->value(),
            d.height() < vp.height() ? (vp.height() - d.height()) / 2
                                     : -verticalScrollBar()->value()};
}

QRect VectorViewWidget::VisibleDisplayRect() const {
    // The viewport in display coordinates, cut to the display; empty when nothing is shown.
    return QRect(-DisplayOrigin(), viewport()->size()) & QRect(QPoint(0, 0), DisplaySize());
}

void VectorViewWidget::UpdateScrollBars() {
    const QSize d = DisplaySize(), vp = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Ranges equal the display's excess over the viewport; a line step is a twentieth of the
    // viewport.
    h->setRange(0, std::max(0, d.width() - vp.width()));
    h->setPageStep(std::max(1, vp.width()));
    h->setSingleStep(std::max(1, vp.width() / 20));
    v->setRange(0, std::max(0, d.height() - vp.height()));
    v->setPageStep(std::max(1, vp.height()));
    v->setSingleStep(std::max(1, vp.height() / 20));
}

QPointF VectorViewWidget::ToPhoto(QPoint viewportPos) const {
    // Unrounded; ToPhoto and FromPhoto are inverses at the current zoom and scroll.
    return QPointF(viewportPos - DisplayOrigin()) / zoom_;
}

QPointF VectorViewWidget::FromPhoto(QPointF photoPos) const {
    return QPointF(DisplayOrigin()) + photoPos * zoom_;
}

QPoint VectorViewWidget::PhotoPixel(QPoint pos) const {
    const QPointF p = ToPhoto(pos);
    const QSize canvas = CanvasSize();
    // Flooring puts positions left of or above the canvas at −1 before clamping.
    const int x = static_cast<int>(std::floor(p.x()));
    const int y = static_cast<int>(std::floor(p.y()));
    if (canvas.isEmpty())
        return {x, y};
    // Clamped so shapes and polygon points drawn past the border stop at the edge pixel; without a
    // canvas nothing is clamped.
    return {std::clamp(x, 0, canvas.width() - 1), std::clamp(y, 0, canvas.height() - 1)};
}

QRectF VectorViewWidget::DisplayRectOf(const VectorObject& o) const {
    const Rect n = Normalized(o.rect);
    // Edges are inclusive pixels, so one is added: left 10, right 19 at zoom 2 is 20 display
    // pixels wide.
    return {FromPhoto(QPointF(n.left, n.top)),
            QSizeF((n.right - n.left + 1) * zoom_, (n.bottom - n.top + 1) * zoom_)};
}

void VectorViewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // In fit mode a resize changes the factor; otherwise only the scroll ranges change.
    if (fit_)
        ApplyZoom(FitFactor(), true);
    else
        UpdateScrollBars();
    viewport()->update();
}

void VectorViewWidget::scrollContentsBy(int, int) {
    // Paint places the cache by the scroll values, so the whole viewport repaints instead of its
    // pixels being shifted; EnsureCaches rebuilds a partial cache that no longer covers the view.
    viewport()->update();
}

// --- Caches and painting ------------------------------------------------------------------

void VectorViewWidget::EnsureCaches() {
    const QSize d = DisplaySize();
    if (d.isEmpty()) {
        // With no canvas, both caches and their window are dropped.
        photoCache_ = {};
        overlay_ = {};
        cacheWindow_ = {};
        return;
    }
    const QRect all(QPoint(0, 0), d);
    const QRect visible = VisibleDisplayRect();
    // An empty visible area counts as covered, so an existing cache is reused while nothing shows.
    const bool covered =
        !cacheWindow_.isEmpty() && (visible.isEmpty() || cacheWindow_.contains(visible));
    if (photoDirty_ || !covered) {
        QRect window = all;
        // Example: a 1000 by 800 viewport showing display x 5000 to 5999 gets a window from 4500
        // to 6499 horizontally, clipped to the display.
        if (static_cast<qint64>(d.width()) * d.height() > kWholeCachePixels) {
            // The visible part with half a viewport to spare on each side, so that short
            // scrolls need no rebuild.
            const QSize vp = viewport()->size();
            // With nothing visible, a one-pixel rectangle at the scroll position serves as the
            // base.
            const QRect base = visible.isEmpty() ? QRect(-DisplayOrigin(), QSize(1, 1)) : visible;
            window =
                base.adjusted(-vp.width() / 2, -vp.height() / 2, vp.width() / 2, vp.height() / 2) &
                all;
        }
        BuildPhotoCache(window);
        cacheWindow_ = window;
        photoDirty_ = false;
        // The overlay uses the same window, so a new window forces it to be redrawn.
        overlayDirty_ = true;
    }
    if (overlayDirty_)
        BuildOverlay();
}

void VectorViewWidget::BuildPhotoCache(const QRect& window) {
    if (photo_.isNull()) {
        // Without a photo the canvas is plain white at the window's size.
        photoCache_ = QImage(window.size(), QImage::Format_RGB32);
        photoCache_.fill(Qt::white);
        return;
    }
    const double z = zoom_;
    const QSize d = DisplaySize();
    // The photo pixels behind the window, one to spare on each side for the filter.
    const int x0 = std::max(0, static_cast<int>(std::floor(window.left() / z)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(window.top() / z)) - 1);
    const int x1 =
        std::min(photo_.width(), static_cast<int>(std::ceil((window.right() + 1) / z)) + 1);
    const int y1 =
        std::min(photo_.height(), static_cast<int>(std::ceil((window.bottom() + 1) / z)) + 1);
    QImage scaled;
    // The whole display is scaled in one step; the photo itself is used when no scaling is needed.
    if (window == QRect(QPoint(0, 0), d)) {
        scaled =
            d == photo_.size() ? photo_ : photo_.scaled(d, Qt::IgnoreAspectRatio, Transformation());
    } else {
        // Example at zoom 2 with window left 100: x0 = 50 − 1 = 49, the part scales from display x
        // 98, and the copy starts 2 pixels in.
        const QImage part = photo_.copy(x0, y0, x1 - x0, y1 - y0);
        const QPoint at(Round(x0 * z), Round(y0 * z));
        // The part is scaled to the display pixels it spans, then cut to the window; the spare
        // source pixels give the filter neighbours at the window's edges.
        const QSize size(std::max(1, Round(x1 * z) - at.x()), std::max(1, Round(y1 * z) - at.y()));
        scaled = part.scaled(size, Qt::IgnoreAspectRatio, Transformation())
                     .copy(QRect(window.topLeft() - at, window.size()));
    }
    photoCache_ = scaled.convertToFormat(
        scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

void VectorViewWidget::BuildOverlay() {
    overlayDirty_ = false;
    overlay_ = {};
    // Nothing to draw leaves a null overlay, which Paint skips.
    if (!model_ || !objectsVisible_ || cacheWindow_.isEmpty())
        return;
    overlay_ = QImage(cacheWindow_.size(), QImage::Format_ARGB32_Premultiplied);
    overlay_.fill(Qt::transparent);
    // Drawn in model order, so later objects lie on top; ObjectAt searches in reverse to match.
    for (const VectorObject& o : model_->Objects())
        if (o.IsVisible())
            DrawAtDisplayScale(overlay_, o, zoom_, cacheWindow_.topLeft());
    // Counted so tests can see overlay rebuilds.
    ++overlayBuilds_;
}

void VectorViewWidget::Paint(QPainter& p) {
    p.fillRect(QRect(QPoint(0, 0), viewport()->size()), palette().color(QPalette::Dark));
    EnsureCaches();
    if (!photoCache_.isNull()) {
        // The caches cover cacheWindow_, so they are drawn at its place in the display.
        const QPoint at = DisplayOrigin() + cacheWindow_.topLeft();
        p.drawImage(at, photoCache_);
        if (objectsVisible_ && !overlay_.isNull())
            p.drawImage(at, overlay_);
    }
    // Frames and previews are painted live over the caches and never force a cache rebuild.
    PaintSelection(p);
    PaintDrawing(p);
}

void VectorViewWidget::PaintSelection(QPainter& p) const {
    if (!model_ || !objectsVisible_)
        return;
    p.save();
    // No smoothing, so 1-pixel lines stay crisp.
    p.setRenderHint(QPainter::Antialiasing, false);
    const std::vector<int>& selection = model_->Selection();
    for (int index : selection) {
        // Stale indices and hidden objects are skipped.
        if (index < 0 || index >= model_->Count() || !model_->At(index).IsVisible())
            continue;
        const VectorObject& o = model_->At(index);
        const QRectF r = DisplayRectOf(o);
        // One pixel in from the right and bottom, so the 1-pixel frame lies inside the object's
        // display rectangle.
        const QRectF frame = r.adjusted(0, 0, -1, -1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(frame);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(frame);
        // Only sizeable objects get handles, as in HandleAt.
        if (!(o.styleFlags & sfSizeable))
            continue;
        const bool current = index == model_->Current();
        p.setPen(QPen(Qt::black, 1));
        // The current object's handles are filled with the highlight colour, the others white.
        p.setBrush(current ? palette().color(QPalette::Highlight) : QColor(Qt::white));
        for (int h = 0; h < 8; ++h) {
            const QPointF c = HandlePoint(frame, h);
            // A 6 by 6 rectangle that the 1-pixel pen makes 7 by 7 around the floored centre.
            p.drawRect(QRectF(std::floor(c.x()) - kHandleSize / 2,
                              std::floor(c.y()) - kHandleSize / 2, kHandleSize - 1,
                              kHandleSize - 1));
        }
    }
    p.restore();
}

void VectorViewWidget::PaintDrawing(QPainter& p) const {
    // The screen centre of a photo pixel, where line ends and polygon points are shown.
    auto centre = [&](QPoint px) { return FromPhoto(QPointF(px) + QPointF(0.5, 0.5)); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    const QPen pen(Qt::black, 1, Qt::DashLine);
    // A shape preview appears only once the press has become a drag.
    if (drag_ == Drag::Shape && dragStarted_) {
        p.setPen(pen);
        const QPointF a = FromPhoto(QPointF(std::min(shapeStart_.x(), shapeEnd_.x()),
                                            std::min(shapeStart_.y(), shapeEnd_.y())));
        // One past the larger coordinate, so the outline encloses both end pixels.
        const QPointF b = FromPhoto(QPointF(std::max(shapeStart_.x(), shapeEnd_.x()) + 1,
                                            std::max(shapeStart_.y(), shapeEnd_.y()) + 1));
        switch (mode_) {
        case MouseMode::Line:
            p.drawLine(centre(shapeStart_), centre(shapeEnd_));
            break;
        case MouseMode::Ellipse:
            p.drawEllipse(QRectF(a, b));
            break;
        default:
            p.drawRect(QRectF(a, b));
            break;
        }
    }
    if (!polygon_.empty()) {
        p.setPen(pen);
        QPolygonF line;
        for (const QPoint& pt : polygon_)
            line << centre(pt);
        // The rubber segment from the last point to the mouse.
        line << QPointF(mousePos_);
        p.drawPolyline(line);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        for (const QPoint& pt : polygon_)
            p.drawRect(QRectF(centre(pt) - QPointF(2, 2), QSizeF(4, 4)));
    }
    p.restore();
}

void VectorViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    Paint(p);
}

QImage VectorViewWidget::DisplayImage() {
    // Paint fills the whole image first, so its uninitialised contents never show.
    QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QPainter p(&image);
    Paint(p);
    p.end();
    return image;
}

// --- Hit testing --------------------------------------------------------------------------

int VectorViewWidget::ObjectAt(QPoint pos, bool selectableOnly) const {
    if (!model_ || !objectsVisible_)
        return -1;
    const QPointF p = ToPhoto(pos);
    // Below 100 % the slack is 2 screen pixels in photo pixels: 8 at 25 %.
    const double tolerance = zoom_ < 1.0 ? 2.0 / zoom_ : 0.0;
    // From the last object down, so the topmost under the mouse wins.
    for (int i = model_->Count() - 1; i >= 0; --i) {
        const VectorObject& o = model_->At(i);
        if (!o.IsVisible() || (selectableOnly && !(o.styleFlags & sfSelectable)))
            continue;
        if (Hits(o, p, tolerance))
            return i;
    }
    return -1;
}

int VectorViewWidget::HandleAt(QPoint pos, int* handle) const {
    if (!model_ || !objectsVisible_)
        return -1;
    const std::vector<int>& selection = model_->Selection();
    // The current object (last selected) first.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const int index = *it;
        if (index < 0 || index >= model_->Count())
            continue;
        const VectorObject& o = model_->At(index);
        if (!o.IsVisible() || !(o.styleFlags & sfSizeable))
            continue;
        const QRectF frame = DisplayRectOf(o).adjusted(0, 0, -1, -1);
        for (int h = 0; h < 8; ++h) {
            const QPointF c = HandlePoint(frame, h);
            // Uses the same frame and handle points PaintSelection draws.
            if (std::abs(pos.x() - c.x()) <= kHandleGrab &&
                std::abs(pos.y() - c.y()) <= kHandleGrab) {
                *handle = h;
                return index;
            }
        }
    }
    return -1;
}

void VectorViewWidget::UpdateHover(QPoint pos) {
    // The hover stays fixed during a drag.
    if (drag_ != Drag::None)
        return;
    const int index = ObjectAt(pos, false);
    if (index != hover_) {
        hover_ = index;
        emit HoverObject(index);
    }
}

void VectorViewWidget::UpdateCursor(QPoint pos) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    int handle = -1;
    // Drawing modes always show a cross.
    if (mode_ != MouseMode::Select) {
        shape = Qt::CrossCursor;
    } else if (drag_ == Drag::Resize) {
        shape = HandleCursor(resizeHandle_);
    } else if (drag_ == Drag::Move && !moving_.empty()) {
        shape = Qt::SizeAllCursor;
    } else if (drag_ == Drag::None) {
        if (HandleAt(pos, &handle) >= 0) {
            shape = HandleCursor(handle);
        } else {
            const int index = ObjectAt(pos, true);
            // Only a selectable and movable object gets the move cursor.
            if (index >= 0 && (model_->At(index).styleFlags & sfMovable))
                shape = Qt::SizeAllCursor;
        }
    }
    // Set only on change, so ordinary mouse moves do not reset the cursor.
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

// --- Mouse ----------------------------------------------------------------------------------

void VectorViewWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mousePos_ = pos;
    // A press during a drag is ignored.
    if (!model_ || drag_ != Drag::None)
        return;
    const bool left = event->button() == Qt::LeftButton;
    if (mode_ != MouseMode::Select) {
        if (!left)
            return;
        if (mode_ == MouseMode::Polygon) {
            const QPoint px = PhotoPixel(pos);
            // The second press of a double click lands on the point just added.
            if (!polygon_.empty()) {
                const QPoint last = polygon_.back();
                // Chebyshev distance in screen pixels: a press within 3 of the last point is taken
                // as the same point.
                if (std::max(std::abs(px.x() - last.x()), std::abs(px.y() - last.y())) * zoom_ <
                    kDragThreshold)
                    return;
            }
            polygon_.push_back(px);
            viewport()->update();
            return;
        }
        drag_ = Drag::Shape;
        dragStarted_ = false;
        pressPos_ = pos;
        // Start and end share a pixel until the mouse moves.
        shapeStart_ = shapeEnd_ = PhotoPixel(pos);
        return;
    }

    // Ctrl or Shift toggles objects in the selection; such clicks skip the handles.
    const bool toggle = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier);
    if (left && !toggle) {
        int handle = -1;
        const int index = HandleAt(pos, &handle);
        if (index >= 0) {
            drag_ = Drag::Resize;
            dragStarted_ = false;
            pressPos_ = pos;
            resizeIndex_ = index;
            resizeHandle_ = handle;
            // The rect as stored, in its own direction; ResizeDrag and the release compare with
            // it.
            resizeStart_ = model_->At(index).rect;
            return;
        }
    }

    const int hit = ObjectAt(pos, true);
    selectAloneOnClick_ = -1;
    bool changed = false;
    if (!left) {
        // A right click picks the object under the mouse (for its menu) but drags nothing.
        if (hit >= 0 && !model_->IsSelected(hit)) {
            model_->DeselectAll();
            model_->Select(hit);
            changed = true;
        }
    } else if (hit < 0) {
        // A plain click on empty canvas clears the selection.
        if (!toggle && !model_->Selection().empty()) {
            model_->DeselectAll();
            changed = true;
        }
    } else if (toggle) {
        if (model_->IsSelected(hit))
            model_->Deselect(hit);
        else
            model_->Select(hit);
        changed = true;
    } else if (!model_->IsSelected(hit)) {
        model_->DeselectAll();
        model_->Select(hit);
        changed = true;
    } else {
        // Kept for a drag of the whole selection; a plain click selects it alone.
        selectAloneOnClick_ = hit;
    }
    if (changed) {
        viewport()->update();
        emit SelectionChanged();
    }
    // A left press on an object selected after the steps above starts a move, also right after a
    // Ctrl click selected it; a Ctrl click that deselected it starts none.
    if (left && hit >= 0 && model_->IsSelected(hit)) {
        drag_ = Drag::Move;
        dragStarted_ = false;
        pressPos_ = pos;
        moving_.clear();
        // Only movable objects move; their start rectangles let each move be measured from the
        // press.
        for (int index : model_->Selection())
            if (index >= 0 && index < model_->Count() && (model_->At(index).styleFlags & sfMovable))
                moving_.push_back({index, model_->At(index).rect});
    }
    UpdateCursor(pos);
}

void VectorViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mousePos_ = pos;
    // Drags continue only while the left button is held; other moves fall through to hover and
    // cursor updates.
    if (drag_ != Drag::None && event->buttons().testFlag(Qt::LeftButton)) {
        const QPoint d = pos - pressPos_;
        // Chebyshev distance: 3 pixels along either axis starts the drag.
        if (!dragStarted_ && std::max(std::abs(d.x()), std::abs(d.y())) >= kDragThreshold)
            dragStarted_ = true;
        if (dragStarted_) {
            switch (drag_) {
            case Drag::Move:
                MoveDrag(pos);
                break;
            case Drag::Resize:
                ResizeDrag(pos);
                break;
            case Drag::Shape:
                shapeEnd_ = PhotoPixel(pos);
                viewport()->update();
                break;
            case Drag::None:
                break;
            }
        }
        return;
    }
    if (!polygon_.empty())
        viewport()->update(); // the rubber segment follows the mouse
    UpdateHover(pos);
    UpdateCursor(pos);
}

void VectorViewWidget::MoveDrag(QPoint pos) {
    // The pointer offset in whole photo pixels. Example: at 50 % a 7-pixel move gives 14.
    const int dx = Round((pos.x() - pressPos_.x()) / zoom_);
    const int dy = Round((pos.y() - pressPos_.y()) / zoom_);
    bool changed = false;
    for (const Moved& m : moving_) {
        // Objects removed since the press are skipped.
        if (m.index >= model_->Count())
            continue;
        const Rect r{m.rect.left + dx, m.rect.top + dy, m.rect.right + dx, m.rect.bottom + dy};
        Rect& target = model_->At(m.index).rect;
        if (target != r) {
            // The model changes in place during the drag; ObjectsEdited follows once at release.
            target = r;
            changed = true;
        }
    }
    if (changed) {
        // Only the overlay is redrawn; the photo cache stays.
        overlayDirty_ = true;
        viewport()->update();
    }
}

void VectorViewWidget::ResizeDrag(QPoint pos) {
    if (resizeIndex_ < 0 || resizeIndex_ >= model_->Count())
        return;
    const int dx = Round((pos.x() - pressPos_.x()) / zoom_);
    const int dy = Round((pos.y() - pressPos_.y()) / zoom_);
    const Rect start = Normalized(resizeStart_);
    Rect n = start;
    // The dragged edges follow the mouse and stop at the opposite edge (one pixel at least).
    if (HandleMovesLeft(resizeHandle_))
        n.left = std::min(start.left + dx, start.right);
    if (HandleMovesRight(resizeHandle_))
        n.right = std::max(start.right + dx, start.left);
    if (HandleMovesTop(resizeHandle_))
        n.top = std::min(start.top + dy, start.bottom);
    if (HandleMovesBottom(resizeHandle_))
        n.bottom = std::max(start.bottom + dy, start.top);
    VectorObject& o = model_->At(resizeIndex_);
    Rect r = n;
    if (o.kind == ObjectKind::Line) {
        // A line keeps its direction.
        if (resizeStart_.left > resizeStart_.right)
            std::swap(r.left, r.right);
        if (resizeStart_.top > resizeStart_.bottom)
            std::swap(r.top, r.bottom);
    }
    if (o.rect != r) {
        o.rect = r;
        overlayDirty_ = true;
        viewport()->update();
    }
}

void VectorViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mousePos_ = pos;
    if (event->button() != Qt::LeftButton || drag_ == Drag::None)
        return;
    // Cleared first, so UpdateHover and UpdateCursor below see no drag.
    const Drag drag = drag_;
    drag_ = Drag::None;
    bool edited = false;
    switch (drag) {
    case Drag::Move:
        if (dragStarted_) {
            // An edit only if some object ended up elsewhere than it started.
            for (const Moved& m : moving_)
                if (m.index < model_->Count() && model_->At(m.index).rect != m.rect)
                    edited = true;
        } else if (selectAloneOnClick_ >= 0 && selectAloneOnClick_ < model_->Count() &&
                   model_->Selection() != std::vector<int>{selectAloneOnClick_}) {
            // A click without dragging on an already selected object selects it alone.
            model_->DeselectAll();
            model_->Select(selectAloneOnClick_);
            viewport()->update();
            emit SelectionChanged();
        }
        break;
    case Drag::Resize:
        // A resize press without a drag leaves the rect unchanged, so nothing is edited.
        edited = resizeIndex_ < model_->Count() && model_->At(resizeIndex_).rect != resizeStart_;
        break;
    case Drag::Shape:
        if (dragStarted_) {
            shapeEnd_ = PhotoPixel(pos);
            VectorObject o;
            if (mode_ == MouseMode::Line) {
                o.kind = ObjectKind::Line;
                // A line keeps its drawn direction; boxes and ellipses are normalised.
                o.rect = {shapeStart_.x(), shapeStart_.y(), shapeEnd_.x(), shapeEnd_.y()};
            } else {
                o.kind = mode_ == MouseMode::Ellipse ? ObjectKind::Ellipse : ObjectKind::Box;
                o.rect =
                    Normalized({shapeStart_.x(), shapeStart_.y(), shapeEnd_.x(), shapeEnd_.y()});
            }
            AddDrawnObject(std::move(o));
        }
        // Removes the preview whether or not a shape was added.
        viewport()->update();
        break;
    case Drag::None:
        break;
    }
    // Reset for every kind of drag before the signal.
    moving_.clear();
    selectAloneOnClick_ = -1;
    resizeIndex_ = -1;
    if (edited)
        emit ObjectsEdited();
    UpdateHover(pos);
    UpdateCursor(pos);
}

void VectorViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The presses of both clicks have been handled already (they added the last point); in
    // polygon mode the double click ends the polygon.
    if (mode_ == MouseMode::Polygon && event->button() == Qt::LeftButton)
        FinishPolygon();
}

bool VectorViewWidget::viewportEvent(QEvent* event) {
    // Leaving the viewport clears the hover unless a drag holds it.
    if (event->type() == QEvent::Leave && drag_ == Drag::None && hover_ >= 0) {
        hover_ = -1;
        emit HoverObject(-1);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void VectorViewWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!polygon_.empty()) {
            // Esc ends the polygon, keeping it if it has at least two points.
            FinishPolygon();
            return;
        }
        if (drag_ == Drag::Shape) {
            CancelShape();
            return;
        }
    }
    // Arrow keys move objects and Esc leaves a mode: both belong to the window, so nothing
    // scrolls here.
    event->ignore();
}

// --- Drawing modes --------------------------------------------------------------------------

void VectorViewWidget::SetMouseMode(MouseMode mode) {
    if (mode == mode_)
        return;
    // Set first: a SetMouseMode reached from ObjectDrawn during FinishPolygon then compares with
    // the new mode, and its own change is the one that remains.
    mode_ = mode;
    if (drag_ == Drag::Shape)
        CancelShape();
    if (!polygon_.empty())
        FinishPolygon(); // may set another mode through ObjectDrawn
    // The cursor shows the new mode at once, without waiting for the mouse to move.
    UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

void VectorViewWidget::CancelShape() {
    drag_ = Drag::None;
    dragStarted_ = false;
    viewport()->update();
}

int VectorViewWidget::FinishPolygon() {
    std::vector<QPoint> points;
    // polygon_ is empty before the object is added, so handlers of ObjectDrawn see no unfinished
    // polygon.
    points.swap(polygon_);
    viewport()->update();
    // A single point makes no polygon: it is discarded and −1 returned.
    if (points.size() < 2 || !model_)
        return -1;
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    VectorObject o;
    o.kind = ObjectKind::Polyline;
    o.points = std::move(points);
    // The points' bounding box becomes both the object's rectangle and the rectangle its points
    // are given in.
    o.rect = o.pointsRect = {left, top, right, bottom};
    o.closed = true;
    return AddDrawnObject(std::move(o));
}

int VectorViewWidget::AddDrawnObject(VectorObject o) {
    // The new object becomes the only selection.
    const int index = model_->AddObject(std::move(o));
    model_->DeselectAll();
    model_->Select(index);
    overlayDirty_ = true;
    viewport()->update();
    // ObjectDrawn is emitted before SelectionChanged.
    emit ObjectDrawn(index);
    emit SelectionChanged();
    return index;
}

} // namespace tess
