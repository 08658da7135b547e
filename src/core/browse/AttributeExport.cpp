// Tessarine — the export forms of a photo's attributes (text lines, CSV header and row).
#include "browse/AttributeExport.h"

#include "common/NumberFormat.h"
#include "images/ImageFile.h"
#include "images/MetadataCatalogue.h"

namespace tess {

QStringList ExportLabels() {
    return FileLabels() + ImageLabels() + ExifLabels() + IptcLabels();
}

QStringList ExportValues(TImageFile& record) {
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

QStringList AttributeTextLines(TImageFile& record) {
    const QStringList labels = ExportLabels();
    const QStringList values = ExportValues(record);
    QStringList lines;
    for (int i = 0; i < labels.size(); ++i)
        lines << labels[i] + QStringLiteral(":\t") + values.value(i);
    return lines;
}

QString CsvQuotedField(const QString& value) {
    QString v = value;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString CsvBareField(const QString& value) {
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
        value.contains(u'\r'))
        return CsvQuotedField(value);
    return value;
}

namespace {
QString CsvLine(const QStringList& fields) {
    QString line = CsvBareField(fields.value(0));
    for (int i = 1; i < fields.size(); ++i)
        line += u',' + CsvQuotedField(fields[i]);
    return line;
}
} // namespace

QString CsvHeaderLine() {
    return CsvLine(ExportLabels());
}

QString CsvRowLine(TImageFile& record) {
    return CsvLine(ExportValues(record));
}

} // namespace tess
