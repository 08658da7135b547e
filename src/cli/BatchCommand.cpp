// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine batch` and the command-line switches of an unattended run.
#include "browse/FolderScan.h"
#include "cli/CommandLine.h"
#include "lang/LangText.h"
#include "output/BatchEngine.h"
#include "output/BatchJournal.h"
#include "output/BatchSettings.h"
#include "settings/AppPaths.h"
#include "settings/DataFileWriter.h"
#include "watermark/WatermarkLibrary.h"
#include "watermark/WmkFormat.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <memory>
#include <unistd.h>

namespace tess::cli {

namespace {

// The console side of a batch run: RunBatch calls it for questions, progress, errors and each
// ended photo. It answers every replace question with yes to all and never asks to stop, so the
// run goes on unattended. Errors and the first journal failure are collected for RunUnattended to
// print after the run.
class ConsoleHost : public BatchHost {
public:
    ConsoleHost(QTextStream& out, bool terminal) : out_(out), terminal_(terminal) {
        clock_.start();
    }
    int AskReplace(const QString&) override { return caYesToAll; }
    // With a terminal: photos ended of this run's photos, the rate and the time left.
    void Progress(int position, int count, const QString& status) override {
        // With no terminal, such as output to a file or pipe, nothing is printed, so logs stay
        // free of escape codes.
        if (!terminal_)
            return;
        const int ended = ended_.load();
        const double seconds = clock_.elapsed() / 1000.0;
        // "\r\033[K" returns to the start of the line and erases it, so each call overwrites the
        // last. The count shown is photos ended so far, not position.
        out_ << "\r\033[K[" << ended << '/' << count << ']';
        if (ended > 0 && seconds > 0) {
            // Example: 30 ended in 12 s gives 2.5 photos/s; with 100 in all, 70 remain, so it
            // prints "about 28 s left". No rate is shown before the first photo ends, which also
            // avoids dividing by zero.
            const double rate = ended / seconds;
            out_ << ' ' << QString::number(rate, 'f', 1) << " photos/s, about "
                 << FormatDuration((count - ended) / rate) << " left";
        }
        out_ << "  " << status.left(120);
        out_.flush();
        Q_UNUSED(position);
    }
    bool StopRequested() override { return false; }
    void RunError(const QString& message) override { errors << message; }
    // Every ended photo is counted before the journal check, so Progress works without a journal
    // too. A failing Append does not stop the run, and only the first message is kept.
    void PhotoEnded(const PhotoOutcome& outcome) override {
        ++ended_;
        if (!journal)
            return;
        try {
            journal->Append(outcome);
        } catch (const std::exception& e) {
            if (journalError.isEmpty())
                journalError = QString::fromUtf8(e.what());
        }
    }
    // Without an index (no --resume, or no journal file yet), every photo is Unknown.
    ResumeState Resume(const QString& source, const QString& output) override {
        return resumeIndex ? resumeIndex->Resume(source, output) : ResumeState::Unknown;
    }

    QStringList errors;
    std::unique_ptr<BatchJournal> journal;
    std::unique_ptr<JournalIndex> resumeIndex;
    QString journalError;

private:
    // Rounds to the nearest second: 59.6 gives "1 min 0 s", 125 gives "2 min 5 s" and 3725 gives
    // "1 h 2 min". From an hour on, seconds are dropped.
    static QString FormatDuration(double seconds) {
        const qint64 s = static_cast<qint64>(seconds + 0.5);
        if (s < 60)
            return QStringLiteral("%1 s").arg(s);
        if (s < 3600)
            return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
    }

    QTextStream& out_;
    bool terminal_;
    QElapsedTimer clock_;
    std::atomic<int> ended_{0};
};

} // namespace

// Runs the prepared job through a console host and returns the exit status. A failed preparation
// returns its own status, and a journal that cannot be read or opened gives 2.
int RunUnattended(const BatchRequest& req, QTextStream& out, QTextStream& err) {
    PreparedRun run;
    if (const int status = PrepareUnattended(req, err, run))
        return status;
    const QString dest = run.job.destFolder;
    // Progress lines are printed only when standard output is a terminal.
    ConsoleHost host(out, ::isatty(STDOUT_FILENO));
    if (!req.journal.isEmpty()) {
        try {
            // A resumed run trusts what the journal says was done, once the outputs are
            // checked against it; the same file then goes on.
            if (req.resume && QFileInfo::exists(req.journal))
                host.resumeIndex =
                    std::make_unique<JournalIndex>(BatchJournal::Read({req.journal}));
            // Opened after the journal was read, so the index holds only lines from earlier runs.
            // A failure either way ends the command with status 2 before any photo is done.
            host.journal = std::make_unique<BatchJournal>(req.journal);
        } catch (const std::exception& e) {
            err << "tessarine batch: " << e.what() << '\n';
            return 2;
        }
    }
    const BatchResult r = RunBatch(run.files, run.job, run.watermark, host);
    // Clears the last progress line before the summary.
    if (::isatty(STDOUT_FILENO))
        out << "\r\033[K";
    out << r.written << " of " << r.photos << " photos written to " << dest;
    // With --shard 1/4 the summary ends "(part 1 of 0..3)".
    if (run.job.shardCount > 1)
        out << " (part " << run.job.shardIndex << " of 0.." << run.job.shardCount - 1 << ')';
    // One wording when every photo was skipped, another when only some were; with no photos,
    // skipped is 0 and neither is printed.
    if (r.skipped && r.skipped == r.photos)
        out << "; all " << r.photos << " were there already and were left as they were";
    else if (r.skipped)
        out << "; " << r.skipped << " were there already and were left as they were";
    out << '\n';
    out.flush();
    for (const QString& e : host.errors)
        err << e << '\n';
    if (!host.journalError.isEmpty())
        err << "tessarine batch: the journal was not written whole: " << host.journalError << '\n';
    for (const BatchFailure& f : r.failures)
        err << "failed: " << f.path << ": " << f.reason << '\n';
    err.flush();
    // Errors reported by the run give 2, which outranks failed photos and journal errors (1).
    if (!host.errors.isEmpty())
        return 2;
    return r.failures.empty() && host.journalError.isEmpty() ? 0 : 1;
}

// An entry with a third string takes a value named by it; the others are flags tested with isSet.
QList<QCommandLineOption> RequestOptions() {
    return {
        {"source", "Folder of the photos.", "DIR"},
        {"dest", "Folder the results are written to.", "DIR"},
        {"watermark", "Watermark file (.wmk).", "FILE"},
        {"recursive", "Include the photos of subfolders (mirrored under the destination)."},
        {"resume", "Leave outputs that exist already alone."},
        {"process-only", "Resize and convert without the watermark."},
        {"settings", "Settings file to read instead of the program's own.", "FILE"},
        {"size", "Target size as in the size box: 1600x1200 or 50%.", "TEXT"},
        {"filter",
         "Resampling filter: None, Triangle, Hermite, Bell, BSpline, Lanczos3, "
         "Mitchell, Nearest, Linear, FastLinear, Bilinear, Bicubic.",
         "NAME"},
        {"format", "Output format: jpeg, tiff, bmp, gif, png, jp2, webp, avif or asis.", "NAME"},
        {"quality", "Quality 1..100 of JPEG, WebP and AVIF outputs.", "N"},
        {"rename", "Rename template (turns renaming on).", "TEMPLATE"},
        {"keep-exif", "Keep the EXIF data: yes or no.", "yes|no"},
        {"jobs", "Photos processed at once (default: one per core).", "N"},
        {"files-from",
         "The photos to do, one path a line (absolute, or relative to --source), in this order, "
         "instead of scanning the source folder; - reads standard input.",
         "FILE"},
        {"shard", "Do part K of N (0 <= K < N) of the list; the N parts together are one run.",
         "K/N"},
        {"journal",
         "Append one JSON line for every photo as it ends; with --resume, photos the journal "
         "says are done (and whose outputs hold what it recorded) are left out.",
         "FILE"},
        {"check",
         "Check the watermark on every photo instead of writing anything: list the photos "
         "with problems (empty or error texts, objects off the photo, texts that read poorly) "
         "and end with status 1 when there are any."},
    };
}

// Fills req from the parsed options. Returns -1 when all is well, or 2 after writing a message;
// callers treat any status of 0 or more as the exit status. Quality, jobs, shard and keep-exif
// keep req's defaults when unset.
int ReadRequest(const QCommandLineParser& p, const QString& command, BatchRequest& req,
                QTextStream& err) {
    const QString name = QStringLiteral("tessarine ") + command + QStringLiteral(": ");
    req.source = p.value(QStringLiteral("source"));
    req.dest = p.value(QStringLiteral("dest"));
    req.watermark = p.value(QStringLiteral("watermark"));
    req.recursive = p.isSet(QStringLiteral("recursive"));
    req.resume = p.isSet(QStringLiteral("resume"));
    req.processOnly = p.isSet(QStringLiteral("process-only"));
    req.settingsFile = p.value(QStringLiteral("settings"));
    req.size = p.value(QStringLiteral("size"));
    req.filter = p.value(QStringLiteral("filter"));
    req.format = p.value(QStringLiteral("format"));
    req.rename = p.value(QStringLiteral("rename"));
    if (p.isSet(QStringLiteral("quality"))) {
        bool ok = false;
        req.quality = p.value(QStringLiteral("quality")).toInt(&ok);
        if (!ok || req.quality < 1 || req.quality > 100) {
            err << name << "--quality takes a number from 1 to 100\n";
            return 2;
        }
    }
    if (p.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        req.jobs = p.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || req.jobs < 1 || req.jobs > 64) {
            err << name << "--jobs takes a number from 1 to 64\n";
            return 2;
        }
    }
    req.filesFrom = p.value(QStringLiteral("files-from"));
    req.journal = p.value(QStringLiteral("journal"));
    if (p.isSet(QStringLiteral("shard"))) {
        // "2/4" gives K 2 and N 4. "4/4" and "-1/4" fail the range test, and "3" fails because a
        // split into other than two parts leaves okK false.
        const QStringList parts = p.value(QStringLiteral("shard")).split(u'/');
        bool okK = false, okN = false;
        req.shardIndex = parts.size() == 2 ? parts[0].toInt(&okK) : -1;
        req.shardCount = parts.size() == 2 ? parts[1].toInt(&okN) : 0;
        if (!okK || !okN || req.shardCount < 1 || req.shardIndex < 0 ||
            req.shardIndex >= req.shardCount) {
            err << name << "--shard takes K/N with 0 <= K < N\n";
            return 2;
        }
    }
    if (p.isSet(QStringLiteral("keep-exif"))) {
        const QString v = p.value(QStringLiteral("keep-exif")).toLower();
        if (v != u"yes" && v != u"no") {
            err << name << "--keep-exif takes yes or no\n";
            return 2;
        }
        // Case is ignored, so "YES" works; the value is stored as 1 or 0.
        req.keepExif = v == u"yes" ? 1 : 0;
    }
    req.checkOnly = p.isSet(QStringLiteral("check"));
    // Checked last, so range errors on the other options are reported first.
    if (req.source.isEmpty()) {
        err << name << "--source is required\n" << p.helpText();
        return 2;
    }
    return -1;
}

// Handles `tessarine batch`: parses the options, rejects positional arguments and reads the
// request. It then either only checks the watermark (--check) or does the run.
int RunBatchCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Watermark every photo of a folder."));
    p.addHelpOption();
    p.addOptions(RequestOptions());
    // A status of 0 or more from ParseSubcommand ends the command with that status.
    if (const int status = ParseSubcommand(p, QStringLiteral("batch"), args, out, err); status >= 0)
        return status;
    if (!p.positionalArguments().isEmpty()) {
        err << "tessarine batch: unexpected arguments: " << p.positionalArguments().join(u' ')
            << '\n';
        return 2;
    }
    BatchRequest req;
    if (const int status = ReadRequest(p, QStringLiteral("batch"), req, err); status >= 0)
        return status;
    if (req.checkOnly)
        return RunChecks(req, {}, false, 0, out, err);
    return RunUnattended(req, out, err);
}

// Reads the slash switches of an unattended start, ignoring case. A switch takes the next argument
// as its value unless that is itself a known switch, in which case the value is empty: "/s /d out"
// gives an empty source and dest "out". A value is not skipped, but it matches no branch on the
// next pass; unknown arguments are ignored.
BatchRequest ParseSwitches(const QStringList& args) {
    BatchRequest req;
    static const QStringList kSwitches = {"/s", "/d", "/w", "/h", "/noflash", "/resume"};
    auto isSwitch = [](const QString& a) { return kSwitches.contains(a.toLower()); };
    // A switch's argument is examined as a switch too; on this system paths start with "/",
    // so only the known switches count as switches.
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i].toLower();
        auto value = [&]() {
            return i + 1 < args.size() && !isSwitch(args[i + 1]) ? args[i + 1] : QString();
        };
        if (a == u"/s") {
            req.source = value();
            // switches marks that any known switch was seen; runSwitches marks only /s, /d and /w.
            req.switches = req.runSwitches = true;
        } else if (a == u"/d") {
            req.dest = value();
            req.switches = req.runSwitches = true;
        } else if (a == u"/w") {
            req.watermark = value();
            req.switches = req.runSwitches = true;
        } else if (a == u"/h") {
            req.hidden = true;
            req.switches = true;
        } else if (a == u"/noflash") {
            req.noFlash = true;
            req.switches = true;
        } else if (a == u"/resume") {
            req.resume = true;
            req.switches = true;
        }
    }
    return req;
}

} // namespace tess::cli
