// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the owning, ordered list of photo records.
#include "images/ImageFileList.h"

namespace tess {

// Owns each record through a unique_ptr, so replacing, clearing or destroying the list destroys
// records and runs their destructors. Items, SetItem and Extract all ignore indexes outside
// 0..Count()-1.
ImageFile* ImageFileList::Items(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    ImageFile* f = items_[static_cast<size_t>(index)].get();
    f->Index = index;
    return f;
}

// An index out of range leaves the list unchanged, and the passed record is destroyed when the
// function returns.
void ImageFileList::SetItem(int index, std::unique_ptr<ImageFile> file) {
    if (index >= 0 && index < Count())
        items_[static_cast<size_t>(index)] = std::move(file);
}

int ImageFileList::Add(std::unique_ptr<ImageFile> file) {
    items_.push_back(std::move(file));
    return Count() - 1;
}

std::unique_ptr<ImageFile> ImageFileList::Extract(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    auto f = std::move(items_[static_cast<size_t>(index)]);
    // Later records shift down by one; their Index stays stale until they are read again through
    // Items.
    items_.erase(items_.begin() + index);
    return f;
}

void ImageFileList::Clear() {
    // Records are destroyed in list order before the vector is emptied.
    for (auto& f : items_)
        f.reset();
    items_.clear();
}

} // namespace tess
