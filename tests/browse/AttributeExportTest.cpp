// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Splits one line. A quote anywhere starts quoted mode, a doubled quote inside it yields one
    // quote, and commas split only outside quotes. For example, the field "a, ""b"".jpg" gives a,
    // "b".jpg. Line breaks inside fields are not handled.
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
    // The last field is added after the loop, so an empty line gives one empty field and a
    // trailing comma gives an empty last field.
    fields << cur;
    return fields;
}

class ExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(ExportTest, writesAHeaderAndARowOfEveryField) {
    const QString header = CsvHeaderLine();
    // The header starts with a bare Name followed by quoted names.
    EXPECT_TRUE(header.startsWith(QStringLiteral("Name,\"Size\",\"Location\",\"Type\"")));
    EXPECT_EQ(ParseCsvLine(header).size(), kExportFieldCount);

    // A name containing a comma and quotes checks that the row quotes and doubles them and that
    // parsing restores the name.
    const QString path = dir.filePath(QStringLiteral("a, \"b\".jpg"));
    test::WritePhoto(path, 16, 16, {{"Exif.Photo.ExposureTime", "1/250"}},
                     {{"Iptc.Application2.Caption", "Say \"cheese\", please"}});
    ImageFile f(path, false);
    const QStringList row = ParseCsvLine(CsvRowLine(f));
    ASSERT_EQ(row.size(), kExportFieldCount);
    EXPECT_EQ(row[0], QStringLiteral("a, \"b\".jpg"));
    // An exposure of 1/250 s is exported as 0.004 seconds.
    EXPECT_EQ(row[14 + 10], QStringLiteral("0.004"));
    EXPECT_EQ(row[14 + 42 + 28], QStringLiteral("Say \"cheese\", please"));
}

TEST_F(ExportTest, aPlainNameStaysBareAtTheStartOfTheRow) {
    const QString path = dir.filePath(QStringLiteral("plain.jpg"));
    test::WritePhoto(path, 16, 16);
    ImageFile f(path, false);
    // A plain name is written without quotes, while the field after it starts with a quote.
    EXPECT_TRUE(CsvRowLine(f).startsWith(QStringLiteral("plain.jpg,\"")));
}

TEST_F(ExportTest, exportsPrintSizesInInches) {
    QImage img(3000, 2000, QImage::Format_RGB32);
    img.fill(Qt::gray);
    // 11811 dots per metre is about 300 per inch (11811 × 0.0254 ≈ 300). So 3000 by 2000 pixels
    // print at 10 by 6.66 inches, because 2000/300 = 6.666… is expected as 6.66, cut rather than
    // rounded.
    img.setDotsPerMeterX(11811);
    img.setDotsPerMeterY(11811);
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(img.save(path, "JPEG", 50));
    ImageFile f(path, false);
    const QStringList values = ExportValues(f);
    EXPECT_EQ(values[7 + 3], QStringLiteral("300"));
    EXPECT_EQ(values[7 + 5], QStringLiteral("10"));
    EXPECT_EQ(values[7 + 6], QStringLiteral("6.66"));
    const QStringList lines = AttributeTextLines(f);
    ASSERT_EQ(lines.size(), kExportFieldCount);
    EXPECT_EQ(lines[7 + 5], QStringLiteral("Width (Inch):\t10"));
    EXPECT_EQ(lines[0], QStringLiteral("Name:\tbig.jpg"));
}

TEST_F(ExportTest, theTableShowsTheExposureAsAFractionWhereExportsWriteSeconds) {
    const QString path = dir.filePath(QStringLiteral("fast.jpg"));
    test::WritePhoto(path, 16, 16, {{"Exif.Photo.ExposureTime", "1/250"}});
    ImageFile f(path, false);
    const int exposure = 14 + 10;
    EXPECT_EQ(AttributeTableValues(f)[exposure], QStringLiteral("1/250"));
    EXPECT_EQ(ExportValues(f)[exposure], QStringLiteral("0.004"));
}

TEST_F(ExportTest, theExportFilesEndLinesWithCrLfAndAppendAddsOnlyTheRow) {
    const QString photo = dir.filePath(QStringLiteral("p.jpg"));
    test::WritePhoto(photo, 16, 16);
    ImageFile f(photo, false);
    auto read = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QString text = dir.filePath(QStringLiteral("p.txt"));
    WriteAttributeText(f, text);
    const QByteArray textBytes = read(text);
    EXPECT_TRUE(textBytes.startsWith("Name:\tp.jpg\r\n"));
    EXPECT_TRUE(textBytes.endsWith("\r\n"));
    // Every field line ends in CRLF, so the break count equals the field count.
    EXPECT_EQ(textBytes.count("\r\n"), kExportFieldCount);

    const QString csv = dir.filePath(QStringLiteral("all.csv"));
    WriteAttributeCsv({&f, &f}, csv);
    // One header and two rows give three breaks.
    EXPECT_EQ(read(csv).count("\r\n"), 3);

    // A file without a header gets only the row.
    const QString plain = dir.filePath(QStringLiteral("rows.csv"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The existing line ends in a bare LF, so splitting on LF below separates the old line
        // from the appended one.
        file.write("first,\"row\"\n");
    }
    AppendAttributeCsvRow(f, plain);
    const QList<QByteArray> lines = read(plain).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last break
    EXPECT_EQ(lines[0], QByteArray("first,\"row\"")); // the old bytes stay as they were
    EXPECT_TRUE(lines[1].startsWith("p.jpg,\""));
    // Appending to a file that does not exist throws.
    EXPECT_THROW(AppendAttributeCsvRow(f, dir.filePath(QStringLiteral("missing.csv"))),
                 std::exception);
}

} // namespace
