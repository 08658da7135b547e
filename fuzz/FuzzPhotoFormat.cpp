// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: one reader of the photos of phones and cameras (HEIF/AVIF, WebP or
// camera RAW, chosen when the target is built), through the parameter read and the pixel read
// at a small and at the full size. The bytes are given the reader's own file name extension,
// so that files the format shares with TIFF (DNG, NEF, ...) reach the RAW reader too.
#include "FuzzImageRead.h"
#include "FuzzSupport.h"
#include "imaging/ImageReader.h"
#include "imaging/ParamsReader.h"

#include <cstddef>
#include <cstdint>

#ifndef TESSARINE_FUZZ_EXTENSION
#error "TESSARINE_FUZZ_EXTENSION names the file type of the target"
#endif

namespace {

// Headers may claim up to a gigapixel, which the readers accept; decoding that from a few
// bytes only tests memory.
constexpr qint64 kMaxPixels = qint64(1) << 22;

void Read(const QString& path, int request) {
    tess::ReadOptions options;
    options.requestWidth = request;
    options.requestHeight = request;
    tess::fuzz::ReadPixels(path, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tess::fuzz::EnsureGuiApplication();
    const QString path = tess::fuzz::WriteScratchFile(
        QStringLiteral("input." TESSARINE_FUZZ_EXTENSION), tess::fuzz::Bytes(data, size));
    const tess::ImageParams p = tess::ReadImageParams(path);
    if (p.error.isEmpty() && qint64(p.width) * p.height <= kMaxPixels) {
        Read(path, 32);
        Read(path, 0);
    }
    QFile::remove(path);
    return 0;
}
