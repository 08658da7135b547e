// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the export forms of a photo's attributes (text lines, CSV header and row).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tess {

class ImageFile;

// 7 file fields, 7 image values, 42 EXIF fields and 31 IPTC fields, in that order.
constexpr int kExportFieldCount = 87;

// Labels of the export fields in export order.
QStringList ExportLabels();
// Values of the export fields (exposure time as its number of seconds).
QStringList ExportValues(ImageFile& record);

// One line per field: label, ":", a tab, value.
QStringList AttributeTextLines(ImageFile& record);
// Header line and data row of the CSV export.
QString CsvHeaderLine();
QString CsvRowLine(ImageFile& record);

// The values the attribute tree shows: as exported, but the exposure time as "1/250".
QStringList AttributeTableValues(ImageFile& record);

// The export files. Lines end with CR LF, the last one too; files are written under a
// temporary name and renamed into place. Throw FileError when a file cannot be written or read.
void WriteAttributeText(ImageFile& record, const QString& path);
// The header line, then one row per photo (in the given order).
void WriteAttributeCsv(const std::vector<ImageFile*>& records, const QString& path);
// The header line, then the given CSV rows.
void WriteCsvLines(const QStringList& rows, const QString& path);
// Adds the photo's row after the file's last line; every byte already there stays.
void AppendAttributeCsvRow(ImageFile& record, const QString& path);

// A CSV field: bare when it needs no quotes, else quoted with inner quotes doubled.
QString CsvBareField(const QString& value);
// A quoted CSV field with inner quotes doubled.
QString CsvQuotedField(const QString& value);

} // namespace tess
