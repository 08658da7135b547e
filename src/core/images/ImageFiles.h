// Tessarine — the owning, ordered list of photo records.
#pragma once

#include "images/ImageFile.h"

#include <memory>
#include <vector>

namespace tess {

class TImageFiles {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Positional read; writes the record's Index.
    TImageFile* Items(int index) const;
    void SetItem(int index, std::unique_ptr<TImageFile> file);
    int Add(std::unique_ptr<TImageFile> file);
    // Removes a record from the list and hands it to the caller.
    std::unique_ptr<TImageFile> Extract(int index);
    // Frees every record (each saves its crop window) and empties the list.
    void Clear();

    std::vector<std::unique_ptr<TImageFile>>& Records() { return items_; }

private:
    std::vector<std::unique_ptr<TImageFile>> items_;
};

} // namespace tess
