// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the small template languages of smart texts and rename templates.
#pragma once

#include "common/DateTime.h"
#include "common/FormatSettings.h"

#include <QString>

namespace tess {

class ImageFile;

// The longest text the metadata tags and the EXIF table expand to; the rest is left out. A
// photo's fields may be megabytes long, and a template may name them thousands of times.
constexpr qsizetype kMaxExpandedText = 65536;

// {EXIFn:label} and {IPTCn:label} replaced by the photo's field values.
QString ExpandMetadataTags(const QString& text, ImageFile& record);

// Replaces every unquoted occurrence of `token` (with the rest of its letter run) by
// `replacement`, searching again from the start after each replacement.
QString ReplaceLetterToken(const QString& text, const QString& token, const QString& replacement);

// The date-time format with day-of-year tokens (7 "d" → day of year, 8+ "d" → with 3 digits).
QString FormatDateText(const QString& format, DateTime date,
                       const FormatSettings& fs = FormatSettings::Current());

// Age of the person on the photo's date: y, mm (total months), m, dd (total days), d.
QString FormatAgeText(const QString& format, bool hideErrors, DateTime dateTaken,
                      DateTime birthday);

// File name, path, size, pixel sizes and colour depth: ss s ffff fff ff f ww w hh h c.
QString FormatFileInfoText(const QString& format, ImageFile& record,
                           const FormatSettings& fs = FormatSettings::Current());

// Converts the last unquoted "#" run into a zero-padded number format ("###" → "%0.3d").
QString HashRunToNumberFormat(const QString& text);

// The EXIF-table text of a photo for a template of field numbers ("0,3,10,").
QString ExifTableText(const QString& tmpl, ImageFile& record, bool hideTitles, bool hideEmpty,
                      bool hideErrors);

} // namespace tess
