// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: the settings data file (also the crop-window store) on any bytes:
// lookups of every kind, the batch settings read, and a write that must read back.
#include "FuzzSupport.h"
#include "common/Errors.h"
#include "output/BatchSettings.h"
#include "settings/DataFile.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using tess::DataFile;

// Whether the bytes are whole records back to back, each with the right magic number: only
// then must a value written to the file be found again.
bool WellFormed(const QByteArray& bytes) {
    qint64 pos = 0;
    const qint64 size = bytes.size();
    while (pos < size) {
        if (size - pos < DataFile::kHeaderSize)
            return false;
        char header[DataFile::kHeaderSize];
        std::memcpy(header, bytes.constData() + pos, sizeof header);
        DataFile::Scramble(header, sizeof header);
        const qint32 magic = qFromLittleEndian<qint32>(header);
        const qint32 dataSize = qFromLittleEndian<qint32>(header + 76);
        if (magic != DataFile::kMagic || dataSize < 0 ||
            dataSize > size - pos - DataFile::kHeaderSize)
            return false;
        pos += DataFile::kHeaderSize + dataSize;
    }
    return true;
}

void Lookups(DataFile& f) {
    const QString states = QStringLiteral("States");
    const QString main = QStringLiteral("FrmWatermarker.States");
    f.ReadString(states, QStringLiteral("Version"), QString());
    f.ReadString(states, QStringLiteral("Theme"), QStringLiteral("Nexos5"));
    f.ReadInteger(states, QStringLiteral("Tip"), 11);
    f.ReadBool(QStringLiteral("Language"), QStringLiteral("AutoSelect"), true);
    f.ReadInteger(QStringLiteral("FrmWatermarker"), QStringLiteral("Counter"), 0);
    f.ReadFloat(main, QStringLiteral("Birthday.DateTime"), 36526);
    f.ReadDateTime(main, QStringLiteral("Birthday.DateTime"), 36526);
    QByteArray stream;
    f.ReadStream(QStringLiteral("FrmWatermarker"), QStringLiteral("LastFolder"), stream);
    f.ReadBuffer(main, QStringLiteral("DefWatermark"), stream);
    // Crop windows: a section per photo, keys l t r b iw ih.
    for (const char* key : {"l", "t", "r", "b", "iw", "ih"})
        f.ReadInteger(QStringLiteral("IMG_0001.JPG"), QString::fromLatin1(key), -1);
    // Whole sections (an empty key matches any), and names stored in their shortened form.
    DataFile::Header header;
    f.FindRecord(states, QString(), &header);
    f.FindRecord(QStringLiteral("frmOutput.States"), QString(), &header);
    f.ReadString(QStringLiteral("A section name much longer than thirty-six bytes"),
                 QStringLiteral("Ein Schlüssel, länger als sechsunddreißig Bytes"), QString());
    tess::LoadBatchSettings(f);
}

// Removes every record of the name (earlier ones would be found before a new one); false
// when some are left.
bool Clear(DataFile& f, const QString& section, const QString& key) {
    for (int i = 0; i < 64 && f.FindRecord(section, key); ++i)
        f.DeleteValue(section, key);
    return !f.FindRecord(section, key);
}

// On a well-formed file a written value reads back, whatever else the file holds.
void WriteAndReadBack(DataFile& f) {
    const QString section = QStringLiteral("frmOutput.States");
    const QString longKey = QStringLiteral("A key long enough to be stored shortened");
    const QString intKey = QStringLiteral("seStart.Value");
    const QString text = QStringLiteral("Grüße aus dem Fuzzer");
    if (!Clear(f, section, longKey) || !Clear(f, section, intKey))
        return;
    f.WriteString(section, longKey, text);
    if (f.ReadString(section, longKey, QString()) != text)
        FUZZ_TRAP();
    f.WriteInteger(section, intKey, -12345);
    if (f.ReadInteger(section, intKey, 0) != -12345 ||
        f.ReadString(section, longKey, QString()) != text)
        FUZZ_TRAP();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tess::fuzz::Bytes(data, size);
    const QString path = tess::fuzz::WriteScratchFile(QStringLiteral("settings.dat"), bytes);
    try {
        DataFile f(path);
        Lookups(f);
        if (WellFormed(bytes))
            WriteAndReadBack(f);
    } catch (const tess::InvalidOperation&) {
    } catch (const tess::FileError&) {
    }
    return 0;
}
