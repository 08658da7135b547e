// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine csv` checked with an independent CSV reader (Python's csv module).
#include "browse/AttributeExport.h"
#include "images/ImageFile.h"
#include "settings/DataFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// Rows of a CSV file as Python's csv module reads them.
QJsonArray ReadCsv(const QString& path) {
    // The script comes through -c and the CSV path is the next argument, so it is sys.argv[1].
    // newline='' lets the csv module handle line breaks inside quoted cells itself. The rows are
    // printed as one JSON array of arrays of strings.
    const auto r =
        RunProcess(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import csv,json,sys\n"
                                   "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                   "    print(json.dumps(list(csv.reader(f))))\n"),
                    path});
    // A failing reader is recorded as a test failure but does not stop the test. Its empty output
    // then parses to an empty array, so the caller sees zero rows rather than stale data.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).array();
}

// A folder of camera JPEGs must give one header row plus one row per photo, and every row must be
// the full export width.
TEST(TheCsvCommand, writesOneRowOfEveryFieldPerCameraPhoto) {
    if (!test::HaveProgram(QStringLiteral("python3")))
        GTEST_SKIP() << "no python3";
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("photos.csv"));
    const QString folder = test::PhotosDir() + QStringLiteral("/jpg");
    const auto r = RunProcess(test::TessarineProgram(),
                              {QStringLiteral("csv"), folder, QStringLiteral("--output"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray rows = ReadCsv(csv);
    // The expected row count is one per file matching these patterns, plus the header. For
    // example, 20 photos give 21 rows.
    const int photos = QDir(folder).entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files).size();
    ASSERT_GT(photos, 0);
    ASSERT_EQ(rows.size(), photos + 1);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Name"));
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("Size"));
    EXPECT_EQ(rows[0].toArray()[2].toString(), QStringLiteral("Location"));
    EXPECT_EQ(rows[0].toArray()[3].toString(), QStringLiteral("Type"));
    // The header row is included here, so a ragged row, such as one split by an unescaped comma,
    // shows up as a wrong column count.
    for (const QJsonValue& row : rows)
        EXPECT_EQ(row.toArray().size(), kExportFieldCount);
    // The raw bytes pin the quoting style, which a CSV parser would hide because a bare field and
    // a quoted field read the same: the first header cell is bare and the next ones are quoted.
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Name,\"Size\",\"Location\",\"Type\""));
}

TEST(TheCsvCommand, keepsQuotesAndCommasOfCaptionsIntact) {
    if (!test::HaveProgram(QStringLiteral("python3")))
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    // The caption holds both characters CSV must escape, a double quote and a comma. The file name
    // below holds them too, so the first column is checked as well.
    const QString caption = QStringLiteral("He said \"cheese\", then left");
    test::WritePhoto(dir.filePath(QStringLiteral("a, \"quoted\".jpg")), 32, 24, {},
                     {{"Iptc.Application2.Caption", caption.toStdString()}});
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const auto r = RunProcess(test::TessarineProgram(),
                              {QStringLiteral("csv"), dir.path(), QStringLiteral("--output"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonArray rows = ReadCsv(csv);
    // The header plus the single photo's row.
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray row = rows[1].toArray();
    EXPECT_EQ(row[0].toString(), QStringLiteral("a, \"quoted\".jpg"));
    // The test does not fix the caption's column, so any cell that equals the whole caption
    // passes.
    bool found = false;
    for (const QJsonValue& v : row)
        found = found || v.toString() == caption;
    EXPECT_TRUE(found) << "the caption did not come back whole";
}

// Leaving out --output is a usage error (status 2). A source path that does not exist still
// produces a header-only file, but the run exits 1 and names the path on stderr.
TEST(TheCsvCommand, refusesAMissingOutputAndNamesMissingPaths) {
    QTemporaryDir dir;
    EXPECT_EQ(RunProcess(test::TessarineProgram(), {QStringLiteral("csv"), dir.path()}).exitCode,
              2);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    const auto r = RunProcess(test::TessarineProgram(),
                              {QStringLiteral("csv"), dir.filePath(QStringLiteral("nothing")),
                               QStringLiteral("--output"), csv});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("nothing"));
    EXPECT_EQ(ReadCsv(csv).size(), 1); // the header alone
}

TEST(TheCsvCommand, leavesTheFoldersCropWindowsAsTheyAre) {
    QTemporaryDir dir;
    test::WritePhoto(dir.filePath(QStringLiteral("p.jpg")), 40, 30);
    {
        // The braces end the store's lifetime, so whatever it writes on closing is in place before
        // the digest is taken.
        DataFile store(dir.filePath(QString::fromLatin1(ImageFile::kCropStoreName)));
        for (const char* key : {"l", "t", "r", "b"})
            store.WriteInteger(QStringLiteral("p.jpg"), QString::fromLatin1(key), 5);
    }
    // All four crop edges were stored as 5. The digest taken here must match after both csv and
    // info have run, so neither command may rewrite the store or add files.
    const QByteArray before = test::TreeDigest(dir.path());
    QTemporaryDir out;
    const auto r = RunProcess(test::TessarineProgram(),
                              {QStringLiteral("csv"), dir.path(), QStringLiteral("--output"),
                               out.filePath(QStringLiteral("x.csv"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(RunProcess(test::TessarineProgram(),
                         {QStringLiteral("info"), dir.filePath(QStringLiteral("p.jpg"))})
                  .exitCode,
              0);
    EXPECT_EQ(test::TreeDigest(dir.path()), before);
}

} // namespace
