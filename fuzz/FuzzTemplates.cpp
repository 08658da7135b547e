// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: the template languages of smart texts (metadata tags, dates, ages,
// file information, number runs, EXIF tables) and the symbol tags of text lines.
#include "FuzzSupport.h"
#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FormatSettings.h"
#include "images/ImageFile.h"
#include "images/TaggedText.h"
#include "images/TemplateTags.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using tess::DateTime;
using tess::EncodeDate;
using tess::EncodeTime;

// The token replacements search the text again from its start after each one; smart texts are
// a few lines, so longer inputs only add time.
constexpr qsizetype kMaxTokenText = 1024;

// A photo record that never touches the disk: the parameters are set as if already read (the
// file name matches, so nothing is read again) and the crop-window store is left alone.
tess::ImageFile& Record() {
    static const std::unique_ptr<tess::ImageFile> record = [] {
        auto r = std::make_unique<tess::ImageFile>(
            QStringLiteral("/nonexistent/tessarine-fuzz/Holiday 2005/IMG_0001.JPG"));
        r->OutputWidth = 800;
        r->OutputHeight = 600;
        tess::ImageParams p;
        p.fileName = r->FullPath();
        p.fileType = tess::FileType::Jpeg;
        p.width = 640;
        p.height = 480;
        p.dpiX = p.dpiY = 300;
        p.hasExif = true;
        p.exif.make = QStringLiteral("Tessarine");
        p.exif.model = QStringLiteral("Fuzz Cam 1");
        p.exif.orientation = 6;
        p.exif.xResolution = p.exif.yResolution = 300;
        p.exif.resolutionUnit = 2;
        p.exif.dateTime = QStringLiteral("2005:03:10 14:05:09");
        p.exif.dateTimeOriginal = QStringLiteral("2005:03:10 14:05:09");
        p.exif.exposureTime = 1.0 / 250;
        p.exif.fNumber = 2.8;
        p.exif.isoSpeedRatings[0] = 200;
        p.exif.flash = 7;
        p.exif.focalLength = 50;
        p.exif.userComment = QStringLiteral("Harbour at dawn");
        p.iptc.push_back({2, 120, QByteArrayLiteral("Harbour at dawn")});
        p.iptc.push_back({2, 25, QByteArray("K\xc3\xbcste")});
        p.iptc.push_back({2, 116, QByteArray("(c) Tessarine \xa9")}); // Latin-1
        r->SetParams(p);
        return r;
    }();
    return *record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(tess::fuzz::Bytes(data, size));
    tess::ImageFile& record = Record();

    // Linear in the text: the whole input.
    tess::ExpandMetadataTags(text, record);
    tess::TaggedLinePieces(text);
    tess::HashRunToNumberFormat(text);
    try {
        tess::ExifTableText(text, record, false, false, false);
        tess::ExifTableText(text, record, true, true, true);
    } catch (const tess::ConvertError&) {
        // An item of the field list that is not a number.
    }

    const QString t = text.left(kMaxTokenText);
    static const tess::FormatSettings us = tess::FormatSettings::EnglishUS();
    static const DateTime taken = EncodeDate(2005, 3, 10) + EncodeTime(14, 5, 9);
    static const DateTime leapDay = EncodeDate(2004, 2, 29) + EncodeTime(23, 59, 59, 999);
    static const DateTime birthday = EncodeDate(2000, 1, 31);
    tess::FormatDateText(t, taken, us);
    tess::FormatDateText(t, leapDay, us);
    tess::FormatDateText(t, taken);
    if (!tess::FormatDateText(t, tess::kNoDate, us).isEmpty())
        FUZZ_TRAP();
    tess::FormatAgeText(t, false, taken, birthday);
    tess::FormatAgeText(t, true, leapDay, EncodeDate(2003, 3, 1));
    tess::FormatAgeText(t, false, birthday, taken); // taken before the birthday
    tess::FormatAgeText(t, false, tess::kNoDate, birthday);
    tess::FormatFileInfoText(t, record, us);
    for (const char* token : {"ss", "s", "mm", "d", "yyyy"})
        tess::ReplaceLetterToken(t, QString::fromLatin1(token), QStringLiteral("[#]"));
    return 0;
}
