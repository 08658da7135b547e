// Tessarine — tests of the attribute export forms.
#include "browse/AttributeExport.h"
#include "images/ImageFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A small CSV reader (RFC 4180: quoted fields, doubled quotes).
QStringList ParseCsvLine(const QString& line) {
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields << cur;
    return fields;
}

class ExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(ExportTest, writesAHeaderAndARowOfEveryField) {
    const QString header = CsvHeaderLine();
    EXPECT_TRUE(header.startsWith(QStringLiteral("Name,\"Size\",\"Location\",\"Type\"")));
    EXPECT_EQ(ParseCsvLine(header).size(), kExportFieldCount);

    const QString path = dir.filePath(QStringLiteral("a, \"b\".jpg"));
    test::WritePhoto(path, 16, 16, {{"Exif.Photo.ExposureTime", "1/250"}},
                     {{"Iptc.Application2.Caption", "Say \"cheese\", please"}});
    TImageFile f(path, false);
    const QStringList row = ParseCsvLine(CsvRowLine(f));
    ASSERT_EQ(row.size(), kExportFieldCount);
    EXPECT_EQ(row[0], QStringLiteral("a, \"b\".jpg"));
    EXPECT_EQ(row[14 + 10], QStringLiteral("0.004"));
    EXPECT_EQ(row[14 + 42 + 28], QStringLiteral("Say \"cheese\", please"));
}

TEST_F(ExportTest, aPlainNameStaysBareAtTheStartOfTheRow) {
    const QString path = dir.filePath(QStringLiteral("plain.jpg"));
    test::WritePhoto(path, 16, 16);
    TImageFile f(path, false);
    EXPECT_TRUE(CsvRowLine(f).startsWith(QStringLiteral("plain.jpg,\"")));
}

TEST_F(ExportTest, exportsPrintSizesInInches) {
    QImage img(3000, 2000, QImage::Format_RGB32);
    img.fill(Qt::gray);
    img.setDotsPerMeterX(11811);
    img.setDotsPerMeterY(11811);
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(img.save(path, "JPEG", 50));
    TImageFile f(path, false);
    const QStringList values = ExportValues(f);
    EXPECT_EQ(values[7 + 3], QStringLiteral("300"));
    EXPECT_EQ(values[7 + 5], QStringLiteral("10"));
    EXPECT_EQ(values[7 + 6], QStringLiteral("6.66"));
    const QStringList lines = AttributeTextLines(f);
    ASSERT_EQ(lines.size(), kExportFieldCount);
    EXPECT_EQ(lines[7 + 5], QStringLiteral("Width (Inch):\t10"));
    EXPECT_EQ(lines[0], QStringLiteral("Name:\tbig.jpg"));
}

} // namespace
