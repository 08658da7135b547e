// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — camera RAW files (CR2, CR3, NEF, ARW, DNG, ORF, RAF, RW2, PEF, ...) through LibRaw.
//
// A read that asks for no more than the camera's embedded preview holds is served from
// that preview (fast, and the camera's own rendering); otherwise the sensor data are
// demosaiced with the camera's white balance into 8-bit sRGB. Both come unrotated: the EXIF
// orientation turns them upright like any other photo.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/HeaderReaders.h"

#include "common/Errors.h"

#include <QFile>
#include <cstdio>
#include <libraw/libraw.h>
#include <memory>

namespace tess::codecs {

namespace {

struct RawDeleter {
    void operator()(libraw_data_t* r) const { libraw_close(r); }
};
using Raw = std::unique_ptr<libraw_data_t, RawDeleter>;
struct ProcessedDeleter {
    void operator()(libraw_processed_image_t* p) const { libraw_dcraw_clear_mem(p); }
};
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

[[noreturn]] void Fail(int code) {
    throw ImageError(std::string("RAW error: ") + libraw_strerror(code));
}

Raw Open(const QString& path) {
    Raw raw(libraw_init(0));
    if (!raw)
        throw ImageError("RAW error: out of memory");
    if (const int rc = libraw_open_file(raw.get(), QFile::encodeName(path).constData());
        rc != LIBRAW_SUCCESS)
        Fail(rc);
    const auto& s = raw->sizes;
    if (!SaneDimensions(s.width, s.height) || !SaneDimensions(s.raw_width, s.raw_height))
        throw ImageError("Image dimensions out of range");
    return raw;
}

// The size a read returns for a request: the stored size reduced as a scaled decode would.
QSize ReducedSize(const ImageParams& params, const ReadOptions& options) {
    const int d = JpegScaleDenominator(params.width, params.height, options.requestWidth,
                                       options.requestHeight);
    return {(params.width + d - 1) / d, (params.height + d - 1) / d};
}

QImage FromProcessed(const libraw_processed_image_t& p) {
    if (p.type != LIBRAW_IMAGE_BITMAP || p.colors != 3 || p.bits != 8 ||
        p.data_size < static_cast<unsigned>(p.width) * p.height * 3)
        throw ImageError("RAW error: unexpected output");
    const QImage view(p.data, p.width, p.height, p.width * 3, QImage::Format_RGB888);
    QImage out = view.convertToFormat(QImage::Format_RGB32);
    if (out.isNull())
        throw ImageError("Not enough memory for the image");
    return out;
}

// The embedded preview (a JPEG, or plain RGB as some DNG files keep it) at `size` when it is at
// least that large, else a null image.
QImage Preview(libraw_data_t* raw, const QSize& size) {
    const libraw_thumbnail_t& t = raw->thumbnail;
    if (t.twidth < size.width() || t.theight < size.height())
        return {};
    // A preview of another shape (some cameras keep a 3:2 preview of a cropped sensor) is
    // not the photo.
    if (qAbs(double(t.twidth) / t.theight - double(size.width()) / size.height()) > 0.02)
        return {};
    // Its kind is known once it is unpacked.
    if (libraw_unpack_thumb(raw) != LIBRAW_SUCCESS ||
        (t.tformat != LIBRAW_THUMBNAIL_JPEG && t.tformat != LIBRAW_THUMBNAIL_BITMAP))
        return {};
    int rc = 0;
    Processed thumb(libraw_dcraw_make_mem_thumb(raw, &rc));
    if (!thumb)
        return {};
    QImage preview;
    try {
        if (thumb->type == LIBRAW_IMAGE_BITMAP) {
            preview = FromProcessed(*thumb);
        } else if (thumb->type == LIBRAW_IMAGE_JPEG) {
            // Decoded by libjpeg with its scaled decoding, straight from memory.
            FILE* stream = fmemopen(thumb->data, thumb->data_size, "rb");
            if (!stream)
                return {};
            const std::unique_ptr<FILE, int (*)(FILE*)> closer(stream, std::fclose);
            ImageParams jpeg;
            jpeg.width = t.twidth;
            jpeg.height = t.theight;
            ReadOptions scaled;
            scaled.requestWidth = size.width();
            scaled.requestHeight = size.height();
            scaled.autoOrient = false;
            preview = ReadJpegStream(stream, scaled, jpeg);
        }
    } catch (const ImageError&) {
        return {}; // a damaged preview: the sensor data then
    }
    if (preview.width() < size.width() || preview.height() < size.height())
        return {};
    if (preview.size() != size)
        preview = preview.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return preview.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool ReadRawHeader(const QString& path, ImageParams& params) {
    try {
        const Raw raw = Open(path);
        params.width = raw->sizes.width;
        params.height = raw->sizes.height;
        params.bitsPerSample = 8; // what a read gives
        params.samplesPerPixel = 3;
        return true;
    } catch (const std::exception& e) {
        params.error = QString::fromUtf8(e.what());
        return false;
    }
}

QImage ReadRaw(const QString& path, const ReadOptions& options, const ImageParams& params,
               bool* fromPreview) {
    const Raw raw = Open(path);
    const QSize size = ReducedSize(params, options);
    if (options.requestWidth > 0 && options.requestHeight > 0) {
        const QImage preview = Preview(raw.get(), size);
        if (!preview.isNull()) {
            if (fromPreview)
                *fromPreview = true;
            return preview;
        }
    }
    if (fromPreview)
        *fromPreview = false;
    libraw_output_params_t& o = raw->params;
    o.use_camera_wb = 1;
    o.output_color = 1; // sRGB
    o.output_bps = 8;
    o.user_flip = 0; // unrotated: the EXIF orientation turns it
    if (int rc = libraw_unpack(raw.get()); rc != LIBRAW_SUCCESS)
        Fail(rc);
    if (int rc = libraw_dcraw_process(raw.get()); rc != LIBRAW_SUCCESS)
        Fail(rc);
    int rc = 0;
    Processed image(libraw_dcraw_make_mem_image(raw.get(), &rc));
    if (!image)
        Fail(rc);
    QImage out = FromProcessed(*image);
    // A scaled read returns the reduced size, as every reader does.
    if (out.size() != size && size.width() < out.width())
        out = out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace tess::codecs
