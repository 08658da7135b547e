// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the private clipboard record of objects and undo snapshots.
#pragma once

#include "watermark/VectorView.h"
#include "watermark/WmkFormat.h"

#include <QByteArray>

namespace tess {

// MIME type of the program's own object format on the clipboard.
inline constexpr const char* kObjectsMimeType = "application/x-tessarine-objects";

// int32 count, then each object's record, a bitmap object's record followed by its picture as
// PNG. The selected objects, in selection order.
QByteArray CopySelectedObjects(const VectorView& view);
// The objects of a record, in order. Throws WmkError on a damaged record.
std::vector<VectorObject> ReadObjectsRecord(const QByteArray& record);

// A snapshot is the object stream of a watermark file.
QByteArray TakeSnapshot(const VectorView& view);
void LoadSnapshot(VectorView& view, const QByteArray& snapshot);

} // namespace tess
