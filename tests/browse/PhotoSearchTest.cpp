// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the photo search: text splitting, Soundex and every criterion.
#include "browse/PhotoSearch.h"

#include "images/ImageFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A record whose parameters are given instead of read from a file.
std::unique_ptr<ImageFile> Photo(int width, int height,
                                 const QString& make = QStringLiteral("Canon"),
                                 const QString& taken = QStringLiteral("2026:03:10 14:05:09"),
                                 bool exif = true) {
    // The path never exists, so every value the search checks comes from the ImageParams set here.
    // With exif false, the record counts as having no EXIF, which the last test shows fails any
    // set criterion.
    const QString path = QStringLiteral("/nonexistent/photo.jpg");
    auto photo = std::make_unique<ImageFile>(path);
    ImageParams p;
    p.fileName = path;
    p.width = width;
    p.height = height;
    p.hasExif = exif;
    p.exif.make = make;
    p.exif.dateTimeOriginal = taken;
    photo->SetParams(p);
    return photo;
}

constexpr int kMake = 1; // EXIF field number of the camera make

TEST(SearchText, isCutAfterBlanksHyphensAndDotsOutsideQuotes) {
    // A piece is cut after each blank, hyphen or dot. The hyphen or dot stays at the end of the
    // piece before it, and the blanks are dropped.
    EXPECT_EQ(SplitSearchText(QStringLiteral("Canon EOS-1D Mark.II")),
              (QStringList{"Canon", "EOS-", "1D", "Mark.", "II"}));
    // A comma does not cut the text and stays attached to its word.
    EXPECT_EQ(SplitSearchText(QStringLiteral("Nikon, Canon")), (QStringList{"Nikon,", "Canon"}));
    EXPECT_EQ(SplitSearchText(QStringLiteral("\"New York\" 2026")),
              (QStringList{"\"New York\"", "2026"}));
    // A piece made only of separators, such as "--" between blanks, yields nothing.
    EXPECT_EQ(SplitSearchText(QStringLiteral("a -- b")), (QStringList{"a", "b"}));
    EXPECT_TRUE(SplitSearchText(QString()).isEmpty());
}

TEST(SoundexCodes, matchSimilarSoundingNames) {
    // The first letter is kept as it is, so the same sound spelled with C or K gives different
    // codes. This is why SimilarTo with the K spelling fails in the EXIF test.
    const std::pair<const char*, const char*> cases[] = {
        {"Canon", "C550"},  {"Cannon", "C550"},   {"Kanon", "K550"},   {"Robert", "R163"},
        {"Rupert", "R163"}, {"Ashcraft", "A261"}, {"Tymczak", "T522"}, {"A", "A000"}};
    for (auto [text, code] : cases)
        EXPECT_EQ(Soundex(QString::fromLatin1(text)), QString::fromLatin1(code)) << text;
    EXPECT_EQ(Soundex(QString()), QString());
}

TEST(SizeSearch, aroundAndBetweenHaveTheirBoundaries) {
    SearchCriteria around;
    around.sizeOperator = SizeOperator::Around;
    // sizeFrom is in megapixels, and Around 6 accepts totals strictly between 5,900,000 and
    // 6,100,000 pixels, as the four boundary cases show.
    around.sizeFrom = 6;
    struct Case {
        int w, h;
        bool found;
    };
    // The units are decimal millions: 3072x2048 is 6,291,456 pixels and is out, while 3000x2000 is
    // exactly 6,000,000 and is in.
    for (const Case& c : {Case{5900001, 1, true}, Case{5900000, 1, false}, Case{6099999, 1, true},
                          Case{6100000, 1, false}, Case{3072, 2048, false}, Case{3000, 2000, true}})
        EXPECT_EQ(PassesSearch(*Photo(c.w, c.h), around), c.found) << c.w << "x" << c.h;

    SearchCriteria between;
    between.sizeOperator = SizeOperator::Between;
    // From and to are both 6, so only exactly 6,000,000 passes: 3000x2001 gives 6,003,000 and
    // 2999x2000 gives 5,998,000, and both are out. The two bounds are therefore inclusive.
    between.sizeFrom = between.sizeTo = 6;
    EXPECT_TRUE(PassesSearch(*Photo(3000, 2000), between));
    EXPECT_FALSE(PassesSearch(*Photo(3000, 2001), between));
    EXPECT_FALSE(PassesSearch(*Photo(2999, 2000), between));
}

TEST(ExifSearch, comparesTheChosenFieldByEachOperator) {
    struct Case {
        ExifOperator op;
        const char* text;
        const char* make;
        bool found;
    };
    // Contains is a substring test that ignores case, and EqualTo compares the whole field,
    // ignoring case. ContainsAny splits the text into terms that keep their punctuation: the first
    // term keeps its comma, so a make with that word and no comma fails, while one with the comma
    // passes. Empty text gives no terms and matches nothing.
    for (const Case& c :
         {Case{ExifOperator::Contains, "can", "Canon", true},
          Case{ExifOperator::Contains, "nik", "Canon", false},
          Case{ExifOperator::EqualTo, "CANON", "Canon", true},
          Case{ExifOperator::EqualTo, "Can", "Canon", false},
          Case{ExifOperator::SimilarTo, "Cannon", "Canon", true},
          Case{ExifOperator::SimilarTo, "Kanon", "Canon", false},
          Case{ExifOperator::ContainsAny, "Nikon, Canon", "Canon", true},
          Case{ExifOperator::ContainsAny, "Nikon, Canon", "NIKON CORPORATION", false},
          Case{ExifOperator::ContainsAny, "Nikon, Canon", "Nikon, Inc.", true},
          Case{ExifOperator::ContainsAny, "", "Canon", false}}) {
        SearchCriteria s;
        s.exifOperator = c.op;
        s.exifField = kMake;
        s.exifText = QString::fromLatin1(c.text);
        // The terms are split from exifText the way ContainsAny cases expect them.
        s.terms = SplitSearchText(s.exifText);
        EXPECT_EQ(PassesSearch(*Photo(100, 100, QString::fromLatin1(c.make)), s), c.found)
            << c.text << " / " << c.make;
    }
}

TEST(DateSearch, comparesCalendarDaysAndKeepsUndatedPhotosBeforeAnyDay) {
    const DateTime march10 = EncodeDate(2026, 3, 10);
    struct Case {
        DateOperator op;
        DateTime from, to;
        const char* taken;
        bool found;
    };
    // Only the calendar day counts: On the 10th accepts 14:05:09 and rejects midnight of the 11th.
    // The boundary times on each side test OnOrBefore and OnOrAfter.
    for (const Case& c :
         {Case{DateOperator::On, march10, 0, "2026:03:10 14:05:09", true},
          Case{DateOperator::On, march10, 0, "2026:03:11 00:00:00", false},
          Case{DateOperator::OnOrBefore, march10, 0, "2026:03:10 23:59:59", true},
          Case{DateOperator::OnOrAfter, march10, 0, "2026:03:09 23:59:59", false},
          Case{DateOperator::Between, march10 - 5, march10, "2026:03:10 18:00:00", true},
          Case{DateOperator::Between, march10 - 5, march10, "2026:03:04 18:00:00", false},
          Case{DateOperator::OnOrBefore, march10, 0, "", true},
          Case{DateOperator::OnOrAfter, march10, 0, "", false},
          Case{DateOperator::Between, march10 - 5, march10, "", false},
          Case{DateOperator::On, march10, 0, "", false}}) {
        SearchCriteria s;
        s.dateOperator = c.op;
        s.dateFrom = c.from;
        s.dateTo = c.to;
        EXPECT_EQ(PassesSearch(
                      *Photo(100, 100, QStringLiteral("Canon"), QString::fromLatin1(c.taken)), s),
                  c.found)
            << int(c.op) << " " << c.taken;
    }
}

TEST(CombinedSearch, findsAPhotoOnlyWhenEveryCriterionHolds) {
    SearchCriteria s;
    s.dateOperator = DateOperator::On;
    s.dateFrom = EncodeDate(2026, 3, 10);
    s.sizeOperator = SizeOperator::MoreThan;
    // A 3000x2000 photo has 6 MP and passes MoreThan 5, while 2000x2000 has 4 MP and fails. Each
    // later photo breaks exactly one criterion: the make or the day.
    s.sizeFrom = 5;
    s.exifOperator = ExifOperator::Contains;
    s.exifField = kMake;
    s.exifText = QStringLiteral("canon");
    EXPECT_TRUE(PassesSearch(*Photo(3000, 2000), s));
    EXPECT_FALSE(PassesSearch(*Photo(2000, 2000), s));
    EXPECT_FALSE(PassesSearch(*Photo(3000, 2000, QStringLiteral("Nikon")), s));
    EXPECT_FALSE(PassesSearch(
        *Photo(3000, 2000, QStringLiteral("Canon"), QStringLiteral("2026:03:11 10:00:00")), s));
}

TEST(SearchWithoutExif, findsNothingOnceACriterionIsSet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.jpg"));
    // The written photo has no EXIF at all.
    test::WritePhoto(path, 64, 48);
    ImageFile photo(path);
    SearchCriteria none;
    // Criteria with nothing set accept every photo.
    EXPECT_TRUE(PassesSearch(photo, none));
    SearchCriteria size;
    size.sizeOperator = SizeOperator::LessThan;
    size.sizeFrom = 32;
    // 64x48 is 3,072 pixels, far under 32 MP, so the size alone would pass; the missing EXIF is
    // what excludes the photo, both when read from a file and when given by params.
    EXPECT_FALSE(PassesSearch(photo, size));
    EXPECT_FALSE(PassesSearch(*Photo(64, 48, QStringLiteral("Canon"), QString(), false), size));
}

} // namespace
