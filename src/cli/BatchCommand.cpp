// Tessarine — `tessarine batch` and the command-line switches of an unattended run.
#include "browse/FolderScan.h"
#include "cli/CommandLine.h"
#include "lang/LangText.h"
#include "output/BatchEngine.h"
#include "output/BatchSettings.h"
#include "settings/AppPaths.h"
#include "settings/DataFileWriter.h"
#include "watermark/WatermarkLibrary.h"
#include "watermark/WmkFormat.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <unistd.h>

namespace tess::cli {

namespace {

class ConsoleHost : public BatchHost {
public:
    ConsoleHost(QTextStream& out, bool terminal) : out_(out), terminal_(terminal) {}
    int AskReplace(const QString&) override { return caYesToAll; }
    void Progress(int position, int count, const QString& status) override {
        if (terminal_) {
            out_ << "\r\033[K[" << position << '/' << count << "] " << status.left(150);
            out_.flush();
        }
    }
    bool StopRequested() override { return false; }
    void RunError(const QString& message) override { errors << message; }
    QStringList errors;

private:
    QTextStream& out_;
    bool terminal_;
};

bool Writable(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessarine-probe-XXXXXX")));
    return probe.open();
}

int FormatIndex(const QString& name) {
    static const QStringList kNames = {"jpeg", "tiff", "bmp", "gif", "png", "jp2", "asis"};
    QString n = name.toLower();
    if (n == u"jpg")
        n = QStringLiteral("jpeg");
    if (n == u"tif")
        n = QStringLiteral("tiff");
    return static_cast<int>(kNames.indexOf(n));
}

} // namespace

int PrepareUnattended(const BatchRequest& req, QTextStream& err, PreparedRun& run) {
    const QString settingsFile =
        req.settingsFile.isEmpty() ? AppPaths::Current().SettingsFile() : req.settingsFile;
    QString damaged;
    BatchSettings st = LoadBatchSettingsFrom(settingsFile, &damaged);
    if (!req.settingsFile.isEmpty() && !QFileInfo::exists(req.settingsFile)) {
        err << "tessarine batch: no settings file " << req.settingsFile << '\n';
        return 2;
    }
    if (!damaged.isEmpty()) {
        // Settings named for this run are not replaced by the defaults behind the user's back;
        // the program's own file is set aside (as the window does) and the user told once.
        if (!req.settingsFile.isEmpty()) {
            err << "tessarine batch: " << damaged << ' ' << req.settingsFile << '\n';
            return 2;
        }
        err << "tessarine: "
            << DamagedFileNotice(damaged, settingsFile, SetDamagedFileAside(settingsFile)) << '\n';
        err.flush();
    }
    const QString source = req.source;
    const QString dest = req.dest.isEmpty() ? st.options.destFolder : req.dest;
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        err << "tessarine batch: the source folder does not exist: " << source << '\n';
        return 2;
    }
    if (dest.isEmpty()) {
        err << "tessarine batch: no destination folder\n";
        return 2;
    }
    if (SameFolder(source, dest)) {
        err << LangText("strSameFolder") << '\n';
        return 2;
    }
    if (!Writable(dest)) {
        err << LangText("strCreateFolderFailed").replace(QStringLiteral("%s"), dest) << '\n';
        return 2;
    }
    if (!req.size.isEmpty())
        st.render.imageSize = req.size;
    if (!req.filter.isEmpty()) {
        const int f = ResampleFilterIndex(req.filter);
        if (f < 0) {
            err << "tessarine batch: unknown filter " << req.filter << '\n';
            return 2;
        }
        st.render.resampleFilter = f;
    }
    if (!req.format.isEmpty()) {
        const int f = FormatIndex(req.format);
        if (f < 0) {
            err << "tessarine batch: unknown format " << req.format << '\n';
            return 2;
        }
        st.output.format = static_cast<OutputFormat>(f);
    }
    if (req.quality > 0)
        st.output.writer.jpeg.quality = std::clamp(req.quality, 1, 100);
    if (!req.rename.isEmpty()) {
        st.output.rename.enabled = true;
        st.output.rename.tmpl = req.rename;
    }
    if (req.keepExif >= 0)
        st.output.writer.keepExif = req.keepExif == 1;
    st.output.writer.appTitle = AppPaths::Current().Title();

    VectorView watermark;
    // A named watermark is looked up as the window does (as given, with ".wmk", in the
    // library); one that is not found is refused, never replaced by the saved one.
    QString wmk = st.options.watermarkFile;
    if (!req.watermark.isEmpty()) {
        const QString library = st.options.watermarkFolder.isEmpty()
                                    ? WatermarkLibrary::DefaultFolder()
                                    : st.options.watermarkFolder;
        wmk = FindWatermark(req.watermark, library);
        if (wmk.isEmpty())
            wmk = req.watermark;
    }
    if (!req.processOnly) {
        QFile f(wmk);
        if (wmk.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            err << "tessarine batch: cannot open the watermark file " << wmk << '\n';
            return 2;
        }
        try {
            for (VectorObject& o : ReadWmk(f.readAll()).objects)
                watermark.AddObject(std::move(o));
        } catch (const WmkError& e) {
            err << "tessarine batch: " << wmk << ": " << e.what() << '\n';
            return 2;
        }
    }

    const bool recursive = req.recursive || st.options.recursive;
    TImageFiles files;
    for (const QString& p : ScanPhotos(source, recursive))
        files.Add(std::make_unique<TImageFile>(p, st.options.saveCropWindows));
    const int count = files.Count();

    BatchJob job;
    job.destFolder = dest;
    job.treeFolder = source;
    job.startAnswer = caYesToAll;
    job.resume = req.resume;
    job.jobs = req.jobs > 0 ? req.jobs : std::max(1, QThread::idealThreadCount());
    job.processOnly = req.processOnly;
    job.saveCropWindows = st.options.saveCropWindows;
    job.hideErrorObjects = st.options.hideErrorObjects;
    job.render = st.render;
    job.output = st.output;
    job.placement.relativeMargins = st.options.useRelativeMargin;
    job.smartText.hideExifTitles = st.options.hideExifTitles;
    job.smartText.hideEmptyEntries = st.options.hideEmptyEntries;
    job.smartText.useFileDate = st.options.useFileDate;
    job.smartText.birthday = st.options.birthday;
    if (st.output.format == OutputFormat::Avi) {
        err << "tessarine batch: AVI output is chosen in the settings; use the window for it\n";
        return 2;
    }

    run.files = std::move(files);
    run.job = std::move(job);
    run.watermark = std::move(watermark);
    run.count = count;
    return 0;
}

int RunUnattended(const BatchRequest& req, QTextStream& out, QTextStream& err) {
    PreparedRun run;
    if (const int status = PrepareUnattended(req, err, run))
        return status;
    const QString dest = run.job.destFolder;
    const int count = run.count;
    ConsoleHost host(out, ::isatty(STDOUT_FILENO));
    const BatchResult r = RunBatch(run.files, run.job, run.watermark, host);
    if (::isatty(STDOUT_FILENO))
        out << "\r\033[K";
    out << r.written << " of " << count << " photos written to " << dest;
    if (r.skipped && r.skipped == count)
        out << "; all " << count << " were there already and were left as they were";
    else if (r.skipped)
        out << "; " << r.skipped << " were there already and were left as they were";
    out << '\n';
    out.flush();
    for (const QString& e : host.errors)
        err << e << '\n';
    for (const BatchFailure& f : r.failures)
        err << "failed: " << f.path << ": " << f.reason << '\n';
    err.flush();
    if (!host.errors.isEmpty())
        return 2;
    return r.failures.empty() ? 0 : 1;
}

int RunBatchCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Watermark every photo of a folder."));
    p.addHelpOption();
    p.addOptions({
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
        {"format", "Output format: jpeg, tiff, bmp, gif, png, jp2 or asis.", "NAME"},
        {"quality", "JPEG quality 1..100.", "N"},
        {"rename", "Rename template (turns renaming on).", "TEMPLATE"},
        {"keep-exif", "Keep the EXIF data: yes or no.", "yes|no"},
        {"jobs", "Photos processed at once (default: one per core).", "N"},
    });
    if (const int status = ParseSubcommand(p, QStringLiteral("batch"), args, out, err); status >= 0)
        return status;
    if (!p.positionalArguments().isEmpty()) {
        err << "tessarine batch: unexpected arguments: " << p.positionalArguments().join(u' ')
            << '\n';
        return 2;
    }
    BatchRequest req;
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
            err << "tessarine batch: --quality takes a number from 1 to 100\n";
            return 2;
        }
    }
    if (p.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        req.jobs = p.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || req.jobs < 1 || req.jobs > 64) {
            err << "tessarine batch: --jobs takes a number from 1 to 64\n";
            return 2;
        }
    }
    if (p.isSet(QStringLiteral("keep-exif"))) {
        const QString v = p.value(QStringLiteral("keep-exif")).toLower();
        if (v != u"yes" && v != u"no") {
            err << "tessarine batch: --keep-exif takes yes or no\n";
            return 2;
        }
        req.keepExif = v == u"yes" ? 1 : 0;
    }
    if (req.source.isEmpty()) {
        err << "tessarine batch: --source is required\n" << p.helpText();
        return 2;
    }
    return RunUnattended(req, out, err);
}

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

QString FindWatermark(const QString& name, const QString& libraryFolder) {
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isFile())
        return name;
    const QString withExt = name + QStringLiteral(".wmk");
    if (QFileInfo(withExt).isFile())
        return withExt;
    const QString inLibrary = QDir(libraryFolder).filePath(QFileInfo(withExt).fileName());
    if (!libraryFolder.isEmpty() && QFileInfo(inLibrary).isFile())
        return inLibrary;
    return {};
}

} // namespace tess::cli
