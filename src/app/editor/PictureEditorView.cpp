// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the picture editor of an image object.
#include "editor/PictureEditorView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tess {

PictureEditorView::PictureEditorView(QWidget* parent) : QWidget(parent) {
    // Tracking delivers moves without a button, which picking uses for PixelHovered.
    setMouseTracking(true);
    setMinimumSize(120, 90);
}

void PictureEditorView::SetPicture(const QImage& picture, bool alphaShown) {
    picture_ = picture;
    alphaShown_ = alphaShown;
    // A selection that no longer fits the new picture is dropped without SelectionChanged.
    if (!QRect(QPoint(0, 0), picture_.size()).contains(selection_))
        selection_ = {};
    update();
}

void PictureEditorView::SetSelection(const QRect& selection) {
    // Normalizing makes a rectangle dragged up or left positive, and clipping keeps it inside the
    // picture. SelectionChanged is emitted only when the stored selection changes, also when the
    // program sets it.
    const QRect clipped = selection.normalized() & QRect(QPoint(0, 0), picture_.size());
    if (clipped == selection_)
        return;
    selection_ = clipped;
    update();
    emit SelectionChanged();
}

QRectF PictureEditorView::Target() const {
    if (picture_.isNull())
        return {};
    QSizeF size = picture_.size();
    // Pictures that fit are shown at their own size, larger ones shrunk with proportions kept;
    // both are centred.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPoint PictureEditorView::ToPicture(QPoint pos) const {
    const QRectF t = Target();
    if (t.isEmpty())
        return {-1, -1};
    // Flooring keeps positions just left of or above the picture at −1 rather than 0; without a
    // picture the result is (−1, −1).
    const double sx = picture_.width() / t.width(), sy = picture_.height() / t.height();
    return QPoint(static_cast<int>(std::floor((pos.x() - t.left()) * sx)),
                  static_cast<int>(std::floor((pos.y() - t.top()) * sy)));
}

QPoint PictureEditorView::FromPicture(QPoint pixel) const {
    const QRectF t = Target();
    if (t.isEmpty())
        return {};
    // Maps to the centre of the pixel, truncated to a widget position.
    return QPoint(static_cast<int>(t.left() + (pixel.x() + 0.5) * t.width() / picture_.width()),
                  static_cast<int>(t.top() + (pixel.y() + 0.5) * t.height() / picture_.height()));
}

void PictureEditorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF t = Target();
    if (t.isEmpty())
        return;
    if (alphaShown_) {
        // A 16 by 16 tile with grey top-left and bottom-right quarters, repeated by the brush into
        // 8-pixel checks behind transparent parts.
        QPixmap checker(16, 16);
        checker.fill(Qt::white);
        QPainter c(&checker);
        c.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
        c.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
        c.end();
        p.fillRect(t, QBrush(checker));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(t, picture_);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Converting to RGB32 drops the alpha, so transparent parts show their stored colour.
        p.drawImage(t, picture_.convertToFormat(QImage::Format_RGB32));
    }
    if (!selection_.isEmpty()) {
        const double sx = t.width() / picture_.width(), sy = t.height() / picture_.height();
        const QRectF r(t.left() + selection_.left() * sx, t.top() + selection_.top() * sy,
                       selection_.width() * sx, selection_.height() * sy);
        // Black dashes under white dots keep the outline visible on light and dark pictures.
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(r);
    }
}

void PictureEditorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || picture_.isNull())
        return;
    const QPoint pixel = ToPicture(event->position().toPoint());
    // While picking, presses outside the picture are ignored and no selection starts.
    if (picking_) {
        if (QRect(QPoint(0, 0), picture_.size()).contains(pixel))
            emit PixelPicked(pixel);
        return;
    }
    // A drag draws a new selection; a click keeps the one there is (a double click crops).
    selecting_ = true;
    anchor_ = pixel;
    pressPos_ = event->position().toPoint();
}

void PictureEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = ToPicture(event->position().toPoint());
    if (picking_) {
        if (QRect(QPoint(0, 0), picture_.size()).contains(pixel))
            emit PixelHovered(pixel);
        return;
    }
    // Movements under 3 pixels (Manhattan) keep the old selection, as on release.
    if (selecting_ && (event->position().toPoint() - pressPos_).manhattanLength() >= 3)
        SetSelection(QRect(anchor_, pixel));
}

void PictureEditorView::mouseReleaseEvent(QMouseEvent* event) {
    if (selecting_ && event->button() == Qt::LeftButton) {
        selecting_ = false;
        if ((event->position().toPoint() - pressPos_).manhattanLength() >= 3)
            SetSelection(QRect(anchor_, ToPicture(event->position().toPoint())));
    }
}

void PictureEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Cropping needs a selection; picking mode ignores double clicks.
    if (event->button() == Qt::LeftButton && !picking_ && !selection_.isEmpty())
        emit CropRequested();
}

} // namespace tess
