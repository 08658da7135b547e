// Tessarine — JPEG header read through libjpeg-turbo.
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tess::codecs {

namespace {

// A minimal libjpeg error manager; pub must stay first because OnError casts cinfo->err back to
// this type.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Keeps libjpeg's formatted message and jumps back to the setjmp in ReadJpegHeader instead of
// exiting.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Drops all warnings and trace output; reading a header does not check for truncation.
void OnMessage(j_common_ptr, int) {}

// Joins the saved APP2 markers into one profile; libjpeg allocates it, and it is freed after
// copying. Empty when there is none.
QByteArray ReadIcc(jpeg_decompress_struct& cinfo) {
    JOCTET* data = nullptr;
    unsigned int len = 0;
    if (jpeg_read_icc_profile(&cinfo, &data, &len) && data) {
        QByteArray out(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
        free(data);
        return out;
    }
    return {};
}

} // namespace

// Fills params with size, sample depth, component count, resolution and ICC profile from the
// header alone; returns false with params.error set when the file cannot be opened, libjpeg fails
// or the size is rejected.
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
    // Reached through OnError; the FILE is closed by hand on this path, as on the normal one.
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
        // Only JFIF density is used: unit 1 is dots per inch, unit 2 dots per centimetre times
        // 2.54 (118 gives 300); any other unit leaves dpi as it was.
        if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0) {
            if (cinfo.density_unit == 1) {
                params.dpiX = cinfo.X_density;
                params.dpiY = cinfo.Y_density;
            } else if (cinfo.density_unit == 2) {
                params.dpiX = qRound(cinfo.X_density * 2.54);
                params.dpiY = qRound(cinfo.Y_density * 2.54);
            }
        }
        params.iccProfile = ReadIcc(cinfo);
    } else {
        params.error = QStringLiteral("Image dimensions out of range");
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

} // namespace tess::codecs
