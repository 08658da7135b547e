// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the picture editor of an image object: its picture fitted into the panel, a crop
// selection drawn with the mouse, and picking a pixel for transparency.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace tess {

class PictureEditorView : public QWidget {
    Q_OBJECT
public:
    explicit PictureEditorView(QWidget* parent = nullptr);

    // The picture shown; with `alphaShown` its transparent parts show a checkerboard.
    void SetPicture(const QImage& picture, bool alphaShown);
    const QImage& Picture() const { return picture_; }
    // The object the editor shows (its index in the working view).
    int ObjectIndex() const { return objectIndex_; }
    void SetObjectIndex(int index) { objectIndex_ = index; }

    // The crop selection in picture pixels; empty when none.
    QRect Selection() const { return selection_; }
    void SetSelection(const QRect& selection);
    void ClearSelection() { SetSelection({}); }

    // While on, a click picks a pixel instead of drawing a selection.
    void SetPickingColor(bool on) { picking_ = on; }
    bool PickingColor() const { return picking_; }

    // Widget position to picture pixel (may lie outside the picture).
    QPoint ToPicture(QPoint pos) const;
    QPoint FromPicture(QPoint pixel) const;

signals:
    void SelectionChanged();
    void CropRequested();            // a double click
    void PixelPicked(QPoint pixel);  // a click inside the picture while picking
    void PixelHovered(QPoint pixel); // the mouse over the picture while picking

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRectF Target() const; // where the picture is drawn

    QImage picture_;
    bool alphaShown_ = false;
    int objectIndex_ = -1;
    QRect selection_;
    bool picking_ = false;
    bool selecting_ = false;
    QPoint anchor_;
    QPoint pressPos_;
};

} // namespace tess
