// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — GIF pixels through giflib: frames composed by their disposal, writing frames.
#include "common/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/FileOutput.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <QPainter>
#include <vector>

#include <gif_lib.h>

namespace tess::codecs {

namespace {

// Closes the decoder on every exit from ReadGif, including the throws from GifFail; the error code
// of the close itself is ignored.
struct GifReaderCloser {
    GifFileType* gif;
    ~GifReaderCloser() {
        int err = 0;
        if (gif)
            DGifCloseFile(gif, &err);
    }
};

[[noreturn]] void GifFail(int code) {
    throw ImageError(std::string("GIF error: ") + GifErrorString(code));
}

// Row order of an interlaced frame.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    // GIF interlacing stores rows in four passes: every 8th row from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1. For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

// The giflib output callback: UserData is the FileOutput given to EGifOpen. Returning 0 instead of
// the length makes giflib report a write error, while FileOutput keeps the system's reason for it.
int WriteOut(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<FileOutput*>(gif->UserData);
    return out->Write(data, static_cast<size_t>(length)) ? length : 0;
}

} // namespace

QImage ReadGif(const QString& path, int frame) {
    int err = 0;
    GifReaderCloser r{DGifOpenFileName(QFile::encodeName(path).constData(), &err)};
    GifFileType* gif = r.gif;
    if (!gif)
        GifFail(err);
    // The logical screen size, not any frame's size, sets the canvas; each frame is drawn into it
    // at its own offset.
    const int sw = gif->SWidth, sh = gif->SHeight;
    if (!SaneDimensions(sw, sh))
        throw ImageError("Image dimensions out of range");
    QImage canvas(sw, sh, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw ImageError("Out of memory");
    // Starting transparent leaves areas that no frame covers at alpha 0, which the scan at the end
    // turns into an ARGB result.
    canvas.fill(Qt::transparent);
    // A graphics control block applies only to the next image, so it starts with no transparent
    // colour and is reset after each frame.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    int index = 0;
    bool anyTransparent = false;
    std::vector<GifPixelType> line;
    while (true) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            GifFail(gif->Error);
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                GifFail(gif->Error);
            // ext[0] is the block length; a control block shorter than 4 bytes is ignored rather
            // than parsed.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            // Every extension's remaining sub-blocks must be read through before the next record
            // can be read.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    GifFail(gif->Error);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            GifFail(gif->Error);
        const GifImageDesc& d = gif->Image;
        if (!SaneDimensions(d.Width, d.Height) || d.Width > 65535 || d.Height > 65535)
            throw ImageError("GIF frame dimensions out of range");
        // A frame's local colour table wins over the global one; with neither, the frame's pixels
        // leave the canvas unchanged.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // Disposal "restore previous" needs the canvas as it was before this frame.
        const QImage before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas.copy() : QImage();
        line.resize(static_cast<size_t>(d.Width));
        for (int y : RowOrder(d.Height, d.Interlace)) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                GifFail(gif->Error);
            const int cy = d.Top + y;
            // Rows and columns outside the screen are still read, to keep the decoder in step with
            // the data, but are not drawn.
            if (cy < 0 || cy >= sh)
                continue;
            auto* px = reinterpret_cast<QRgb*>(canvas.scanLine(cy));
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                const int c = line[static_cast<size_t>(x)];
                // The transparent index leaves the canvas beneath visible, which is how a frame
                // builds on the ones before it.
                if (cx < 0 || cx >= sw || c == gcb.TransparentColor)
                    continue;
                if (map && c < map->ColorCount) {
                    const GifColorType& col = map->Colors[c];
                    px[cx] = qRgb(col.Red, col.Green, col.Blue);
                }
            }
        }
        // Stopping right after drawing the requested frame, before its disposal, returns the
        // picture as shown while that frame is on screen; index counts image records from 0.
        if (index == frame)
            break;
        // Dispose of this frame before the next one.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            QPainter p(&canvas);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(d.Left, d.Top, d.Width, d.Height, Qt::transparent);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        ++index;
    }
    // Reached when the file ends before the requested frame; the message counts from 1, so asking
    // for frame 2 of a two-frame file reports "no frame 3".
    if (index < frame)
        throw ImageError("GIF has no frame " + std::to_string(frame + 1));
    // The scan stops at the first pixel whose alpha is below 255.
    for (int y = 0; y < sh && !anyTransparent; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < sw; ++x)
            if (qAlpha(px[x]) != 255) {
                anyTransparent = true;
                break;
            }
    }
    return anyTransparent ? canvas : canvas.convertToFormat(QImage::Format_RGB32);
}

void WriteGif(const QString& path, const std::vector<QImage>& frames,
              const std::vector<int>& delays, const GifWriteOptions& o) {
    if (frames.empty())
        throw ImageError("No image to write");
    int sw = 0, sh = 0;
    for (const QImage& f : frames) {
        if (f.isNull())
            throw ImageError("No image to write");
        sw = std::max(sw, f.width());
        sh = std::max(sh, f.height());
    }
    // GIF stores screen and frame sizes in 16-bit fields.
    if (sw > 65535 || sh > 65535)
        throw ImageError("GIF cannot hold an image larger than 65535 pixels on a side");
    // The clamp keeps the colour table between 2 and 256 entries.
    const int bits = qBound(1, o.bitsPerPixel, 8);
    FileOutput out(path);
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteOut, &err);
    if (!gif)
        GifFail(err);
    // Closes the encoder once. On success a kept write failure is reported first, then giflib's
    // own close error, then the flush and close of the file; with ok false it only frees the
    // encoder so the caller can rethrow.
    auto close = [&](bool ok) {
        int e = 0;
        const int r = EGifCloseFile(gif, &e);
        gif = nullptr;
        if (!ok)
            return;
        if (out.HasFailed())
            out.Fail();
        if (r == GIF_ERROR)
            GifFail(e);
        out.Close();
    };
    try {
        EGifSetGifVersion(gif, true);
        if (EGifPutScreenDesc(gif, sw, sh, bits, 0, nullptr) == GIF_ERROR)
            GifFail(gif->Error);
        if (frames.size() > 1) {
            // Loop forever, as slide shows of frames usually do.
            const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', '0'};
            const GifByteType loop[] = {1, 0, 0};
            if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 11, app) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR ||
                EGifPutExtensionTrailer(gif) == GIF_ERROR)
                GifFail(gif->Error);
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            // Each frame gets its own palette. QuantizeImage puts any transparent entry last, and
            // the loop below takes an entry with alpha 0 as the frame's transparent index.
            const QImage indexed = QuantizeImage(frames[i], 1 << bits, true);
            const QList<QRgb> table = indexed.colorTable();
            // The colour map always has 1 << bits entries; entries past the quantized table stay
            // zero.
            const int mapSize = 1 << bits;
            std::vector<GifColorType> colors(static_cast<size_t>(mapSize));
            int transparent = NO_TRANSPARENT_COLOR;
            for (int c = 0; c < static_cast<int>(table.size()) && c < mapSize; ++c) {
                colors[static_cast<size_t>(c)] = {static_cast<GifByteType>(qRed(table[c])),
                                                  static_cast<GifByteType>(qGreen(table[c])),
                                                  static_cast<GifByteType>(qBlue(table[c]))};
                if (qAlpha(table[c]) == 0)
                    transparent = c;
            }
            ColorMapObject* map = GifMakeMapObject(mapSize, colors.data());
            GraphicsControlBlock gcb{};
            // Each frame clears its area after display, so the transparent pixels of the next
            // frame show the background, not the previous frame.
            gcb.DisposalMode = DISPOSE_BACKGROUND;
            // A frame without a delay in the list gets 0.
            gcb.DelayTime = i < delays.size() ? delays[i] : 0;
            gcb.TransparentColor = transparent;
            GifByteType ext[4];
            const size_t len = EGifGCBToExtension(&gcb, ext);
            const bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len),
                                             ext) != GIF_ERROR &&
                            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(),
                                             o.interlaced, map) != GIF_ERROR;
            // The map is freed on both outcomes, before a failure throws.
            GifFreeMapObject(map);
            if (!ok)
                GifFail(gif->Error);
            // Rows go out in the order the interlace flag announces, so a reader's RowOrder puts
            // them back in place.
            for (int y : RowOrder(indexed.height(), o.interlaced)) {
                // indexed is Format_Indexed8, one byte per pixel; the const_cast only serves
                // EGifPutLine's non-const parameter.
                auto* row = const_cast<GifPixelType*>(indexed.constScanLine(y));
                if (EGifPutLine(gif, row, indexed.width()) == GIF_ERROR)
                    GifFail(gif->Error);
            }
        }
    } catch (...) {
        // After a failure, a write error kept by FileOutput replaces giflib's exception, so the
        // message names the system's reason.
        close(false);
        if (out.HasFailed())
            out.Fail();
        throw;
    }
    close(true);
}

} // namespace tess::codecs
