// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a run prepared from saved settings.
#include "output/UnattendedRun.h"

#include "browse/FolderScan.h"
#include "lang/LangText.h"
#include "settings/AppPaths.h"
#include "settings/DataFileWriter.h"
#include "watermark/SmartText.h"
#include "watermark/WatermarkLibrary.h"
#include "watermark/WmkFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>

namespace tess {

namespace {

// The photos of a list file, one a line (relative lines are taken from the source folder),
// in the file's order; every photo must lie inside the source folder, whose tree the outputs
// mirror. Returns false with the reason in `error`.
bool ReadPhotoList(const QString& listFile, const QString& source, QStringList& photos,
                   QString& error) {
    // One QFile serves both sources: a list named "-" is read from standard input, any other name
    // is opened as a file, and either way the lines are read one by one until atEnd.
    QFile f;
    const bool stdinList = listFile == u"-";
    const bool opened = stdinList ? f.open(stdin, QIODevice::ReadOnly)
                                  : (f.setFileName(listFile), f.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read the list %1: %2").arg(listFile, f.errorString());
        return false;
    }
    // Every photo path is tested against this cleaned, absolute form of the source folder, so a
    // relative source and a relative line are compared in the same form.
    const QString root = QDir::cleanPath(QDir(source).absolutePath());
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        // A relative line is resolved against the source folder and an absolute one is kept as
        // given; cleanPath folds "." and "..", so a line cannot climb out of the tree unnoticed.
        const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(line));
        // The added "/" refuses sibling folders that share a prefix: with source "/p/in", the line
        // "../in2/a.jpg" becomes "/p/in2/a.jpg", which starts with "/p/in" but not with "/p/in/".
        // The source folder itself is refused as well.
        if (!path.startsWith(root + u'/')) {
            error = QStringLiteral("not inside the source folder %1: %2").arg(root, line);
            return false;
        }
        // Repeated lines are kept, and so are the photos already accepted when a later line is
        // refused; on false the caller drops them.
        photos << path;
    }
    return true;
}

// mkpath creates the destination and any missing parents. The folder then counts as writable only
// if a uniquely named probe file can be opened in it, and the QTemporaryFile removes that probe
// when it goes out of scope.
bool Writable(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessarine-probe-XXXXXX")));
    return probe.open();
}

// The output format of a --format name, −1 when unknown (AVI is made from the window only).
int FormatIndex(const QString& name) {
    // Several spellings can name one format, for example "jpeg" and "jpg". The names are matched
    // without regard to case, and a name missing from the table, such as "avi", gives −1.
    static const std::pair<const char*, OutputFormat> kNames[] = {
        {"jpeg", OutputFormat::Jpeg}, {"jpg", OutputFormat::Jpeg},     {"tiff", OutputFormat::Tiff},
        {"tif", OutputFormat::Tiff},  {"bmp", OutputFormat::Bitmap},   {"gif", OutputFormat::Gif},
        {"png", OutputFormat::Png},   {"jp2", OutputFormat::Jpeg2000}, {"asis", OutputFormat::AsIs},
        {"webp", OutputFormat::WebP}, {"avif", OutputFormat::Avif}};
    for (const auto& [n, format] : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return static_cast<int>(format);
    return -1;
}

} // namespace

// Only fields that come from the saved settings are filled here; folders, photos, the start
// answer, resume, parallelism and sharding keep their defaults until the caller sets them.
BatchJob MakeBatchJob(const BatchSettings& st) {
    BatchJob job;
    job.saveCropWindows = st.options.saveCropWindows;
    job.hideErrorObjects = st.options.hideErrorObjects;
    job.render = st.render;
    job.output = st.output;
    job.placement.relativeMargins = st.options.useRelativeMargin;
    job.smartText.hideExifTitles = st.options.hideExifTitles;
    job.smartText.hideEmptyEntries = st.options.hideEmptyEntries;
    job.smartText.useFileDate = st.options.useFileDate;
    job.smartText.birthday = st.options.birthday;
    return job;
}

// The checks run in the order below, and each refusal writes one line to `err` and returns 2.
// `run` is assigned only after every check has passed, so a refused request leaves it as it was.
int PrepareUnattended(const BatchRequest& req, QTextStream& err, PreparedRun& run) {
    const QString settingsFile =
        req.settingsFile.isEmpty() ? AppPaths::Current().SettingsFile() : req.settingsFile;
    QString damaged;
    BatchSettings st = LoadBatchSettingsFrom(settingsFile, &damaged);
    // A named settings file that does not exist is refused here, even though the load above has
    // already produced settings for it.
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
        // Only the program's own settings file gets this far with damage. It is set aside, and the
        // flush makes the notice appear before anything the run writes later.
        err << "tessarine: "
            << DamagedFileNotice(damaged, settingsFile, SetDamagedFileAside(settingsFile)) << '\n';
        err.flush();
    }
    const QString source = req.source;
    // A destination given in the request wins; otherwise the destination folder saved in the
    // settings is used.
    const QString dest = req.dest.isEmpty() ? st.options.destFolder : req.dest;
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        err << "tessarine batch: the source folder does not exist: " << source << '\n';
        return 2;
    }
    // A check-only run needs no destination, and the job later gets an empty destination folder
    // for it.
    if (dest.isEmpty() && !req.checkOnly) {
        err << "tessarine batch: no destination folder\n";
        return 2;
    }
    if (!req.checkOnly && SameFolder(source, dest)) {
        err << LangText("strSameFolder") << '\n';
        return 2;
    }
    if (!req.checkOnly && !Writable(dest)) {
        // The language text carries a "%s" placeholder, which is replaced by the destination path.
        err << LangText("strCreateFolderFailed").replace(QStringLiteral("%s"), dest) << '\n';
        return 2;
    }
    // The overrides below change only this local copy of the settings, which is used for this run
    // alone.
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
    // Any positive quality is clamped to 1..100 (150 gives 100) and used for JPEG, WebP and AVIF
    // alike; 0 or a negative value keeps the saved qualities.
    if (req.quality > 0) {
        const int q = std::clamp(req.quality, 1, 100);
        st.output.writer.jpeg.quality = st.output.writer.webp.quality =
            st.output.writer.avif.quality = q;
    }
    if (!req.rename.isEmpty()) {
        st.output.rename.enabled = true;
        st.output.rename.tmpl = req.rename;
    }
    // −1 keeps the saved choice, 1 keeps EXIF, and any other value drops it.
    if (req.keepExif >= 0)
        st.output.writer.keepExif = req.keepExif == 1;
    st.output.writer.appTitle = AppPaths::Current().Title();

    VectorView watermark;
    // A named watermark is looked up as the window does (as given, with ".wmk", in the
    // library); one that is not found is refused, never replaced by the saved one.
    QString wmk = st.options.watermarkFile;
    // When the name is not found, it is kept as given rather than replaced by the saved file, so
    // the open below fails and reports that name.
    if (!req.watermark.isEmpty()) {
        const QString library = st.options.watermarkFolder.isEmpty()
                                    ? WatermarkLibrary::DefaultFolder()
                                    : st.options.watermarkFolder;
        wmk = FindWatermark(req.watermark, library);
        if (wmk.isEmpty())
            wmk = req.watermark;
    }
    // A process-only run loads no watermark file at all and leaves the view empty.
    if (!req.processOnly) {
        QFile f(wmk);
        if (wmk.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            err << "tessarine batch: cannot open the watermark file " << wmk << '\n';
            return 2;
        }
        try {
            // The parsed objects are moved into the view. A malformed file ends the preparation
            // with status 2, and the objects already added are discarded along with the local
            // view.
            for (VectorObject& o : ReadWmk(f.readAll()).objects)
                watermark.AddObject(std::move(o));
        } catch (const WmkError& e) {
            err << "tessarine batch: " << wmk << ": " << e.what() << '\n';
            return 2;
        }
    }

    BatchJob job = MakeBatchJob(st);
    // As the window does after loading a file: older texts ("auto", plain texts without "as")
    // and boxes marked as frames become the objects they stand for.
    RebuildAfterLoad(watermark, job.smartText, job.placement);

    // The scan is recursive when either the request or the saved options ask for it.
    const bool recursive = req.recursive || st.options.recursive;
    QStringList photos;
    // A list file takes the place of the folder scan, so the recursive setting has no effect on
    // it.
    if (req.filesFrom.isEmpty()) {
        photos = ScanPhotos(source, recursive);
    } else {
        QString error;
        if (!ReadPhotoList(req.filesFrom, source, photos, error)) {
            err << "tessarine batch: " << error << '\n';
            return 2;
        }
    }
    ImageFileList files;
    for (const QString& p : photos)
        files.Add(std::make_unique<ImageFile>(p, st.options.saveCropWindows));
    const int count = files.Count();

    job.destFolder = req.checkOnly ? QString() : dest;
    job.treeFolder = source;
    job.startAnswer = caYesToAll;
    job.resume = req.resume;
    // Without an explicit count, the run uses one job per ideal thread, and never fewer than one.
    job.jobs = req.jobs > 0 ? req.jobs : std::max(1, QThread::idealThreadCount());
    job.shardIndex = req.shardIndex;
    job.shardCount = req.shardCount;
    // Output hashes are computed only when a journal file is named.
    job.hashOutputs = !req.journal.isEmpty();
    job.processOnly = req.processOnly;
    // AVI output is checked only after everything else is ready, and a check-only run lets it
    // pass.
    if (st.output.format == OutputFormat::Avi && !req.checkOnly) {
        err << "tessarine batch: AVI output is chosen in the settings; use the window for it\n";
        return 2;
    }

    run.files = std::move(files);
    run.job = std::move(job);
    run.watermark = std::move(watermark);
    run.count = count;
    return 0;
}

// Three places are tried in order: the name as an existing file, then the name with ".wmk" added,
// then the file name of that ".wmk" inside the library, with any folder part dropped. For example,
// "sub/logo" tries "sub/logo", then "sub/logo.wmk", then "<library>/logo.wmk".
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

} // namespace tess
