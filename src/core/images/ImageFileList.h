// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the owning, ordered list of photo records.
#pragma once

#include "images/ImageFile.h"

#include <memory>
#include <vector>

namespace tess {

class ImageFileList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Positional read; writes the record's Index.
    ImageFile* Items(int index) const;
    void SetItem(int index, std::unique_ptr<ImageFile> file);
    int Add(std::unique_ptr<ImageFile> file);
    // Removes a record from the list and hands it to the caller.
    std::unique_ptr<ImageFile> Extract(int index);
    // Frees every record (each saves its crop window) and empties the list.
    void Clear();

    std::vector<std::unique_ptr<ImageFile>>& Records() { return items_; }

private:
    std::vector<std::unique_ptr<ImageFile>> items_;
};

} // namespace tess
