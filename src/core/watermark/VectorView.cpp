// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the objects of a watermark in z-order with their selection.
#include "watermark/VectorView.h"

#include <algorithm>

namespace tess {

int VectorView::AddObject(VectorObject object) {
    // A handle of 0 means none, and the object gets nextHandle_. A given handle, say 40, raises
    // nextHandle_ to 41, so later assigned handles never reuse it. Duplicates among given handles
    // are not checked.
    if (object.handle == 0)
        object.handle = nextHandle_;
    nextHandle_ = std::max(nextHandle_, object.handle + 1);
    objects_.push_back(std::move(object));
    return Count() - 1;
}

void VectorView::RemoveObject(int index) {
    if (index < 0 || index >= Count())
        return;
    objects_.erase(objects_.begin() + index);
    // The selection holds indices, so entries above the removed one drop by one: removing 2 from
    // the selection {3,2,5} gives {2,4}.
    std::vector<int> sel;
    for (int s : selection_) {
        if (s == index)
            continue;
        sel.push_back(s > index ? s - 1 : s);
    }
    selection_ = sel;
}

void VectorView::Clear() {
    objects_.clear();
    selection_.clear();
}

bool VectorView::IsSelected(int index) const {
    return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
}

void VectorView::Select(int index) {
    if (index < 0 || index >= Count())
        return;
    // Deselecting first keeps the index in the list once and moves it to the end, where Current()
    // reads it.
    Deselect(index);
    selection_.push_back(index);
}

void VectorView::Deselect(int index) {
    selection_.erase(std::remove(selection_.begin(), selection_.end(), index), selection_.end());
}

void VectorView::SelectAll() {
    for (int i = 0; i < Count(); ++i)
        if (!IsSelected(i))
            selection_.push_back(i);
}

void VectorView::SelectInvert() {
    // Walking downward appends the unselected indices in falling order, so the lowest of them ends
    // last and becomes Current().
    for (int i = Count() - 1; i >= 0; --i) {
        if (IsSelected(i))
            Deselect(i);
        else
            selection_.push_back(i);
    }
}

void VectorView::MoveObject(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    VectorObject o = std::move(objects_[static_cast<size_t>(from)]);
    objects_.erase(objects_.begin() + from);
    objects_.insert(objects_.begin() + to, std::move(o));
    // Indices between the two positions shift toward from. Moving 1 to 3 turns selected 2 and 3
    // into 1 and 2, and 1 into 3.
    for (int& s : selection_) {
        if (s == from)
            s = to;
        else if (from < to && s > from && s <= to)
            --s;
        else if (from > to && s >= to && s < from)
            ++s;
    }
}

// The last index is drawn on top, so the top of the z-order is Count() - 1.
void VectorView::BringToTop(int index) {
    MoveObject(index, Count() - 1);
}
void VectorView::SendToBottom(int index) {
    MoveObject(index, 0);
}

} // namespace tess
