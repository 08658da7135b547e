// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the frame pictures: PNG files whose transparent part lets the photo show through.
#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

namespace tess {

// The PNG pictures of the given "frames" folders (missing folders give nothing), sorted.
QStringList LoadFrameFiles(const QStringList& frameFolders);

// A thumbnail of a frame picture stretched to `size` without smoothing; a null image when the
// picture cannot be read.
QImage FrameThumbnail(const QString& path, QSize size);

} // namespace tess
