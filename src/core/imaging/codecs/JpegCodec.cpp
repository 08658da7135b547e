// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — JPEG pixels through libjpeg-turbo: scaled decoding, CMYK, and encoding.
#include "common/Errors.h"
#include "imaging/ColorManagement.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace tess::codecs {

namespace {

// Extends libjpeg's error manager with a jump target and message buffers; pub must stay the first
// member because the callbacks cast cinfo->err back to ErrorManager*.
struct ErrorManager {
    jpeg_error_mgr pub;
    // Set by setjmp in each caller; OnError and OnProgress jump here, so it must be set before the
    // first libjpeg call that can fail.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated = false; // the entropy-coded data ended early: part of the picture is missing
    // Holds the text of the first truncation warning only; ReadJpegStream puts it in the exception
    // it throws.
    char warning[JMSG_LENGTH_MAX] = {};
};

// Replaces libjpeg's default exit: the formatted message is kept in err->message and control
// returns to the caller's setjmp, which destroys the object and either throws or returns false.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg passes level -1 for warnings and 0 or more for trace output. Only the warnings for data
// ending early or a marker met inside scan data are recorded; libjpeg keeps decoding after them,
// so truncated is checked once decoding has finished.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level != -1)
        return; // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        // Keeps only the first warning's text, so later warnings do not overwrite it.
        if (!err->truncated)
            (*cinfo->err->format_message)(cinfo, err->warning);
        err->truncated = true;
    }
}

// A progressive JPEG of a camera or an editor has about ten scans; thousands of tiny scans
// make even a small file take minutes to decode, so more than this many are refused.
constexpr int kMaxScans = 500;

// Called by libjpeg as decoding advances; compressors are skipped because input_scan_number exists
// only on a decompressor.
void OnProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    // Checked on every progress call, so a file is stopped as soon as its 501st scan begins rather
    // than after the whole file is decoded.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        // Writes err->message itself and jumps through the same buffer as OnError, so the caller
        // reports it like any other JPEG error.
        std::snprintf(err->message, sizeof err->message,
                      "Progressive JPEG image has more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

// Memory libjpeg may use for one image beyond its output rows (progressive coefficients).
constexpr long kMaxDecoderMemory = 2048L * 1024 * 1024;

// Joins the prefix and libjpeg's message with ": " into the ImageError that leaves the setjmp
// branch.
[[noreturn]] void Fail(const char* what, const char* message) {
    throw ImageError(std::string(what) + ": " + message);
}

// Reassembles an ICC profile from APP2 markers, which exist only if jpeg_save_markers kept APP2
// before jpeg_read_header. libjpeg allocates the block; it is copied and then freed with free. A
// file without a profile gives an empty array.
QByteArray Icc(jpeg_decompress_struct& cinfo) {
    JOCTET* data = nullptr;
    unsigned int len = 0;
    if (jpeg_read_icc_profile(&cinfo, &data, &len) && data) {
        QByteArray out(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
        std::free(data);
        return out;
    }
    return {};
}

} // namespace

// Picks the strongest libjpeg reduction (1/8, then 1/4, then 1/2) whose rounded-up output still
// covers the request on both sides. For 4000×3000 and a request of 800×600: 1/8 gives 500×375, too
// small; 1/4 gives 1000×750, so 4 is returned. A non-positive request side means full size.
int JpegScaleDenominator(int width, int height, int requestWidth, int requestHeight) {
    if (requestWidth <= 0 || requestHeight <= 0)
        return 1;
    for (int d : {8, 4, 2}) {
        // Rounded up as libjpeg rounds scaled output sizes, so the test matches what
        // jpeg_calc_output_dimensions reports.
        const int w = (width + d - 1) / d;
        const int h = (height + d - 1) / d;
        if (w >= requestWidth && h >= requestHeight)
            return d;
    }
    return 1;
}

// Decodes a whole JPEG from an open file into a QImage, scaled down by libjpeg when a request is
// given. When fitted is non-null and the conditions allow, rows are also resized to the fit target
// during decoding and *fitted is set true; otherwise *fitted is left untouched and the decoded
// size is returned.
QImage ReadJpegStream(FILE* f, const ReadOptions& options, const ImageParams& params,
                      bool* fitted) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    // Rows of a CMYK image before conversion; kept outside the jump so it is freed on error.
    std::vector<uchar> cmyk;
    QImage image;
    // The resize done while decoding, when asked for and possible (ReadOptions::fit).
    std::shared_ptr<const detail::ResizeTaps> taps;
    std::unique_ptr<detail::RowResizer> resizer;
    QByteArray icc;
    // setjmp returns nonzero when OnError or OnProgress jumps back; the libjpeg object is then
    // destroyed and an ImageError is thrown from this frame.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        Fail("JPEG error", err.message);
    }
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    jpeg_create_decompress(&cinfo);
    // Caps libjpeg's working memory for this one image at 2 GiB.
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    // The monitor is attached before any data is read, so OnProgress sees every scan.
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, f);
    // APP2 markers, where ICC profiles are kept, are saved whole, up to 0xFFFF bytes each, so Icc
    // can read them after jpeg_read_header.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    // This error is thrown directly, not through the jump, so the object is destroyed here by hand
    // first.
    if (!SaneDimensions(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        throw ImageError("Image dimensions out of range");
    }
    // The request is in upright terms; a photo stored turned by 90 degrees swaps it.
    int reqW = options.requestWidth, reqH = options.requestHeight;
    // Orientations 5 to 8 swap width and height, so an upright request of 600×800 becomes 800×600
    // in stored terms.
    if (options.autoOrient && params.orientation >= 5 && params.orientation <= 8)
        std::swap(reqW, reqH);
    const int denom = JpegScaleDenominator(static_cast<int>(cinfo.image_width),
                                           static_cast<int>(cinfo.image_height), reqW, reqH);
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    cinfo.dct_method = JDCT_ISLOW;
    // YCCK is also decoded to CMYK; only these images need the ICC profile, which CmykToRgb uses.
    const bool isCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (isCmyk)
        icc = Icc(cinfo);
    // Fills output_width and output_height for the chosen scale, e.g. 4000×3000 at 1/4 gives
    // 1000×750.
    jpeg_calc_output_dimensions(&cinfo);
    const int w = static_cast<int>(cinfo.output_width);
    const int h = static_cast<int>(cinfo.output_height);
    // Resized row by row as the rows come when the photo needs no turning and the filter is in
    // the fixed-point engine's reach: the decoded photo is never held whole, and its rows come
    // as b g r, a quarter less to filter than b g r x.
    const QSize target = fitted && !isCmyk && !params.autoOriented &&
                                 options.fit.filter != ResampleFilter::None &&
                                 detail::CurrentFilterLoops() != detail::FilterLoops::FloatingPoint
                             ? FitTarget(QSize(w, h), options.fit)
                             : QSize();
    // An empty target keeps the plain decoding path below.
    if (!target.isEmpty()) {
        taps = detail::TapsForResize(w, h, target.width(), target.height(), options.fit.filter);
        // Only fixed-point taps feed RowResizer; otherwise, or when RowResizer reports IsNull,
        // whole rows are decoded and *fitted stays unset.
        if (taps->fixedPoint) {
            resizer =
                std::make_unique<detail::RowResizer>(w, h, target.width(), target.height(),
                                                     taps->fixedHorizontal, taps->fixedVertical, 3);
            if (resizer->IsNull())
                resizer.reset();
        }
    }
    // CMYK keeps four raw channels for later conversion; with the resizer libjpeg writes three
    // bytes b g r, matching the 3 channels given to RowResizer; otherwise b g r x, the layout of a
    // Format_RGB32 pixel in memory on a little-endian machine.
    cinfo.out_color_space = isCmyk ? JCS_CMYK : resizer ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    if (isCmyk) {
        // The whole CMYK image, w × h × 4 bytes, is held because CmykToRgb converts it in one call
        // after decoding.
        cmyk.resize(static_cast<size_t>(w) * h * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Each row lands at offset output_scanline × w × 4 in the one buffer.
            JSAMPROW row = cmyk.data() + static_cast<size_t>(cinfo.output_scanline) * w * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    } else {
        if (resizer) {
            // NextRow hands out the buffer for the next input row and returns null once the
            // resizer needs no more; RowDone must follow each filled row.
            while (uchar* row = resizer->NextRow()) {
                JSAMPROW r = row;
                jpeg_read_scanlines(&cinfo, &r, 1);
                resizer->RowDone();
            }
            // Rows under no output are still read: damage there is noticed as before.
            cmyk.resize(static_cast<size_t>(w) * 3);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = cmyk.data();
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            image = resizer->TakeResult();
            *fitted = true;
        } else {
            // On the full-size path libjpeg writes straight into the image's rows.
            image = QImage(w, h, QImage::Format_RGB32);
            // A null QImage means the allocation failed; thrown directly, so the object is
            // destroyed here first.
            if (image.isNull()) {
                jpeg_destroy_decompress(&cinfo);
                throw ImageError("Out of memory");
            }
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
        }
    }
    // Read before the object is destroyed; Adobe-marked CMYK files store inverted values, and
    // CmykToRgb is told so.
    const bool inverted = cinfo.saw_Adobe_marker;
    // Finishing may still raise the truncation warnings, so the check below comes after it.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.truncated) // a photo with a grey band is no photo to publish
        throw ImageError(std::string("The JPEG data are damaged: ") + err.warning);
    if (isCmyk)
        image = CmykToRgb(cmyk.data(), w, h, static_cast<qsizetype>(w) * 4, inverted, icc);
    return image;
}

// Opens the path in binary mode for libjpeg's stdio source; the unique_ptr closes the FILE on
// return and on any exception from ReadJpegStream.
QImage ReadJpeg(const QString& path, const ReadOptions& options, const ImageParams& params,
                bool* fitted) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        throw ImageError("Cannot open file");
    const std::unique_ptr<FILE, int (*)(FILE*)> closer(f, std::fclose);
    return ReadJpegStream(f, options, params, fitted);
}

// Encodes the image into a JPEG held in memory with the chosen colour space, quality and coding
// options, adding any given APP1, ICC and APP13 data as markers; an empty array writes no marker.
QByteArray EncodeJpeg(const QImage& source, const JpegWriteOptions& o, int dpiX, int dpiY,
                      const QByteArray& iccProfile, const QByteArray& app1,
                      const QByteArray& app13) {
    if (source.isNull())
        throw ImageError("No image to write");
    const bool cmykOut =
        o.colorSpace == JpegColorSpace::CMYK || o.colorSpace == JpegColorSpace::YCbCrK;
    const bool grayOut = o.colorSpace == JpegColorSpace::Gray;
    // Transparent areas are written over white.
    QImage image = source;
    // Drawing over a white RGB32 canvas blends by alpha, so 50% transparent black becomes mid
    // grey; images without alpha are only converted, so every row below has 32-bit pixels.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    } else if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    const int w = image.width(), h = image.height();
    // Checked before libjpeg is set up, so the error reaches the caller as this plain message.
    if (w > 65500 || h > 65500)
        throw ImageError("JPEG cannot hold an image larger than 65500 pixels on a side");

    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uchar> row;
    // On a libjpeg error the memory-destination buffer, allocated by libjpeg, is freed along with
    // the object.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        Fail("JPEG error", err.message);
    }
    jpeg_create_compress(&cinfo);
    // libjpeg grows buffer as needed and sets size when compression finishes.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    // Declares the layout of the rows handed to jpeg_write_scanlines below: four built CMYK bytes,
    // one grey byte, or the image's own four-byte pixels.
    if (cmykOut) {
        cinfo.in_color_space = JCS_CMYK;
        cinfo.input_components = 4;
    } else if (grayOut) {
        cinfo.in_color_space = JCS_GRAYSCALE;
        cinfo.input_components = 1;
    } else {
        cinfo.in_color_space = JCS_EXT_BGRX;
        cinfo.input_components = 4;
    }
    // jpeg_set_defaults picks its defaults from in_color_space, so it must come after it;
    // jpeg_set_colorspace then sets the stored space, e.g. RGB input kept as RGB instead of the
    // default YCbCr.
    jpeg_set_defaults(&cinfo);
    switch (o.colorSpace) {
    case JpegColorSpace::RGB:
        jpeg_set_colorspace(&cinfo, JCS_RGB);
        break;
    case JpegColorSpace::Gray:
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
        break;
    case JpegColorSpace::YCbCr:
        jpeg_set_colorspace(&cinfo, JCS_YCbCr);
        break;
    case JpegColorSpace::CMYK:
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        break;
    case JpegColorSpace::YCbCrK:
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
        break;
    }
    // Clamped, so 0 becomes 1 and 120 becomes 100; TRUE keeps table values within baseline JPEG.
    jpeg_set_quality(&cinfo, qBound(1, o.quality, 100), TRUE);
    // Clamped to libjpeg's input smoothing range of 0 to 100.
    cinfo.smoothing_factor = qBound(0, o.smoothing, 100);
    cinfo.dct_method = o.dctMethod == JpegDctMethod::Fast    ? JDCT_IFAST
                       : o.dctMethod == JpegDctMethod::Float ? JDCT_FLOAT
                                                             : JDCT_ISLOW;
    cinfo.optimize_coding = o.optimizeHuffman ? TRUE : FALSE;
    // jpeg_simple_progression must follow jpeg_set_colorspace, because its scan script depends on
    // the stored colour space.
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    // Density is written only when both values are positive and fit JFIF's 16-bit fields. The JFIF
    // header is kept only for YCbCr and grey, the spaces JFIF allows; density_unit 1 means dots
    // per inch.
    if (dpiX > 0 && dpiY > 0 && dpiX <= 65535 && dpiY <= 65535) {
        cinfo.write_JFIF_header =
            cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_GRAYSCALE;
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(dpiX);
        cinfo.Y_density = static_cast<UINT16>(dpiY);
    }
    // TRUE writes complete tables; markers may be written only between this call and the first
    // scanline.
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          static_cast<unsigned>(app1.size()));
    // libjpeg splits the profile over as many APP2 markers as it needs; it is left out for CMYK
    // and grey output.
    if (!iccProfile.isEmpty() && !cmykOut && !grayOut)
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(iccProfile.constData()),
                               static_cast<unsigned>(iccProfile.size()));
    if (!app13.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 13,
                          reinterpret_cast<const JOCTET*>(app13.constData()),
                          static_cast<unsigned>(app13.size()));
    // One reusable row of four bytes per pixel, large enough for both the CMYK and the grey form.
    row.resize(static_cast<size_t>(w) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* px = reinterpret_cast<const QRgb*>(
            image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        JSAMPROW rowPtr;
        if (cmykOut) {
            // Adobe-style inverted CMYK, as libjpeg's Adobe marker announces.
            for (int x = 0; x < w; ++x) {
                // K is what the brightest channel leaves, and C, M, Y are the rest scaled by ik,
                // all stored as 255 minus ink. Pure red (255, 0, 0): k = 0, ik = 255, bytes 255,
                // 0, 0, 255, i.e. full magenta and yellow. Black gives ik = 0, handled apart to
                // avoid dividing by zero: bytes 255, 255, 255, 0.
                const int r = qRed(px[x]), g = qGreen(px[x]), b = qBlue(px[x]);
                const int k = 255 - std::max({r, g, b});
                const int ik = 255 - k;
                uchar* d = &row[static_cast<size_t>(x) * 4];
                if (ik == 0) {
                    d[0] = d[1] = d[2] = 255;
                } else {
                    d[0] = static_cast<uchar>(255 - (ik - r) * 255 / ik);
                    d[1] = static_cast<uchar>(255 - (ik - g) * 255 / ik);
                    d[2] = static_cast<uchar>(255 - (ik - b) * 255 / ik);
                }
                d[3] = static_cast<uchar>(255 - k);
            }
            rowPtr = row.data();
        } else if (grayOut) {
            // qGray weighs red, green and blue into one byte per pixel.
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = static_cast<uchar>(qGray(px[x]));
            rowPtr = row.data();
        } else {
            // BGRX rows are passed straight from the image; the cast only meets libjpeg's
            // non-const row type.
            rowPtr = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(px));
        }
        jpeg_write_scanlines(&cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The jpeg_mem_dest buffer is copied into the QByteArray and then released with free.
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

// Reads only the header into params: size, sample depth, component count, resolution and ICC
// profile. Returns false with params.error set when the file cannot be opened, libjpeg fails or
// the size is rejected.
bool ReadJpegHeader(const QString& path, ImageParams& params) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) {
        params.error = QStringLiteral("Cannot open file");
        return false;
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    QByteArray icc;
    // Reached through OnError; the message goes to params.error and the FILE is closed here, since
    // no C++ object owns it.
    if (setjmp(err.jump)) {
        params.error = QStringLiteral("JPEG error: ") + QString::fromLocal8Bit(err.message);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF); // ICC profile
    jpeg_read_header(&cinfo, TRUE);
    bool ok = SaneDimensions(cinfo.image_width, cinfo.image_height);
    if (ok) {
        params.width = static_cast<int>(cinfo.image_width);
        params.height = static_cast<int>(cinfo.image_height);
        params.bitsPerSample = cinfo.data_precision;
        params.samplesPerPixel = cinfo.num_components;
        // Density counts only from a JFIF marker with both values positive. Unit 1 is dots per
        // inch; unit 2 is dots per centimetre times 2.54, so 118 becomes 300 (299.72 rounded);
        // unit 0 leaves dpi untouched.
        if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0) {
            if (cinfo.density_unit == 1) {
                params.dpiX = cinfo.X_density;
                params.dpiY = cinfo.Y_density;
            } else if (cinfo.density_unit == 2) {
                params.dpiX = qRound(cinfo.X_density * 2.54);
                params.dpiY = qRound(cinfo.Y_density * 2.54);
            }
        }
        // Unlike in ReadJpegStream, the profile is read for every colour space.
        icc = Icc(cinfo);
        params.iccProfile = icc;
    } else {
        params.error = QStringLiteral("Image dimensions out of range");
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

} // namespace tess::codecs
