// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the target size of a render from the size text ("1600x1200", "50%").
#pragma once

#include <QSize>
#include <QString>

namespace tess {

// W and H for a photo of the stored size: "WxH" (an unreadable part gives −1; with
// keepLongSide the box turns to the photo's orientation) or "p%" of the stored size.
QSize ParseImageSize(QSize stored, const QString& text, bool keepLongSide);

// The number of pages a photo offers: frames of a GIF, pages of a TIFF, else 1; 1 without
// multi-page support.
int PageCount(int fileTypePages, bool isGifOrTiff, bool multipageSupport);

} // namespace tess
