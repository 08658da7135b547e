// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the keyed, scrambled data file that holds settings and crop windows.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tess {

// A flat file of records: an 80-byte header (magic 274, 36-byte section, 36-byte key,
// data size) followed by the data; every byte is scrambled with a fixed key. No cache and
// no index: each operation works on the open file and leaves it complete.
//
// Names are stored as UTF-8. A name longer than 36 bytes is stored in a shortened form
// (its first bytes, "~" and a hash of the whole name), so it never runs past its field and a
// value written under a long name is found again under the same name.
class DataFile {
public:
    static constexpr qint32 kMagic = 274;
    static constexpr int kNameSize = 36;
    static constexpr int kHeaderSize = 80;
    static constexpr int kScratchSize = 1024;

    struct Header {
        qint32 magic = kMagic;
        QByteArray section; // as stored, up to 36 bytes
        QByteArray key;
        qint32 dataSize = 0;
    };

    // Opens the file, or creates it empty; throws FileError when neither is possible.
    explicit DataFile(const QString& fileName);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    const QString& FileName() const { return fileName_; }

    // Positions the file on the data of the first matching record.
    // Throws InvalidOperation("Invalid file format.") at a header with a wrong magic number.
    bool FindRecord(const QString& section, const QString& key, Header* header = nullptr);

    int ReadBuffer(const QString& section, const QString& key, QByteArray& dest);
    int ReadStream(const QString& section, const QString& key, QByteArray& stream);
    QString ReadString(const QString& section, const QString& key, const QString& def);
    qint32 ReadInteger(const QString& section, const QString& key, qint32 def);
    double ReadFloat(const QString& section, const QString& key, double def);
    double ReadDateTime(const QString& section, const QString& key, double def);
    bool ReadBool(const QString& section, const QString& key, bool def);

    // Replaces the value; the old value is removed only once the new record is complete,
    // so a failed write keeps it. Returns the number of data bytes written, or −1.
    int WriteBuffer(const QString& section, const QString& key, const QByteArray& data);
    int WriteStream(const QString& section, const QString& key, const QByteArray& stream);
    void WriteString(const QString& section, const QString& key, const QString& text);
    void WriteInteger(const QString& section, const QString& key, qint32 value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteDateTime(const QString& section, const QString& key, double value);
    void WriteBool(const QString& section, const QString& key, bool value);

    void DeleteValue(const QString& section, const QString& key);

    // Rewrites the file with one record per section and key, the last one written (an
    // interrupted write may have left an older one before it). A damaged header ends the
    // readable part: what follows it is dropped.
    void Compact();

    // Its own inverse: byte 0 unchanged, byte i ≥ 1 XORed with key character (i − 1) mod 29.
    static void Scramble(char* buffer, qint64 count);
    // The bytes a name is stored as (UTF-8, shortened past 36 bytes).
    static QByteArray StoredName(const QString& name);

private:
    struct Location {
        qint64 start = -1; // offset of the header
        qint64 length = 0; // header plus data
    };
    Location Locate(const QString& section, const QString& key, Header* header);
    int ReadRecord(const QString& section, const QString& key, QByteArray& dest, Header* header);
    int ReadTyped(const QString& section, const QString& key, char* scratch);
    void RemoveRange(qint64 start, qint64 length);

    QString fileName_;
    QFile file_;
};

} // namespace tess
