// Tessarine — parameters-only read: sizes, depth, resolution and metadata, no pixels decoded.
#include "imaging/ParamsReader.h"

#include "imaging/MetadataReader.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>

namespace tess {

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
    case FileType::Unknown:
        break;
    }
    return {};
}

FileType DetectFileType(const QByteArray& h) {
    auto at = [&](int i) { return i < h.size() ? static_cast<uchar>(h[i]) : 0; };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF)
        return FileType::Jpeg;
    if (h.startsWith("\x89PNG\r\n\x1a\n"))
        return FileType::Png;
    if (h.startsWith(QByteArray("II*\0", 4)) || h.startsWith(QByteArray("MM\0*", 4)))
        return FileType::Tiff;
    if (h.startsWith("GIF87a") || h.startsWith("GIF89a"))
        return FileType::Gif;
    if (h.startsWith("BM") && h.size() >= 18)
        return FileType::Bmp;
    if (h.startsWith(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12)) ||
        (at(0) == 0xFF && at(1) == 0x4F && at(2) == 0xFF && at(3) == 0x51))
        return FileType::Jpeg2000;
    return FileType::Unknown;
}

FileType DetectFileType(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileType::Unknown;
    return DetectFileType(f.read(32));
}

ImageParams ReadImageParams(const QString& path, const ReadOptions& options) {
    ImageParams p;
    p.fileName = path;
    const FileType type = DetectFileType(path);
    if (type == FileType::Unknown) {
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
    ApplyAutoOrientation(p, options.autoOrient);
    return p;
}

void ApplyAutoOrientation(ImageParams& p, bool autoOrient) {
    p.orientation = p.hasExif ? p.exif.orientation : 0;
    if (!autoOrient || p.autoOriented || p.orientation < 2 || p.orientation > 8)
        return;
    p.autoOriented = true;
    if (p.orientation >= 5)
        std::swap(p.width, p.height);
}

} // namespace tess
