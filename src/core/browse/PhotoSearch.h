// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — finding photos by an EXIF value, their size in megapixels and the day they
// were taken.
#pragma once

#include "common/DateTime.h"

#include <QString>
#include <QStringList>

namespace tess {

class ImageFile;

enum class ExifOperator { DontCare, Contains, EqualTo, SimilarTo, ContainsAny };
enum class SizeOperator { DontCare, Between, LessThan, MoreThan, Around };
enum class DateOperator { DontCare, Between, OnOrBefore, OnOrAfter, On };

struct SearchCriteria {
    ExifOperator exifOperator = ExifOperator::DontCare;
    int exifField = 0; // EXIF field number 0..41
    QString exifText;  // the search text
    QStringList terms; // the words of the search text ("Contains any")
    SizeOperator sizeOperator = SizeOperator::DontCare;
    int sizeFrom = 1; // whole megapixels
    int sizeTo = 1;
    DateOperator dateOperator = DateOperator::DontCare;
    DateTime dateFrom = 0; // days; only the calendar day counts
    DateTime dateTo = 0;

    bool Active() const {
        return exifOperator != ExifOperator::DontCare || sizeOperator != SizeOperator::DontCare ||
               dateOperator != DateOperator::DontCare;
    }
};

// The words of a search text: cut after every blank, tab, "-" and "." outside quotes; the
// separators that follow a cut are dropped. "Canon EOS-1D Mark.II" gives Canon, EOS-, 1D,
// Mark. and II.
QStringList SplitSearchText(const QString& text);

// The four-character Soundex code of a text ("Canon" and "Cannon": C550); empty for an
// empty text.
QString Soundex(const QString& text);

// Whether the photo matches every criterion that is set. A photo without EXIF data matches
// nothing once a criterion is set. Dates compare calendar days: "On 10 March" finds every
// photo of that day.
bool PassesSearch(ImageFile& photo, const SearchCriteria& criteria);

} // namespace tess
