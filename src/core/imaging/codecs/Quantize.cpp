// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — palettes through libimagequant.
#include "common/Errors.h"
#include "imaging/codecs/Codecs.h"

#include <libimagequant.h>
#include <memory>

namespace tess::codecs {

namespace {
struct LiqDeleter {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
    void operator()(liq_image* i) const { liq_image_destroy(i); }
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};
} // namespace

// Returns an 8-bit indexed copy of source with at most maxColors palette entries and throws
// ImageError when libimagequant fails; a null source gives a null image.
QImage QuantizeImage(const QImage& source, int maxColors, bool keepTransparency) {
    if (source.isNull())
        return {};
    // Clamped to what an 8-bit index can address: 1 becomes 2 and 300 becomes 256.
    maxColors = qBound(2, maxColors, 256);
    QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    // Transparent pixels get the last entry; the quantizer sees the rest as opaque.
    bool anyTransparent = false;
    QImage mask;
    if (keepTransparency && source.hasAlphaChannel()) {
        mask = QImage(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y) {
            uchar* p = rgba.scanLine(y);
            uchar* m = mask.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // Alpha below 128 marks the pixel as transparent in the mask, and its alpha is
                // then forced to 255.
                m[x] = p[4 * x + 3] < 128 ? 1 : 0;
                anyTransparent |= m[x] != 0;
                p[4 * x + 3] = 255;
            }
        }
    } else if (source.hasAlphaChannel()) {
        for (int y = 0; y < h; ++y) {
            uchar* p = rgba.scanLine(y);
            for (int x = 0; x < w; ++x)
                p[4 * x + 3] = 255;
        }
    }
    // One palette slot is kept back for the transparent entry, so asking for 16 with transparency
    // leaves 15 for colours.
    const int colors = anyTransparent ? maxColors - 1 : maxColors;

    std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    if (!attr)
        throw ImageError("Out of memory");
    // Never below 2, since maxColors 2 with transparency would otherwise ask for 1.
    liq_set_max_colors(attr.get(), std::max(colors, 2));
    liq_set_speed(attr.get(), 5);
    // These pointers refer to rgba's scanlines, so rgba must stay alive until the remap below has
    // finished.
    std::vector<void*> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = rgba.scanLine(y);
    std::unique_ptr<liq_image, LiqDeleter> img(
        liq_image_create_rgba_rows(attr.get(), rows.data(), w, h, 0));
    if (!img)
        throw ImageError("Cannot build a palette for this image");
    liq_result* raw = nullptr;
    if (liq_image_quantize(img.get(), attr.get(), &raw) != LIQ_OK || !raw)
        throw ImageError("Cannot build a palette for this image");
    // raw is handed to result only after quantizing has succeeded.
    std::unique_ptr<liq_result, LiqDeleter> result(raw);
    liq_set_dithering_level(result.get(), 1.0f);

    QImage indexed(w, h, QImage::Format_Indexed8);
    if (indexed.isNull())
        throw ImageError("Out of memory");
    std::vector<unsigned char*> outRows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        outRows[static_cast<size_t>(y)] = indexed.scanLine(y);
    if (liq_write_remapped_image_rows(result.get(), img.get(), outRows.data()) != LIQ_OK)
        throw ImageError("Cannot map the image onto its palette");
    const liq_palette* pal = liq_get_palette(result.get());
    QList<QRgb> table;
    // Every entry is opaque because the quantizer only ever saw opaque pixels.
    for (unsigned i = 0; i < pal->count; ++i)
        table << qRgba(pal->entries[i].r, pal->entries[i].g, pal->entries[i].b, 255);
    if (anyTransparent) {
        // The transparent entry goes right after the quantizer's colours, for example at index 15
        // when 15 came back, and each masked pixel is repointed to it.
        const int t = static_cast<int>(table.size());
        table << qRgba(0, 0, 0, 0);
        for (int y = 0; y < h; ++y) {
            uchar* d = indexed.scanLine(y);
            const uchar* m = mask.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (m[x])
                    d[x] = static_cast<uchar>(t);
        }
    }
    indexed.setColorTable(table);
    return indexed;
}

} // namespace tess::codecs
