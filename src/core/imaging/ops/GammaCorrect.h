// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — gamma correction.
#pragma once

#include <QImage>

namespace tess {

// Maps red, green and blue through v' = 255 (v / 255)^(1 / gamma): gamma above 1 brightens the
// mid-tones, below 1 darkens them, 1 leaves the image as it is (so does a gamma that is not
// positive). Alpha is kept. Null for a null input.
QImage GammaCorrect(const QImage& src, double gamma);

} // namespace tess
