// Tessarine — the export forms of a photo's attributes (text lines, CSV header and row).
#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class TImageFile;

constexpr int kExportFieldCount = 91; // 7 file, 7 image, 42 EXIF, 31 IPTC

// Labels of the 91 export fields in export order.
QStringList ExportLabels();
// Values of the 91 export fields (exposure time as its number of seconds).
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
