// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working view: the photo with its watermark objects on top, where the user
// selects, moves, resizes and draws objects.
#pragma once

#include "watermark/VectorView.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <vector>

namespace tess {

// Shows a VectorView (owned by the caller) over a photo. The screen never shows the full-size
// photo directly: a copy scaled to the zoom (only the part around the visible area when the
// whole scaled photo would be too large) and an image of the objects drawn at that scale are
// kept, and painting only blits them and draws the selection frames on top.
//
// Coordinates: "photo" coordinates are pixels of the full-size photo (the objects' rectangles);
// ToPhoto and FromPhoto map them to and from positions in the viewport.
class VectorViewWidget : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class MouseMode { Select, Line, Box, Ellipse, Polygon };

    explicit VectorViewWidget(QWidget* parent = nullptr);

    // The objects shown; null shows none. The view is read and changed in place.
    void SetModel(VectorView* model);
    VectorView* Model() const { return model_; }
    // The full-size photo under the objects. Without one, a white canvas of the model's
    // background size is shown.
    void SetPhoto(const QImage& photo);
    // The photo is scaled smoothly for the zoom, or by nearest pixels.
    void SetSmoothZoom(bool smooth);
    bool SmoothZoom() const { return smooth_; }
    const QImage& Photo() const { return photo_; }

    // Fit shrinks a photo larger than the viewport to fit it (never enlarges) and follows the
    // viewport's size; a percentage turns fitting off.
    void SetZoomFit();
    void SetZoomPercent(double percent);
    double Zoom() const { return zoom_ * 100.0; }
    bool IsZoomFit() const { return fit_; }

    QPointF ToPhoto(QPoint viewportPos) const;
    QPointF FromPhoto(QPointF photoPos) const;

    void SetMouseMode(MouseMode mode);
    MouseMode mouseMode() const { return mode_; }
    // Ends the polygon being drawn: with two points or more it becomes an object (ObjectDrawn);
    // fewer points are dropped. Returns the new object's index, or −1.
    int FinishPolygon();
    bool IsDrawingPolygon() const { return !polygon_.empty(); }

    // Hidden objects are neither drawn nor hit (while they are merged into the photo).
    void SetObjectsVisible(bool visible);
    bool ObjectsVisible() const { return objectsVisible_; }

    // What the viewport shows: photo, objects and selection frames.
    QImage DisplayImage();

    // Cache figures, for tests and measurements.
    QSize CachedPhotoSize() const { return photoCache_.size(); }
    int OverlayBuildCount() const { return overlayBuilds_; }

public slots:
    // The objects changed (properties, count, order): redraws them.
    void ObjectsChanged();
    // The selection changed elsewhere: repaints the selection frames.
    void SelectionUpdated();

signals:
    void ZoomChanged(double percent);
    // The user changed the selection with the mouse.
    void SelectionChanged();
    // The user moved or resized objects (emitted once, when the mouse is released).
    void ObjectsEdited();
    // A drawing mode made a new object (added on top and selected alone); SelectionChanged
    // follows.
    void ObjectDrawn(int index);
    // The object under the mouse changed (−1: none).
    void HoverObject(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Shape };

    QSize CanvasSize() const;
    QSize DisplaySize() const;
    QPoint DisplayOrigin() const; // viewport position of the display's top-left pixel
    QRect VisibleDisplayRect() const;
    void ApplyZoom(double factor, bool fit);
    double FitFactor() const;
    void UpdateScrollBars();

    void EnsureCaches();
    void BuildPhotoCache(const QRect& window);
    void BuildOverlay();
    void Paint(QPainter& p);
    void PaintSelection(QPainter& p) const;
    void PaintDrawing(QPainter& p) const;

    QRectF DisplayRectOf(const VectorObject& o) const; // viewport coordinates
    int HandleAt(QPoint pos, int* handle) const;
    int ObjectAt(QPoint pos, bool selectableOnly) const;
    QPoint PhotoPixel(QPoint pos) const; // clamped to the canvas
    void UpdateHover(QPoint pos);
    void UpdateCursor(QPoint pos);
    void MoveDrag(QPoint pos);
    void ResizeDrag(QPoint pos);
    int AddDrawnObject(VectorObject o);
    void CancelShape();

    VectorView* model_ = nullptr;
    QImage photo_;
    double zoom_ = 1.0; // display pixels per photo pixel
    bool fit_ = true;
    bool smooth_ = true;
    Qt::TransformationMode Transformation() const {
        return smooth_ ? Qt::SmoothTransformation : Qt::FastTransformation;
    }
    MouseMode mode_ = MouseMode::Select;
    bool objectsVisible_ = true;

    // Caches at display scale, covering cacheWindow_ (display coordinates).
    QImage photoCache_;
    QImage overlay_;
    QRect cacheWindow_;
    bool photoDirty_ = true;
    bool overlayDirty_ = true;
    int overlayBuilds_ = 0;

    // The mouse.
    Drag drag_ = Drag::None;
    bool dragStarted_ = false; // moved past the threshold
    QPoint pressPos_;
    QPoint mousePos_;
    int selectAloneOnClick_ = -1;
    struct Moved {
        int index;
        Rect rect;
    };
    std::vector<Moved> moving_;
    int resizeIndex_ = -1;
    int resizeHandle_ = -1;
    Rect resizeStart_;
    QPoint shapeStart_; // photo pixels
    QPoint shapeEnd_;
    std::vector<QPoint> polygon_; // photo pixels
    int hover_ = -1;
};

} // namespace tess
