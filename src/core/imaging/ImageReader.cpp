// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — reading a photo's pixels with its parameters.
#include "imaging/ImageReader.h"

#include "common/Errors.h"
#include "imaging/ParamsReader.h"
#include "imaging/codecs/Codecs.h"

#include <QTransform>

namespace tess {

// Each case maps an EXIF orientation to the turn or mirror that shows the stored pixels upright.
// For example, 6 rotates 90° clockwise, while 5 and 7 rotate and then mirror.
QImage OrientImage(const QImage& image, int orientation) {
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5: // transpose
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // transverse
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

DecodedImage ReadImage(const QString& path, const ReadOptions& options) {
    DecodedImage out;
    out.params = ReadImageParams(path, options);
    const ImageParams& p = out.params;
    if (!p.error.isEmpty())
        throw ImageError(p.error.toStdString());
    // A negative page reads as the first page. Page 0 is accepted whatever the page count, while
    // page 3 of a three-page file throws "no page 4".
    const int page = std::max(0, options.page);
    if (page >= p.pageCount && page > 0)
        throw ImageError("The file has no page " + std::to_string(page + 1));
    // Sizes and the request in the terms the file stores them (before turning upright).
    ReadOptions stored = options;
    ImageParams unturned = p;
    // Orientations 5 to 8 swap the axes, so params hold the upright sizes. A stored 4000×3000
    // photo tagged 6 is reported as 3000×4000, so the WebP and RAW decoders are given the stored
    // sizes and request back.
    if (p.autoOriented && p.orientation >= 5) {
        std::swap(stored.requestWidth, stored.requestHeight);
        std::swap(unturned.width, unturned.height);
    }
    switch (p.fileType) {
    case FileType::Jpeg:
        out.image = codecs::ReadJpeg(path, options, p, &out.fitted);
        break;
    case FileType::Png:
        out.image = codecs::ReadPng(path);
        break;
    case FileType::Tiff:
        out.image = codecs::ReadTiff(path, page);
        break;
    case FileType::Bmp:
        out.image = codecs::ReadBmp(path);
        break;
    case FileType::Gif:
        out.image = codecs::ReadGif(path, page);
        break;
    case FileType::Jpeg2000:
        out.image = codecs::ReadJp2(path);
        break;
    case FileType::Heif:
    case FileType::Avif:
        out.image = codecs::ReadHeif(path, options, p);
        break;
    case FileType::WebP:
        out.image = codecs::ReadWebp(path, stored, unturned);
        break;
    case FileType::Raw:
        out.image = codecs::ReadRaw(path, stored, unturned);
        break;
    case FileType::Unknown:
        throw ImageError("Unknown or unsupported file format");
    }
    if (out.image.isNull())
        throw ImageError("The image could not be decoded");
    // The decoders return stored pixels, so the turn to upright happens here, once, for every
    // format.
    if (p.autoOriented)
        out.image = OrientImage(out.image, p.orientation);
    // Finds the JPEG reduction from the decoded width. An upright width of 4000 decoded to 1000
    // gives (4000+3)/4 = 1000, so the denominator is 4. Rounding up matches the scaled sizes of
    // odd widths. With no match, the denominator stays 1.
    for (int d : {1, 2, 4, 8})
        if ((p.width + d - 1) / d == out.image.width()) {
            out.scaleDenominator = d;
            break;
        }
    // Qt stores resolution per metre: 72 dpi / 0.0254 ≈ 2834.6, which rounds to 2835.
    out.image.setDotsPerMeterX(qRound(p.dpiX / 0.0254));
    out.image.setDotsPerMeterY(qRound(p.dpiY / 0.0254));
    return out;
}

} // namespace tess
