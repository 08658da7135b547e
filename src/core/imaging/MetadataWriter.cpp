// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF and IPTC carried from a source photo into a written file (Exiv2).
#include "imaging/MetadataWriter.h"

#include "common/Errors.h"
#include "imaging/MetadataReader.h"
#include "imaging/RawMetadata.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/ops/Resample.h"

#include <QFile>

namespace tess {

namespace {

// Tags of the main image that describe how the source file stored its pixels; they would be
// wrong for the written file.
const char* const kStructureTags[] = {
    "Exif.Image.NewSubfileType",
    "Exif.Image.SubfileType",
    "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",
    "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration",
    "Exif.Image.TileWidth",
    "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts",
    "Exif.Image.SubIFDs",
    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",
    "Exif.Image.JPEGTables",
    "Exif.Image.InterColorProfile",
    "Exif.Image.XMLPacket",
    "Exif.Image.IPTCNAA",
    "Exif.Image.ImageResources",
    "Exif.Image.ColorMap",
    "Exif.Image.Predictor",
    "Exif.Image.YCbCrSubSampling",
    "Exif.Image.PageNumber",
};

// Removes only the first entry with this key, if there is one. A key that is not present leaves
// the data unchanged.
void Erase(Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it != exif.end())
        exif.erase(it);
}

// Makes the embedded EXIF thumbnail. A photo wider than 160 or taller than 120 is scaled to fit
// inside that box at its own aspect ratio: 4000 x 3000 becomes 160 x 120, and 3000 x 4000 becomes
// 90 x 120. A smaller photo is encoded at its own size.
QByteArray ThumbnailJpeg(const QImage& written) {
    // 160 x 120 at most, never enlarged: the area average of the written photo.
    QImage small = written;
    if (written.width() > 160 || written.height() > 120) {
        const QSize size = written.size().scaled(160, 120, Qt::KeepAspectRatio);
        // The std::max(1, …) keeps a very thin photo from reaching a zero side. For example, 10000
        // x 10 scales to 160 x 0, which becomes 160 x 1.
        small = Resample(written, std::max(1, size.width()), std::max(1, size.height()),
                         ResampleFilter::Nearest);
    }
    JpegWriteOptions o;
    o.quality = 75;
    o.optimizeHuffman = true;
    return codecs::EncodeJpeg(small, o, 0, 0, {}, {}, {});
}

// Copies the source's EXIF and rewrites it to describe `written`. forJpeg only decides whether a
// new thumbnail is embedded; the TIFF path passes false. source.raw must not be null, which both
// callers check before calling.
Exiv2::ExifData PrepareExif(const ImageParams& source, const QImage& written,
                            const MetadataWriteOptions& o, bool forJpeg) {
    Exiv2::ExifData exif = source.raw->exif;
    const bool hadThumbnail = !source.exifThumbnail.isEmpty();
    // The source thumbnail always goes, because it showed the source pixels. hadThumbnail was read
    // just before this, so only sources that had a thumbnail get a new one.
    Exiv2::ExifThumb(exif).erase();
    for (const char* key : kStructureTags)
        Erase(exif, key);
    // The other images of a camera RAW file (sensor data, previews) are not in the new file.
    for (auto it = exif.begin(); it != exif.end();) {
        // rfind(prefix, 0) == 0 is a starts-with test, so every group named SubImage… or SubThumb…
        // is dropped.
        const std::string group = it->groupName();
        if (group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 ||
            group == "Image2" || group == "Image3")
            it = exif.erase(it);
        else
            ++it;
    }
    // The pixel size of the file actually written, which can differ from the source's after
    // resizing or turning.
    exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(written.width());
    exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(written.height());
    // Orientation becomes 1 when the pixels were turned upright, and also whenever the source
    // carries the tag at all. A source without the tag that was not turned gets no orientation
    // tag.
    if (source.autoOriented || exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
        exif["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    // Both values must be positive; otherwise the source's resolution tags stay as they were. Unit
    // 2 is inches in EXIF, so 300 dpi is written as 300/1 per inch.
    if (o.dpiX > 0 && o.dpiY > 0) {
        exif["Exif.Image.XResolution"] = Exiv2::URational(static_cast<uint32_t>(o.dpiX), 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(static_cast<uint32_t>(o.dpiY), 1);
        exif["Exif.Image.ResolutionUnit"] = static_cast<uint16_t>(2);
    }
    QString comment;
    // A CommentValue gives the comment text without its charset prefix. Any other value type falls
    // back to its plain string form.
    auto uc = exif.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    if (uc != exif.end()) {
        if (const auto* cv = dynamic_cast<const Exiv2::CommentValue*>(&uc->value()))
            comment = QString::fromStdString(cv->comment()).trimmed();
        else
            comment = QString::fromStdString(uc->toString()).trimmed();
    }
    // After trimming and dropping NUL characters, an empty comment counts as none and is replaced
    // with the ASCII "Created by " note.
    if (comment.remove(QChar(0)).isEmpty())
        exif["Exif.Photo.UserComment"] = ("charset=Ascii Created by " + o.appTitle).toStdString();
    // Only JPEG output gets a new thumbnail, and only when the source had one.
    if (hadThumbnail && forJpeg) {
        const QByteArray thumb = ThumbnailJpeg(written);
        Exiv2::ExifThumb(exif).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
            static_cast<long>(thumb.size()));
    }
    return exif;
}

// Encodes from the entries alone, since no original buffer is passed, in little-endian order. The
// six-byte "Exif\0\0" header comes first.
QByteArray EncodeApp1(const Exiv2::ExifData& exif) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, nullptr, 0, Exiv2::littleEndian, exif);
    // The explicit length is needed: a plain C string would stop at the first NUL and keep only
    // "Exif".
    QByteArray out("Exif\0\0", 6);
    out.append(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
    return out;
}

} // namespace

// Returns an empty array when EXIF is off or absent, or when it cannot fit one JPEG segment even
// after both cuts. Library exceptions come back as ImageError.
QByteArray BuildExifApp1(const ImageParams& source, const QImage& written,
                         const MetadataWriteOptions& o) {
    if (!o.keepExif || !source.hasExif || !source.raw || source.raw->exif.empty())
        return {};
    InitMetadataLibrary();
    try {
        Exiv2::ExifData exif = PrepareExif(source, written, o, true);
        QByteArray app1 = EncodeApp1(exif);
        // A JPEG segment's 16-bit length field counts its own two bytes, so 65535 - 2 leaves 65533
        // bytes for the payload.
        constexpr qsizetype kMaxSegment = 65533;
        if (app1.size() > kMaxSegment) {
            // Too large for one JPEG segment: drop the thumbnail, then the maker notes.
            Exiv2::ExifThumb(exif).erase();
            app1 = EncodeApp1(exif);
        }
        if (app1.size() > kMaxSegment) {
            // The second cut removes the maker note tag and every maker-note group the library
            // decoded from it.
            for (auto it = exif.begin(); it != exif.end();) {
                const std::string group = it->groupName();
                if (it->key() == "Exif.Photo.MakerNote" || Exiv2::ExifTags::isMakerGroup(group))
                    it = exif.erase(it);
                else
                    ++it;
            }
            app1 = EncodeApp1(exif);
        }
        // If it is still too large after both cuts, no EXIF is written rather than an oversized
        // segment.
        return app1.size() > kMaxSegment ? QByteArray() : app1;
    } catch (const std::exception& e) {
        throw ImageError(std::string("Cannot write the EXIF data: ") + e.what());
    }
}

// Builds a fresh Photoshop resource block from the source IPTC, since no existing block is passed.
// Returns empty when keeping is off, or when there is no IPTC, the block is empty, or the result
// exceeds 65533 bytes.
QByteArray BuildIptcApp13(const ImageParams& source, bool keepIptc) {
    if (!keepIptc || !source.raw || source.raw->iptc.empty())
        return {};
    InitMetadataLibrary();
    try {
        const Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, source.raw->iptc);
        if (irb.size_ <= 0)
            return {};
        // The explicit length keeps the NUL that ends the 14-byte signature.
        QByteArray out("Photoshop 3.0\0", 14);
        out.append(reinterpret_cast<const char*>(irb.pData_), irb.size_);
        return out.size() > 65533 ? QByteArray() : out;
    } catch (const std::exception& e) {
        throw ImageError(std::string("Cannot write the IPTC data: ") + e.what());
    }
}

// Reopens the TIFF already written at `path`, merges the metadata into it and writes it back in
// place. When nothing is to be kept, the file is not touched.
void WriteTiffMetadata(const QString& path, const ImageParams& source, const QImage& written,
                       const MetadataWriteOptions& o) {
    // Uses the same conditions as BuildExifApp1 and BuildIptcApp13, so a TIFF carries what a JPEG
    // would.
    const bool exif = o.keepExif && source.hasExif && source.raw && !source.raw->exif.empty();
    const bool iptc = o.keepIptc && source.raw && !source.raw->iptc.empty();
    if (!exif && !iptc)
        return;
    InitMetadataLibrary();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // The file's existing metadata is loaded first so that writeMetadata keeps what the TIFF
        // writer put there.
        image->readMetadata();
        if (exif) {
            Exiv2::ExifData prepared = PrepareExif(source, written, o, false);
            Exiv2::ExifData& target = image->exifData();
            // Main-image ("Image" group) tags the file already has stay as the TIFF writer set
            // them. Every other prepared entry is added.
            for (const auto& d : prepared)
                if (d.groupName() != "Image" ||
                    target.findKey(Exiv2::ExifKey(d.key())) == target.end())
                    target.add(d);
        }
        // Replaces the file's IPTC as a whole.
        if (iptc)
            image->setIptcData(source.raw->iptc);
        image->writeMetadata();
    } catch (const std::exception& e) {
        throw ImageError(std::string("Cannot write the metadata: ") + e.what());
    }
}

} // namespace tess
