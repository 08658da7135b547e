// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of reading FTP listings and of the checks on names sent by a server.
#include "ftp/FtpListing.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>
#include <random>

using namespace tess;

// gtest finds this printer through argument-dependent lookup on QDateTime, so failed comparisons
// show an ISO time with milliseconds, or "invalid", instead of raw bytes.
static void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string("invalid"));
}

namespace tess {
// It sits in namespace tess so that argument-dependent lookup on NameProblem finds it.
static void PrintTo(NameProblem p, std::ostream* os) {
    // The table is indexed by the enumerator's integer value, so it must list the NameProblem
    // enumerators in declaration order from zero; a new enumerator needs a new name here at the
    // same position.
    static const char* const names[] = {"None",      "Empty",   "Dot",   "Absolute",
                                        "Separator", "Control", "Colon", "Reserved"};
    *os << names[static_cast<int>(p)];
}
} // namespace tess

namespace {

// Times read from MLSD carry an explicit UTC spec, and ExpectLine compares specs, so MLSD
// expectations must be built with this helper rather than Local.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
QString U8(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// A date with no time given means midnight, which is what LIST and DOS lines that show a year
// instead of a clock time are expected to give.
QDateTime Local(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// What one listing line should give; `kept` false means the line gives no entry.
struct LineCase {
    // The listing line exactly as the server sends it; ExpectLine also checks that the entry's raw
    // text equals this line decoded as UTF-8.
    QByteArray line;
    bool kept = true;
    QString name;
    bool isDir = false;
    bool isLink = false;
    // -1 means no size, as for folders, device files and size facts that cannot be read.
    qint64 size = -1;
    // A default-constructed value is invalid and stands for a line whose date is missing or
    // unreadable.
    QDateTime modified;
    QString permissions;
};

// A line that gives no entry.
LineCase Dropped(const char* line) {
    LineCase c;
    c.line = line;
    c.kept = false;
    return c;
}

void ExpectLine(const std::vector<FtpEntry>& got, const LineCase& c) {
    SCOPED_TRACE(c.line.toStdString());
    if (!c.kept) {
        // The message after << is only evaluated when the expectation fails, so front() is only
        // called on a non-empty vector.
        EXPECT_TRUE(got.empty()) << "read as " << got.front().name.toStdString();
        return;
    }
    // ASSERT stops this helper before front() if the line gave no entry or more than one.
    ASSERT_EQ(got.size(), 1u);
    const FtpEntry& e = got.front();
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.isDir, c.isDir);
    EXPECT_EQ(e.isLink, c.isLink);
    EXPECT_EQ(e.size, c.size);
    // Validity is compared on its own so a missing date shows up as such, and the spec is compared
    // only for valid times, where it tells UTC from local time.
    EXPECT_EQ(e.modified.isValid(), c.modified.isValid());
    EXPECT_EQ(e.modified, c.modified);
    if (c.modified.isValid()) {
        EXPECT_EQ(e.modified.timeSpec(), c.modified.timeSpec());
    }
    EXPECT_EQ(e.permissions, c.permissions);
    EXPECT_EQ(e.raw, QString::fromUtf8(c.line));
}

QStringList Names(const std::vector<FtpEntry>& entries) {
    QStringList names;
    for (const FtpEntry& e : entries)
        names << e.name;
    return names;
}

// The "now" of the tables below.
QDateTime Now() {
    // Tables that depend on it expect a date without a year to resolve against noon on 15 March
    // 2024; changing it changes every year those tables expect.
    return Local(2024, 3, 15, 12, 0);
}

} // namespace

TEST(AnMlsdListing, readsTheFactsOfEachLine) {
    // Fact names are matched without regard to case, and the name is everything after the first
    // space, minus that one space, so semicolons and further blanks stay in it. A size on a folder
    // is ignored, UNIX.mode replaces perm with an ls-style string (4755 gives "-rwsr-xr-x"), and
    // ".25" after the seconds gives 250 ms. Facts that cannot be read, such as "abc", a short
    // modify value or 30 February, leave the default value but keep the entry. Lines with no name,
    // cdir and pdir lines, and "..", give no entry.
    const std::vector<LineCase> cases = {
        {"type=file;size=1234;modify=20240102030405;perm=adfrw; photo.jpg", true, "photo.jpg",
         false, false, 1234, Utc(2024, 1, 2, 3, 4, 5), "adfrw"},
        {"type=dir;modify=20231231235959.25;perm=flcdmpe; Holiday 2023", true, "Holiday 2023", true,
         false, -1, Utc(2023, 12, 31, 23, 59, 59, 250), "flcdmpe"},
        Dropped("type=cdir;modify=20240101000000;perm=flcdmpe; ."),
        Dropped("type=pdir;modify=20240101000000;perm=flcdmpe; .."),
        {"type=file;size=5; name; with; semicolons and  spaces.jpg",
         true,
         "name; with; semicolons and  spaces.jpg",
         false,
         false,
         5,
         {},
         ""},
        {"type=file;size=7;  leading blank.jpg",
         true,
         " leading blank.jpg",
         false,
         false,
         7,
         {},
         ""},
        {"Type=OS.unix=slink:/srv/photos;UNIX.mode=0777;modify=20240301120000; latest", true,
         "latest", false, true, -1, Utc(2024, 3, 1, 12, 0), "lrwxrwxrwx"},
        {"type=OS.unix=symlink;size=12; other-link", true, "other-link", false, true, 12, {}, ""},
        {"type=file;UNIX.mode=4755;perm=r; setuid-tool",
         true,
         "setuid-tool",
         false,
         false,
         -1,
         {},
         "-rwsr-xr-x"},
        {"TYPE=DIR;SIZE=4096;UNIX.mode=0750; Uploads",
         true,
         "Uploads",
         true,
         false,
         -1,
         {},
         "drwxr-x---"},
        {" bare-name.jpg", true, "bare-name.jpg", false, false, -1, {}, ""},
        {"size=abc;modify=2024013; odd.bin", true, "odd.bin", false, false, -1, {}, ""},
        {"type=file;modify=20240230120000; bad-date.jpg",
         true,
         "bad-date.jpg",
         false,
         false,
         -1,
         {},
         ""},
        Dropped("type=file;size=1;"),
        Dropped("type=file;size=1; "),
        Dropped("type=dir; .."),
    };
    for (const LineCase& c : cases)
        ExpectLine(ParseMlsd(c.line), c);
}

// The cdir and pdir lines are dropped by their type even though their names are "/photos" and "/",
// and the remaining entries keep the listing's order rather than being sorted (b.jpg comes before
// a).
TEST(AnMlsdListing, keepsTheServerOrderAndDropsTheFolderItself) {
    const QByteArray listing = "type=cdir;perm=el; /photos\r\n"
                               "type=pdir;perm=el; /\r\n"
                               "type=file;size=1; b.jpg\r\n"
                               "type=dir; a\r\n";
    const std::vector<FtpEntry> entries = ParseMlsd(listing);
    EXPECT_EQ(Names(entries), QStringList({"b.jpg", "a"}));
}

TEST(AUnixListing, readsTheCommonLsForms) {
    // With Now() at 2024-03-15 12:00, a yearless date takes the latest year in which it is no more
    // than a day after now: "Mar 20 10:00" falls back to 2023, while "Mar 15 20:00" stays in 2024.
    // " -> " ends the name only for links. A device file's "1,   3" gives no size, a trailing "+"
    // stays in the permissions, and 30 February keeps the entry but gives no date. Lines that are
    // cut short, have an hour of 25 or an unknown type character give no entry.
    const std::vector<LineCase> cases = {
        {"-rw-r--r--   1 ftp      ftp       1048576 Mar 10 09:30 IMG_0001.JPG", true,
         "IMG_0001.JPG", false, false, 1048576, Local(2024, 3, 10, 9, 30), "-rw-r--r--"},
        {"drwxr-xr-x   2 ftp      ftp          4096 Nov  3  2019 Old shots", true, "Old shots",
         true, false, -1, Local(2019, 11, 3), "drwxr-xr-x"},
        {"lrwxrwxrwx   1 ftp      ftp            11 Jan 20 08:00 latest -> 2024/latest", true,
         "latest", false, true, 11, Local(2024, 1, 20, 8, 0), "lrwxrwxrwx"},
        {"drwxr-xr-x   2 ftp      ftp          4096 Mar  1  2020 Folder -> x", true, "Folder -> x",
         true, false, -1, Local(2020, 3, 1), "drwxr-xr-x"},
        // Without the group column.
        {"-rw-r--r--   1 photographer     2048 Feb 29 10:00 leap.jpg", true, "leap.jpg", false,
         false, 2048, Local(2024, 2, 29, 10, 0), "-rw-r--r--"},
        // A date without a year is the latest one not after now (a day's grace for the clock).
        {"-rw-r--r--   1 ftp      ftp            10 Dec 24 18:00 xmas.jpg", true, "xmas.jpg", false,
         false, 10, Local(2023, 12, 24, 18, 0), "-rw-r--r--"},
        {"-rw-r--r--   1 ftp      ftp            20 Mar 20 10:00 spring.jpg", true, "spring.jpg",
         false, false, 20, Local(2023, 3, 20, 10, 0), "-rw-r--r--"},
        {"-rw-r--r--   1 ftp      ftp            30 Mar 15 20:00 tonight.jpg", true, "tonight.jpg",
         false, false, 30, Local(2024, 3, 15, 20, 0), "-rw-r--r--"},
        // Device files show "major, minor" where the size would be.
        {"crw-rw-rw-   1 root     root       1,   3 Mar  1 12:00 null", true, "null", false, false,
         -1, Local(2024, 3, 1, 12, 0), "crw-rw-rw-"},
        {"-rw-r--r--+  1 ftp      ftp             5 Mar  1  2020 acl.jpg", true, "acl.jpg", false,
         false, 5, Local(2020, 3, 1), "-rw-r--r--+"},
        // An owner called like a month, and a name that looks like a date.
        {"-rw-r--r--   1 jan      staff          99 Jan  5  2022 owner-jan.jpg", true,
         "owner-jan.jpg", false, false, 99, Local(2022, 1, 5), "-rw-r--r--"},
        {"-rw-r--r--   1 ftp      ftp             7 Mar  1  2021 Mar 2 10:00 copy.jpg", true,
         "Mar 2 10:00 copy.jpg", false, false, 7, Local(2021, 3, 1), "-rw-r--r--"},
        {"-rw-r--r--   1 ftp      ftp             7 Mar  1  2021  leading blank.jpg", true,
         " leading blank.jpg", false, false, 7, Local(2021, 3, 1), "-rw-r--r--"},
        {"-rw-r--r--   1 ftp      ftp            12 Feb 30  2021 bad-date.jpg",
         true,
         "bad-date.jpg",
         false,
         false,
         12,
         {},
         "-rw-r--r--"},
        Dropped("total 48"),
        Dropped("drwxr-xr-x   2 ftp      ftp          4096 Mar  1 10:00 ."),
        Dropped("drwxr-xr-x   9 ftp      ftp          4096 Mar  1 10:00 .."),
        Dropped("this is not a listing line at all"),
        Dropped("-rw-r--r--   1 ftp      ftp           123 Mar"),
        Dropped("-rw-r--r--   1 ftp      ftp           123 Mar 10 09:30"),
        Dropped("-rw-r--r--   1 ftp      ftp           123 Mar 10 25:30 bad-time.jpg"),
        Dropped("?rw-r--r--   1 ftp      ftp           123 Mar 10 09:30 bad-mode.jpg"),
    };
    for (const LineCase& c : cases)
        ExpectLine(ParseList(c.line, Now()), c);
}

// At 2 January 2024, 31 December resolves to 2023 and 1 January to 2024, while 9 January is more
// than a day ahead and therefore resolves to 2023.
TEST(AUnixListing, givesTimesNearNewYearTheRightYear) {
    const QDateTime now = Local(2024, 1, 2, 12, 0);
    const std::vector<FtpEntry> entries = ParseList("-rw-r--r-- 1 ftp ftp 1 Dec 31 23:59 a\n"
                                                    "-rw-r--r-- 1 ftp ftp 1 Jan  1 00:05 b\n"
                                                    "-rw-r--r-- 1 ftp ftp 1 Jan  9 09:00 c\n",
                                                    now);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].modified, Local(2023, 12, 31, 23, 59));
    EXPECT_EQ(entries[1].modified, Local(2024, 1, 1, 0, 5));
    EXPECT_EQ(entries[2].modified, Local(2023, 1, 9, 9, 0));

    // The 29th of February goes back to the last leap year.
    const std::vector<FtpEntry> leap =
        ParseList("-rw-r--r-- 1 ftp ftp 1 Feb 29 10:00 leap\n", Local(2025, 1, 10, 8, 0));
    ASSERT_EQ(leap.size(), 1u);
    EXPECT_EQ(leap[0].modified, Local(2024, 2, 29, 10, 0));
}

// With no reference time, ParseList resolves against the current clock, so this line is built from
// the real date seven days ahead.
TEST(AUnixListing, withoutAGivenTimeNeverDatesAFileFarIntoTheFuture) {
    QDate inAWeek = QDate::currentDate().addDays(7);
    // addYears(-1) on 29 February gives 28 February, while the parser goes back to the last leap
    // year, so that day would make the expectation below wrong.
    if (inAWeek.month() == 2 && inAWeek.day() == 29)
        inAWeek = inAWeek.addDays(1); // would go back four years, not one
    const QByteArray line = "-rw-r--r-- 1 ftp ftp 1 " +
                            QLocale::c().toString(inAWeek, u"MMM d").toLatin1() + " 10:00 f.jpg";
    const std::vector<FtpEntry> entries = ParseList(line);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_LT(entries[0].modified, QDateTime::currentDateTime());
    // A week ahead is past the one-day grace, so the date must fall back exactly one year.
    EXPECT_EQ(entries[0].modified.date(), inAWeek.addYears(-1));
}

// Two-digit years 02 and 99 give 2002 and 1999, 12:00AM is midnight and 12:30PM is half past noon,
// a four-digit year and a 24-hour clock without AM/PM are accepted too, and thousands separators
// are removed from sizes. "<dir>" is matched without regard to case, DOS lines give no
// permissions, and "<JUNCTION>" gives no entry.
TEST(ADosListing, readsFoldersSizesAndBothClocks) {
    const std::vector<LineCase> cases = {
        {"01-16-02  11:14AM       <DIR>          epsgroup", true, "epsgroup", true, false, -1,
         Local(2002, 1, 16, 11, 14), ""},
        {"06-05-03  03:19PM                 1973 readme.txt", true, "readme.txt", false, false,
         1973, Local(2003, 6, 5, 15, 19), ""},
        {"12-31-99  12:00AM                    0 midnight.txt", true, "midnight.txt", false, false,
         0, Local(1999, 12, 31, 0, 0), ""},
        {"07-04-21  12:30PM                   10 noon.txt", true, "noon.txt", false, false, 10,
         Local(2021, 7, 4, 12, 30), ""},
        {"07-04-2021  09:05AM          1,234,567 big file.tif", true, "big file.tif", false, false,
         1234567, Local(2021, 7, 4, 9, 5), ""},
        {"10-01-23  17:45       <dir>          Fotos", true, "Fotos", true, false, -1,
         Local(2023, 10, 1, 17, 45), ""},
        Dropped("10-01-23  17:45       <DIR>          ."),
        Dropped("10-01-23  17:45       <JUNCTION>     link"),
        Dropped("10-01-23  17:45"),
    };
    for (const LineCase& c : cases)
        ExpectLine(ParseList(c.line, Now()), c);
}

TEST(AListing, splitsLinesAtCrLfAndLfAlike) {
    const QByteArray list = "-rw-r--r-- 1 ftp ftp 1 Mar  1  2020 a.jpg\r\n"
                            "-rw-r--r-- 1 ftp ftp 2 Mar  1  2020 b.jpg\n"
                            "\r\n"
                            "-rw-r--r-- 1 ftp ftp 3 Mar  1  2020 x\ry.jpg\r\n"
                            "-rw-r--r-- 1 ftp ftp 4 Mar  1  2020 c.jpg";
    // Lines end at "\n" with one trailing "\r" removed, a "\r" inside a line stays in the name,
    // the empty line gives nothing and the last line is read without a terminator.
    EXPECT_EQ(Names(ParseList(list, Now())), QStringList({"a.jpg", "b.jpg", "x\ry.jpg", "c.jpg"}));

    const QByteArray mlsd = "type=file; a.jpg\r\ntype=file; b.jpg\ntype=file; c.jpg\r\n";
    EXPECT_EQ(Names(ParseMlsd(mlsd)), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
}

TEST(AListing, readsLinesThatAreNotUtf8AsLatin1) {
    const QByteArray list = "-rw-r--r-- 1 ftp ftp 1 Mar  1  2020 caf\xc3\xa9.jpg\r\n"
                            "-rw-r--r-- 1 ftp ftp 2 Mar  1  2020 caf\xe9 2.jpg\r\n"
                            "-rw-r--r-- 1 ftp ftp 3 Mar  1  2020 cut\xc3\r\n"
                            "-rw-r--r-- 1 ftp ftp 4 Mar  1  2020 \xe5\x86\x99\xe7\x9c\x9f.jpg\r\n";
    // Each line is decoded on its own: valid UTF-8 as UTF-8, anything else as Latin-1, so
    // "cut\xc3", a cut-off sequence, ends in U+00C3 and a plain Latin-1 é sits beside a UTF-8 one.
    EXPECT_EQ(Names(ParseList(list, Now())),
              QStringList({U8("café.jpg"), U8("café 2.jpg"), QStringLiteral("cut") + QChar(0xC3),
                           U8("写真.jpg")}));

    const QByteArray mlsd = "type=file;size=1; M\xfcller.jpg\r\ntype=file; M\xc3\xbcller.jpg\r\n";
    EXPECT_EQ(Names(ParseMlsd(mlsd)), QStringList({U8("Müller.jpg"), U8("Müller.jpg")}));
}

TEST(AListing, survivesCutAndScrambledLines) {
    const QByteArray sample = "total 8\r\n"
                              "drwxr-xr-x   2 ftp ftp 4096 Nov  3  2019 Old shots\r\n"
                              "lrwxrwxrwx   1 ftp ftp   11 Jan 20 08:00 latest -> x\r\n"
                              "crw-rw-rw-   1 root root 1, 3 Mar  1 12:00 null\r\n"
                              "01-16-02  11:14AM       <DIR>          epsgroup\r\n"
                              "type=file;size=1;modify=20240102030405.5; photo.jpg\r\n";
    // Every prefix is tried, from the empty input to the whole sample, so each field is cut off at
    // each byte; the only demand is that no entry comes out with an empty name.
    for (qsizetype cut = 0; cut <= sample.size(); ++cut) {
        const QByteArray part = sample.left(cut);
        for (const FtpEntry& e : ParseList(part, Now()))
            EXPECT_FALSE(e.name.isEmpty()) << cut;
        for (const FtpEntry& e : ParseMlsd(part))
            EXPECT_FALSE(e.name.isEmpty()) << cut;
    }
    // A fixed seed makes the 300 rounds of 20 random byte overwrites the same on every run, so a
    // failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray line = sample;
        for (int k = 0; k < 20; ++k)
            line[random() % line.size()] = static_cast<char>(random() % 256);
        for (const FtpEntry& e : ParseList(line, Now()))
            EXPECT_FALSE(e.name.isEmpty());
        for (const FtpEntry& e : ParseMlsd(line))
            EXPECT_FALSE(e.name.isEmpty());
    }
}

TEST(ARemoteName, isCheckedBeforeItBecomesAPathComponent) {
    // The order of checks shows in the results: "../x" is a Separator and not a Dot, "/etc/passwd"
    // and "C:evil" count as Absolute before Separator or Colon, and only "." and ".." exactly are
    // Dot, so "..." and "..photo" pass. NUL is joined in through QChar because a string literal
    // would end there, and DEL counts as a control character.
    const std::vector<std::pair<QString, NameProblem>> cases = {
        {"IMG_0001.JPG", NameProblem::None},
        {"Holiday photos 2024", NameProblem::None},
        {U8("Fotos Müller ñ 写真.jpg"), NameProblem::None},
        {".hidden", NameProblem::None},
        {"...", NameProblem::None},
        {"..photo", NameProblem::None},
        {" spaced ", NameProblem::None},
        {"", NameProblem::Empty},
        {".", NameProblem::Dot},
        {"..", NameProblem::Dot},
        {"/etc/passwd", NameProblem::Absolute},
        {"\\\\server\\share", NameProblem::Absolute},
        {"C:evil", NameProblem::Absolute},
        {"c:\\windows", NameProblem::Absolute},
        {"../x", NameProblem::Separator},
        {"a/b", NameProblem::Separator},
        {"a\\b", NameProblem::Separator},
        {"x\r\ny", NameProblem::Control},
        {QString("a") + QChar(0) + "b", NameProblem::Control},
        {"tab\there", NameProblem::Control},
        {"del\x7f", NameProblem::Control},
        {"photo:1.jpg", NameProblem::Colon},
        {"1:", NameProblem::Colon},
        {"what?.jpg", NameProblem::Reserved},
        {"a*b", NameProblem::Reserved},
        {"say \"hi\"", NameProblem::Reserved},
        {"<tag>", NameProblem::Reserved},
        {"a|b", NameProblem::Reserved},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(CheckRemoteName(name), problem) << name.toStdString();
}

TEST(ASafeLocalPath, placesANestedRemotePathInsideTheFolder) {
    // The remote path may hold several components and non-ASCII text; each becomes one level
    // inside the folder.
    EXPECT_EQ(SafeLocalPath("/home/user/Pictures", U8("2024/Trip ñ/IMG 1.jpg")),
              U8("/home/user/Pictures/2024/Trip ñ/IMG 1.jpg"));
    EXPECT_EQ(SafeLocalPath("/home/user/Pictures/", "a.jpg"), "/home/user/Pictures/a.jpg");
    // The folder itself is normalised, so its "..", a trailing slash, the root and a relative
    // folder (taken from the current directory) all give a plain absolute result.
    EXPECT_EQ(SafeLocalPath("/home/user/../user/Pictures", "a/b.jpg"),
              "/home/user/Pictures/a/b.jpg");
    EXPECT_EQ(SafeLocalPath("/", "a/b.jpg"), "/a/b.jpg");
    EXPECT_EQ(SafeLocalPath("relative", "a.jpg"), QDir::current().filePath("relative/a.jpg"));
}

TEST(ASafeLocalPath, refusesEveryHostileComponent) {
    // Refusal is an empty QString; empty components from "a//b", "a/" or a leading "./", any "."
    // or ".." component, either slash style, and each name CheckRemoteName rejects are all
    // refused.
    const QStringList hostile = {
        "",       "..",          "../x",   "a/../../x", "a/./b",        "/etc/passwd",
        "a//b",   "a/",          "./a",    "a\\..\\b",  "C:x/y",        "ok/ph:oto.jpg",
        "a/x\ny", "a/what?.jpg", "a/\x01", "..\\x",     "x/../../../y",
    };
    for (const QString& path : hostile)
        EXPECT_EQ(SafeLocalPath("/home/user/Pictures", path), QString()) << path.toStdString();
    // An empty folder is refused even when the remote name is fine.
    EXPECT_EQ(SafeLocalPath("", "a.jpg"), QString());
}
