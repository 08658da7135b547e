// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the keyed, scrambled data file that holds settings and crop windows.
#include "settings/DataFile.h"

#include "common/Errors.h"

#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <vector>

namespace tess {

namespace {

constexpr char kScrambleKey[] = "Tessarine.Zelpro/Settings-K26";
// Scramble cycles over exactly these characters, so the length is checked at compile time;
// changing the key changes how every existing file reads.
static_assert(sizeof(kScrambleKey) - 1 == 29, "the scrambling key has 29 characters");

// This is the 32-bit FNV-1a hash. It is used only to give over-long names a distinguishing suffix.
quint32 Fnv1a(const QByteArray& bytes) {
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Names are stored as UTF-8. Bytes that do not decode cleanly, which shows as a replacement
// character, are read as Latin-1 instead.
QString DecodeName(const QByteArray& stored) {
    QString s = QString::fromUtf8(stored);
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(stored);
    return s;
}

// Identical bytes match at once; otherwise the decoded names are compared without regard to case.
bool SameName(const QByteArray& stored, const QByteArray& wanted) {
    if (stored == wanted)
        return true;
    return DecodeName(stored).compare(DecodeName(wanted), Qt::CaseInsensitive) == 0;
}

// A name field holds at most kNameSize bytes and ends at the first NUL, or at the field's end when
// it has no NUL.
QByteArray NameField(const char* p) {
    qsizetype n = 0;
    while (n < DataFile::kNameSize && p[n] != 0)
        ++n;
    return QByteArray(p, n);
}

} // namespace

// Byte 0 is left as it is, and byte i is XORed with key character (i−1) mod 29. Applying the same
// call again restores the bytes, and a header and its data are each scrambled from their own first
// byte.
void DataFile::Scramble(char* buffer, qint64 count) {
    constexpr qint64 keyLen = sizeof(kScrambleKey) - 1;
    for (qint64 i = 1; i < count; ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ kScrambleKey[(i - 1) % keyLen]);
}

// A long name keeps as many leading bytes as fit before "~" and the 8-digit hash. The hash is
// taken from the lower-case name, so long names that differ only in case still store identically.
// The backing-off loop drops a character whole: if the cut falls on a 10xxxxxx continuation byte,
// it moves back to that character's lead byte.
QByteArray DataFile::StoredName(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= kNameSize)
        return utf8;
    // First 27 bytes (whole characters only), "~", and 8 hex digits of the lower-case name.
    const QByteArray hash =
        QByteArray::number(Fnv1a(name.toLower().toUtf8()), 16).rightJustified(8, '0');
    qsizetype cut = kNameSize - 1 - hash.size();
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut; // do not split a UTF-8 sequence
    return utf8.left(cut) + '~' + hash;
}

DataFile::DataFile(const QString& fileName) : fileName_(fileName), file_(fileName) {
    const bool exists = QFileInfo::exists(fileName);
    // Unbuffered: every write reaches the file at once, and a failed one is seen at once.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const QString what = exists ? QStringLiteral("Cannot open file \"%1\". %2")
                                    : QStringLiteral("Cannot create file \"%1\". %2");
        throw FileError(what.arg(fileName, file_.errorString()).toStdString());
    }
}

DataFile::~DataFile() {
    file_.close();
}

// Records are walked from offset 0. Each is a scrambled header of kHeaderSize bytes followed by
// dataSize bytes of data; in the header, the little-endian magic is at offset 0, the section name
// at 4, the key at 40 and the data size at 76. The first record that matches is returned, and an
// empty key matches any record in the section.
DataFile::Location DataFile::Locate(const QString& section, const QString& key, Header* header) {
    const QByteArray wantSection = StoredName(section);
    const QByteArray wantKey = StoredName(key);
    const qint64 fileSize = file_.size();
    qint64 pos = 0;
    char raw[kHeaderSize];
    while (true) {
        if (!file_.seek(pos))
            return {};
        if (file_.read(raw, kHeaderSize) < kHeaderSize)
            return {}; // end of file, or a partial header at the end
        Scramble(raw, kHeaderSize);
        const qint32 magic = qFromLittleEndian<qint32>(raw);
        const qint32 dataSize = qFromLittleEndian<qint32>(raw + 76);
        // A wrong magic or a negative size throws, rather than treating the rest of the file as
        // empty.
        if (magic != kMagic || dataSize < 0)
            throw InvalidOperation("Invalid file format.");
        const QByteArray storedSection = NameField(raw + 4);
        const QByteArray storedKey = NameField(raw + 40);
        if (SameName(storedSection, wantSection) &&
            (key.isEmpty() || SameName(storedKey, wantKey))) {
            if (header) {
                header->magic = magic;
                header->section = storedSection;
                header->key = storedKey;
                header->dataSize = dataSize;
            }
            const qint64 end = pos + kHeaderSize + dataSize;
            // A record whose data runs past the end gets a length cut at the file's end: with pos
            // 100, a 200-byte record and a 250-byte file, the length is 150.
            return {pos, (end > fileSize ? fileSize : end) - pos};
        }
        pos += kHeaderSize + static_cast<qint64>(dataSize);
        if (pos >= fileSize)
            return {};
    }
}

bool DataFile::FindRecord(const QString& section, const QString& key, Header* header) {
    const Location loc = Locate(section, key, header);
    if (loc.start < 0)
        return false;
    // The file is left positioned at the start of the record's data, ready for the caller's read.
    file_.seek(loc.start + kHeaderSize);
    return true;
}

int DataFile::ReadRecord(const QString& section, const QString& key, QByteArray& dest,
                         Header* header) {
    Header h;
    if (!FindRecord(section, key, &h))
        return -1;
    if (header)
        *header = h;
    const qint64 available = file_.size() - file_.pos();
    // The read never goes past the end of the file, so a truncated record gives a shorter buffer.
    // The return is the number of bytes read, or −1 when the record is absent.
    const qint64 want = qMin<qint64>(h.dataSize, qMax<qint64>(available, 0));
    dest = file_.read(want);
    Scramble(dest.data(), dest.size());
    return static_cast<int>(dest.size());
}

int DataFile::ReadBuffer(const QString& section, const QString& key, QByteArray& dest) {
    return ReadRecord(section, key, dest, nullptr);
}

int DataFile::ReadStream(const QString& section, const QString& key, QByteArray& stream) {
    Header h;
    QByteArray data;
    if (ReadRecord(section, key, data, &h) < 0)
        return -1;
    stream = data;
    // This returns the size declared in the header, which can be larger than `stream` when the
    // record is truncated.
    return h.dataSize;
}

int DataFile::ReadTyped(const QString& section, const QString& key, char* scratch) {
    QByteArray data;
    const int n = ReadBuffer(section, key, data);
    // The copy is capped at kScratchSize, and a missing record's −1 stays below every threshold,
    // so the readers fall back to their defaults.
    const int used = qMin<int>(n, kScratchSize);
    if (used > 0)
        std::memcpy(scratch, data.constData(), used);
    return used;
}

QString DataFile::ReadString(const QString& section, const QString& key, const QString& def) {
    QByteArray data;
    if (ReadBuffer(section, key, data) < 0)
        return def;
    // WriteString stores a trailing NUL, and the text ends at the first NUL.
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return DecodeName(data);
}

qint32 DataFile::ReadInteger(const QString& section, const QString& key, qint32 def) {
    char scratch[kScratchSize];
    if (ReadTyped(section, key, scratch) < 4)
        return def;
    return qFromLittleEndian<qint32>(scratch);
}

double DataFile::ReadFloat(const QString& section, const QString& key, double def) {
    char scratch[kScratchSize];
    if (ReadTyped(section, key, scratch) < 8)
        return def;
    double v;
    std::memcpy(&v, scratch, 8);
    return v;
}

double DataFile::ReadDateTime(const QString& section, const QString& key, double def) {
    return ReadFloat(section, key, def);
}

bool DataFile::ReadBool(const QString& section, const QString& key, bool def) {
    char scratch[kScratchSize];
    if (ReadTyped(section, key, scratch) < 1)
        return def;
    return scratch[0] != 0;
}

// The new record is appended before the old one is removed. If the append fails, the file is cut
// back to its previous size and the old value survives. Removing the old record afterwards only
// moves the new record down the file.
int DataFile::WriteBuffer(const QString& section, const QString& key, const QByteArray& data) {
    const Location old = Locate(section, key, nullptr);
    const qint64 oldSize = file_.size();

    // The header is zeroed first, so names shorter than their field are padded with NULs.
    char header[kHeaderSize] = {};
    qToLittleEndian<qint32>(kMagic, header);
    const QByteArray s = StoredName(section);
    const QByteArray k = StoredName(key);
    std::memcpy(header + 4, s.constData(), s.size());
    std::memcpy(header + 40, k.constData(), k.size());
    qToLittleEndian<qint32>(static_cast<qint32>(data.size()), header + 76);
    Scramble(header, kHeaderSize);

    // The data is scrambled in a copy, so the caller's bytes are left unchanged.
    QByteArray copy = data;
    Scramble(copy.data(), copy.size());
    if (!file_.seek(oldSize) || file_.write(header, kHeaderSize) != kHeaderSize ||
        file_.write(copy) != copy.size() || !file_.flush()) {
        file_.resize(oldSize); // drop the incomplete record; the old one stays
        return -1;
    }
    if (old.start >= 0)
        RemoveRange(old.start, old.length);
    return static_cast<int>(data.size());
}

int DataFile::WriteStream(const QString& section, const QString& key, const QByteArray& stream) {
    return WriteBuffer(section, key, stream);
}

void DataFile::WriteString(const QString& section, const QString& key, const QString& text) {
    QByteArray bytes = text.toUtf8();
    // This NUL is what ReadString cuts at.
    bytes.append('\0');
    WriteBuffer(section, key, bytes);
}

void DataFile::WriteInteger(const QString& section, const QString& key, qint32 value) {
    char b[4];
    qToLittleEndian<qint32>(value, b);
    WriteBuffer(section, key, QByteArray(b, 4));
}

void DataFile::WriteFloat(const QString& section, const QString& key, double value) {
    char b[8];
    std::memcpy(b, &value, 8);
    WriteBuffer(section, key, QByteArray(b, 8));
}

void DataFile::WriteDateTime(const QString& section, const QString& key, double value) {
    WriteFloat(section, key, value);
}

void DataFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteBuffer(section, key, QByteArray(1, value ? '\1' : '\0'));
}

void DataFile::DeleteValue(const QString& section, const QString& key) {
    const Location loc = Locate(section, key, nullptr);
    if (loc.start >= 0)
        RemoveRange(loc.start, loc.length);
}

// Records are read until the first one with a bad magic, a bad size or too few bytes, and anything
// from there on is dropped. For each name, only the last record is kept, in file order: records
// A1, B, A2 become B, A2. The file is rewritten only when its size would change.
void DataFile::Compact() {
    struct Record {
        QString name; // section and key, as compared
        QByteArray bytes;
    };
    std::vector<Record> records;
    const qint64 fileSize = file_.size();
    qint64 pos = 0;
    char raw[kHeaderSize];
    while (pos + kHeaderSize <= fileSize && file_.seek(pos) &&
           file_.read(raw, kHeaderSize) == kHeaderSize) {
        char plain[kHeaderSize];
        std::memcpy(plain, raw, kHeaderSize);
        Scramble(plain, kHeaderSize);
        const qint32 dataSize = qFromLittleEndian<qint32>(plain + 76);
        if (qFromLittleEndian<qint32>(plain) != kMagic || dataSize < 0 ||
            dataSize > fileSize - pos - kHeaderSize)
            break;
        Record r;
        // The NUL separator keeps "ab" with key "c" apart from "a" with key "bc".
        r.name = DecodeName(NameField(plain + 4)).toLower() + QChar(0) +
                 DecodeName(NameField(plain + 40)).toLower();
        r.bytes = QByteArray(raw, kHeaderSize) + file_.read(dataSize);
        if (r.bytes.size() != kHeaderSize + dataSize)
            break;
        records.push_back(std::move(r));
        pos += kHeaderSize + dataSize;
    }
    QByteArray out;
    QSet<QString> later;
    std::vector<const Record*> kept;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (!later.contains(it->name)) {
            later.insert(it->name);
            kept.push_back(&*it);
        }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        out += (*it)->bytes;
    if (out.size() == fileSize)
        return; // nothing to drop
    // The records are rewritten in place from offset 0 and the file is then truncated; `out` is
    // never longer than the file.
    if (!file_.seek(0) || file_.write(out) != out.size() || !file_.resize(out.size()))
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2")
                            .arg(fileName_, file_.errorString())
                            .toStdString());
}

// Everything after the range is moved down over it, and the file is then shortened. For example,
// removing 100 bytes at 50 from a 300-byte file writes bytes 150..299 at 50 and resizes the file
// to 200.
void DataFile::RemoveRange(qint64 start, qint64 length) {
    const qint64 size = file_.size();
    file_.seek(start + length);
    const QByteArray tail = file_.read(size - start - length);
    file_.seek(start);
    if (file_.write(tail) != tail.size())
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2")
                            .arg(fileName_, file_.errorString())
                            .toStdString());
    file_.flush();
    file_.resize(size - length);
}

} // namespace tess
