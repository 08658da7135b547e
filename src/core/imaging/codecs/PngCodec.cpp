// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — PNG pixels through libpng: reading with transparency, writing every option.
#include "common/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/FileOutput.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <cstdio>
#include <vector>

#include <png.h>

namespace tess::codecs {

namespace {

// Carries libpng's error text from OnError to the code after setjmp; longer texts are cut to 255
// characters.
struct PngError {
    char message[256] = {};
};

// Stores the message and leaves through png_longjmp to the caller's setjmp; libpng's error handler
// must not return.
void OnError(png_structp png, png_const_charp msg) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    if (e)
        std::snprintf(e->message, sizeof e->message, "%s", msg);
    png_longjmp(png, 1);
}
// Warnings are dropped.
void OnWarning(png_structp, png_const_charp) {}

// What a hostile file may make libpng allocate: the sides within our pixel limit, no chunk
// above 64 MiB (an ICC profile or XMP packet unpacked), at most 1000 ancillary chunks kept.
void SetReadLimits(png_structp png) {
    // A larger side makes libpng fail the read through OnError.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_set_chunk_cache_max(png, 1000);
}

// Sends libpng's output through FileOutput; a failed write becomes a libpng error that ends at
// WritePng's setjmp.
void WriteData(png_structp png, png_bytep data, size_t length) {
    if (!static_cast<FileOutput*>(png_get_io_ptr(png))->Write(data, length))
        png_error(png, "write failed");
}
void FlushData(png_structp) {} // FileOutput::Close() writes what is buffered

// Closes the FILE when the scope ends, including when an ImageError is thrown.
struct FileCloser {
    FILE* f;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

} // namespace

// Reads any PNG into an 8-bit-per-channel QImage: ARGB32 when the file has an alpha channel or
// tRNS transparency, RGB32 otherwise.
QImage ReadPng(const QString& path) {
    FileCloser file{std::fopen(QFile::encodeName(path).constData(), "rb")};
    if (!file.f)
        throw ImageError("Cannot open file");
    PngError err;
    // err becomes libpng's error pointer, which OnError fetches with png_get_error_ptr.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ImageError("Out of memory");
    }
    // Everything that owns memory is declared before setjmp, so a jump back unwinds it.
    QImage image;
    std::vector<png_bytep> rows;
    // A libpng error jumps back here: the structures are freed and an ImageError is thrown, and
    // FileCloser closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ImageError(std::string("PNG error: ") + err.message);
    }
    SetReadLimits(png);
    png_init_io(png, file.f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!SaneDimensions(w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ImageError("Image dimensions out of range");
    }
    const int colorType = png_get_color_type(png, info);
    // tRNS counts as transparency too, e.g. a palette entry or a grey level marked transparent.
    const bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Brings every kind of PNG to four 8-bit bytes per pixel: palettes and low bit depths expand
    // to 8 bits and tRNS to alpha, 16-bit samples are cut to 8, grey becomes RGB, and the order
    // turns to b g r (a), the image's layout in memory on a little-endian machine.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Without alpha, a 0xFF filler byte after each pixel supplies the fourth byte RGB32 expects.
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image merge the Adam7 passes of an interlaced file into full rows.
    png_set_interlace_handling(png);
    // Applies the transformations set above to info; they must all be set before this call.
    png_read_update_info(png, info);
    // Format_ARGB32 is not premultiplied, matching PNG's straight alpha.
    image = QImage(static_cast<int>(w), static_cast<int>(h),
                   alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw ImageError("Out of memory");
    }
    // The row pointers aim into the image itself, so libpng writes the pixels in place.
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = image.scanLine(static_cast<int>(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

// Writes the image to path as PNG: a palette of 2 or 256 colours when colorBits is 1 or 8,
// otherwise 8-bit RGB or RGBA, with density, ICC profile and background colour chunks.
void WritePng(const QString& path, const QImage& source, const PngWriteOptions& o, int dpiX,
              int dpiY, const QByteArray& iccProfile) {
    if (source.isNull())
        throw ImageError("No image to write");
    const bool hasAlpha = source.hasAlphaChannel();
    QImage image;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    if (o.colorBits == 1 || o.colorBits == 8) {
        // colorBits 1 gives 2 colours at bit depth 1; colorBits 8 gives 256 colours at depth 8.
        image = QuantizeImage(source, o.colorBits == 1 ? 2 : 256, hasAlpha);
        colorType = PNG_COLOR_TYPE_PALETTE;
        bitDepth = o.colorBits;
    } else {
        image = source.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        colorType = hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    }
    FileOutput out(path);
    PngError err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw ImageError("Out of memory");
    }
    std::vector<png_color> palette;
    std::vector<png_byte> trans;
    // On a libpng error the structures are freed, out.Fail() is called when out reports a failed
    // write, and an ImageError is thrown.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (out.HasFailed())
            out.Fail();
        throw ImageError(std::string("PNG error: ") + err.message);
    }
    // libpng's checks of an ICC profile are warnings here, not a failed photo: the sRGB
    // profile of many cameras and editors is one it knows to be slightly faulty, and the
    // photo's own profile is still what describes its colours.
    png_set_benign_errors(png, 1);
    png_set_write_fn(png, &out, WriteData, FlushData);
    const int w = image.width(), h = image.height();
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), bitDepth,
                 colorType, o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Clamped to 1 to 9, so 0 becomes 1.
    png_set_compression_level(png, qBound(1, o.compression, 9));
    // One fixed filter for every row; any option other than Sub or Paeth means none.
    const int filter = o.filter == PngFilter::Sub     ? PNG_FILTER_SUB
                       : o.filter == PngFilter::Paeth ? PNG_FILTER_PAETH
                                                      : PNG_FILTER_NONE;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        const QList<QRgb> table = image.colorTable();
        for (QRgb c : table) {
            palette.push_back({static_cast<png_byte>(qRed(c)), static_cast<png_byte>(qGreen(c)),
                               static_cast<png_byte>(qBlue(c))});
            trans.push_back(static_cast<png_byte>(qAlpha(c)));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // tRNS may be shorter than the palette, and missing entries count as opaque, so trailing
        // 255s are dropped: alphas 0, 255, 255 become just 0, and an all-opaque palette writes no
        // tRNS.
        while (!trans.empty() && trans.back() == 255)
            trans.pop_back();
        if (!trans.empty())
            png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
    }
    // PNG stores pixels per metre: 300 dpi / 0.0254 is 11811.02, written as 11811.
    if (dpiX > 0 && dpiY > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(qRound(dpiX / 0.0254)),
                     static_cast<png_uint_32>(qRound(dpiY / 0.0254)), PNG_RESOLUTION_METER);
    // "ICC profile" is the name stored with the profile in the chunk.
    if (!iccProfile.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(iccProfile.constData()),
                     static_cast<png_uint_32>(iccProfile.size()));
    png_color_16 background{};
    // For RGB and RGBA the background's 8-bit components are written directly.
    if (colorType != PNG_COLOR_TYPE_PALETTE) {
        background.red = static_cast<png_uint_16>(o.background.red());
        background.green = static_cast<png_uint_16>(o.background.green());
        background.blue = static_cast<png_uint_16>(o.background.blue());
        png_set_bKGD(png, info, &background);
    } else {
        // The palette entry nearest to the background colour.
        int best = 0, bestDist = INT_MAX;
        // Squared RGB distance, where ties keep the lower index because the test is strict; with a
        // white background and a palette of black and white, the white entry wins at distance 0.
        for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
            const int dr = palette[i].red - o.background.red();
            const int dg = palette[i].green - o.background.green();
            const int db = palette[i].blue - o.background.blue();
            const int dist = dr * dr + dg * dg + db * db;
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        background.index = static_cast<png_byte>(best);
        png_set_bKGD(png, info, &background);
    }
    // The transforms below are set after the header is written; they describe the rows given to
    // png_write_row.
    png_write_info(png, info);
    // RGB32 rows are b g r x in memory: bgr swaps the order to r g b and the filler setting drops
    // the fourth byte, while RGBA rows need only the swap.
    if (colorType == PNG_COLOR_TYPE_RGB) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        png_set_bgr(png);
    } else if (bitDepth < 8) {
        // libpng packs palette rows of one index per byte down to bitDepth bits per pixel.
        png_set_packing(png);
    }
    // Returns 7 for Adam7 and 1 otherwise; every pass gets all the rows, and libpng picks out each
    // pass's pixels.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y)
            png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Called only after libpng has finished, so the buffered output is written last.
    out.Close();
}

// Reads size, stored bit depth, stored channel count, resolution and ICC profile into params; no
// transformations apply, so a palette file reports 1 channel.
bool ReadPngHeader(const QString& path, ImageParams& params) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) {
        params.error = QStringLiteral("Cannot open file");
        return false;
    }
    PngError err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        params.error = QStringLiteral("Out of memory");
        return false;
    }
    // Reached through OnError; the message goes to params.error and the file is closed by hand.
    if (setjmp(png_jmpbuf(png))) {
        params.error = QStringLiteral("PNG error: ") + QString::fromLocal8Bit(err.message);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    SetReadLimits(png);
    png_init_io(png, f);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    bool ok = SaneDimensions(w, h);
    if (ok) {
        params.width = static_cast<int>(w);
        params.height = static_cast<int>(h);
        params.bitsPerSample = png_get_bit_depth(png, info);
        params.samplesPerPixel = png_get_channels(png, info);
        png_uint_32 rx = 0, ry = 0;
        int unit = 0;
        if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER && rx > 0 &&
            ry > 0) {
            // Metres to inches: 11811 × 0.0254 = 299.99, rounded to 300; any other unit leaves dpi
            // unchanged.
            params.dpiX = qRound(rx * 0.0254);
            params.dpiY = qRound(ry * 0.0254);
        }
        png_charp name = nullptr;
        int comp = 0;
        png_bytep prof = nullptr;
        png_uint_32 plen = 0;
        // The profile points into libpng's info memory, so it is copied into the QByteArray before
        // the structures are destroyed; name and compression type go unused.
        if (png_get_iCCP(png, info, &name, &comp, &prof, &plen) && prof)
            params.iccProfile = QByteArray(reinterpret_cast<const char*>(prof), plen);
    } else {
        params.error = QStringLiteral("Image dimensions out of range");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

} // namespace tess::codecs
