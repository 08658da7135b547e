// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — hue, saturation and lightness adjustment.
#include "imaging/ops/HSLvar.h"

#include "imaging/ops/OpSupport.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

constexpr double kSepiaHue = 35.0;
constexpr double kSepiaStrength = 0.5; // saturation given to grey per unit of change
constexpr int kTintFadeChroma = 24;    // own chroma at which the tint has faded out

struct Hsl {
    double h; // degrees, 0..360
    double s; // 0..1
    double l; // 0..1
};

Hsl ToHsl(int r8, int g8, int b8) {
    const double r = r8 / 255.0;
    const double g = g8 / 255.0;
    const double b = b8 / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    const double d = mx - mn;
    if (d <= 0.0)
        return {0.0, 0.0, l};
    const double s = l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    double h;
    if (mx == r)
        h = (g - b) / d + (g < b ? 6.0 : 0.0);
    else if (mx == g)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    return {h * 60.0, s, l};
}

double HueToChannel(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Channels 0..255 as doubles, in the order r, g, b.
void FromHsl(const Hsl& c, double out[3]) {
    if (c.s <= 0.0) {
        out[0] = out[1] = out[2] = c.l * 255.0;
        return;
    }
    const double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2 * c.l - q;
    const double h = c.h / 360.0;
    out[0] = HueToChannel(p, q, h + 1.0 / 3) * 255.0;
    out[1] = HueToChannel(p, q, h) * 255.0;
    out[2] = HueToChannel(p, q, h - 1.0 / 3) * 255.0;
}

double WrapHue(double h) {
    h = std::fmod(h, 360.0);
    return h < 0 ? h + 360.0 : h;
}

// Lightness: a positive change moves towards white by that fraction of the room left, a
// negative one scales towards black.
double ChangeLightness(double l, double amount) {
    return std::clamp(amount >= 0 ? l + (1.0 - l) * amount : l * (1.0 + amount), 0.0, 1.0);
}

// Saturation scales by (1 + change): up to double, down to grey.
double ChangeSaturation(double s, double amount) {
    return std::clamp(s * (1.0 + amount), 0.0, 1.0);
}

} // namespace

QImage HSLvar(const QImage& src, int hue, int saturation, int luminosity) {
    const double dh = std::clamp(hue, -180, 180);
    const double ds = std::clamp(saturation, -100, 100) / 100.0;
    const double dl = std::clamp(luminosity, -100, 100) / 100.0;
    if (dh == 0 && ds == 0 && dl == 0)
        return detail::WorkingImage(src).copy();
    return detail::MapPixels(src, [=](QRgb p) {
        const int r = qRed(p);
        const int g = qGreen(p);
        const int b = qBlue(p);
        Hsl c = ToHsl(r, g, b);
        c.h = WrapHue(c.h + dh);
        c.l = ChangeLightness(c.l, dl);
        double rgb[3];
        if (ds > 0) {
            // Colourful pixels: the plain saturation change.
            Hsl own = c;
            own.s = ChangeSaturation(c.s, ds);
            FromHsl(own, rgb);
            const int chroma = std::max({r, g, b}) - std::min({r, g, b});
            if (chroma < kTintFadeChroma) {
                // Colourless pixels: the sepia tint, blended out as their own chroma grows.
                const Hsl tint{WrapHue(kSepiaHue + dh), ds * kSepiaStrength, c.l};
                double tinted[3];
                FromHsl(tint, tinted);
                const double t = 1.0 - double(chroma) / kTintFadeChroma;
                for (int i = 0; i < 3; ++i)
                    rgb[i] = rgb[i] * (1.0 - t) + tinted[i] * t;
            }
        } else {
            c.s = ChangeSaturation(c.s, ds);
            FromHsl(c, rgb);
        }
        return qRgba(detail::RoundByte(rgb[0]), detail::RoundByte(rgb[1]),
                     detail::RoundByte(rgb[2]), qAlpha(p));
    });
}

} // namespace tess
