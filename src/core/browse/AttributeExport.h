// Tessarine — the export forms of a photo's attributes (text lines, CSV header and row).
#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class TImageFile;

// 7 file fields, 7 image values, 42 EXIF fields and 31 IPTC fields, in that order.
constexpr int kExportFieldCount = 87;

// Labels of the export fields in export order.
QStringList ExportLabels();
// Values of the export fields (exposure time as its number of seconds).
QStringList ExportValues(TImageFile& record);

// One line per field: label, ":", a tab, value.
QStringList AttributeTextLines(TImageFile& record);
// Header line and data row of the CSV export.
QString CsvHeaderLine();
QString CsvRowLine(TImageFile& record);

// A CSV field: bare when it needs no quotes, else quoted with inner quotes doubled.
QString CsvBareField(const QString& value);
// A quoted CSV field with inner quotes doubled.
QString CsvQuotedField(const QString& value);

} // namespace tess
