// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the date-time format language.
#include "common/DateFormat.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Builds a DateTime by adding EncodeTime's value to EncodeDate's day number, so one call sets any
// moment. The day scale is checked below: 1899-12-30 encodes to 0 and 1900-01-01 to 2, one unit
// per day.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// One row of the format table: the format text, the moment to format, and the exact text expected
// under US English settings.
struct FormatCase {
    const char* format;
    DateTime date;
    const char* expected;
};

class DateFormatCases : public ::testing::TestWithParam<FormatCase> {};

// Every row uses FormatSettings::EnglishUS, so day and month names, the short date order and AM/PM
// markers are fixed. The format text is printed on failure to tell the rows apart.
TEST_P(DateFormatCases, formatsAsTheLanguageSays) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), c.date, FormatSettings::EnglishUS())
                  .toStdString(),
              c.expected)
        << c.format;
}

// The rows cover the tricky rules: "mm" right after "hh" means minutes and not month, "c" leaves
// out the time at midnight, text in single or double quotes is copied as is, and upper-case
// letters such as YYYY act like lower case.
INSTANTIATE_TEST_SUITE_P(
    Table, DateFormatCases,
    ::testing::Values(
        FormatCase{"yyyy-mm-dd hh:nn:ss", At(2005, 3, 10, 14, 5, 9), "2005-03-10 14:05:09"},
        FormatCase{"d/m/yy", At(2005, 3, 1), "1/3/05"},
        FormatCase{"ddd dddd mmm mmmm", At(2005, 3, 10), "Thu Thursday Mar March"},
        FormatCase{"hh:mm", At(2005, 3, 10, 7, 45), "07:45"}, // mm after hh is the minute
        FormatCase{"h:m d", At(2005, 3, 10, 7, 5), "7:5 10"},
        FormatCase{"m", At(2005, 11, 10), "11"},
        FormatCase{"hh:nn am/pm", At(2005, 3, 10, 15, 30), "03:30 pm"},
        FormatCase{"h AM/PM", At(2005, 3, 10, 0, 30), "12 AM"},
        FormatCase{"h a/p", At(2005, 3, 10, 13), "1 p"},
        FormatCase{"h ampm", At(2005, 3, 10, 13), "1 PM"},
        FormatCase{"HH", At(2005, 3, 10, 13), "13"},
        FormatCase{"s.zzz z", At(2005, 3, 10, 1, 2, 3, 45), "3.045 45"},
        FormatCase{"ddddd", At(2005, 3, 10, 14, 5, 9), "3/10/2005"},
        FormatCase{"dddddd", At(2005, 3, 10), "Thursday, March 10, 2005"},
        FormatCase{"c", At(2005, 3, 10), "3/10/2005"}, // midnight: no time
        FormatCase{"c", At(2005, 3, 10, 14, 5, 9), "3/10/2005 2:05:09 PM"},
        FormatCase{"t | tt", At(2005, 3, 10, 14, 5, 9), "2:05 PM | 2:05:09 PM"},
        FormatCase{"yyyy'y' \"at\" h", At(2005, 3, 10, 9), "2005y at 9"},
        FormatCase{"YYYY-MM-DD", At(2005, 3, 10), "2005-03-10"}),
    tess::test::CaseIndexName());

// A leap day at 23:59:58.500 checks that DecodeDate and DecodeTime both split the value back
// exactly, even at the very end of a day.
TEST(ADateTime, roundTripsThroughItsParts) {
    const DateTime d = At(2004, 2, 29, 23, 59, 58, 500);
    const DateParts p = DecodeDate(d);
    const TimeParts t = DecodeTime(d);
    EXPECT_EQ(p.year, 2004);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    EXPECT_EQ(t.msec, 500);
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
}

// Qt's MM month becomes mm, and mm after h becomes nn for minutes. AP becomes AMPM, Qt's zone
// letter t is dropped together with its space, and single-quoted literal text is rewritten in
// double quotes.
TEST(ALocaleConversion, turnsQtFormatsIntoTheProgramLanguage) {
    EXPECT_EQ(QtFormatToDateFormat(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(QtFormatToDateFormat(QStringLiteral("h:mm:ss AP t")), QStringLiteral("h:nn:ss AMPM"));
    EXPECT_EQ(QtFormatToDateFormat(QStringLiteral("d 'de' MMMM")), QStringLiteral("d \"de\" mmmm"));
}

} // namespace
