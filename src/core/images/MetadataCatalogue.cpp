// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the catalogue of photo fields: labels, numbering and value formatting.
#include "images/MetadataCatalogue.h"

#include "common/NumberFormat.h"
#include "lang/LangText.h"

#include <cmath>
#include <cstdio>

namespace tess {

namespace {

// Label keys of the file fields, in field-number order; FileLabels translates them one by one.
const char* const kFileKeys[kFileFieldCount] = {
    "strName", "strSize", "strLocation", "strType", "strCreated", "strModified", "strAccessed"};

// Language keys of EXIF fields 0..41 in the order FormatExifField numbers them. ExifLabelKey and
// ExifLabels index this array directly, so reordering it changes both the labels and the
// numbering.
const char* const kExifKeys[kExifFieldCount] = {
    "exImageDiscription",
    "exMake",
    "exModel",
    "exOrientation",
    "exXResolution",
    "exYResolution",
    "exResolutionUnit",
    "exSoftware",
    "exDateTime",
    "exCopyright",
    "exExposureTime",
    "exFNumber",
    "exExposureProgram",
    "exISOSpeedRatings",
    "exExifVersion",
    "exDateTimeOriginal",
    "exDateTimeDigitized",
    "exCompressedBitsPerPixel",
    "exShutterSpeedValue",
    "exApertureValue",
    "exBrightnessValue",
    "exExposureBiasValue",
    "exMaxApertureValue",
    "exSubjectDistance",
    "exMeteringMode",
    "exLightSource",
    "exFlash",
    "exFocalLength",
    "exFlashPixVersion",
    "exColorSpace",
    "exExifImageWidth",
    "exExifImageHeight",
    "exRelatedSoundFile",
    "exFocalPlaneXResolution",
    "exFocalPlaneYResolution",
    "exFocalPlaneResolutionUnit",
    "exExposureIndex",
    "exSensingMethod",
    "exFileSource",
    "exSceneType",
    "exUserComment",
    "exFocalLengthIn35mmFilm",
};

// Pairs an IPTC field's label key with its dataset number. The array index is the field number,
// and the dataset is what IptcDataset returns for it.
struct IptcDef {
    const char* key;
    int dataset;
};
const IptcDef kIptc[kIptcFieldCount] = {
    {"strIptcObjectName", 5},
    {"strIptcEditstatus", 7},
    {"strIptcUrgency", 10},
    {"strIptcCategory", 15},
    {"strIptcSupplementalCategory", 20},
    {"strIptcFixtureIdentifier", 22},
    {"strIptcKeywords", 25},
    {"strIptcReleaseDate", 30},
    {"strIptcReleaseTime", 35},
    {"strIptcSpecialInstructions", 40},
    {"strIptcReferenceService", 45},
    {"strIptcReferenceDate", 47},
    {"strIptcReferenceNumber", 50},
    {"strIptcDateCreated", 55},
    {"strIptcTimeCreated", 60},
    {"strIptcOriginatingProgram", 65},
    {"strIptcProgramVersion", 70},
    {"strIptcObjectCycle", 75},
    {"strIptcByline", 80},
    {"strIptcBylineTitle", 85},
    {"strIptcCity", 90},
    {"strIptcProvinceState", 95},
    {"strIptcCountryCode", 100},
    {"strIptcCountryName", 101},
    {"strIptcOriginalTransmissionReference", 103},
    {"strIptcCredit", 110},
    {"strIptcSource", 115},
    {"strIptcCopyrightNotice", 116},
    {"strIptcCaption", 120},
    {"strIptcWriter", 122},
    {"strIptcImageType", 130},
};

// Enumeration text: the translated text of prefix + value, when the value has one.
QString EnumText(const char* prefix, int value, std::initializer_list<int> known) {
    // Only values listed in `known` get a text. For example, EnumText("exFlash", 5, {0,1,5,7})
    // looks up the key "exFlash5", while a value of 3 gives an empty string.
    for (int k : known) {
        if (k == value) {
            const QString key = QString::fromLatin1(prefix) + QString::number(value);
            return LangText(LangDefault(key), key);
        }
    }
    return {};
}

QString Num(double v) {
    return FloatToStr(v);
}

} // namespace

QString TrimText(const QString& s) {
    int b = 0, e = s.size();
    // Every code up to 32 counts as blank, the control characters included. QString::trimmed
    // instead goes by Unicode whitespace.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString CutAtNul(const QString& s) {
    const int i = s.indexOf(QChar(0));
    return i < 0 ? s : s.left(i);
}

QString ExposureTimeText(double x) {
    char buf[64];
    // Values of one second or more are rounded to whole seconds, so 1.6 prints "2". Below one
    // second the reciprocal is rounded, so 0.003 gives "1/333".
    if (x >= 1) {
        std::snprintf(buf, sizeof buf, "%.0f", x);
        return QString::fromLatin1(buf);
    }
    if (x > 0) {
        std::snprintf(buf, sizeof buf, "1/%.0f", 1.0 / x);
        return QString::fromLatin1(buf);
    }
    return {};
}

QString OrientationText(int v) {
    return EnumText("exOrientation", v, {1, 2, 3, 4, 5, 6, 7, 8});
}
QString FlashText(int v) {
    return EnumText("exFlash", v, {0, 1, 5, 7});
}

// Out-of-range numbers, negative ones included, give an empty key and never a null pointer.
const char* ExifLabelKey(int n) {
    return n >= 0 && n < kExifFieldCount ? kExifKeys[n] : "";
}
const char* IptcLabelKey(int n) {
    return n >= 0 && n < kIptcFieldCount ? kIptc[n].key : "";
}
int IptcDataset(int n) {
    return n >= 0 && n < kIptcFieldCount ? kIptc[n].dataset : -1;
}

QStringList FileLabels() {
    QStringList l;
    for (const char* k : kFileKeys)
        l << LangText(k);
    return l;
}

QStringList ImageLabels() {
    // Seven labels, matching kImageValueCount. The last two reuse the width and height labels with
    // the translated unit added in parentheses.
    const QString unit = LangText("exResolutionUnit2");
    const QString w = LangText("strWidth");
    const QString h = LangText("strHeight");
    return {w,
            h,
            LangText("strColor"),
            LangText("exXResolution"),
            LangText("exYResolution"),
            w + QStringLiteral(" (") + unit + u')',
            h + QStringLiteral(" (") + unit + u')'};
}

QStringList ExifLabels() {
    QStringList l;
    for (const char* k : kExifKeys)
        l << LangText(k);
    return l;
}

QStringList IptcLabels() {
    QStringList l;
    for (const auto& d : kIptc)
        l << LangText(d.key);
    return l;
}

QStringList InfoLabels() {
    // The count is 7 file labels, plus 7 image labels, plus 41 EXIF labels (fields 0..40, so field
    // 41 is left out), plus 5 date and pixel labels, which makes 60, kInfoFieldCount. Changing any
    // table changes this sum.
    QStringList l = FileLabels() + ImageLabels();
    const QStringList exif = ExifLabels();
    // exif[i] needs at least 41 entries, and kExifKeys supplies 42.
    for (int i = 0; i <= 40; ++i)
        l << exif[i];
    l << LangText("strModifiedDate") << LangText("strModifiedTime") << LangText("strPicTakenDate")
      << LangText("strPicTakenTime") << LangText("strTotalPixel");
    return l;
}

// Dispatches on the field number in kExifKeys order. Text fields go through TrimText, and some
// first through CutAtNul, so anything after an embedded NUL is dropped. Float fields go through
// FloatToStr, and enumerations through EnumText with their known values.
QString FormatExifField(const ExifValues& v, int n) {
    switch (n) {
    case 0:
        return TrimText(v.imageDescription);
    case 1:
        return TrimText(v.make);
    case 2:
        return TrimText(CutAtNul(v.model));
    case 3:
        return OrientationText(v.orientation);
    case 4:
        return Num(v.xResolution);
    case 5:
        return Num(v.yResolution);
    case 6:
        return EnumText("exResolutionUnit", v.resolutionUnit, {1, 2, 3});
    case 7:
        return TrimText(v.software);
    case 8:
        return TrimText(v.dateTime);
    case 9:
        return TrimText(CutAtNul(v.copyright));
    case 10:
        return Num(v.exposureTime);
    case 11:
        return Num(v.fNumber);
    case 12:
        return EnumText("exExposureProgram", v.exposureProgram, {1, 2, 3, 4, 5, 6, 7, 8});
    case 13: {
        // The first ISO entry wins, and the second is used only when the first is 0. When both are
        // 0 the text is empty rather than "0".
        const int iso = v.isoSpeedRatings[0] != 0 ? v.isoSpeedRatings[0] : v.isoSpeedRatings[1];
        return iso != 0 ? QString::number(iso) : QString();
    }
    case 14:
        // Returned as stored, without trimming.
        return v.exifVersion;
    case 15:
        return TrimText(v.dateTimeOriginal);
    case 16:
        return TrimText(CutAtNul(v.dateTimeDigitized));
    case 17:
        return Num(v.compressedBitsPerPixel);
    case 18:
        return Num(v.shutterSpeedValue);
    case 19:
        return Num(v.apertureValue);
    case 20:
        return Num(v.brightnessValue);
    case 21:
        return Num(v.exposureBiasValue);
    case 22:
        return Num(v.maxApertureValue);
    case 23:
        return Num(v.subjectDistance);
    case 24:
        return EnumText("exMeteringMode", v.meteringMode, {0, 1, 2, 3, 4, 5, 6, 255});
    case 25:
        return EnumText("exLightSource", v.lightSource,
                        {0, 1, 2, 3, 10, 17, 18, 19, 20, 21, 22, 255});
    case 26:
        return FlashText(v.flash);
    case 27:
        return Num(v.focalLength);
    case 28:
        return TrimText(v.flashPixVersion);
    case 29:
        // Integer fields print as they are, so 0 gives "0", unlike the ISO field.
        return QString::number(v.colorSpace);
    case 30:
        return QString::number(v.exifImageWidth);
    case 31:
        return QString::number(v.exifImageHeight);
    case 32:
        return TrimText(CutAtNul(v.relatedSoundFile));
    case 33:
        return Num(v.focalPlaneXResolution);
    case 34:
        return Num(v.focalPlaneYResolution);
    case 35:
        return EnumText("exFocalPlaneResolutionUnit", v.focalPlaneResolutionUnit, {1, 2, 3});
    case 36:
        return Num(v.exposureIndex);
    case 37:
        // Only the listed value has a text; any other sensing method prints empty.
        return EnumText("exSensingMethod", v.sensingMethod, {2});
    case 38:
        return EnumText("exFileSource", v.fileSource, {3});
    case 39:
        return EnumText("exSceneType", v.sceneType, {1});
    case 40:
        return TrimText(v.userComment);
    case 41:
        // -1 prints as empty; any other value, 0 included, is formatted.
        return v.focalLengthIn35mmFilm == -1 ? QString() : Num(v.focalLengthIn35mmFilm);
    default:
        return {};
    }
}

} // namespace tess
