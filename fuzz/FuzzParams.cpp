// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: the parameters-only read of an image file (headers of every format,
// EXIF and IPTC through the metadata library), which must never throw.
#include "FuzzSupport.h"
#include "imaging/ParamsReader.h"
#include "output/BatchEngine.h"

#include <cstddef>
#include <cstdint>

namespace {

using tess::FileType;
using tess::ImageParams;

// The file name suffix of the detected type, so the reader takes the file for what it is.
QString Extension(FileType type) {
    const QString ext = tess::RealTypeExtension(type);
    return ext.isEmpty() ? QStringLiteral("dat") : ext.mid(1);
}

// A failed read gives the reset values with the file name and a reason.
void CheckFailure(const ImageParams& p, const QString& path) {
    if (p.error.isEmpty())
        return;
    if (p.fileName != path || p.fileType != FileType::Unknown || p.width != 0 || p.height != 0 ||
        p.hasExif || !p.iptc.empty() || p.pageCount != 1)
        FUZZ_TRAP();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tess::fuzz::Bytes(data, size);
    const FileType type = tess::DetectFileType(bytes);
    // The name follows the content, as it would for a real photo; readers go by the content.
    const QString path =
        tess::fuzz::WriteScratchFile(QStringLiteral("input.") + Extension(type), bytes);
    if (tess::DetectFileType(path) != type)
        FUZZ_TRAP();

    tess::ReadOptions upright;
    upright.keepRawMetadata = true;
    const ImageParams a = tess::ReadImageParams(path, upright);
    CheckFailure(a, path);

    tess::ReadOptions asStored;
    asStored.autoOrient = false;
    const ImageParams b = tess::ReadImageParams(path, asStored);
    CheckFailure(b, path);

    // Both reads see the same file; turning upright only swaps the sides for 5..8.
    if (a.error != b.error || a.fileType != b.fileType || a.orientation != b.orientation)
        FUZZ_TRAP();
    if (a.error.isEmpty()) {
        if (a.fileType != type || b.autoOriented)
            FUZZ_TRAP();
        const bool swapped = a.autoOriented && a.orientation >= 5 && a.orientation <= 8;
        if (a.width != (swapped ? b.height : b.width) || a.height != (swapped ? b.width : b.height))
            FUZZ_TRAP();
    }

    QFile::remove(path);
    return 0;
}
