// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing an image in any output format, with the source photo's metadata.
#include "imaging/ImageWriter.h"

#include "common/Errors.h"
#include "imaging/AtomicFile.h"
#include "imaging/ImageReader.h"
#include "imaging/MetadataWriter.h"
#include "imaging/ParamsReader.h"
#include "imaging/codecs/Codecs.h"

#include <QFileInfo>

namespace tess {

namespace {

// The metadata writer is given a resolution of 0 when the settings set none, which keeps the
// source's own values. The `source` argument plays no part here.
MetadataWriteOptions MetaOptions(const WriteSettings& s, const ImageParams& source) {
    MetadataWriteOptions m;
    m.keepExif = s.keepExif;
    m.keepIptc = s.keepIptc;
    m.dpiX = s.dpi > 0 ? s.dpi : 0;
    m.dpiY = s.dpi > 0 ? s.dpi : 0;
    m.appTitle = s.appTitle;
    Q_UNUSED(source);
    return m;
}

// An explicit dpi setting wins over the source's resolution, and it applies to both axes.
int DpiX(const WriteSettings& s, const ImageParams& p) {
    return s.dpi > 0 ? s.dpi : p.dpiX;
}
int DpiY(const WriteSettings& s, const ImageParams& p) {
    return s.dpi > 0 ? s.dpi : p.dpiY;
}

// The pages already in a multi-page file, decoded, with the frame delays of a GIF.
std::vector<QImage> ExistingPages(const QString& path, std::vector<int>* delays) {
    // A missing file gives no pages, so inserting into a path that does not exist yet writes a
    // one-page file.
    std::vector<QImage> pages;
    if (!QFileInfo::exists(path))
        return pages;
    ReadOptions ro;
    // Pages are decoded as stored rather than turned upright, so they are re-encoded without being
    // rotated a second time.
    ro.autoOrient = false;
    const ImageParams p = ReadImageParams(path, ro);
    if (!p.error.isEmpty())
        throw ImageError("Cannot add a page to \"" + path.toStdString() +
                         "\": " + p.error.toStdString());
    for (int i = 0; i < p.pageCount; ++i) {
        ro.page = i;
        // Each page is read with a full ReadImage call. That call reads the parameters again and
        // throws ImageError on any page it cannot decode.
        pages.push_back(ReadImage(path, ro).image);
        if (delays)
            delays->push_back(i < static_cast<int>(p.frameDelays.size()) ? p.frameDelays[i] : 0);
    }
    return pages;
}

} // namespace

// Only the text after the last dot counts, and it is lowercased, so "PHOTO.JPG" and a bare "jpg"
// both give Jpeg. A path such as "dir.v2/file" yields "v2/file", which matches nothing and gives
// Unknown.
FileType FileTypeFromExtension(const QString& pathOrExtension) {
    QString e = pathOrExtension;
    const int dot = e.lastIndexOf(u'.');
    if (dot >= 0)
        e = e.mid(dot + 1);
    e = e.toLower();
    if (e == u"jpg" || e == u"jpeg" || e == u"jpe")
        return FileType::Jpeg;
    if (e == u"tif" || e == u"tiff")
        return FileType::Tiff;
    if (e == u"bmp" || e == u"rle" || e == u"dib")
        return FileType::Bmp;
    if (e == u"gif")
        return FileType::Gif;
    if (e == u"png")
        return FileType::Png;
    if (e == u"jp2" || e == u"j2k" || e == u"jpc" || e == u"j2c")
        return FileType::Jpeg2000;
    if (e == u"webp")
        return FileType::WebP;
    if (e == u"avif")
        return FileType::Avif;
    if (e == u"heic" || e == u"heif" || e == u"hif")
        return FileType::Heif;
    return FileType::Unknown;
}

// The EXIF block is built from the source and the final image, and the IPTC block only when IPTC
// is kept. Both go to the encoder together with the source's ICC profile and the chosen
// resolution.
QByteArray EncodeJpegFile(const QImage& image, const ImageParams& source, const WriteSettings& s) {
    const MetadataWriteOptions m = MetaOptions(s, source);
    const QByteArray app1 = BuildExifApp1(source, image, m);
    const QByteArray app13 = BuildIptcApp13(source, s.keepIptc);
    return codecs::EncodeJpeg(image, s.jpeg, DpiX(s, source), DpiY(s, source), source.iccProfile,
                              app1, app13);
}

void WriteImageFile(const QString& path, const QImage& image, const ImageParams& source,
                    const WriteSettings& s, int insertAt) {
    if (image.isNull())
        throw ImageError("No image to write");
    // The output format comes only from the path's extension, never from the source's file type.
    const FileType type = FileTypeFromExtension(path);
    const int dpiX = DpiX(s, source), dpiY = DpiY(s, source);
    // Colour profiles are carried only where the pixels are still in the source's RGB space.
    const QByteArray icc = source.iccProfile;
    switch (type) {
    case FileType::Jpeg:
        // The JPEG file is encoded whole in memory first, then written under a temporary name and
        // renamed.
        AtomicFile::WriteAll(path, EncodeJpegFile(image, source, s));
        return;
    case FileType::Png: {
        // The codec writes to the temporary path. If it throws, the AtomicFile destructor removes
        // the temporary file, and any existing target is left as it was.
        AtomicFile f(path);
        codecs::WritePng(f.TempPath(), image, s.png, dpiX, dpiY, icc);
        f.Commit();
        return;
    }
    case FileType::Bmp: {
        AtomicFile f(path);
        codecs::WriteBmp(f.TempPath(), image, s.bmp, dpiX, dpiY);
        f.Commit();
        return;
    }
    case FileType::Jpeg2000: {
        AtomicFile f(path);
        const QString ext = QFileInfo(path).suffix().toLower();
        // The last argument is true for the j2k, jpc and j2c extensions and false for jp2.
        codecs::WriteJp2(f.TempPath(), image, s.jp2, ext != u"jp2");
        f.Commit();
        return;
    }
    case FileType::Gif: {
        std::vector<int> delays;
        std::vector<QImage> frames;
        // Existing frames are read from the target, which is still in place, before the temporary
        // file is created.
        if (insertAt >= 0)
            frames = ExistingPages(path, &delays);
        // A negative insertAt writes a new file holding only this frame. Otherwise the position is
        // capped at the frame count, so inserting at 10 into a three-frame GIF gives 3 and
        // appends.
        const size_t at =
            insertAt < 0 ? frames.size() : std::min(frames.size(), static_cast<size_t>(insertAt));
        frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(at), image);
        // The new frame gets delay 0. Capping the position at delays.size() keeps the insert in
        // range.
        delays.insert(delays.begin() + static_cast<std::ptrdiff_t>(std::min(at, delays.size())), 0);
        AtomicFile f(path);
        codecs::WriteGif(f.TempPath(), frames, delays, s.gif);
        f.Commit();
        return;
    }
    case FileType::Tiff: {
        std::vector<QImage> pages;
        if (insertAt >= 0)
            pages = ExistingPages(path, nullptr);
        const size_t at =
            insertAt < 0 ? pages.size() : std::min(pages.size(), static_cast<size_t>(insertAt));
        pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), image);
        AtomicFile f(path);
        codecs::WriteTiff(f.TempPath(), pages, s.tiff, dpiX, dpiY, icc);
        // Metadata goes into the temporary file after the pages and before the rename. The first
        // page is passed as the image the metadata describes.
        WriteTiffMetadata(f.TempPath(), source, pages.front(), MetaOptions(s, source));
        f.Commit();
        return;
    }
    case FileType::WebP:
    case FileType::Avif: {
        // The EXIF block as for JPEG; these formats keep no IPTC.
        const QByteArray app1 = BuildExifApp1(source, image, MetaOptions(s, source));
        AtomicFile::WriteAll(path, type == FileType::WebP
                                       ? codecs::EncodeWebp(image, s.webp, icc, app1)
                                       : codecs::EncodeAvif(image, s.avif, icc, app1));
        return;
    }
    // These types fall through to the error thrown after the switch.
    case FileType::Heif: // read, not written
    case FileType::Raw:
    case FileType::Unknown:
        break;
    }
    throw ImageError("Unknown output format for \"" + path.toStdString() + "\"");
}

} // namespace tess
