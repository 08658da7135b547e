// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the crop view: the whole photo fitted to the view, with a crop selection the user
// draws, moves and resizes with the mouse.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace tess {

// Shows a photo of any size fitted to the widget (centred, proportions kept, small photos
// enlarged). Painting only blits a display-sized copy of the photo, which is rebuilt when the
// photo or the displayed size changes.
//
// Coordinates: the selection is in photo pixels; a QRect(x, y, w, h) covers the columns x to
// x + w − 1 and the rows y to y + h − 1. ImageToWidget and WidgetToImage map pixel boundaries
// (0 to the photo's width) to and from widget positions.
class CropView : public QWidget {
    Q_OBJECT

public:
    explicit CropView(QWidget* parent = nullptr);

    // The whole photo. The selection is left as it is (the caller sets the photo's own).
    void SetImage(const QImage& image);
    QSize ImageSize() const { return image_.size(); }

    // An empty rectangle means no selection. A selection may reach beyond the photo (a window
    // copied from a larger photo): it is kept as set and shown clipped to the photo. Setting or
    // clearing it from the program announces nothing.
    void SetSelection(const QRect& selection);
    QRect Selection() const { return selection_; }
    void ClearSelection();

    QPoint ImageToWidget(QPoint imagePos) const;
    // Not clamped: positions beside the photo map to boundaries outside it.
    QPoint WidgetToImage(QPoint widgetPos) const;
    // Where the photo is shown, in widget coordinates (empty without a photo).
    QRect DisplayRect() const;

    // The display-sized copy of the photo, for tests and measurements.
    QSize DisplayCacheSize() const { return cache_.size(); }
    // The photo is scaled smoothly for the view, or by nearest pixels.
    void SetSmoothZoom(bool smooth) {
        smooth_ = smooth;
        cache_ = QImage();
        update();
    }
    int DisplayCacheBuilds() const { return cacheBuilds_; }

    QSize sizeHint() const override { return {400, 300}; }

signals:
    // While the mouse drags, whenever the selection changes.
    void SelectionChanging(const QRect& selection);
    // Once when a drag that changed the selection ends.
    void SelectionChanged(const QRect& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Draw, Move, Resize };
    struct Handle {
        int edges;   // the edges it moves
        QPointF pos; // widget coordinates
    };

    QPointF ToWidget(QPointF imagePos) const;
    QPointF ToImage(QPointF widgetPos) const;
    QPoint ImagePixelBoundary(QPointF widgetPos) const; // clamped to the photo
    QRect ImageRect() const { return QRect(QPoint(0, 0), image_.size()); }
    QRect VisibleSelection() const; // photo pixels, clipped to the photo
    QRectF VisibleSelectionOnScreen() const;
    int HandleCount(Handle* handles) const;
    int HandleAt(QPointF pos) const; // edges of the handle under pos, 0 for none
    void UpdateCursor(QPointF pos);
    void EnsureCache();
    void CancelDrag();
    void DragTo(QPointF pos);
    void ChangeSelection(const QRect& selection);

    QImage image_;
    QImage cache_;
    bool smooth_ = true;
    int cacheBuilds_ = 0;
    QRect selection_;

    // The mouse.
    Drag drag_ = Drag::None;
    bool dragging_ = false; // moved far enough from the press to count as a drag
    QPointF pressPos_;
    QRect startSelection_; // the selection when the button went down
    QRect dragBase_;       // what a move or resize starts from
    QPoint anchor_;        // the fixed corner of a new selection (photo pixels)
    int edges_ = 0;
};

} // namespace tess
