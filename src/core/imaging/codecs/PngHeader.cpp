// Tessarine — PNG header read through libpng.
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <cstdio>

#include <png.h>

namespace tess::codecs {

namespace {
// Holds libpng's error text so it outlives the longjmp back into ReadPngHeader.
struct PngError {
    char message[256] = {};
};

// Error callback: copies libpng's message into the PngError given to png_create_read_struct, then
// jumps to the setjmp in ReadPngHeader and never returns to libpng.
void OnError(png_structp png, png_const_charp msg) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    if (e)
        std::snprintf(e->message, sizeof e->message, "%s", msg);
    png_longjmp(png, 1);
}
// Warnings are dropped so that libpng does not print them.
void OnWarning(png_structp, png_const_charp) {}
} // namespace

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
    // Any libpng error raised during the reads below lands here, so the structures and file are
    // freed and the message is reported before returning false.
    if (setjmp(png_jmpbuf(png))) {
        params.error = QStringLiteral("PNG error: ") + QString::fromLocal8Bit(err.message);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    // Makes png_read_info fail through OnError for images wider or taller than kMaxDimension; the
    // next line caps any single chunk allocation at 64 MiB.
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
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
        // pHYs is used only when it is in pixels per metre and both values are positive; otherwise
        // the DPI fields keep whatever they held.
        if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER && rx > 0 &&
            ry > 0) {
            // One inch is 0.0254 m, so 2835 pixels per metre gives qRound(72.009) = 72 dpi.
            params.dpiX = qRound(rx * 0.0254);
            params.dpiY = qRound(ry * 0.0254);
        }
        png_charp name = nullptr;
        int comp = 0;
        png_bytep prof = nullptr;
        png_uint_32 plen = 0;
        // The profile bytes are copied into the QByteArray before png_destroy_read_struct frees
        // them.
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
