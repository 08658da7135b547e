// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — parameters-only read: sizes, depth, resolution and metadata, no pixels decoded.
#include "imaging/ParamsReader.h"

#include "imaging/MetadataReader.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tess {

// The display name of a file type. Unknown gives an empty string.
QString FileTypeName(FileType type) {
    switch (type) {
    case FileType::Jpeg:
        return QStringLiteral("JPEG");
    case FileType::Tiff:
        return QStringLiteral("TIFF");
    case FileType::Bmp:
        return QStringLiteral("BMP");
    case FileType::Gif:
        return QStringLiteral("GIF");
    case FileType::Png:
        return QStringLiteral("PNG");
    case FileType::Jpeg2000:
        return QStringLiteral("JPEG 2000");
    case FileType::Heif:
        return QStringLiteral("HEIF");
    case FileType::Avif:
        return QStringLiteral("AVIF");
    case FileType::WebP:
        return QStringLiteral("WebP");
    case FileType::Raw:
        return QStringLiteral("Camera RAW");
    case FileType::Unknown:
        break;
    }
    return {};
}

namespace {

// The brand of an ISO base media file ("ftyp" box first): HEIF, AVIF or a Canon CR3.
FileType BmffType(const QByteArray& h) {
    // Needs 12 bytes: the 4-byte box size, "ftyp" and the 4-byte major brand. The box size itself
    // is not checked.
    if (h.size() < 12 || h.mid(4, 4) != "ftyp")
        return FileType::Unknown;
    const QByteArray brand = h.mid(8, 4);
    // "crx " counts as camera RAW, ahead of the image brands.
    if (brand == "crx ")
        return FileType::Raw;
    if (brand == "avif" || brand == "avis")
        return FileType::Avif;
    static const char* const kHeif[] = {"heic", "heix", "hevc", "hevx", "heim",
                                        "heis", "hevm", "hevs", "mif1", "msf1"};
    // For a general brand, the compatible brands decide. For example, major brand "mif1" with
    // "avif" among its compatible brands counts as AVIF.
    for (const char* b : kHeif)
        if (brand == b) {
            // A general brand names its codec among the compatible brands that follow.
            const QByteArray compatible = h.mid(16, 16);
            for (int i = 0; i + 4 <= compatible.size(); i += 4)
                if (compatible.mid(i, 4) == "avif")
                    return FileType::Avif;
            return FileType::Heif;
        }
    return FileType::Unknown;
}

// Camera RAW files that are TIFF files in their first bytes, told by their name.
bool IsTiffRawName(const QString& path) {
    // Matched against the lowercased last suffix, so "IMG_1.NEF" gives "nef".
    static const QStringList kRaw = {"nef", "nrw", "arw", "srf", "sr2", "dng", "pef", "srw", "erf",
                                     "3fr", "mef", "mos", "iiq", "kdc", "dcr", "raw", "rwl", "cr2"};
    return kRaw.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

// The checks run in order, and first match wins. The RAW signatures must come before the plain
// TIFF test, because "II*\0" followed by "CR" would also pass it. at() reads missing bytes as 0,
// so a short head fails the byte tests instead of reading past its end.
FileType DetectFileType(const QByteArray& h) {
    auto at = [&](int i) { return i < h.size() ? static_cast<uchar>(h[i]) : 0; };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF)
        return FileType::Jpeg;
    if (h.startsWith("\x89PNG\r\n\x1a\n"))
        return FileType::Png;
    // Camera RAW files with a signature of their own; those that are plain TIFF files in
    // their first bytes (NEF, ARW, DNG, PEF, ...) are told by their name (below).
    if ((h.startsWith(QByteArray("II*\0", 4)) && h.mid(8, 2) == "CR") || h.startsWith("IIRO") ||
        h.startsWith("IIRS") || h.startsWith("MMOR") || h.startsWith(QByteArray("IIU\0", 4)) ||
        h.startsWith("FUJIFILMCCD-RAW"))
        return FileType::Raw;
    if (h.startsWith(QByteArray("II*\0", 4)) || h.startsWith(QByteArray("MM\0*", 4)))
        return FileType::Tiff;
    if (const FileType bmff = BmffType(h); bmff != FileType::Unknown)
        return bmff;
    if (h.startsWith("RIFF") && h.mid(8, 4) == "WEBP")
        return FileType::WebP;
    if (h.startsWith("GIF87a") || h.startsWith("GIF89a"))
        return FileType::Gif;
    // Requires at least 18 bytes, the 14-byte file header plus the info header's size field, not
    // just "BM".
    if (h.startsWith("BM") && h.size() >= 18)
        return FileType::Bmp;
    // Either the JP2 signature box or a bare codestream starting with its SOC and SIZ markers.
    if (h.startsWith(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12)) ||
        (at(0) == 0xFF && at(1) == 0x4F && at(2) == 0xFF && at(3) == 0x51))
        return FileType::Jpeg2000;
    return FileType::Unknown;
}

// Only the first 32 bytes are read, and an unopenable file counts as Unknown. The name is
// consulted only for TIFF-signed files, so a JPEG named .nef stays JPEG.
FileType DetectFileType(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileType::Unknown;
    const FileType type = DetectFileType(f.read(32));
    return type == FileType::Tiff && IsTiffRawName(path) ? FileType::Raw : type;
}

// Headers are read into a copy. On failure, p is returned with only fileName and error set, never
// partly filled geometry.
ImageParams ReadImageParams(const QString& path, const ReadOptions& options) {
    ImageParams p;
    p.fileName = path;
    const FileType type = DetectFileType(path);
    if (type == FileType::Unknown) {
        // A missing file is told apart from an unknown format only here, after detection has
        // already failed.
        p.error = QFile::exists(path) ? QStringLiteral("Unknown or unsupported file format")
                                      : QStringLiteral("File not found");
        return p;
    }
    ImageParams geometry = p;
    geometry.fileType = type;
    bool ok = false;
    switch (type) {
    case FileType::Jpeg:
        ok = codecs::ReadJpegHeader(path, geometry);
        break;
    case FileType::Png:
        ok = codecs::ReadPngHeader(path, geometry);
        break;
    case FileType::Tiff:
        ok = codecs::ReadTiffHeader(path, geometry);
        break;
    case FileType::Bmp:
        ok = codecs::ReadBmpHeader(path, geometry);
        break;
    case FileType::Gif:
        ok = codecs::ReadGifHeader(path, geometry);
        break;
    case FileType::Jpeg2000:
        ok = codecs::ReadJp2Header(path, geometry);
        break;
    case FileType::Heif:
    case FileType::Avif:
        ok = codecs::ReadHeifHeader(path, geometry);
        break;
    case FileType::WebP:
        ok = codecs::ReadWebpHeader(path, geometry);
        break;
    case FileType::Raw:
        ok = codecs::ReadRawHeader(path, geometry);
        break;
    case FileType::Unknown:
        break;
    }
    if (!ok) {
        p.error = geometry.error;
        return p; // no file type, no EXIF
    }
    p = std::move(geometry);
    ReadMetadata(path, p, options.keepRawMetadata);
    // A JPEG without a JFIF density takes its resolution from EXIF.
    if (type == FileType::Jpeg && p.hasExif && p.dpiX == 72 && p.dpiY == 72) {
        const double f = p.exif.resolutionUnit == 3 ? 2.54 : 1.0;
        if (p.exif.xResolution > 0 && p.exif.yResolution > 0 && p.exif.xResolution < 1e6 &&
            p.exif.yResolution < 1e6) {
            p.dpiX = qRound(p.exif.xResolution * f);
            p.dpiY = qRound(p.exif.yResolution * f);
        }
    }
    if (type == FileType::Heif || type == FileType::Avif)
        p.orientation = 0; // the container's own rotation is applied by the decoder
    else
        ApplyAutoOrientation(p, options.autoOrient);
    return p;
}

// Sets orientation from EXIF (0 without EXIF) on every call, even when it then returns early.
// autoOriented makes the swap happen at most once, so a second call cannot swap back. Values
// outside 2..8 need no turning. Orientation 6 on 4000 x 3000 gives 3000 x 4000.
void ApplyAutoOrientation(ImageParams& p, bool autoOrient) {
    p.orientation = p.hasExif ? p.exif.orientation : 0;
    if (!autoOrient || p.autoOriented || p.orientation < 2 || p.orientation > 8)
        return;
    p.autoOriented = true;
    if (p.orientation >= 5)
        std::swap(p.width, p.height);
}

} // namespace tess
