// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the objects of a watermark in z-order with their selection (the model of the
// working view; drawing and the mouse belong to the window).
#pragma once

#include "watermark/VectorObject.h"

#include <QSize>
#include <vector>

namespace tess {

class VectorView {
public:
    std::vector<VectorObject>& Objects() { return objects_; }
    const std::vector<VectorObject>& Objects() const { return objects_; }
    int Count() const { return static_cast<int>(objects_.size()); }
    VectorObject& At(int index) { return objects_.at(static_cast<size_t>(index)); }
    const VectorObject& At(int index) const { return objects_.at(static_cast<size_t>(index)); }

    // Adds on top; returns the new object's index. A handle is assigned when it has none.
    int AddObject(VectorObject object);
    void RemoveObject(int index);
    void Clear();

    // The photo the objects lie on: the reference of all placement.
    QSize Background() const { return background_; }
    void SetBackground(QSize size) { background_ = size; }
    double ScaleFactor() const { return scale_; }
    void SetScaleFactor(double s) { scale_ = s; }

    // Selection, in selection order; the current object is the last selected.
    const std::vector<int>& Selection() const { return selection_; }
    bool IsSelected(int index) const;
    void Select(int index);
    void Deselect(int index);
    void DeselectAll() { selection_.clear(); }
    int Current() const { return selection_.empty() ? -1 : selection_.back(); }
    void SelectAll();
    void SelectInvert();

    // z-order
    void BringToTop(int index);
    void SendToBottom(int index);
    void MoveObject(int from, int to);

private:
    std::vector<VectorObject> objects_;
    std::vector<int> selection_;
    QSize background_{800, 600};
    double scale_ = 1.0;
    qint32 nextHandle_ = 1;
};

} // namespace tess
