// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine info`: the attribute text of each photo.
#include "browse/AttributeExport.h"
#include "cli/CommandLine.h"
#include "images/ImageFile.h"

#include <QFileInfo>

namespace tess::cli {

// Exit status 2 when no file is given, 1 when any file is missing or unreadable, otherwise 0. An
// unreadable photo still has its attribute lines printed.
int RunInfo(const QStringList& files, QTextStream& out, QTextStream& err) {
    if (files.isEmpty()) {
        err << "tessarine info: no file given\n";
        return 2;
    }
    int status = 0;
    bool first = true;
    for (const QString& path : files) {
        if (!QFileInfo(path).isFile()) {
            err << "tessarine info: " << path << ": no such file\n";
            status = 1;
            continue;
        }
        ImageFile record(path, false);
        record.EnsureParams();
        if (!record.Params().error.isEmpty()) {
            err << "tessarine info: " << path << ": " << record.Params().error << '\n';
            status = 1;
        }
        // A blank line goes between the blocks of two printed photos. Missing files skip this
        // step, so they never cause a stray blank line.
        if (!first)
            out << '\n';
        first = false;
        for (const QString& line : AttributeTextLines(record))
            out << line << '\n';
    }
    out.flush();
    return status;
}

} // namespace tess::cli
