// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — HEIF (HEIC) and AVIF through libheif: header, pixels and the AVIF writer.
//
// A HEIF image carries its rotation and mirror as part of the image (not as an EXIF note), and
// libheif applies them when it decodes: sizes and pixels here are already upright.
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/HeaderReaders.h"

#include "common/Errors.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <mutex>

namespace tess::codecs {

namespace {

// heif_init runs once per process, however many threads read or write.
void InitHeif() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// These deleters let unique_ptr release each libheif object on every path, throws included.
struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;
using Encoder = std::unique_ptr<heif_encoder, EncoderDeleter>;

QString ErrorText(const heif_error& e) {
    // e.message may be null; an empty text is used then.
    return QStringLiteral("HEIF error: %1").arg(QString::fromUtf8(e.message ? e.message : ""));
}

// The file's primary image; throws ImageError.
std::pair<Context, Handle> OpenPrimary(const QString& path) {
    // Both context and handle are returned so the caller holds the context for as long as it uses
    // the handle.
    InitHeif();
    Context ctx(heif_context_alloc());
    if (!ctx)
        throw ImageError("HEIF error: out of memory");
    // Refused by libheif before anything is allocated for it.
    heif_context_set_maximum_image_size_limit(ctx.get(), kMaxDimension);
    heif_error e =
        heif_context_read_from_file(ctx.get(), QFile::encodeName(path).constData(), nullptr);
    if (e.code != heif_error_Ok)
        throw ImageError(ErrorText(e).toStdString());
    heif_image_handle* handle = nullptr;
    e = heif_context_get_primary_image_handle(ctx.get(), &handle);
    if (e.code != heif_error_Ok || !handle)
        throw ImageError(ErrorText(e).toStdString());
    Handle h(handle);
    // Checks width and height against the program's own limits, which also bound their product.
    if (!SaneDimensions(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)))
        throw ImageError("Image dimensions out of range");
    return {std::move(ctx), std::move(h)};
}

QByteArray IccProfile(heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only an embedded ICC profile ("prof" or "rICC") is returned; any other colour description
    // gives an empty array.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    // Empty profiles and profiles over 64 MiB are dropped.
    if (size == 0 || size > (64u << 20))
        return {};
    QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

// Decodes a handle to 8-bit interleaved RGB(A) pixels as a QImage.
QImage Decode(heif_image_handle* handle) {
    // The pixels are requested as 8-bit interleaved RGB, or RGBA with alpha, whatever the file
    // stores.
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* raw = nullptr;
    const heif_error e = heif_decode_image(
        handle, &raw, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (e.code != heif_error_Ok || !raw)
        throw ImageError(ErrorText(e).toStdString());
    Image image(raw);
    const int w = heif_image_get_width(raw, heif_channel_interleaved);
    const int h = heif_image_get_height(raw, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (!data || !SaneDimensions(w, h))
        throw ImageError("HEIF error: the image could not be decoded");
    // view wraps libheif's buffer without copying; the conversion makes a Qt-owned copy, which
    // must happen before image releases that buffer on return.
    const QImage view(data, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage out = view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        throw ImageError("Not enough memory for the image");
    return out;
}

} // namespace

bool ReadHeifHeader(const QString& path, ImageParams& params) {
    try {
        auto [ctx, handle] = OpenPrimary(path);
        params.width = heif_image_handle_get_width(handle.get());
        params.height = heif_image_handle_get_height(handle.get());
        const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
        // A handle that reports no luma depth is taken as 8 bits.
        params.bitsPerSample = bits > 0 ? bits : 8;
        // Three samples for RGB and four with alpha.
        params.samplesPerPixel = heif_image_handle_has_alpha_channel(handle.get()) ? 4 : 3;
        params.iccProfile = IccProfile(handle.get());
        return true;
    } catch (const std::exception& e) {
        params.error = QString::fromUtf8(e.what());
        return false;
    }
}

QImage ReadHeif(const QString& path, const ReadOptions& options, const ImageParams& params) {
    auto [ctx, handle] = OpenPrimary(path);
    // A small request is served from the file's own thumbnail when that is large enough,
    // brought to exactly the reduced size a scaled decode gives.
    const int d = JpegScaleDenominator(params.width, params.height, options.requestWidth,
                                       options.requestHeight);
    if (d > 1 && heif_image_handle_get_number_of_thumbnails(handle.get()) > 0) {
        heif_item_id id = 0;
        // Only the first thumbnail is considered.
        heif_image_handle_get_list_of_thumbnail_IDs(handle.get(), &id, 1);
        heif_image_handle* thumb = nullptr;
        // The target size rounds up: 4001 wide at d 4 gives (4001 + 3) / 4 = 1001.
        const int w = (params.width + d - 1) / d, h = (params.height + d - 1) / d;
        if (heif_image_handle_get_thumbnail(handle.get(), id, &thumb).code == heif_error_Ok &&
            thumb) {
            Handle t(thumb);
            // A thumbnail smaller than the target in either direction is not used; the full image
            // is decoded instead.
            if (heif_image_handle_get_width(thumb) >= w &&
                heif_image_handle_get_height(thumb) >= h) {
                try {
                    // IgnoreAspectRatio makes the result exactly w×h even when the thumbnail's
                    // proportions differ slightly from the image's.
                    return Decode(thumb).scaled(w, h, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
                } catch (const ImageError&) {
                    // the full image below
                }
            }
        }
    }
    // This path ignores the request and returns the full size.
    return Decode(handle.get());
}

QByteArray EncodeAvif(const QImage& source, const AvifWriteOptions& options,
                      const QByteArray& iccProfile, const QByteArray& exifApp1) {
    InitHeif();
    // Alpha is kept whenever the source format has an alpha channel, whether or not any pixel is
    // transparent.
    const bool alpha = source.hasAlphaChannel();
    const QImage rgb =
        source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rgb.isNull())
        throw ImageError("Not enough memory for the image");
    // The context here only collects the encoded image so it can be written to memory.
    Context ctx(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    heif_error e = heif_context_get_encoder_for_format(ctx.get(), heif_compression_AV1, &encoder);
    if (e.code != heif_error_Ok || !encoder)
        throw ImageError("AVIF error: no AV1 encoder: " + std::string(e.message ? e.message : ""));
    Encoder enc(encoder);
    heif_encoder_set_lossy_quality(encoder, std::clamp(options.quality, 0, 100));
    heif_encoder_set_lossless(encoder, options.lossless ? 1 : 0);
    // Not every AV1 encoder has a speed setting; the others keep their own.
    heif_encoder_set_parameter_integer(encoder, "speed", std::clamp(options.speed, 0, 9));

    heif_image* raw = nullptr;
    e = heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw);
    if (e.code != heif_error_Ok || !raw)
        throw ImageError(ErrorText(e).toStdString());
    Image image(raw);
    // heif_image_create gives an image without pixel storage; the 8-bit interleaved plane is added
    // here and then filled row by row.
    if (heif_image_add_plane(raw, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code !=
        heif_error_Ok)
        throw ImageError("Not enough memory for the image");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    // Rows are copied with their exact byte count because Qt's scanlines and libheif's plane may
    // be padded to different strides; 100 RGB pixels make 300 bytes.
    const qsizetype rowBytes = static_cast<qsizetype>(rgb.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + static_cast<size_t>(y) * stride, rgb.constScanLine(y),
                    static_cast<size_t>(rowBytes));
    if (!iccProfile.isEmpty())
        heif_image_set_raw_color_profile(raw, "prof", iccProfile.constData(),
                                         static_cast<size_t>(iccProfile.size()));
    heif_image_handle* handle = nullptr;
    e = heif_context_encode_image(ctx.get(), raw, encoder, nullptr, &handle);
    if (e.code != heif_error_Ok || !handle)
        throw ImageError(
            ("AVIF error: " + QString::fromUtf8(e.message ? e.message : "")).toStdString());
    Handle h(handle);
    // libheif finds the TIFF header behind the "Exif" marker itself.
    if (!exifApp1.isEmpty())
        heif_context_add_exif_metadata(ctx.get(), handle, exifApp1.constData(),
                                       static_cast<int>(exifApp1.size()));
    QByteArray bytes;
    // The write callback appends each chunk to bytes, passed as userdata, and always reports
    // success, so any failure comes from libheif itself.
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                   static_cast<qsizetype>(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    e = heif_context_write(ctx.get(), &writer, &bytes);
    if (e.code != heif_error_Ok)
        throw ImageError(ErrorText(e).toStdString());
    return bytes;
}

} // namespace tess::codecs
