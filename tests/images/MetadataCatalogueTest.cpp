// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the metadata field catalogue and its value formatting.
#include "images/MetadataCatalogue.h"
#include "images/ImageFile.h"
#include "images/TemplateTags.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Fixture that writes every test photo into one temporary folder. The folder and its files go away
// when the fixture is destroyed.
class CatalogueTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Writes a w×h JPEG with the given EXIF and IPTC key/value pairs at a fresh path and opens it
    // as an ImageFile. Every test passes false as the second ImageFile argument.
    std::unique_ptr<ImageFile> Photo(const test::KeyValues& exif, const test::KeyValues& iptc = {},
                                     int w = 16, int h = 16) {
        // The counter names the photos p0.jpg, p1.jpg and so on, so that several photos in one
        // test never overwrite each other.
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(counter++));
        test::WritePhoto(path, w, h, exif, iptc);
        return std::make_unique<ImageFile>(path, false);
    }
    int counter = 0;
};

// One stored value of 1/250 reads as decimal seconds (0.004) from ExifField(10). It reads as the
// fraction "1/250" from InfoField(24) and from the table template "10,". A whole 2/1 shows as "2",
// and an absent tag gives "0" in the EXIF field but empty text in the info list.
TEST_F(CatalogueTest, showsExposureAsSecondsInTheFieldAndAsAFractionElsewhere) {
    auto f = Photo({{"Exif.Photo.ExposureTime", "1/250"}});
    EXPECT_EQ(f->ExifField(10), QStringLiteral("0.004"));
    EXPECT_EQ(f->InfoField(24), QStringLiteral("1/250"));
    EXPECT_EQ(ExifTableText(QStringLiteral("10,"), *f, false, false, false),
              QStringLiteral("Exposure time: 1/250"));
    auto two = Photo({{"Exif.Photo.ExposureTime", "2/1"}});
    EXPECT_EQ(two->InfoField(24), QStringLiteral("2"));
    // Writing Make "X" gives the file EXIF data without an exposure tag. The empty answer
    // therefore comes from the missing tag, not from missing EXIF.
    auto none = Photo({{"Exif.Image.Make", "X"}});
    EXPECT_EQ(none->ExifField(10), QStringLiteral("0"));
    EXPECT_EQ(none->InfoField(24), QString());
}

TEST_F(CatalogueTest, formatsIsoFlashAndAbsentTagsByTheirRules) {
    struct Case {
        test::KeyValues exif;
        int field;
        const char* expected;
    };
    // Each case writes one tag and reads one field. ISO "0 200" skips the leading zero and "0 0"
    // gives nothing. Flash 16 is empty while an absent flash reads "Flash off". Orientation 9 and
    // sensing method 3 fall outside the known values and give empty text. The make is trimmed of
    // spaces, 28/10 becomes 2.8, and the comment loses its charset prefix and outer spaces.
    const Case cases[] = {
        {{{"Exif.Photo.ISOSpeedRatings", "0 200"}}, 13, "200"},
        {{{"Exif.Photo.ISOSpeedRatings", "0 0"}}, 13, ""},
        {{{"Exif.Photo.ISOSpeedRatings", "400"}}, 13, "400"},
        {{{"Exif.Photo.Flash", "16"}}, 26, ""},
        {{{"Exif.Photo.Flash", "7"}}, 26, "Flash on and strobe return light detected"},
        {{{"Exif.Image.Make", "X"}}, 26, "Flash off"}, // absent flash reads 0
        {{{"Exif.Image.Make", "X"}}, 41, ""},          // absent 35 mm focal length
        {{{"Exif.Photo.FocalLengthIn35mmFilm", "50"}}, 41, "50"},
        {{{"Exif.Image.Orientation", "6"}}, 3, "right side top"},
        {{{"Exif.Image.Orientation", "9"}}, 3, ""},
        {{{"Exif.Image.Model", "EOS 20D"}}, 2, "EOS 20D"},
        {{{"Exif.Image.Make", "  Canon  "}}, 1, "Canon"},
        {{{"Exif.Photo.FNumber", "28/10"}}, 11, "2.8"},
        {{{"Exif.Photo.SensingMethod", "2"}}, 37, "1 chip color area sensor"},
        {{{"Exif.Photo.SensingMethod", "3"}}, 37, ""},
        {{{"Exif.Photo.ExifVersion", "48 50 50 49"}}, 14, "0221"},
        {{{"Exif.Photo.UserComment", "charset=Ascii  hello "}}, 40, "hello"},
        {{{"Exif.Photo.MeteringMode", "255"}}, 24, "Other"},
        {{{"Exif.Image.ResolutionUnit", "3"}}, 6, "Centimeter"},
    };
    for (const auto& c : cases) {
        // A fresh photo per case keeps one case's tag from showing up in another case's field.
        auto f = Photo(c.exif);
        // Comparing as std::string lets the plain C-string expectations match and print readably.
        // The message names the field and the first key written.
        EXPECT_EQ(f->ExifField(c.field).toStdString(), c.expected)
            << "field " << c.field << " of " << c.exif.front().first;
    }
}

// Without any EXIF, field 26 is empty instead of the "Flash off" that an EXIF block lacking the
// flash tag gives. Numbers 42 and -1 (EXIF), 31 (IPTC) and 60 (info) all lie outside their lists
// and answer empty.
TEST_F(CatalogueTest, answersEmptyTextsWithoutExifAndOutsideTheRanges) {
    auto f = Photo({});
    EXPECT_FALSE(f->HasExif());
    EXPECT_EQ(f->ExifField(26), QString()); // no "Flash off" without EXIF
    auto g = Photo({{"Exif.Image.Make", "X"}});
    EXPECT_EQ(g->ExifField(42), QString());
    EXPECT_EQ(g->ExifField(-1), QString());
    EXPECT_EQ(g->IptcField(31), QString());
    EXPECT_EQ(g->InfoField(60), QString());
}

// The template is a comma-separated list of field numbers, and lines are joined with CRLF. Field
// 45 lies outside the list, and no line follows it, not even the exposure time that "10," alone
// produces. The first flag drops the labels, and an empty template gives empty text.
TEST_F(CatalogueTest, buildsTheExifTableFromItsTemplate) {
    auto f = Photo({{"Exif.Image.ImageDescription", "Lake"},
                    {"Exif.Image.Orientation", "1"},
                    {"Exif.Photo.ExposureTime", "1/250"}});
    EXPECT_EQ(ExifTableText(QStringLiteral("0,3,45,10,"), *f, false, false, false),
              QStringLiteral("Image description: Lake\r\nOrientation: Top left side"));
    EXPECT_EQ(ExifTableText(QStringLiteral("0,3,"), *f, true, false, false),
              QStringLiteral("Lake\r\nTop left side"));
    EXPECT_EQ(ExifTableText(QString(), *f, false, false, false), QString());
    auto g = Photo({{"Exif.Image.Orientation", "1"}});
    // With the second flag set, the photo without a description yields only the orientation line.
    EXPECT_EQ(ExifTableText(QStringLiteral("0,3,"), *g, false, true, false),
              QStringLiteral("Orientation: Top left side"));
    auto none = Photo({});
    // Without EXIF the table is an error text, unless the third flag is set, which turns it into
    // empty text.
    EXPECT_EQ(ExifTableText(QStringLiteral("0,"), *none, false, false, false),
              QStringLiteral("Error: No EXIF data available"));
    EXPECT_EQ(ExifTableText(QStringLiteral("0,"), *none, false, false, true), QString());
}

// Two Keywords items are stored, and field 6 answers only the first. Quotes in the caption pass
// through unchanged. Field 0 is empty even though RecordVersion was written.
TEST_F(CatalogueTest, answersTheFirstIptcItemOfAField) {
    auto f = Photo({}, {{"Iptc.Application2.RecordVersion", "4"},
                        {"Iptc.Application2.Caption", "A \"quoted\" caption"},
                        {"Iptc.Application2.Keywords", "first"},
                        {"Iptc.Application2.Keywords", "second"}});
    EXPECT_EQ(f->IptcField(6), QStringLiteral("first"));
    EXPECT_EQ(f->IptcField(28), QStringLiteral("A \"quoted\" caption"));
    EXPECT_EQ(f->IptcField(0), QString());
}

TEST_F(CatalogueTest, fillsTheFileInformationList) {
    // Here 3072 × 2048 = 6,291,456 pixels, which shows as "6.291 MP". The stored date is shown as
    // month/day/year with a 12-hour time, while index 29 (written 14 + 15) keeps the raw EXIF
    // text.
    auto f = Photo({{"Exif.Photo.DateTimeOriginal", "2005:03:10 14:05:09"}}, {}, 3072, 2048);
    EXPECT_EQ(f->InfoField(59), QStringLiteral("6.291 MP"));
    EXPECT_EQ(f->InfoField(7), QStringLiteral("3072"));
    EXPECT_EQ(f->InfoField(57), QStringLiteral("3/10/2005"));
    EXPECT_EQ(f->InfoField(58), QStringLiteral("2:05:09 PM"));
    EXPECT_EQ(f->InfoField(0), f->FileField(0));
    EXPECT_EQ(f->InfoField(14 + 15), QStringLiteral("2005:03:10 14:05:09"));
    // The label list has exactly kInfoFieldCount entries, so InfoField indexes and labels line up.
    EXPECT_EQ(InfoLabels().size(), kInfoFieldCount);
    EXPECT_EQ(InfoLabels()[24], QStringLiteral("Exposure time"));
    EXPECT_EQ(InfoLabels()[59], QStringLiteral("Total number of pixels"));
    EXPECT_EQ(ImageLabels()[5], QStringLiteral("Width (Inch)"));
}

// Times under a second become 1/n: 0.004 gives 1/250, and a third gives 1/3. Whole seconds show
// plainly, and zero or negative times give empty text.
TEST(ExposureTimeText, roundsToSecondsOrFractions) {
    EXPECT_EQ(ExposureTimeText(0.004), QStringLiteral("1/250"));
    EXPECT_EQ(ExposureTimeText(1.0 / 3), QStringLiteral("1/3"));
    EXPECT_EQ(ExposureTimeText(2), QStringLiteral("2"));
    EXPECT_EQ(ExposureTimeText(1), QStringLiteral("1"));
    EXPECT_EQ(ExposureTimeText(0), QString());
    EXPECT_EQ(ExposureTimeText(-1), QString());
}

} // namespace
