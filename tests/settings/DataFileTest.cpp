// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the keyed, scrambled data file.
#include "settings/DataFile.h"
#include "common/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tess;

namespace {

// Each test gets a fresh temporary folder that is removed with the fixture, so no data file
// carries over between tests. The helpers read and replace the file's raw bytes, which lets tests
// check or damage the on-disk layout directly.
class DataFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("settings.dat")); }
    // Returns the whole file as stored, still scrambled; it is empty if the file cannot be opened.
    QByteArray bytes() const {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Replaces the file with exactly these bytes, to plant hand-built or damaged records.
    void setBytes(const QByteArray& b) const {
        QFile f(path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    }
    // A plain (unscrambled) record, scrambled as the file stores it.
    static QByteArray Record(qint32 magic, const QByteArray& section, const QByteArray& key,
                             const QByteArray& data) {
        // The header layout used throughout: magic at 0, section name at 4 and key at 40 (36 bytes
        // each, zero-padded by the initializer), and data size at 76, making 80 bytes in all.
        char header[80] = {};
        qToLittleEndian<qint32>(magic, header);
        std::memcpy(header + 4, section.constData(), section.size());
        std::memcpy(header + 40, key.constData(), key.size());
        qToLittleEndian<qint32>(static_cast<qint32>(data.size()), header + 76);
        // Header and data are scrambled as two separate buffers, each starting at its own byte 0,
        // so the data's first byte also stays plain.
        DataFile::Scramble(header, 80);
        QByteArray d = data;
        DataFile::Scramble(d.data(), d.size());
        return QByteArray(header, 80) + d;
    }
};

// 200 bytes are enough for the scrambling key to repeat several times.
TEST_F(DataFileTest, scramblingTwiceRestoresTheBufferAndKeepsItsFirstByte) {
    QByteArray original;
    for (int i = 0; i < 200; ++i)
        original.append(static_cast<char>(i * 7));
    QByteArray b = original;
    DataFile::Scramble(b.data(), b.size());
    EXPECT_NE(b, original);
    // The first byte of a scrambled buffer is kept, which is how the magic's low byte stays
    // readable on disk.
    EXPECT_EQ(b[0], original[0]);
    // Byte 30 uses the same key character as byte 1.
    EXPECT_EQ(b[1] ^ original[1], b[30] ^ original[30]);
    // Scramble is its own inverse, and Record and the damage tests below rely on that.
    DataFile::Scramble(b.data(), b.size());
    EXPECT_EQ(b, original);
}

TEST_F(DataFileTest, storesEachTypeAndFindsKeysWithoutRegardToCase) {
    {
        DataFile f(path());
        f.WriteInteger(QStringLiteral("Main"), QStringLiteral("Counter"), -42);
        f.WriteFloat(QStringLiteral("Main"), QStringLiteral("Ratio"), 1.5);
        f.WriteDateTime(QStringLiteral("Main"), QStringLiteral("When"), 38421.25);
        f.WriteBool(QStringLiteral("Main"), QStringLiteral("Flag"), true);
        f.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("Zoë"));
        f.WriteString(QStringLiteral("Main"), QStringLiteral("Empty"), QString());
        f.WriteStream(QStringLiteral("Blob"), QStringLiteral("B"), QByteArray("\0\1\2", 3));
    }
    // The writer was destroyed before this reopen, so every value read here must come from the
    // file.
    DataFile f(path());
    // Upper-case section and key still match "Main" and "Counter".
    EXPECT_EQ(f.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("COUNTER"), 0), -42);
    EXPECT_EQ(f.ReadFloat(QStringLiteral("Main"), QStringLiteral("Ratio"), 0), 1.5);
    EXPECT_EQ(f.ReadDateTime(QStringLiteral("Main"), QStringLiteral("When"), 0), 38421.25);
    EXPECT_TRUE(f.ReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), false));
    EXPECT_EQ(f.ReadString(QStringLiteral("Main"), QStringLiteral("Name"), {}),
              QStringLiteral("Zoë"));
    // An empty string is stored and read back as empty; it does not fall back to the default.
    EXPECT_EQ(f.ReadString(QStringLiteral("Main"), QStringLiteral("Empty"), QStringLiteral("d")),
              QString());
    EXPECT_EQ(f.ReadString(QStringLiteral("Main"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Starting from "old" shows that a successful read replaces the buffer's contents rather than
    // appending to them.
    QByteArray stream("old");
    EXPECT_EQ(f.ReadStream(QStringLiteral("Blob"), QStringLiteral("B"), stream), 3);
    EXPECT_EQ(stream, QByteArray("\0\1\2", 3));
    // -1 means the key was not found.
    EXPECT_EQ(f.ReadStream(QStringLiteral("Blob"), QStringLiteral("None"), stream), -1);
    EXPECT_EQ(stream, QByteArray("\0\1\2", 3)); // untouched when not found
    // The first byte of every header on disk is the low byte of the magic number.
    EXPECT_EQ(static_cast<uchar>(bytes()[0]), 0x12);
}

TEST_F(DataFileTest, typedReadsFallBackWhenTheStoredValueIsShort) {
    DataFile f(path());
    f.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("i"), 256); // first byte is 0
    f.WriteBuffer(QStringLiteral("S"), QStringLiteral("empty"), QByteArray());
    // A bool record is too short for an integer, so the default 77 comes back.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("b"), 77), 77);
    // Only the first byte counts for a bool: 256 is stored as 00 01 00 00, so the result is false.
    EXPECT_FALSE(f.ReadBool(QStringLiteral("S"), QStringLiteral("i"), true));
    // An empty record has no first byte, so the default true is returned.
    EXPECT_TRUE(f.ReadBool(QStringLiteral("S"), QStringLiteral("empty"), true));
    // Four bytes are too few for a float, so the default is returned.
    EXPECT_EQ(f.ReadFloat(QStringLiteral("S"), QStringLiteral("i"), 2.5), 2.5);
}

TEST_F(DataFileTest, rewritingAValueLeavesOneRecordAtTheEnd) {
    DataFile f(path());
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("b"), 2);
    // "A" is the same key as "a", so the old record is removed and a new one is appended; no third
    // record is added.
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("A"), 3);
    // Two records, each an 80-byte header plus 4 data bytes, make 168 bytes.
    EXPECT_EQ(QFile(path()).size(), 2 * (80 + 4));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 3);
    // The rewritten record is the last one: its data are the file's last four bytes.
    QByteArray tail = bytes().right(4);
    // The data are scrambled on their own from byte 0, so scrambling just the last four bytes
    // restores them.
    DataFile::Scramble(tail.data(), tail.size());
    EXPECT_EQ(qFromLittleEndian<qint32>(tail.constData()), 3);
}

TEST_F(DataFileTest, anEmptyKeyMatchesTheFirstRecordOfTheSection) {
    DataFile f(path());
    // A record of another section comes first, so the empty key must skip it.
    f.WriteInteger(QStringLiteral("Other"), QStringLiteral("x"), 9);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("first"), 1);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("second"), 2);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QString(), 0), 1);
    // The empty key deletes only that first record, and "second" survives.
    f.DeleteValue(QStringLiteral("S"), QString());
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("first"), 0), 0);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("second"), 0), 2);
}

TEST_F(DataFileTest, deletingTheLastRecordShortensTheFileAndKeepsTheOthers) {
    {
        DataFile f(path());
        f.WriteString(QStringLiteral("S"), QStringLiteral("keep"), QStringLiteral("value"));
        f.WriteString(QStringLiteral("S"), QStringLiteral("drop"), QStringLiteral("gone!"));
    }
    const QByteArray before = bytes();
    DataFile f(path());
    f.DeleteValue(QStringLiteral("S"), QStringLiteral("drop"));
    const QByteArray after = bytes();
    // The "gone!" record took an 80-byte header and 6 data bytes on disk.
    EXPECT_EQ(after.size(), before.size() - (80 + 6));
    // The remaining record is unchanged byte for byte; the file is only cut.
    EXPECT_EQ(after, before.left(after.size()));
    f.DeleteValue(QStringLiteral("S"), QStringLiteral("not there")); // nothing happens
    EXPECT_EQ(bytes(), after);
}

TEST_F(DataFileTest, aPartialHeaderAtTheEndReadsAsTheEndOfTheFile) {
    // Forty stray bytes, fewer than a header, follow one valid record.
    setBytes(Record(274, "S", "a", QByteArray("\x05\0\0\0", 4)) + QByteArray(40, 'x'));
    DataFile f(path());
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 5);
    // The scan reaches the stray bytes and ends there, giving the default instead of an error.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("b"), -1), -1);
}

TEST_F(DataFileTest, aWrongMagicNumberStopsOnlyTheLookupsThatReachIt) {
    setBytes(Record(274, "S", "a", QByteArray("\x05\0\0\0", 4)) +
             Record(999, "S", "bad", QByteArray("\x06\0\0\0", 4)) +
             Record(274, "S", "c", QByteArray("\x07\0\0\0", 4)));
    DataFile f(path());
    // "a" is found before the scan reaches the bad magic, so no error is raised.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 5);
    try {
        // Reaching "c" means reading the 999 header, which must throw; any other outcome fails the
        // test.
        f.ReadInteger(QStringLiteral("S"), QStringLiteral("c"), 0);
        FAIL() << "expected an error";
    } catch (const InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid file format.");
    }
}

// Compacting keeps the last record of each section and key (names compared as lookups do)
// and drops what follows a damaged header.
TEST_F(DataFileTest, compactingKeepsTheNewestRecordOfEachKey) {
    const QByteArray kept = Record(274, "Other", "x", QByteArray("\x09\0\0\0", 4));
    // S/a and s/A are one key under lookup rules, so only the later one, value 2, survives, after
    // Other/x. The 999 header and everything after it, including S/c, are dropped.
    setBytes(Record(274, "S", "a", QByteArray("\x01\0\0\0", 4)) + kept +
             Record(274, "s", "A", QByteArray("\x02\0\0\0", 4)) +
             Record(999, "S", "bad", QByteArray("\x06\0\0\0", 4)) +
             Record(274, "S", "c", QByteArray("\x07\0\0\0", 4)));
    DataFile f(path());
    f.Compact();
    // The file now holds exactly the two surviving records, byte for byte as written, in this
    // order.
    EXPECT_EQ(bytes(), kept + Record(274, "s", "A", QByteArray("\x02\0\0\0", 4)));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), 0), 2);
    // "c" lay beyond the damaged header, so it is gone.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("c"), -1), -1);
}

TEST_F(DataFileTest, aNegativeDataSizeIsAnInvalidFileNotAnEndlessLoop) {
    QByteArray rec = Record(274, "S", "a", QByteArray(4, '\0'));
    // Rewrite the data size as −80 in plain form, then scramble again.
    QByteArray header = rec.left(80);
    // Unscramble, patch the size, then scramble again, relying on Scramble undoing itself.
    DataFile::Scramble(header.data(), 80);
    // A size of -80 would step the reader back by exactly one header, onto the same record again.
    qToLittleEndian<qint32>(-80, header.data() + 76);
    DataFile::Scramble(header.data(), 80);
    setBytes(header + rec.mid(80));
    DataFile f(path());
    // A key that is absent forces the scan past this record, where the negative size must be
    // rejected.
    EXPECT_THROW(f.ReadInteger(QStringLiteral("S"), QStringLiteral("zzz"), 0), InvalidOperation);
}

TEST_F(DataFileTest, aDataSizePastTheEndYieldsTheBytesThatExist) {
    QByteArray rec = Record(274, "S", "a", QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    // Keeps the header and only 3 of the 6 declared data bytes.
    setBytes(rec.left(80 + 3));
    DataFile f(path());
    QByteArray data;
    // Returns the count actually read, 3, not the declared 6.
    EXPECT_EQ(f.ReadBuffer(QStringLiteral("S"), QStringLiteral("a"), data), 3);
    // Three bytes are too few for an integer, so the default comes back.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -9), -9);
}

TEST_F(DataFileTest, namesOfAnyLengthRoundTripWithinTheirFields) {
    // Thirty-six characters fill the 36-byte field exactly, leaving no room for a terminator.
    const QString exact36 = QString(36, u'k');
    // longA and longB agree on their first 36 characters, so a plain cut would merge them, yet
    // they must stay apart.
    const QString longA = QStringLiteral("A very long photo file name, longer than the field.jpg");
    const QString longB = QStringLiteral("A very long photo file name, longer than the field.tif");
    // Each é takes two bytes in UTF-8.
    const QString longUtf8 = QString(30, QChar(0x00E9)); // 60 bytes of UTF-8
    {
        DataFile f(path());
        f.WriteInteger(exact36, exact36, 36);
        f.WriteInteger(longA, QStringLiteral("l"), 1);
        f.WriteInteger(longB, QStringLiteral("l"), 2);
        f.WriteInteger(longUtf8, longUtf8, 3);
    }
    EXPECT_EQ(QFile(path()).size(), 4 * (80 + 4)); // nothing ran past a field
    DataFile f(path());
    EXPECT_EQ(f.ReadInteger(exact36, exact36, 0), 36);
    EXPECT_EQ(f.ReadInteger(longA, QStringLiteral("l"), 0), 1);
    // Upper-case forms still find the shortened names.
    EXPECT_EQ(f.ReadInteger(longB.toUpper(), QStringLiteral("L"), 0), 2);
    EXPECT_EQ(f.ReadInteger(longUtf8, longUtf8, 0), 3);
    // The stored form fits the field and is cut only between whole characters, never in the middle
    // of a two-byte é.
    EXPECT_LE(DataFile::StoredName(longUtf8).size(), 36);
    EXPECT_FALSE(
        QString::fromUtf8(DataFile::StoredName(longUtf8)).contains(QChar::ReplacementCharacter));
}

TEST_F(DataFileTest, aFailedWriteKeepsTheOldValue) {
    {
        DataFile f(path());
        f.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("old value"));
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("other"), 5);
    }
    const QByteArray before = bytes();
    // Limit the file size so the new record cannot be written completely.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set only 100 bytes above the current file, so a 5000-byte record cannot be
    // written. SIGXFSZ is ignored just before, so the failed write returns an error instead of
    // ending the test process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    int result = 0;
    {
        DataFile f(path());
        // Two failed rewrites of the same key; only the second result is checked, and neither may
        // change the file.
        f.WriteString(QStringLiteral("S"), QStringLiteral("k"), QString(5000, u'n'));
        result = f.WriteBuffer(QStringLiteral("S"), QStringLiteral("k"), QByteArray(5000, 'n'));
    }
    // The saved limit is restored before any further writing.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, -1);
    // Neither failed write changed a byte, so the old record was not removed either.
    EXPECT_EQ(bytes(), before);
    DataFile f(path());
    EXPECT_EQ(f.ReadString(QStringLiteral("S"), QStringLiteral("k"), {}),
              QStringLiteral("old value"));
}

TEST_F(DataFileTest, openingAFileThatCannotBeCreatedIsAnError) {
    // The constructor throws FileError when the file cannot be created because its folders do not
    // exist.
    EXPECT_THROW(DataFile(dir.filePath(QStringLiteral("no/such/folder/x.dat"))), FileError);
}

} // namespace
