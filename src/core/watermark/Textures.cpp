// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the 13 built-in tileable textures of fill styles 16 to 28, drawn in code.
#include "watermark/Textures.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <mutex>

namespace tess {

namespace {

constexpr int S = kTextureSize;

// Smooth tileable value noise: a sum of sines with whole periods over the tile.
double Wave(int x, int y, int fx, int fy, double phase) {
    // Integer frequencies fx and fy give whole periods across the tile, so the values at x = 0 and
    // x = S meet and the tile repeats without seams. The result lies in −1..1.
    return std::sin(2 * M_PI * (fx * x + fy * y) / S + phase);
}

QRgb Mix(QRgb a, QRgb b, double t) {
    // Clamping t lets noise that overshoots saturate at a or b instead of wrapping the channel
    // values; qRgb makes each pixel opaque.
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(static_cast<int>(qRed(a) + (qRed(b) - qRed(a)) * t),
                static_cast<int>(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                static_cast<int>(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

quint32 Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so this integer hash of position and seed gives the
    // same texture on every run.
    quint32 h = static_cast<quint32>(x) * 374761393u + static_cast<quint32>(y) * 668265263u +
                static_cast<quint32>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

QImage Make(int n) {
    // Each texture picks a blend factor t per pixel and blends from the dark colour a to the light
    // colour b. The default case draws texture 12 and also takes any other n.
    QImage img(S, S, QImage::Format_RGB32);
    for (int y = 0; y < S; ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < S; ++x) {
            double t = 0;
            QRgb a = qRgb(0, 0, 0), b = qRgb(255, 255, 255);
            switch (n) {
            case 0: // marble
                t = 0.5 + 0.5 * std::sin(2 * M_PI * x / S * 2 + 2.5 * Wave(x, y, 1, 2, 0.3) +
                                         1.5 * Wave(x, y, 3, 1, 1.1));
                a = qRgb(120, 110, 105);
                b = qRgb(240, 236, 230);
                break;
            case 1: // wood
                t = 0.5 + 0.5 * std::sin(2 * M_PI * 6 * y / S + 1.2 * Wave(x, y, 1, 1, 0.7) +
                                         0.6 * Wave(x, y, 2, 0, 0.1));
                a = qRgb(110, 62, 28);
                b = qRgb(196, 136, 76);
                break;
            case 2: // canvas weave
                t = 0.5 + 0.25 * Wave(x, y, 16, 0, 0) + 0.25 * Wave(x, y, 0, 16, 0);
                a = qRgb(190, 178, 150);
                b = qRgb(236, 228, 206);
                break;
            case 3: // bricks
            {
                // Rows are 16 pixels high and every other row is offset by 16. Bricks are 32 wide,
                // with 2-pixel mortar lines in colour b. Each brick's shade comes from one hash
                // per brick, so t stays between 0 and 0.2475.
                const int row = y / 16, off = (row % 2) * 16;
                const bool mortar = y % 16 < 2 || (x + off) % 32 < 2;
                t = mortar ? 1.0 : (Hash((x + off) / 32, row, 3) % 100) / 400.0;
                a = qRgb(150, 54, 40);
                b = qRgb(215, 210, 200);
                break;
            }
            case 4: // sand
                t = (Hash(x, y, 4) % 1000) / 1000.0 * 0.6 + 0.2 + 0.1 * Wave(x, y, 2, 3, 0);
                a = qRgb(190, 160, 110);
                b = qRgb(240, 220, 170);
                break;
            case 5: // water ripples
                t = 0.5 + 0.5 * std::sin(Wave(x, y, 2, 1, 0) * 2 + Wave(x, y, 1, 3, 2) * 2);
                a = qRgb(20, 70, 140);
                b = qRgb(120, 190, 240);
                break;
            case 6: // clouds
                t = 0.5 + 0.2 * Wave(x, y, 1, 1, 0) + 0.15 * Wave(x, y, 2, -1, 1) +
                    0.1 * Wave(x, y, 4, 3, 2) + 0.05 * Wave(x, y, 8, 5, 3);
                a = qRgb(90, 140, 220);
                b = qRgb(250, 250, 255);
                break;
            case 7: // stone
                t = 0.5 + 0.2 * Wave(x, y, 3, 2, 0.5) + 0.2 * Wave(x, y, -2, 5, 1.5) +
                    (Hash(x, y, 7) % 100) / 1000.0;
                a = qRgb(80, 80, 85);
                b = qRgb(170, 168, 160);
                break;
            case 8: // diamond plate
            {
                // Cells are 16 pixels and cx, cy run from −8 to 7 around each cell centre. Pixels
                // with |cx| + |cy| < 5 form the raised diamond.
                const int cx = (x + 8) % 16 - 8, cy = (y + 8) % 16 - 8;
                t = std::abs(cx) + std::abs(cy) < 5 ? 1.0 : 0.35 + 0.1 * Wave(x, y, 1, 1, 0);
                a = qRgb(90, 95, 100);
                b = qRgb(220, 225, 230);
                break;
            }
            case 9: // leather
                t = 0.55 + 0.25 * Wave(x, y, 5, 3, 0) * Wave(x, y, 3, -4, 1) +
                    (Hash(x / 2, y / 2, 9) % 100) / 800.0;
                a = qRgb(70, 38, 20);
                b = qRgb(150, 92, 50);
                break;
            case 10: // paper
                t = 0.85 + (Hash(x, y, 10) % 100) / 700.0 + 0.03 * Wave(x, y, 1, 2, 0);
                a = qRgb(200, 190, 170);
                b = qRgb(255, 252, 240);
                break;
            case 11: // denim
                t = 0.5 + 0.3 * Wave(x, y, 16, 16, 0) + (Hash(x, y, 11) % 100) / 500.0;
                a = qRgb(30, 50, 100);
                b = qRgb(110, 140, 190);
                break;
            default: // 12: gold foil
                t = 0.5 + 0.3 * Wave(x, y, 1, 1, 0) + 0.2 * Wave(x, y, 3, -2, 1) +
                    (Hash(x, y, 12) % 100) / 600.0;
                a = qRgb(150, 110, 20);
                b = qRgb(255, 225, 120);
                break;
            }
            px[x] = Mix(a, b, t);
        }
    }
    return img;
}

} // namespace

const QImage& BuiltInTexture(int n) {
    // Every texture is built once, on the first call; call_once makes concurrent first calls wait
    // for it. The static array keeps the returned reference valid for the rest of the program. An
    // n out of range is clamped: 20 gives texture 12 and −1 gives texture 0.
    static std::array<QImage, kTextureCount> textures;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < kTextureCount; ++i)
            textures[static_cast<size_t>(i)] = Make(i);
    });
    return textures[static_cast<size_t>(std::clamp(n, 0, kTextureCount - 1))];
}

} // namespace tess
