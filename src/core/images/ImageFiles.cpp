// Tessarine — the owning, ordered list of photo records.
#include "images/ImageFiles.h"

namespace tess {

// Returns a non-owning pointer, or null for an index outside 0..Count()-1. The record's Index
// field is rewritten on each read, so it holds the position the record had at its last lookup.
TImageFile* TImageFiles::Items(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    TImageFile* f = items_[static_cast<size_t>(index)].get();
    f->Index = index;
    return f;
}

void TImageFiles::SetItem(int index, std::unique_ptr<TImageFile> file) {
    if (index >= 0 && index < Count())
        items_[static_cast<size_t>(index)] = std::move(file);
}

int TImageFiles::Add(std::unique_ptr<TImageFile> file) {
    items_.push_back(std::move(file));
    return Count() - 1;
}

std::unique_ptr<TImageFile> TImageFiles::Extract(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    auto f = std::move(items_[static_cast<size_t>(index)]);
    // Later records move down one place; their Index fields change only when they are next read
    // through Items.
    items_.erase(items_.begin() + index);
    return f;
}

void TImageFiles::Clear() {
    for (auto& f : items_)
        f.reset();
    items_.clear();
}

} // namespace tess
