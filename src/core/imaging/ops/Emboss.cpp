// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — emboss effect.
#include "imaging/ops/Emboss.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>

namespace tess {

QImage Emboss(const QImage& src) {
    constexpr int kKernel[3][3] = {{-1, -1, 0}, {-1, 0, 1}, {0, 1, 1}};
    return detail::Map3x3(src, [&](const QRgb(&n)[3][3]) {
        // The kernel's weights sum to zero, so a flat neighbourhood adds nothing and stays at 128,
        // the mid-grey base.
        int v = 128;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (kKernel[j][i] != 0)
                    v += kKernel[j][i] * detail::Luma(n[j][i]);
        v = detail::ClampByte(v);
        // Alpha comes from the centre pixel n[1][1].
        return qRgba(v, v, v, qAlpha(n[1][1]));
    });
}

} // namespace tess
