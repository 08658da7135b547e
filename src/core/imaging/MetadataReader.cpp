// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF, IPTC and the embedded thumbnail read through Exiv2.
#include "imaging/MetadataReader.h"

#include "imaging/RawMetadata.h"

#include <QFile>
#include <QStringDecoder>
#include <mutex>

#include <exiv2/exiv2.hpp>

namespace tess {

namespace {

// Copies a value's bytes, with multi-byte numbers in little-endian order. Empty values and values
// over 16 MiB give an empty array.
QByteArray RawBytes(const Exiv2::Value& v) {
    const long size = v.size();
    if (size <= 0 || size > 16 * 1024 * 1024)
        return {};
    QByteArray out(static_cast<qsizetype>(size), '\0');
    v.copy(reinterpret_cast<Exiv2::byte*>(out.data()), Exiv2::littleEndian);
    return out;
}

// Returns null both when the key is absent and when the tag holds no components, so callers treat
// an empty tag as missing.
const Exiv2::Exifdatum* Find(const Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return nullptr;
    return &*it;
}

QString Text(const Exiv2::ExifData& exif, const char* key) {
    const auto* d = Find(exif, key);
    if (!d)
        return {};
    // A TIFF string ends in a zero byte, which some files (TIFF, camera RAW) keep in the value.
    QByteArray bytes = RawBytes(d->value());
    // Trailing zero bytes are removed, so "Canon\0" becomes "Canon" before decoding.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return DecodeMetadataText(bytes);
}

// Reads component 0 through float. An absent tag gives `def`, which lets each caller choose its
// own reset value.
double Number(const Exiv2::ExifData& exif, const char* key, double def = 0) {
    const auto* d = Find(exif, key);
    if (!d)
        return def;
    const float f = d->toFloat(0);
    // A rational with a zero denominator reads as 0.
    return std::isfinite(f) ? static_cast<double>(f) : 0.0;
}

// Rational tags are divided in double rather than read through float, which keeps their precision;
// 1/250 gives 0.004. A zero denominator gives 0, and tags of other types fall back to Number.
double Rational(const Exiv2::ExifData& exif, const char* key, double def = 0) {
    const auto* d = Find(exif, key);
    if (!d)
        return def;
    const Exiv2::TypeId t = d->typeId();
    if (t == Exiv2::unsignedRational || t == Exiv2::signedRational) {
        const Exiv2::Rational r = d->toRational(0);
        if (r.second == 0)
            return 0;
        return static_cast<double>(r.first) / static_cast<double>(r.second);
    }
    return Number(exif, key, def);
}

// Reads component 0 as an integer, or returns `def` when the tag is absent.
int Integer(const Exiv2::ExifData& exif, const char* key, int def = 0) {
    const auto* d = Find(exif, key);
    if (!d)
        return def;
    return static_cast<int>(d->toLong(0));
}

// A CommentValue gives its text through comment(), which drops the charset header. Any other value
// type is decoded from its raw bytes.
QString CommentText(const Exiv2::ExifData& exif, const char* key) {
    const auto* d = Find(exif, key);
    if (!d)
        return {};
    if (const auto* c = dynamic_cast<const Exiv2::CommentValue*>(&d->value())) {
        const std::string s = c->comment();
        return DecodeMetadataText(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
    }
    return DecodeMetadataText(RawBytes(d->value()));
}

// Each field takes the tag's first component, or its reset value when the tag is absent, so a
// missing tag leaves the field as ExifValues declares it.
void ReadExif(const Exiv2::ExifData& ex, ExifValues& v) {
    v.imageDescription = Text(ex, "Exif.Image.ImageDescription");
    v.make = Text(ex, "Exif.Image.Make");
    v.model = Text(ex, "Exif.Image.Model");
    v.orientation = Integer(ex, "Exif.Image.Orientation");
    v.xResolution = Rational(ex, "Exif.Image.XResolution");
    v.yResolution = Rational(ex, "Exif.Image.YResolution");
    v.resolutionUnit = Integer(ex, "Exif.Image.ResolutionUnit");
    v.software = Text(ex, "Exif.Image.Software");
    v.dateTime = Text(ex, "Exif.Image.DateTime");
    v.copyright = Text(ex, "Exif.Image.Copyright");
    v.exposureTime = Rational(ex, "Exif.Photo.ExposureTime");
    v.fNumber = Rational(ex, "Exif.Photo.FNumber");
    v.exposureProgram = Integer(ex, "Exif.Photo.ExposureProgram");
    // ISO can hold one or two values. A single value leaves the second slot at 0.
    if (const auto* iso = Find(ex, "Exif.Photo.ISOSpeedRatings")) {
        v.isoSpeedRatings[0] = static_cast<int>(iso->toLong(0));
        v.isoSpeedRatings[1] = iso->count() > 1 ? static_cast<int>(iso->toLong(1)) : 0;
    }
    // Version tags are stored as undefined bytes and are read directly as Latin-1 text, for
    // example "0230".
    if (const auto* ver = Find(ex, "Exif.Photo.ExifVersion"))
        v.exifVersion = QString::fromLatin1(RawBytes(ver->value()));
    v.dateTimeOriginal = Text(ex, "Exif.Photo.DateTimeOriginal");
    v.dateTimeDigitized = Text(ex, "Exif.Photo.DateTimeDigitized");
    v.compressedBitsPerPixel = Rational(ex, "Exif.Photo.CompressedBitsPerPixel");
    v.shutterSpeedValue = Rational(ex, "Exif.Photo.ShutterSpeedValue");
    v.apertureValue = Rational(ex, "Exif.Photo.ApertureValue");
    v.brightnessValue = Rational(ex, "Exif.Photo.BrightnessValue");
    v.exposureBiasValue = Rational(ex, "Exif.Photo.ExposureBiasValue");
    v.maxApertureValue = Rational(ex, "Exif.Photo.MaxApertureValue");
    v.subjectDistance = Rational(ex, "Exif.Photo.SubjectDistance");
    v.meteringMode = Integer(ex, "Exif.Photo.MeteringMode");
    v.lightSource = Integer(ex, "Exif.Photo.LightSource");
    v.flash = Integer(ex, "Exif.Photo.Flash");
    v.focalLength = Rational(ex, "Exif.Photo.FocalLength");
    if (const auto* fpx = Find(ex, "Exif.Photo.FlashpixVersion"))
        v.flashPixVersion = QString::fromLatin1(RawBytes(fpx->value()));
    v.colorSpace = Integer(ex, "Exif.Photo.ColorSpace");
    v.exifImageWidth = Integer(ex, "Exif.Photo.PixelXDimension");
    v.exifImageHeight = Integer(ex, "Exif.Photo.PixelYDimension");
    v.relatedSoundFile = Text(ex, "Exif.Photo.RelatedSoundFile");
    v.focalPlaneXResolution = Rational(ex, "Exif.Photo.FocalPlaneXResolution");
    v.focalPlaneYResolution = Rational(ex, "Exif.Photo.FocalPlaneYResolution");
    v.focalPlaneResolutionUnit = Integer(ex, "Exif.Photo.FocalPlaneResolutionUnit");
    v.exposureIndex = Rational(ex, "Exif.Photo.ExposureIndex");
    v.sensingMethod = Integer(ex, "Exif.Photo.SensingMethod");
    v.fileSource = Integer(ex, "Exif.Photo.FileSource");
    v.sceneType = Integer(ex, "Exif.Photo.SceneType");
    v.userComment = CommentText(ex, "Exif.Photo.UserComment");
    // The default of -1 marks an absent tag, as distinct from a stored 0.
    v.focalLengthIn35mmFilm = Number(ex, "Exif.Photo.FocalLengthIn35mmFilm", -1);
}

// In a TIFF file the main image's own tags are EXIF-like; the file "has EXIF" only when it
// carries camera data (an EXIF sub-IFD, or camera make, model or date).
bool HasCameraData(const Exiv2::ExifData& ex, FileType type) {
    // A file with no EXIF entries never counts. Every other non-TIFF file counts with any entry at
    // all.
    if (ex.empty())
        return false;
    if (type != FileType::Tiff)
        return true;
    for (const auto& d : ex) {
        // The "Photo" group holds the tags of the EXIF sub-IFD, so any one of them counts as
        // camera data.
        if (d.groupName() == "Photo")
            return true;
    }
    return Find(ex, "Exif.Image.Make") || Find(ex, "Exif.Image.Model") ||
           Find(ex, "Exif.Image.DateTime");
}

} // namespace

// The whole buffer is decoded in one stateless pass, and any invalid sequence sets hasError. In
// that case every byte maps to one character, so a lone 0xE9 becomes "é".
QString DecodeMetadataText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError())
        s = QString::fromLatin1(bytes);
    return s;
}

// call_once runs the set-up a single time even when threads race. The XMP parser is initialized
// here, before any concurrent use.
void InitMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
#ifdef EXV_ENABLE_BMFF
        // HEIF, AVIF and CR3 files: their EXIF is read only once this is switched on.
        Exiv2::enableBMFF(true);
#endif
    });
}

// Only the metadata fields of `params` are written; pixels, sizes and fileName stay as the caller
// set them. params.fileType must already be set, because TIFF files are judged differently.
void ReadMetadata(const QString& path, ImageParams& params, bool keepRaw) {
    InitMetadataLibrary();
    try {
        // encodeName converts the path into the local file-system encoding that is passed to Exiv2
        // as a byte string.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return;
        image->readMetadata();
        const Exiv2::ExifData& ex = image->exifData();
        if (HasCameraData(ex, params.fileType)) {
            params.hasExif = true;
            ReadExif(ex, params.exif);
            // The thumbnail is copied only when the file counts as having camera data. An empty
            // buffer leaves exifThumbnail empty.
            Exiv2::ExifThumbC thumb(ex);
            const Exiv2::DataBuf buf = thumb.copy();
            if (buf.size_ > 0)
                params.exifThumbnail =
                    QByteArray(reinterpret_cast<const char*>(buf.pData_), buf.size_);
        }
        // Each IPTC dataset becomes one item, repeated datasets included, in the library's order.
        for (const auto& d : image->iptcData()) {
            IptcItem item;
            item.record = d.record();
            item.dataset = d.tag();
            item.data = RawBytes(d.value());
            params.iptc.push_back(std::move(item));
        }
        if (keepRaw) {
            auto raw = std::make_shared<RawMetadata>();
            // EXIF is kept only when it counted as camera data, while IPTC is always kept.
            if (params.hasExif)
                raw->exif = ex;
            raw->iptc = image->iptcData();
            // The stored pointer is shared and read-only, so copying params does not copy the
            // library data.
            params.raw = std::move(raw);
        }
    } catch (...) {
        // Metadata the library cannot parse counts as absent.
        params.hasExif = false;
        // Fields filled before the exception are cleared as well, so a half-read file looks like a
        // file without metadata.
        params.exif = ExifValues();
        params.iptc.clear();
        params.exifThumbnail.clear();
        params.raw.reset();
    }
}

} // namespace tess
