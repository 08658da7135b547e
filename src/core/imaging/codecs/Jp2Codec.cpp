// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — JPEG 2000 pixels through OpenJPEG.
#include "common/Errors.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/FileOutput.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <cmath>
#include <cstdio>
#include <memory>

#include <openjpeg.h>

namespace tess::codecs {

namespace {

// OpenJPEG's messages are dropped; failures show through return values and become ImageError.
void Quiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// Handlers belong to one codec, so each codec is silenced right after it is created.
void Silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

// Value of component c at image pixel (x, y), scaled to 8 bits.
inline int Sample(const opj_image_comp_t& c, int x, int y) {
    // A subsampled component is read at x / dx, y / dy, clamped to its last column and row: with
    // dx 2, image column 5 reads component column 2. A dx or dy of 0 is taken as 1.
    const int cx = std::min<int>(x / static_cast<int>(std::max<OPJ_UINT32>(c.dx, 1)),
                                 static_cast<int>(c.w) - 1);
    const int cy = std::min<int>(y / static_cast<int>(std::max<OPJ_UINT32>(c.dy, 1)),
                                 static_cast<int>(c.h) - 1);
    int v = c.data[static_cast<size_t>(cy) * c.w + static_cast<size_t>(cx)];
    // Signed samples are lifted by half their range, so 8-bit values from -128 to 127 become 0 to
    // 255.
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    // Depths above 8 keep their top 8 bits (12-bit 4095 gives 255); depths below 8 are stretched
    // (1-bit 1 gives 255). The clamp catches values outside the stated precision.
    if (c.prec > 8)
        v >>= (c.prec - 8);
    else if (c.prec < 8)
        v = v * 255 / ((1 << c.prec) - 1);
    return std::clamp(v, 0, 255);
}

// Returning (OPJ_SIZE_T)-1, or -1 and OPJ_FALSE below, signals failure to OpenJPEG while
// FileOutput keeps the system's reason.
OPJ_SIZE_T WriteOut(void* buffer, OPJ_SIZE_T length, void* user) {
    return static_cast<FileOutput*>(user)->Write(buffer, length) ? length
                                                                 : static_cast<OPJ_SIZE_T>(-1);
}
OPJ_OFF_T SkipOut(OPJ_OFF_T length, void* user) {
    return static_cast<FileOutput*>(user)->Seek(length, SEEK_CUR) ? length : -1;
}
OPJ_BOOL SeekOut(OPJ_OFF_T position, void* user) {
    return static_cast<FileOutput*>(user)->Seek(position, SEEK_SET) ? OPJ_TRUE : OPJ_FALSE;
}

} // namespace

QImage ReadJp2(const QString& path) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw ImageError("Cannot open file");
    const QByteArray head = probe.read(4);
    probe.close();
    // A raw codestream begins with the start-of-codestream marker FF 4F; anything else is opened
    // as a JP2 file.
    const bool codestream = head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0x4F;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    Silence(codec.get());
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_TRUE));
    if (!stream || !opj_setup_decoder(codec.get(), &params))
        throw ImageError("JPEG 2000 error: cannot start the decoder");
    opj_image_t* raw = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &raw) || !raw)
        throw ImageError("JPEG 2000 error: cannot read the header");
    std::unique_ptr<opj_image_t, ImageDeleter> img(raw);
    const qint64 w = static_cast<qint64>(img->x1) - img->x0;
    const qint64 h = static_cast<qint64>(img->y1) - img->y0;
    // Dimensions come from the reference grid (x1 - x0, y1 - y0); more than 16 components are
    // refused.
    if (!SaneDimensions(w, h) || img->numcomps == 0 || img->numcomps > 16)
        throw ImageError("Image dimensions out of range");
    if (!opj_decode(codec.get(), stream.get(), img.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        throw ImageError("JPEG 2000 error: cannot decode the image data");
    for (OPJ_UINT32 i = 0; i < img->numcomps; ++i) {
        const auto& c = img->comps[i];
        // Checked after decoding because Sample indexes data with w and h and shifts by prec.
        if (!c.data || c.w == 0 || c.h == 0 || c.prec == 0 || c.prec > 31)
            throw ImageError("JPEG 2000 error: damaged component");
    }
    const int n = static_cast<int>(img->numcomps);
    // One component is grey, two are grey and alpha, three are colour, and four or more are colour
    // with alpha from the fourth; further components are ignored.
    const bool color = n >= 3;
    const bool alpha = n == 2 || n >= 4;
    const bool sycc = img->color_space == OPJ_CLRSPC_SYCC;
    QImage out(static_cast<int>(w), static_cast<int>(h),
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        throw ImageError("Out of memory");
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            if (color) {
                r = Sample(img->comps[0], x, y);
                g = Sample(img->comps[1], x, y);
                b = Sample(img->comps[2], x, y);
                // sYCC is turned into RGB after scaling to 8 bits: Y 128, Cb 128, Cr 228 gives red
                // 268, clamped to 255, green 57 and blue 128.
                if (sycc) {
                    const double Y = r, cb = g - 128.0, cr = b - 128.0;
                    r = std::clamp(static_cast<int>(std::lround(Y + 1.402 * cr)), 0, 255);
                    g = std::clamp(static_cast<int>(std::lround(Y - 0.344136 * cb - 0.714136 * cr)),
                                   0, 255);
                    b = std::clamp(static_cast<int>(std::lround(Y + 1.772 * cb)), 0, 255);
                }
            } else {
                r = g = b = Sample(img->comps[0], x, y);
            }
            const int a = alpha ? Sample(img->comps[color ? 3 : 1], x, y) : 255;
            px[x] = qRgba(r, g, b, a);
        }
    }
    return out;
}

void WriteJp2(const QString& path, const QImage& source, const Jp2WriteOptions& o,
              bool codestreamOnly) {
    if (source.isNull())
        throw ImageError("No image to write");
    // Alpha is dropped: the source is flattened to RGB32 and only 1 or 3 components are created.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    // Gray stores qGray luminance in one component; every other colour space stores three 8-bit
    // RGB components.
    const bool gray = o.colorSpace == Jp2ColorSpace::Gray;
    const int n = gray ? 1 : 3;
    opj_image_cmptparm_t parms[3];
    std::memset(parms, 0, sizeof parms);
    for (int i = 0; i < n; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = static_cast<OPJ_UINT32>(w);
        parms[i].h = static_cast<OPJ_UINT32>(h);
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    std::unique_ptr<opj_image_t, ImageDeleter> img(opj_image_create(
        static_cast<OPJ_UINT32>(n), parms, gray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!img)
        throw ImageError("Out of memory");
    img->x0 = img->y0 = 0;
    img->x1 = static_cast<OPJ_UINT32>(w);
    img->y1 = static_cast<OPJ_UINT32>(h);
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (gray) {
                img->comps[0].data[i] = qGray(px[x]);
            } else {
                img->comps[0].data[i] = qRed(px[x]);
                img->comps[1].data[i] = qGreen(px[x]);
                img->comps[2].data[i] = qBlue(px[x]);
            }
        }
    }
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    const double rate = std::clamp(o.rate, 0.0, 1.0);
    cp.tcp_numlayers = 1;
    cp.cp_disto_alloc = 1;
    // A rate of 1 selects lossless coding; rate 0.1 asks for a 10:1 ratio, and rates under 0.005
    // are held at 200:1.
    if (rate >= 1.0) {
        cp.tcp_rates[0] = 0; // lossless, reversible wavelet
        cp.irreversible = 0;
    } else {
        // Rate is the compressed size as a fraction of the raw size: ratio 1 / rate.
        cp.tcp_rates[0] = static_cast<float>(1.0 / std::max(rate, 0.005));
        cp.irreversible = 1;
    }
    // The multiple-component transform stores colour as luma and chroma (YCbCr).
    cp.tcp_mct = static_cast<char>(o.colorSpace == Jp2ColorSpace::YCbCr ? 1 : 0);
    // Fewer resolution levels for small images (each level halves the size).
    int levels = 6;
    // A 20-pixel-wide image fails at 6 levels (20 >> 5 is 0) and gets 5 (20 >> 4 is 1); one level
    // is the floor.
    while (levels > 1 && ((w >> (levels - 1)) < 1 || (h >> (levels - 1)) < 1))
        --levels;
    cp.numresolution = levels;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_compress(codestreamOnly ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
    Silence(codec.get());
    if (!opj_setup_encoder(codec.get(), &cp, img.get()))
        throw ImageError("JPEG 2000 error: cannot set up the encoder");
    // The file is created only after the encoder is set up, so a setup failure creates no file.
    FileOutput out(path);
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream)
        throw ImageError("Out of memory");
    // No free function is given because out lives in this function's frame and outlasts the
    // stream.
    opj_stream_set_user_data(stream.get(), &out, nullptr);
    opj_stream_set_write_function(stream.get(), WriteOut);
    opj_stream_set_skip_function(stream.get(), SkipOut);
    opj_stream_set_seek_function(stream.get(), SeekOut);
    const bool encoded = opj_start_compress(codec.get(), img.get(), stream.get()) &&
                         opj_encode(codec.get(), stream.get()) &&
                         opj_end_compress(codec.get(), stream.get());
    // A kept write failure is reported before the generic encode error, so the message gives the
    // system's reason.
    if (out.HasFailed())
        out.Fail();
    if (!encoded)
        throw ImageError("JPEG 2000 error: cannot encode the image");
    // The stream is destroyed before the file is flushed and closed, so no stream callback can
    // reach out after Close.
    stream.reset();
    out.Close();
}

} // namespace tess::codecs
