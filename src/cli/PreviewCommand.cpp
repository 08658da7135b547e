// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine preview` and `tessarine batch --check`: the checks before a batch, and
// the contact sheet of its photos.
#include "cli/CommandLine.h"
#include "output/BatchPreview.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QThread>
#include <unistd.h>

namespace tess::cli {

int RunChecks(const BatchRequest& req, const QString& sheet, bool flaggedOnly, int longSide,
              QTextStream& out, QTextStream& err) {
    // The copy has checkOnly set for PrepareUnattended, while the caller's `req.checkOnly` still
    // decides the exit status at the end.
    BatchRequest checked = req;
    checked.checkOnly = true;
    PreparedRun run;
    // A nonzero status from the preparation (a refused request) is returned as it is.
    if (const int status = PrepareUnattended(checked, err, run))
        return status;
    // The progress counter is drawn only when stdout is a terminal, so redirected output holds
    // only the results.
    const bool terminal = ::isatty(STDOUT_FILENO);
    PreviewRun preview;
    // A long side of 0 is passed when no contact sheet is wanted.
    preview.longSide = sheet.isEmpty() ? 0 : longSide;
    preview.jobs = run.job.jobs;
    if (terminal)
        preview.photoChecked = [&out](const PhotoCheck&, int ended, int count) {
            // "\r\033[K" moves back to the start of the line and clears it, so the counter
            // overwrites itself in place, for example "[3/40]".
            out << "\r\033[K[" << ended << '/' << count << ']';
            out.flush();
        };
    const std::vector<PhotoCheck> checks = CheckPhotos(run.files, run.job, run.watermark, preview);
    // Clears the counter line before the results are printed.
    if (terminal)
        out << "\r\033[K";
    bool flagged = false;
    for (const PhotoCheck& c : checks) {
        flagged = flagged || c.Flagged();
        for (const PhotoProblem& p : c.problems)
            out << c.path << ": " << ProblemText(p) << '\n';
        for (const LegibleSwitch& s : c.switches)
            out << c.path << ": " << SwitchText(s, c) << '\n';
    }
    out << CheckSummary(checks) << '\n';
    if (!sheet.isEmpty()) {
        try {
            WriteContactSheet(sheet, checks, flaggedOnly, longSide);
        } catch (const std::exception& e) {
            // The results on `out` are flushed before the error goes to `err`, so on a shared
            // console they appear in that order.
            out.flush();
            err << "tessarine preview: " << e.what() << '\n';
            return 2;
        }
        out << "Contact sheet written to " << sheet << '\n';
    }
    out.flush();
    // Flagged photos fail the command (1) only when the caller asked for --check; making a sheet
    // alone gives 0.
    return req.checkOnly && flagged ? 1 : 0;
}

int RunPreviewCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Check the watermark on every photo of a folder before a batch, and "
                       "make a contact sheet of the photos as the batch would watermark them."));
    p.addHelpOption();
    // Only these batch options show up in preview's help.
    const QStringList shared{"source", "watermark", "recursive",  "settings", "size",
                             "filter", "jobs",      "files-from", "check"};
    // The batch's other options are known (and ignored) but not offered.
    for (QCommandLineOption o : RequestOptions()) {
        if (!shared.contains(o.names().constFirst()))
            o.setFlags(QCommandLineOption::HiddenFromHelp);
        p.addOption(o);
    }
    p.addOptions({
        {"output", "The contact sheet: a .png or .pdf file.", "FILE"},
        {"flagged-only", "Only the photos with problems on the sheet."},
        {"thumb", "Long side of each photo on the sheet in pixels (48..1024, default 256).", "N"},
    });
    if (const int status = ParseSubcommand(p, QStringLiteral("preview"), args, out, err);
        status >= 0)
        return status;
    if (!p.positionalArguments().isEmpty()) {
        err << "tessarine preview: unexpected arguments: " << p.positionalArguments().join(u' ')
            << '\n';
        return 2;
    }
    BatchRequest req;
    if (const int status = ReadRequest(p, QStringLiteral("preview"), req, err); status >= 0)
        return status;
    const QString sheet = p.value(QStringLiteral("output"));
    // At least one of a contact sheet or --check must be asked for.
    if (sheet.isEmpty() && !req.checkOnly) {
        err << "tessarine preview: --output (the contact sheet) or --check is required\n";
        return 2;
    }
    // The suffix is lower-cased, so "Sheet.PDF" is accepted as a PDF.
    const QString suffix = QFileInfo(sheet).suffix().toLower();
    if (!sheet.isEmpty() && suffix != u"png" && suffix != u"pdf") {
        err << "tessarine preview: the contact sheet is a .png or .pdf file\n";
        return 2;
    }
    int longSide = 256;
    if (p.isSet(QStringLiteral("thumb"))) {
        bool ok = false;
        // A value that is not a number fails `ok`; "40" is refused by the range check, while "300"
        // is accepted.
        longSide = p.value(QStringLiteral("thumb")).toInt(&ok);
        if (!ok || longSide < 48 || longSide > 1024) {
            err << "tessarine preview: --thumb takes a number from 48 to 1024\n";
            return 2;
        }
    }
    return RunChecks(req, sheet, p.isSet(QStringLiteral("flagged-only")), longSide, out, err);
}

} // namespace tess::cli
