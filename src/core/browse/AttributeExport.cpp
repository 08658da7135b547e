// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the export forms of a photo's attributes (text lines, CSV header and row).
#include "browse/AttributeExport.h"

#include "common/Errors.h"
#include "common/NumberFormat.h"
#include "imaging/AtomicFile.h"

#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"
#include <QFile>

namespace tess {

// The four label lists are joined in the same order ExportValues appends values, so label i names
// value i.
QStringList ExportLabels() {
    return FileLabels() + ImageLabels() + ExifLabels() + IptcLabels();
}

QStringList ExportValues(ImageFile& record) {
    // Loads the photo's parameters once, before any field below is read.
    record.EnsureParams();
    QStringList v;
    for (int i = 0; i < kFileFieldCount; ++i)
        v << record.FileField(i);
    for (int i = 0; i < kImageValueCount; ++i)
        v << (i <= 4 ? QString::number(record.ImageValue(i))
                     : FloatToStr(record.ImageValue(i) / 100.0));
    for (int i = 0; i < kExifFieldCount; ++i)
        v << record.ExifField(i);
    for (int i = 0; i < kIptcFieldCount; ++i)
        v << record.IptcField(i);
    return v;
}

QStringList AttributeTextLines(ImageFile& record) {
    const QStringList labels = ExportLabels();
    const QStringList values = ExportValues(record);
    QStringList lines;
    for (int i = 0; i < labels.size(); ++i)
        lines << labels[i] + QStringLiteral(":\t") + values.value(i);
    return lines;
}

QString CsvQuotedField(const QString& value) {
    QString v = value;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString CsvBareField(const QString& value) {
    // Quotes are needed only for a comma, quote, LF or CR. Any other text, the empty one included,
    // stays bare.
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
        value.contains(u'\r'))
        return CsvQuotedField(value);
    return value;
}

namespace {
QString CsvLine(const QStringList& fields) {
    // Only the first field may be bare and every later field is quoted, so a row reads
    // name,"v1","v2". An empty list gives an empty line.
    QString line = CsvBareField(fields.value(0));
    for (int i = 1; i < fields.size(); ++i)
        line += u',' + CsvQuotedField(fields[i]);
    return line;
}
} // namespace

QString CsvHeaderLine() {
    return CsvLine(ExportLabels());
}

QString CsvRowLine(ImageFile& record) {
    return CsvLine(ExportValues(record));
}

QStringList AttributeTableValues(ImageFile& record) {
    QStringList values = ExportValues(record);
    // This is the position of EXIF field 10, the exposure time, in the export list: it comes after
    // every file field and image value.
    const int exposure = kFileFieldCount + kImageValueCount + 10;
    // Photos without EXIF keep the exported text in that place.
    if (record.HasExif())
        values[exposure] = ExposureTimeText(record.Params().exif.exposureTime);
    return values;
}

namespace {

QByteArray Lines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

void WriteAttributeText(ImageFile& record, const QString& path) {
    AtomicFile::WriteAll(path, Lines(AttributeTextLines(record)));
}

void WriteAttributeCsv(const std::vector<ImageFile*>& records, const QString& path) {
    QStringList lines{CsvHeaderLine()};
    for (ImageFile* r : records)
        lines << CsvRowLine(*r);
    AtomicFile::WriteAll(path, Lines(lines));
}

void WriteCsvLines(const QStringList& rows, const QString& path) {
    QStringList lines{CsvHeaderLine()};
    lines += rows;
    AtomicFile::WriteAll(path, Lines(lines));
}

void AppendAttributeCsvRow(ImageFile& record, const QString& path) {
    QFile file(path);
    // The file must already exist and be readable. A missing or unreadable file throws FileError
    // instead of being created.
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(path, file.errorString())
                            .toStdString());
    // The file's bytes stay exactly as they are; the row is added after its last line.
    QByteArray bytes = file.readAll();
    file.close();
    // A last line without a line end gets CR LF first, so the new row starts a line of its own. An
    // empty file receives the row alone, with no header.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += CsvRowLine(record).toUtf8() + "\r\n";
    AtomicFile::WriteAll(path, bytes);
}

} // namespace tess
