// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the template languages: metadata tags, dates, ages, file info, numbers.
#include "images/TemplateTags.h"
#include "images/ImageFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Builds the DateTime of a calendar day. Adding an EncodeTime result sets the time of day.
DateTime Day(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

TEST(ReplaceLetterToken, replacesWholeRunsOutsideQuotes) {
    struct Case {
        const char* text;
        const char* token;
        const char* expected;
    };
    // A run of the token's letter at least as long as the token is replaced as a whole ("sss" for
    // "ss"), while a shorter run is kept. Either quote character toggles quoting. In "\"x's\"y s"
    // the double quote opens, the apostrophe closes, the next s is replaced, and the second double
    // quote stays open, so the final s is kept.
    const Case cases[] = {
        {"sss", "ss", "#"},                // the whole run
        {"m", "mm", "m"},                  // a single letter does not match a longer token
        {"a 's' s", "s", "a 's' #"},       // quoted occurrence skipped
        {"'s", "s", "'s"},                 // inside an open quote: the search ends
        {"\"x's\"y s", "s", "\"x'#\"y s"}, // both quote kinds count alike
        {"yy y", "y", "# #"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceLetterToken(QString::fromLatin1(c.text), QString::fromLatin1(c.token),
                                     QStringLiteral("#"))
                      .toStdString(),
                  c.expected)
            << c.text;
}

// Eight d's give the day of the year padded to three digits, and seven give it unpadded. March 10,
// 2005 is 31 + 28 + 10 = 69, and December 31 of leap year 2004 is 366. Quoted text is copied, and
// kNoDate gives empty text.
TEST(FormatDateText, addsTheDayOfTheYear) {
    const FormatSettings us = FormatSettings::EnglishUS();
    const DateTime march10 = Day(2005, 3, 10) + EncodeTime(14, 5, 9);
    EXPECT_EQ(FormatDateText(QStringLiteral("yyyy-mm-dd hh:nn:ss"), march10, us),
              QStringLiteral("2005-03-10 14:05:09"));
    EXPECT_EQ(FormatDateText(QStringLiteral("dddddddd"), march10, us), QStringLiteral("069"));
    EXPECT_EQ(FormatDateText(QStringLiteral("ddddddd"), march10, us), QStringLiteral("69"));
    EXPECT_EQ(FormatDateText(QStringLiteral("dddddddd"), Day(2005, 1, 1), us),
              QStringLiteral("001"));
    EXPECT_EQ(FormatDateText(QStringLiteral("ddddddddd/yyyy"), Day(2004, 12, 31), us),
              QStringLiteral("366/2004"));
    EXPECT_EQ(FormatDateText(QStringLiteral("yyyy'y'"), march10, us), QStringLiteral("2005y"));
    EXPECT_EQ(FormatDateText(QStringLiteral("yyyy"), kNoDate, us), QString());
}

TEST(FormatAgeText, countsYearsMonthsAndDays) {
    const QString def = QStringLiteral("y \"years\" m \"months and\" d \"days old\"");
    // The day counts fit borrowing the length of the birthday's month. January 15 to March 10
    // gives 10 − 15 + 31 = 26 days, and September 15 to November 5 gives 5 − 15 + 30 = 20. "dd"
    // and "mm" give the totals: January 31 to March 1 is 29 days and 1 month.
    EXPECT_EQ(FormatAgeText(def, false, Day(2005, 3, 10), Day(2000, 1, 15)),
              QStringLiteral("5 years 1 months and 26 days old"));
    EXPECT_EQ(FormatAgeText(QStringLiteral("y"), false, Day(2005, 3, 10), Day(2005, 3, 10)),
              QStringLiteral("0"));
    EXPECT_EQ(
        FormatAgeText(QStringLiteral("y m d dd mm"), false, Day(2005, 3, 1), Day(2005, 1, 31)),
        QStringLiteral("0 1 1 29 1"));
    EXPECT_EQ(FormatAgeText(QStringLiteral("m d"), false, Day(2004, 11, 5), Day(2004, 9, 15)),
              QStringLiteral("1 20"));
    EXPECT_EQ(FormatAgeText(QStringLiteral("y m d"), false, Day(2005, 1, 10), Day(2004, 12, 20)),
              QStringLiteral("0 0 21"));
    // A photo taken before the birthday gives an error text. With the second argument true it
    // gives empty text instead, and with kNoDate as the photo date it gives the no-EXIF error.
    EXPECT_EQ(FormatAgeText(QStringLiteral("y"), false, Day(2005, 3, 9), Day(2005, 3, 10)),
              QStringLiteral("Error: Picture was taken before the birthday"));
    EXPECT_EQ(FormatAgeText(QStringLiteral("y"), true, Day(2005, 3, 9), Day(2005, 3, 10)),
              QString());
    EXPECT_EQ(FormatAgeText(QStringLiteral("y"), false, kNoDate, Day(2005, 3, 10)),
              QStringLiteral("Error: No EXIF data available"));
    EXPECT_EQ(FormatAgeText(QStringLiteral("'today' y"), false, Day(2010, 3, 10), Day(2005, 3, 10)),
              QStringLiteral("today 5"));
}

// The last unquoted run of # becomes %0.Nd, where N is its length. Single quotes turn into double
// quotes and trailing spaces are trimmed. An earlier run or a quoted run after it stays as it is,
// and text without # is unchanged.
TEST(HashRunToNumberFormat, convertsTheLastUnquotedRun) {
    EXPECT_EQ(HashRunToNumberFormat(QStringLiteral("Photo ###")), QStringLiteral("Photo %0.3d"));
    EXPECT_EQ(HashRunToNumberFormat(QStringLiteral("Photo '#'##")),
              QStringLiteral("Photo \"#\"%0.2d"));
    EXPECT_EQ(HashRunToNumberFormat(QStringLiteral("## of ####  ")), QStringLiteral("## of %0.4d"));
    EXPECT_EQ(HashRunToNumberFormat(QStringLiteral("no number")), QStringLiteral("no number"));
    EXPECT_EQ(HashRunToNumberFormat(QStringLiteral("#\"##\"")), QStringLiteral("%0.1d\"##\""));
}

// Every test of this fixture reads one 640×480 photo named IMG_0001.JPG, carrying a camera model
// and a caption.
class TemplateRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("IMG_0001.JPG"));
        test::WritePhoto(path, 640, 480, {{"Exif.Image.Model", "EOS 20D"}},
                         {{"Iptc.Application2.Caption", "Harbour"}});
        record = std::make_unique<ImageFile>(path, false);
    }
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ImageFile> record;
};

TEST_F(TemplateRecordTest, expandsMetadataTagsAndLeavesOtherBracesAlone) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The number picks the field, the text after the colon is ignored, and letter case does not
    // matter. A tag without a colon, without a number or without a closing brace stays literal, as
    // do SYMB and unknown tags. An unknown IPTC number and an absent Make expand to nothing.
    const Case cases[] = {
        {"{EXIF2:Model}", "EOS 20D"},
        {"Cam: {exif2:x}!", "Cam: EOS 20D!"},
        {"{EXIF2}", "{EXIF2}"},
        {"{EXIFx:Model}", "{EXIFx:Model}"},
        {"{EXIF2:Model", "{EXIF2:Model"},
        {"{IPTC28:Caption}", "Harbour"},
        {"{IPTC99:x}", ""},
        {"{SYMB169:} {ABC:1}", "{SYMB169:} {ABC:1}"},
        {"a{EXIF2:M}b{EXIF1:Make}c", "aEOS 20Dbc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandMetadataTags(QString::fromLatin1(c.text), *record).toStdString(),
                  c.expected);
}

// A template may name a long field thousands of times: the text stops at its cap.
TEST(TemplateTagsOfLongFields, expandToABoundedText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.jpg"));
    const std::string caption(2000, 'x');
    test::WritePhoto(path, 64, 48, {{"Exif.Image.ImageDescription", caption}},
                     {{"Iptc.Application2.Caption", caption}});
    ImageFile record(path, false);
    ASSERT_EQ(ExpandMetadataTags(QStringLiteral("{IPTC28:}"), record).size(), 2000);
    // A thousand tags of 2000 characters would make 2,000,000. The expansion stops at exactly
    // kMaxExpandedText.
    EXPECT_EQ(ExpandMetadataTags(QStringLiteral("{IPTC28:}").repeated(1000), record).size(),
              kMaxExpandedText);
    const qsizetype table =
        ExifTableText(QStringLiteral("0,").repeated(1000), record, true, false, false).size();
    // The table may end short of the cap by less than one 2000-character value plus its
    // two-character CRLF separator (2002). It never passes the cap.
    EXPECT_GT(table, kMaxExpandedText - 2002);
    EXPECT_LE(table, kMaxExpandedText);
}

TEST_F(TemplateRecordTest, fillsTheFileInfoFormat) {
    // "ww" reads this OutputWidth (800), while "w x h" gives the stored 640 × 480 and a colour
    // depth of 24.
    record->OutputWidth = 800;
    // cleanPath gives the folder with forward slashes, in the form the "fffff" and "fff"
    // expectations are built on.
    const QString folder = QDir::cleanPath(dir.path());
    // "fff" is the folder and "ff" the file name, while the backslash between them is copied as
    // written. In the next cases "f" is the name without extension and "fffff" joins folder and
    // name with a slash.
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("fff\\ff"), *record),
              folder + QStringLiteral("\\IMG_0001.JPG"));
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("w x h, c"), *record),
              QStringLiteral("640 x 480, 24"));
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("'Width: 'ww"), *record),
              QStringLiteral("Width: 800"));
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("fffff | f"), *record),
              folder + QStringLiteral("/IMG_0001.JPG | IMG_0001"));
    const qint64 size = QFileInfo(path).size();
    // "s" is the size in KB, rounded from bytes / 1024. "ss" is the byte count with the grouping
    // of the US English locale.
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("ff (s)"), *record),
              QStringLiteral("IMG_0001.JPG (%1 KB)").arg(qRound64(size / 1024.0)));
    EXPECT_EQ(FormatFileInfoText(QStringLiteral("ss"), *record, FormatSettings::EnglishUS()),
              QLocale(QLocale::English, QLocale::UnitedStates).toString(size));
}

} // namespace
