// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: decoding the pixels of an image file of any format, turned upright,
// with a small size hint so that JPEG uses its scaled decoding, and once more resized while
// decoding.
#include "FuzzImageRead.h"
#include "FuzzSupport.h"
#include "common/Errors.h"
#include "imaging/ImageReader.h"
#include "imaging/ParamsReader.h"
#include "output/BatchEngine.h"

#include <cstddef>
#include <cstdint>

namespace {

using tess::FileType;

// The file name suffix of the detected type, so the reader takes the file for what it is.
QString Extension(FileType type) {
    const QString ext = tess::RealTypeExtension(type);
    return ext.isEmpty() ? QStringLiteral("dat") : ext.mid(1);
}

// Headers may claim up to a gigapixel, which the readers accept; decoding that from a few
// bytes only tests memory. The cap keeps each run quick (JPEG decodes at 1/8 here).
constexpr qint64 kMaxPixels = qint64(1) << 22;
constexpr qint64 kMaxJpegPixels = qint64(1) << 24;
// Later pages and frames are read only from small images (a GIF frame is composed from all
// the frames before it).
constexpr qint64 kMaxPagedPixels = qint64(1) << 16;

void Read(const QString& path, int page) {
    tess::ReadOptions options;
    options.page = page;
    options.requestWidth = 32;
    options.requestHeight = 32;
    options.autoOrient = page % 2 == 0;
    tess::fuzz::ReadPixels(path, options);
    // Again resized while decoded (a JPEG's rows go through the resizer as they come).
    options.fit = {true, 24, 20, page % 2 == 0, false, tess::ResampleFilter::Lanczos3};
    tess::fuzz::ReadPixels(path, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tess::fuzz::EnsureGuiApplication(); // BMP goes through QImageReader, GIF disposal paints
    const QByteArray bytes = tess::fuzz::Bytes(data, size);
    const FileType type = tess::DetectFileType(bytes);
    const QString path =
        tess::fuzz::WriteScratchFile(QStringLiteral("input.") + Extension(type), bytes);

    const tess::ImageParams p = tess::ReadImageParams(path);
    const qint64 pixels = qint64(p.width) * p.height;
    if (p.error.isEmpty() && pixels <= (type == FileType::Jpeg ? kMaxJpegPixels : kMaxPixels)) {
        Read(path, 0);
        if (p.pageCount > 1 && pixels <= kMaxPagedPixels)
            Read(path, p.pageCount - 1);
    }
    QFile::remove(path);
    return 0;
}
