// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the order of the file list: any of the 60 file-information fields, either way.
#pragma once

#include <QString>

namespace tess {

class ImageFileList;

// The name order of files: letters without regard to case, runs of digits by their value
// ("p2" before "p10").
int CompareFileNames(const QString& a, const QString& b);

// Criteria of the file-information list with a meaning for the order.
constexpr int kSortSize = 1;
constexpr int kSortLocation = 2;
constexpr int kSortPictureTakenDate = 57;
constexpr int kSortTotalPixels = 59;
constexpr int kSortCriteria = 60;

// Sorts the records by criterion k (0..59). Equal records keep the name order of their files
// (numbers inside names by value, "p2" before "p10"); `descending` turns the whole order round.
// Only the size and location criteria sort without reading the photos' headers.
void SortImageFiles(ImageFileList& files, int k, bool descending);

} // namespace tess
