// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writer settings of every output format, as value types.
#pragma once

#include <QColor>

namespace tess {

enum class JpegColorSpace { RGB = 0, Gray = 1, YCbCr = 2, CMYK = 3, YCbCrK = 4 };
enum class JpegDctMethod { Slow = 0, Fast = 1, Float = 2 };

struct JpegWriteOptions {
    int quality = 85;  // 1..100
    int smoothing = 0; // 0..100
    JpegColorSpace colorSpace = JpegColorSpace::YCbCr;
    JpegDctMethod dctMethod = JpegDctMethod::Slow;
    bool progressive = false;
    bool optimizeHuffman = true;
};

enum class TiffCompression {
    Uncompressed = 0,
    CCITT1D = 1,
    G3Fax1D = 2,
    G3Fax2D = 3,
    G4Fax = 4,
    LZW = 5,
    OldJpeg = 6,
    Jpeg = 7,
    PackBits = 8,
};
enum class TiffPhotometric {
    WhiteIsZero = 0,
    BlackIsZero = 1,
    RGB = 2,
    RGBPalette = 3,
    TransparencyMask = 4,
    CMYK = 5,
    YCbCr = 6,
    CIELab = 7,
};

struct TiffWriteOptions {
    TiffCompression compression = TiffCompression::LZW;
    TiffPhotometric photometric = TiffPhotometric::RGB;
    int colorBits = 24; // 1, 4, 8, 16 (one sample of that many bits) or 24 (three of 8)
    int jpegQuality = 75;
};

struct BmpWriteOptions {
    bool compressed = false; // 8-bit palette with RLE8; otherwise 24-bit
};

struct GifWriteOptions {
    int bitsPerPixel = 8; // 1..8
    bool interlaced = false;
};

enum class PngFilter { None = 0, Sub = 1, Paeth = 2 };

struct PngWriteOptions {
    int colorBits = 24;  // 1 or 8 (palette) or 24 (RGB, with alpha when the image has it)
    int compression = 9; // zlib level 1..9
    PngFilter filter = PngFilter::None;
    bool interlaced = false;
    QColor background = Qt::white;
};

enum class Jp2ColorSpace { Gray = 0, RGB = 1, YCbCr = 2 };

struct Jp2WriteOptions {
    double rate = 0.75; // compressed size as a fraction of the raw size; 1 is lossless
    Jp2ColorSpace colorSpace = Jp2ColorSpace::RGB;
};

struct WebpWriteOptions {
    int quality = 80; // 0..100
    bool lossless = false;
    int method = 4; // 0 (fast) .. 6 (small)
};

struct AvifWriteOptions {
    int quality = 60; // 0..100
    bool lossless = false;
    int speed = 6; // 0 (small) .. 9 (fast)
};

} // namespace tess
