// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — rectangles inclusive at both ends, as the watermark and crop code use them.
#pragma once

namespace tess {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace tess
