// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Wallis local-contrast filter.
#pragma once

#include <QImage>

namespace tess {

// Wallis filter on luminance. For every pixel the mean m and standard deviation s of the
// luminance Y over a (2 winWidth + 1) x (2 winHeight + 1) window around it are mapped towards a
// desired mean M and standard deviation S:
//     Y' = (Y - m) r + a M + (1 - a) m,   r = min(A S / (A s + S), L)
// with M = mean% of 255, S = stdDev% of 127.5, the contrast gain A = inGain / 10, the edge
// (brightness forcing) weight a = edge / 100 and the gain limit L = limit / 10. All percentage
// arguments run 0..100; callers use (2, 2, 50, 50, 50, 10, 50, false). The change Y' - Y is added
// to red, green and blue, so colour is kept. With thresholding the result is black and white:
// white where Y' >= M. Alpha is kept. Null for a null input. Runs in time proportional to the
// pixel count whatever the window size.
QImage WallisFilter(const QImage& src, int winWidth, int winHeight, int mean, int stdDev,
                    int inGain, int edge, int limit, bool thresholding);

} // namespace tess
