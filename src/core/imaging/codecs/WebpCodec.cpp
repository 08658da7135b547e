// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — WebP through libwebp: header, pixels (a still image, or the first frame of an
// animation) with scaled decoding, and the writer with EXIF and ICC chunks.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/HeaderReaders.h"

#include "common/Errors.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace tess::codecs {

namespace {

// A WebP file is at most 4 GiB by its RIFF header; far more than any photo needs.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Reads the whole file into memory because the demuxer works on one block of bytes. Size is
// checked before reading, so a file over kMaxFileBytes (1 GiB) throws ImageError without being
// loaded.
QByteArray ReadWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ImageError("Cannot open file");
    if (f.size() > kMaxFileBytes)
        throw ImageError("The file is too large");
    return f.readAll();
}

// Lets the Demux unique_ptr free the demuxer on every exit, including the throws that follow its
// creation.
struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

// The demuxer points into `bytes` and does not copy them, so `bytes` must outlive the returned
// Demux. Both callers declare the bytes first, which makes the Demux the first to be destroyed.
Demux OpenDemux(const QByteArray& bytes) {
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<size_t>(bytes.size())};
    Demux demux(WebPDemux(&data));
    if (!demux)
        throw ImageError("WebP error: not a WebP file, or a damaged one");
    const qint64 w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const qint64 h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    if (!SaneDimensions(w, h))
        throw ImageError("Image dimensions out of range");
    return demux;
}

} // namespace

// Reports failure through params.error and a false return instead of an exception. Width and
// height are only written after OpenDemux has accepted the file.
bool ReadWebpHeader(const QString& path, ImageParams& params) {
    try {
        const QByteArray bytes = ReadWhole(path);
        const Demux demux = OpenDemux(bytes);
        params.width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
        params.height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
        const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
        // Only the alpha bit of the format flags decides between 4 and 3 samples, and 8 bits per
        // sample is always reported.
        params.samplesPerPixel = (flags & ALPHA_FLAG) ? 4 : 3;
        params.bitsPerSample = 8;
        WebPChunkIterator chunk;
        // Chunk numbers count from 1, so this asks for the first ICCP chunk. The iterator is
        // released only on the path where the chunk was found.
        if ((flags & ICCP_FLAG) && WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
            params.iccProfile = QByteArray(reinterpret_cast<const char*>(chunk.chunk.bytes),
                                           static_cast<qsizetype>(chunk.chunk.size));
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        return true;
    } catch (const std::exception& e) {
        params.error = QString::fromUtf8(e.what());
        return false;
    }
}

QImage ReadWebp(const QString& path, const ReadOptions& options, const ImageParams& params) {
    const QByteArray bytes = ReadWhole(path);
    const Demux demux = OpenDemux(bytes);
    // The first frame of an animation; a still image is its own first frame.
    WebPIterator frame;
    // Frame numbers also count from 1.
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        throw ImageError("WebP error: the file holds no image");
    // Releases the frame iterator on every exit, including the throws below.
    struct FrameGuard {
        WebPIterator* it;
        ~FrameGuard() { WebPDemuxReleaseIterator(it); }
    } guard{&frame};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw ImageError("WebP error: wrong library version");
    // d only applies when the frame covers the whole canvas. A frame that does not is decoded at
    // full size and placed on a full-size canvas. Example: d = 2 on a 1001 x 801 still image gives
    // 501 x 401, because of rounding up.
    const int d = JpegScaleDenominator(params.width, params.height, options.requestWidth,
                                       options.requestHeight);
    // An animation's frame may be smaller than the canvas: it is decoded whole and placed.
    const bool whole = frame.width == params.width && frame.height == params.height &&
                       frame.x_offset == 0 && frame.y_offset == 0;
    const int w = whole ? (frame.width + d - 1) / d : frame.width;
    const int h = whole ? (frame.height + d - 1) / d : frame.height;
    if (whole && d > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = w;
        config.options.scaled_height = h;
    }
    // The decoder writes straight into this image's pixels (external memory), so its stride and
    // size are taken from the image.
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        throw ImageError("Not enough memory for the image");
    // Qt's ARGB32 lies in memory as B, G, R, A on this (little-endian) machine.
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = static_cast<int>(image.bytesPerLine());
    config.output.u.RGBA.size = static_cast<size_t>(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    // With is_external_memory set the pixels belong to the QImage, so this only clears the
    // decoder's own state.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        throw ImageError("WebP error: the image data are damaged");
    // Copies the frame into a transparent canvas at its offsets. Rows past the bottom edge are
    // skipped and each row is cut at the right edge: a 100-pixel-wide frame at x_offset 950 on a
    // 1000-wide canvas copies 50 pixels per row.
    if (!whole) {
        QImage canvas(params.width, params.height, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        for (int y = 0; y < h && y + frame.y_offset < params.height; ++y)
            std::memcpy(canvas.scanLine(y + frame.y_offset) + 4 * frame.x_offset,
                        image.constScanLine(y),
                        4 * static_cast<size_t>(std::min(w, params.width - frame.x_offset)));
        image = canvas;
    }
    // Without the alpha flag the result becomes RGB32, so its alpha reads as opaque.
    return params.samplesPerPixel == 4 ? image : image.convertToFormat(QImage::Format_RGB32);
}

QByteArray EncodeWebp(const QImage& source, const WebpWriteOptions& options,
                      const QByteArray& iccProfile, const QByteArray& exifApp1) {
    WebPConfig config;
    // Quality is clamped to 0..100 and method to 0..6, libwebp's range from fastest to slowest.
    // Out-of-range settings are therefore clamped rather than rejected.
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, std::clamp(options.quality, 0, 100)))
        throw ImageError("WebP error: wrong library version");
    config.lossless = options.lossless ? 1 : 0;
    config.method = std::clamp(options.method, 0, 6);
    if (!WebPValidateConfig(&config))
        throw ImageError("WebP error: invalid settings");
    // Qt's ARGB32 and RGB32 store bytes as B, G, R, A on this machine, hence the BGRA import. For
    // images without alpha, BGRX ignores the fourth byte.
    const bool alpha = source.hasAlphaChannel();
    const QImage argb =
        source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        throw ImageError("WebP error: wrong library version");
    picture.use_argb = 1;
    picture.width = argb.width();
    picture.height = argb.height();
    struct PictureGuard {
        WebPPicture* p;
        ~PictureGuard() { WebPPictureFree(p); }
    } pictureGuard{&picture};
    const int imported = alpha ? WebPPictureImportBGRA(&picture, argb.constBits(),
                                                       static_cast<int>(argb.bytesPerLine()))
                               : WebPPictureImportBGRX(&picture, argb.constBits(),
                                                       static_cast<int>(argb.bytesPerLine()));
    if (!imported)
        throw ImageError("Not enough memory for the image");
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    struct MemoryGuard {
        WebPMemoryWriter* m;
        ~MemoryGuard() { WebPMemoryWriterClear(m); }
    } memoryGuard{&memory};
    // WebPMemoryWrite appends the encoded bytes to `memory`, and MemoryGuard frees them on every
    // exit.
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    if (!WebPEncode(&config, &picture))
        throw ImageError("WebP error: the image could not be encoded (" +
                         std::to_string(picture.error_code) + ")");
    // exifApp1 begins with the 6-byte "Exif\0\0" marker, so 6 bytes or fewer carry no EXIF data.
    // With no profile either, the plain bitstream is returned without a mux.
    if (iccProfile.isEmpty() && exifApp1.size() <= 6)
        return QByteArray(reinterpret_cast<const char*>(memory.mem),
                          static_cast<qsizetype>(memory.size));

    // EXIF (the TIFF data after the "Exif\0\0" marker) and the ICC profile go in chunks.
    WebPMux* mux = WebPMuxNew();
    // Frees the mux on every exit, including the throw below.
    struct MuxGuard {
        WebPMux* m;
        ~MuxGuard() { WebPMuxDelete(m); }
    } muxGuard{mux};
    const WebPData bitstream{memory.mem, memory.size};
    // A failed WebPMuxNew leaves ok false, so every later step is skipped and the assemble error
    // is thrown. The final 1 makes the mux keep its own copy of the data.
    bool ok = mux && WebPMuxSetImage(mux, &bitstream, 1) == WEBP_MUX_OK;
    if (ok && !iccProfile.isEmpty()) {
        const WebPData icc{reinterpret_cast<const uint8_t*>(iccProfile.constData()),
                           static_cast<size_t>(iccProfile.size())};
        ok = WebPMuxSetChunk(mux, "ICCP", &icc, 1) == WEBP_MUX_OK;
    }
    if (ok && exifApp1.size() > 6) {
        // Skips the 6 marker bytes: a 106-byte segment becomes a 100-byte EXIF chunk.
        const WebPData exif{reinterpret_cast<const uint8_t*>(exifApp1.constData()) + 6,
                            static_cast<size_t>(exifApp1.size() - 6)};
        ok = WebPMuxSetChunk(mux, "EXIF", &exif, 1) == WEBP_MUX_OK;
    }
    WebPData assembled{nullptr, 0};
    // libwebp allocates `assembled`. It is copied into the QByteArray and then freed by
    // WebPDataClear.
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    if (!ok)
        throw ImageError("WebP error: the file could not be assembled");
    QByteArray out(reinterpret_cast<const char*>(assembled.bytes),
                   static_cast<qsizetype>(assembled.size));
    WebPDataClear(&assembled);
    return out;
}

} // namespace tess::codecs
