// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine csv`: the attributes of many photos as one CSV file.
#include "browse/AttributeExport.h"
#include "browse/FolderScan.h"
#include "cli/CommandLine.h"
#include "images/ImageFile.h"
#include "imaging/AtomicFile.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tess::cli {

int RunCsvCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Write the attributes (file, image, EXIF and IPTC fields) of photos as "
                       "one CSV file: a header line, then one row per photo."));
    p.addHelpOption();
    p.addOptions({
        {"recursive", "Include the photos of subfolders."},
        {"output", "The CSV file to write (replaced).", "FILE"},
    });
    p.addPositionalArgument(QStringLiteral("paths"), QStringLiteral("Folders or photo files."),
                            QStringLiteral("DIR|FILE..."));
    // A status of 0 or more means the help was shown (0) or the parse failed (2).
    if (const int status = ParseSubcommand(p, QStringLiteral("csv"), args, out, err); status >= 0)
        return status;
    const QString output = p.value(QStringLiteral("output"));
    // Both --output and at least one path are required; a missing one is a usage error (2).
    if (output.isEmpty() || p.positionalArguments().isEmpty()) {
        err << "tessarine csv: give the folders or photos and --output FILE\n";
        return 2;
    }
    QStringList photos;
    int status = 0;
    // A missing path is reported and sets status 1, but the other paths still go into the CSV.
    for (const QString& path : p.positionalArguments()) {
        const QFileInfo info(path);
        if (info.isDir()) {
            photos << ScanPhotos(info.absoluteFilePath(), p.isSet(QStringLiteral("recursive")));
        } else if (info.isFile()) {
            photos << info.absoluteFilePath();
        } else {
            err << "tessarine csv: " << path << ": no such file or folder\n";
            status = 1;
        }
    }
    // Lines end with CR LF, the last one too, as spreadsheets on every system expect.
    QString text = CsvHeaderLine() + QStringLiteral("\r\n");
    for (const QString& path : photos) {
        ImageFile record(path, false);
        record.EnsureParams();
        // A photo whose attributes cannot be read is reported and sets status 1, yet it still gets
        // its row.
        if (!record.Params().error.isEmpty()) {
            err << "tessarine csv: " << path << ": " << record.Params().error << '\n';
            status = 1;
        }
        text += CsvRowLine(record) + QStringLiteral("\r\n");
    }
    try {
        // The whole text is built in memory and written at once. A failed write returns 2, which
        // outranks the status 1 of unreadable photos.
        AtomicFile::WriteAll(output, text.toUtf8());
    } catch (const std::exception& e) {
        err << "tessarine csv: " << output << ": " << e.what() << '\n';
        return 2;
    }
    // The count includes the photos that had read errors.
    out << photos.size() << " photos written to " << output << '\n';
    return status;
}

} // namespace tess::cli
