// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark file (".wmk"): the object stream of a watermark.
#pragma once

#include "watermark/VectorObject.h"

#include <QByteArray>
#include <stdexcept>
#include <vector>

namespace tess {

// A watermark file that cannot be read: not a watermark, damaged, or beyond the limits.
class WmkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WatermarkDocument {
    double scale = 1.0;                // the view's measurement scale factor
    std::vector<VectorObject> objects; // bottom object first
};

// Reads every version from "1" to "B". Throws WmkError; never crashes, hangs or allocates
// without bound on damaged or hostile input.
WatermarkDocument ReadWmk(const QByteArray& bytes);
// Writes version "B": unused pictures dropped, slotTable renumbered, zlib object block.
QByteArray WriteWmk(const WatermarkDocument& document);

// The object stream without the file header (undo snapshots and clipboard records use the
// same object records).
QByteArray WriteObjectRecords(const std::vector<VectorObject>& objects,
                              std::vector<PicturePtr>& slotTable);

// Limits on what a file may ask for.
constexpr qint64 kWmkMaxInflated = 256LL * 1024 * 1024;
constexpr int kWmkMaxObjects = 100000;
constexpr int kWmkMaxPoints = 1000000;
constexpr qint64 kWmkMaxPicturePixels = 200LL * 1000 * 1000; // all pictures of a file
constexpr qint64 kWmkMaxOnePicture = 100LL * 1000 * 1000;    // one picture

} // namespace tess
