// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — JPEG 2000 header read through OpenJPEG.
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>

#include <openjpeg.h>

namespace tess::codecs {

namespace {
// Discards OpenJPEG's info, warning and error messages; failure is reported through the return
// value and params.error instead.
void Quiet(const char*, void*) {}
} // namespace

bool ReadJp2Header(const QString& path, ImageParams& params) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        params.error = QStringLiteral("Cannot open file");
        return false;
    }
    // Only the first bytes are needed to choose the decoder; the file is closed again because
    // OpenJPEG opens its own stream from the path below.
    const QByteArray head = probe.read(4);
    probe.close();
    // A raw codestream starts with SOC (FF 4F); otherwise it is the JP2 box format.
    const bool codestream = head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0x4F;
    opj_codec_t* codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_dparameters_t dparams;
    opj_set_default_decoder_parameters(&dparams);
    // OPJ_TRUE makes this an input stream; a null result makes ok false without the decoder being
    // called.
    opj_stream_t* stream =
        opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    // The && chain stops at the first failure, and numcomps is checked so that comps[0] below
    // always exists.
    bool ok = stream && opj_setup_decoder(codec, &dparams) &&
              opj_read_header(stream, codec, &image) && image && image->numcomps > 0;
    if (ok) {
        // Computed in 64 bits, so a header with x1 below x0 gives a negative width instead of a
        // wrapped unsigned one: x0 = 10, x1 = 4 gives -6.
        const qint64 w = static_cast<qint64>(image->x1) - image->x0;
        const qint64 h = static_cast<qint64>(image->y1) - image->y0;
        ok = SaneDimensions(w, h);
        if (ok) {
            params.width = static_cast<int>(w);
            params.height = static_cast<int>(h);
            // The precision of the first component stands for all components.
            params.bitsPerSample = static_cast<int>(image->comps[0].prec);
            params.samplesPerPixel = static_cast<int>(image->numcomps);
            if (image->icc_profile_buf && image->icc_profile_len > 0)
                params.iccProfile = QByteArray(
                    reinterpret_cast<const char*>(image->icc_profile_buf), image->icc_profile_len);
        } else {
            params.error = QStringLiteral("Image dimensions out of range");
        }
    } else {
        params.error = QStringLiteral("JPEG 2000 error: cannot read the header");
    }
    // Image, stream and codec are each released on every path; image can be set even when a later
    // check failed, for example when numcomps is 0.
    if (image)
        opj_image_destroy(image);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return ok;
}

} // namespace tess::codecs
