// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — cutting out a selection.
#include "imaging/ops/CropSel.h"

#include "imaging/ops/OpSupport.h"

namespace tess {

QImage CropSel(const QImage& src, QRect selection) {
    const QImage in = detail::WorkingImage(src);
    if (in.isNull())
        return {};
    const QRect part = selection.normalized().intersected(in.rect());
    if (part.isEmpty())
        return {};
    return in.copy(part);
}

} // namespace tess
