// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — hue, saturation and lightness adjustment.
#pragma once

#include <QImage>

namespace tess {

// Shifts the hue by `hue` degrees (-180..180) and changes saturation and lightness by
// `saturation` and `luminosity` (-100..100, 0 = no change). Saturation is scaled by
// (1 + saturation / 100), so +100 doubles it (at most full) and -100 gives grey. A positive
// luminosity moves lightness towards white by that percentage of the room left, a negative one
// scales it towards black (-100 gives black).
//
// Grey pixels (R = G = B) have no hue, so scaling their saturation would do nothing. A positive
// saturation change gives them a warm sepia tint instead: hue 35 degrees (plus the hue shift)
// with half the change as saturation (+100 gives 50 %), lightness kept. The tint fades out as a
// pixel's own chroma (max - min of R, G, B) grows to 24 levels, so nearly grey pixels blend
// smoothly into plain saturation. A grey picture thus turns sepia with HSLvar(img, 0, s, 0) for
// s > 0. Alpha is kept; null for a null input; (0, 0, 0) leaves the image as it is.
QImage HSLvar(const QImage& src, int hue, int saturation, int luminosity);

} // namespace tess
