// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch runner: every photo of the list rendered, watermarked and written,
// or renamed in place.
#include "output/BatchEngine.h"

#include "imaging/ops/OpSupport.h"

#include "common/Errors.h"
#include "images/TemplateTags.h"
#include "lang/LangText.h"
#include "output/RenameTemplate.h"
#include "output/RenderImage.h"
#include "output/WriteOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>

namespace tess {

namespace {

DateTime PhotoDate(ImageFile& record) {
    return record.DateTaken(true);
}

PhotoOutcome Outcome(int position, const QString& source, const QString& output,
                     PhotoOutcome::Status status, const QString& error = QString()) {
    PhotoOutcome o;
    o.position = position;
    o.source = source;
    o.output = output;
    o.status = status;
    o.error = error;
    return o;
}

QString StatusText(const QString& name, const QString& target, int k, int count) {
    return name + QStringLiteral(" -> ") + target + QStringLiteral(" (%1/%2)").arg(k).arg(count);
}

} // namespace

QImage FlattenOnWhite(const QImage& img) {
    if (!img.hasAlphaChannel())
        return img;
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    return flat;
}

QString RealTypeExtension(FileType t) {
    switch (t) {
    case FileType::Tiff:
        return QStringLiteral(".tif");
    case FileType::Gif:
        return QStringLiteral(".gif");
    case FileType::Jpeg:
        return QStringLiteral(".jpg");
    case FileType::Bmp:
        return QStringLiteral(".bmp");
    case FileType::Png:
        return QStringLiteral(".png");
    case FileType::Jpeg2000:
        return QStringLiteral(".jp2");
    case FileType::Heif:
        return QStringLiteral(".heic");
    case FileType::Avif:
        return QStringLiteral(".avif");
    case FileType::WebP:
        return QStringLiteral(".webp");
    default: // a camera RAW file has no one extension
        return {};
    }
}

QString OutputPathFor(const ImageFile& record, int position, const BatchJob& job,
                      const std::function<bool(const QString&)>& taken) {
    const QFileInfo photo(record.FullPath());
    QString relativeFolder;
    if (!job.treeFolder.isEmpty()) {
        relativeFolder = QDir(job.treeFolder).relativeFilePath(photo.absolutePath());
        if (relativeFolder == QLatin1String("."))
            relativeFolder.clear();
    }
    const QString folder = QDir::cleanPath(QDir(job.destFolder).filePath(relativeFolder));
    const QString ext = job.output.OutputExtension(photo.fileName());
    const auto withFormatExtension = [&ext](const QString& name) {
        if (ext.isEmpty())
            return name;
        const int dot = name.lastIndexOf(u'.');
        const int slash = name.lastIndexOf(u'/');
        return (dot > slash + 1 ? name.left(dot) : name) + ext;
    };
    QString name = photo.fileName();
    const RenameSettings& r = job.output.rename;
    if (r.enabled) {
        auto& rec = const_cast<ImageFile&>(record);
        // Names are made unique among the outputs of this run only, and as they will be
        // written (with the format's extension, whatever the case of the photo's own): an
        // output that exists from before is a collision for the run's rules to decide.
        const PathTaken claimed = [&](const QString& candidate) {
            return taken && taken(withFormatExtension(candidate));
        };
        const QString renamed = RenameByTemplate(
            HashRunToNumberFormat(r.tmpl), name, QString(), r.extCase, r.nameCase, r.webSafe,
            static_cast<qint64>(position) * r.increment + r.start, PhotoDate(rec), folder, claimed);
        if (!renamed.isEmpty())
            name = renamed;
    }
    return QDir(folder).filePath(withFormatExtension(name));
}

void SaveImagePages(ImageFile& record, const QString& target, const BatchJob& job,
                    const VectorView& watermark, DrawnObjects* drawn) {
    record.AutoOrient = job.render.autoOrient;
    record.EnsureParams();
    const ImageParams& p = record.Params();
    const bool paged = p.fileType == FileType::Tiff || p.fileType == FileType::Gif;
    // Saving the photo shown writes only its page; a run writes every page.
    const bool single = job.onlyPage >= 0;
    const int pages =
        !single && paged && job.render.multipageSupport ? std::max(1, p.pageCount) : 1;
    const QString e = QFileInfo(target).suffix().toLower();
    const FileType outType = FileTypeFromExtension(target);
    // Pages are read from the source while the target fills up: a source written over (asked
    // for) gets its pages through a file beside it, which replaces it at the end.
    const bool overSource =
        !target.isEmpty() && pages > 1 && QFileInfo(target).exists() &&
        QFileInfo(target).canonicalFilePath() == QFileInfo(record.FullPath()).canonicalFilePath();
    const QString written =
        overSource ? target + QStringLiteral(".tessarine-pages.") + QFileInfo(target).suffix()
                   : target;
    if (overSource)
        QFile::remove(written);
    // A failed page leaves no part-written file beside the source.
    struct PartGuard {
        QString path;
        bool keep = false;
        ~PartGuard() {
            if (!path.isEmpty() && !keep)
                QFile::remove(path);
        }
    } part{overSource ? written : QString()};
    // A file takes the pages from the last to the first (a GIF or TIFF ends up holding them in
    // the source's order); a movie takes its frames in playing order.
    const bool movie = target.isEmpty();
    for (int n = 0; n < pages; ++n) {
        const int i = single ? job.onlyPage : movie ? n : pages - 1 - n;
        RenderSettings rs = job.render;
        rs.page = i;
        VectorView objects = watermark;
        SmartTextContext ctx = job.smartText;
        ctx.currentImage = &record;
        ctx.errorsHidden = job.hideErrorObjects;
        RenderOutput out = RenderImage(record, rs, &objects, ctx, job.placement);
        QImage image = std::move(out.image);
        if (outType != FileType::Png && outType != FileType::Gif && outType != FileType::WebP &&
            outType != FileType::Avif)
            image = FlattenOnWhite(image);
        MergeWatermark(image, objects, ctx, job.placement, job.processOnly, drawn);
        if (target.isEmpty()) {
            if (job.aviFrame) {
                const int delay = i < static_cast<int>(p.frameDelays.size()) ? p.frameDelays[i] : 0;
                const int repeat =
                    delay > 0 ? std::max(delay / 100, 1) : std::max(1, job.output.aviInterval);
                job.aviFrame(image, repeat);
            }
            continue;
        }
        QString path = written;
        if (outType != FileType::Gif && outType != FileType::Tiff && pages > 1) {
            const QFileInfo fi(target);
            path = QDir(fi.absolutePath())
                       .filePath(fi.completeBaseName() +
                                 QStringLiteral("_Frame_%1").arg(i + 1, 3, 10, QLatin1Char('0')) +
                                 u'.' + fi.suffix());
        }
        Q_UNUSED(e);
        WriteImage(path, single ? 0 : i, pages, image, out.params, job.output);
    }
    if (overSource && QFileInfo::exists(written)) {
        if (std::rename(QFile::encodeName(written).constData(),
                        QFile::encodeName(target).constData()) != 0)
            throw ImageError("cannot replace " + target.toStdString());
        part.keep = true;
    }
}

namespace {

// A photo task, given the watermark drawings of the thread that runs it.
using PhotoTask = std::function<void(DrawnObjects&)>;

// Runs photo tasks on worker threads, at most `capacity` waiting or running at once.
class WorkerPool {
public:
    explicit WorkerPool(int workers) : capacity_(workers * 2) {
        // The workers share the cores: each filters its photo with its share of them.
        const int share =
            std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / workers);
        try {
            for (int i = 0; i < workers; ++i)
                threads_.emplace_back([this, share] {
                    detail::ScopedBandLimit limit(share);
                    Loop();
                });
        } catch (...) {
            Finish(); // the threads already started end before the pool goes away
            throw;
        }
    }
    ~WorkerPool() { Finish(); }

    void Submit(PhotoTask task) {
        std::unique_lock lock(mutex_);
        space_.wait(lock,
                    [this] { return static_cast<int>(queue_.size()) + running_ < capacity_; });
        queue_.push_back(std::move(task));
        ready_.notify_one();
    }

    void Finish() {
        {
            std::lock_guard lock(mutex_);
            if (done_)
                return;
            done_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

private:
    void Loop() {
        DrawnObjects drawn;
        while (true) {
            PhotoTask task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
                if (queue_.empty())
                    return;
                task = std::move(queue_.front());
                queue_.pop_front();
                ++running_;
            }
            task(drawn);
            {
                std::lock_guard lock(mutex_);
                --running_;
            }
            space_.notify_one();
        }
    }

    const int capacity_;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<PhotoTask> queue_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    bool done_ = false;
};

} // namespace

int ShardOf(const QString& key, int count) {
    if (count <= 1)
        return 0;
    quint32 h = 2166136261u; // FNV-1a: the same in every process and on every machine
    for (const char c : key.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h % static_cast<quint32>(count));
}

std::pair<qint64, QByteArray> FileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, {}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {-1, {}};
    return {f.size(), hash.result().toHex()};
}

BatchResult RunBatch(ImageFileList& files, const BatchJob& job, const VectorView& watermark,
                     BatchHost& host) {
    BatchResult result;
    int answer = job.resume ? caNoToAll : job.startAnswer;
    const int count = files.Count();
    const int first = std::max(0, job.startIndex);
    const int workers = job.destFolder.isEmpty() ? 1 : std::clamp(job.jobs, 1, 64);
    const int shards = std::max(1, job.shardCount);
    // The outputs this run has named so far (written, in progress or left alone): a later
    // photo of the run that would take one of them meets the collision rules as with a file
    // on disk, and renamed outputs avoid them.
    QSet<QString> claimed;
    const PathTaken claimedByRun = [&](const QString& path) { return claimed.contains(path); };
    const PathTaken exists = [&](const QString& path) {
        return claimed.contains(path) || QFileInfo::exists(path);
    };
    // Every output is named first, from the whole list, so that every part of a sharded run
    // names it alike.
    std::vector<QString> targets(static_cast<size_t>(std::max(count, 0)));
    std::vector<QString> namingErrors(targets.size());
    std::vector<char> mine(targets.size(), 0);
    int own = 0;
    for (int k = first; k < count; ++k) {
        ImageFile* record = files.Items(k);
        if (!record)
            continue;
        QString key = QDir(job.treeFolder).relativeFilePath(record->FullPath());
        if (!job.destFolder.isEmpty()) {
            try {
                targets[k] = OutputPathFor(*record, k, job, claimedByRun);
                claimed.insert(targets[k]);
                key = QDir(job.destFolder).relativeFilePath(targets[k]);
            } catch (const std::exception& e) {
                namingErrors[k] = QString::fromUtf8(e.what());
            }
        }
        mine[k] = ShardOf(key, shards) == job.shardIndex;
        own += mine[k];
    }
    claimed.clear(); // claimed again below, as the photos come up
    result.photos = own;
    // Finished photos report here, in any order; the list is put in order at the end.
    std::mutex doneMutex;
    std::condition_variable photoDone;
    std::vector<std::pair<int, BatchFailure>> failures;
    std::vector<int> finished;
    std::vector<char> completed(targets.size(), 0);
    // The photo whose write of a target is the latest one given to the workers: a later photo
    // writing the same target waits for it, so writes to one file happen in list order.
    QHash<QString, int> lastWriter;
    const auto waitForWriter = [&](const QString& target) {
        if (const auto earlier = lastWriter.constFind(target); earlier != lastWriter.cend()) {
            const size_t j = static_cast<size_t>(*earlier);
            std::unique_lock lock(doneMutex);
            photoDone.wait(lock, [&] { return completed[j] != 0; });
        }
    };
    // The output's size and hash, when asked for, are taken before the lock.
    const auto measured = [&](PhotoOutcome outcome) {
        if (job.hashOutputs && !outcome.output.isEmpty() &&
            outcome.status != PhotoOutcome::Status::Failed)
            std::tie(outcome.size, outcome.sha256) = FileDigest(outcome.output);
        return outcome;
    };
    const auto report = [&](const PhotoOutcome& outcome) { // with doneMutex held
        host.PhotoEnded(outcome);
    };
    const auto fail = [&](int k, const QString& source, const QString& output,
                          const QString& error) {
        std::lock_guard lock(doneMutex);
        failures.push_back({k, {source, error}});
        report(Outcome(k, source, output, PhotoOutcome::Status::Failed, error));
    };
    std::unique_ptr<WorkerPool> pool;
    DrawnObjects drawnHere; // for the photos run on this thread
    if (workers > 1)
        pool = std::make_unique<WorkerPool>(workers);

    int done = 0; // photos of this part that came up
    for (int k = first; k < count; ++k) {
        if (host.StopRequested()) {
            result.stopped = true;
            break;
        }
        ImageFile* record = files.Items(k);
        if (!record)
            continue;
        QString target = targets[k];
        if (!mine[k]) {
            claimed.insert(target); // another part writes it
            continue;
        }
        ++done;
        const int position = shards > 1 ? done : k + 1;
        const int total = shards > 1 ? own : count;
        const QString name = QFileInfo(record->FullPath()).fileName();
        if (!namingErrors[k].isEmpty()) {
            fail(k, record->FullPath(), QString(), namingErrors[k]);
            continue;
        }
        if (!job.destFolder.isEmpty()) {
            const QString folder = QFileInfo(target).absolutePath();
            if (!QDir().mkpath(folder)) {
                host.RunError(
                    LangText("strCreateFolderFailed").replace(QStringLiteral("%s"), folder));
                result.stopped = true;
                break;
            }
        }
        host.Progress(
            position, total,
            StatusText(name, target.isEmpty() ? QStringLiteral("AVI") : target, position, total));
        const ResumeState resume = job.resume && !target.isEmpty()
                                       ? host.Resume(record->FullPath(), target)
                                       : ResumeState::Unknown;
        if (resume == ResumeState::Done) {
            claimed.insert(target);
            ++result.skipped;
            const PhotoOutcome outcome =
                measured(Outcome(k, record->FullPath(), target, PhotoOutcome::Status::Skipped));
            std::lock_guard lock(doneMutex);
            report(outcome);
            continue;
        }
        if (!target.isEmpty() && exists(target) && resume != ResumeState::Redo) {
            claimed.insert(target); // skipped or not, the name belongs to this photo now
            if (answer != caRename && answer != caNoToAll && answer != caYesToAll)
                answer = host.AskReplace(QFileInfo(target).fileName());
            if (answer == caCancel) {
                result.stopped = true;
                break;
            }
            if (answer == caNo || answer == caNoToAll) {
                ++result.skipped;
                // Left alone: what it holds is reported once any write to it has ended.
                waitForWriter(target);
                const PhotoOutcome outcome =
                    measured(Outcome(k, record->FullPath(), target, PhotoOutcome::Status::Skipped));
                std::lock_guard lock(doneMutex);
                report(outcome);
                continue;
            }
            if (answer == caRename) {
                target = NumberedFreeName(target, exists);
                host.Progress(position, total, StatusText(name, target, position, total));
            }
        }
        // A source photo is never written over unless that was asked for: the check compares
        // the files themselves, whatever the names.
        if (!target.isEmpty() && job.startAnswer != caYes && QFileInfo(target).exists() &&
            QFileInfo(target).canonicalFilePath() ==
                QFileInfo(record->FullPath()).canonicalFilePath()) {
            fail(k, record->FullPath(), target,
                 QStringLiteral("the output would replace the photo itself"));
            continue;
        }
        claimed.insert(target);
        if (!target.isEmpty()) {
            waitForWriter(target);
            lastWriter.insert(target, k);
        }
        record->SaveCropWindow = job.saveCropWindows;
        auto work = [&, k, record, target](DrawnObjects& drawn) {
            QString error;
            QElapsedTimer clock;
            clock.start();
            try {
                SaveImagePages(*record, target, job, watermark, &drawn);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                if (error.isEmpty())
                    error = QStringLiteral("unknown error");
            }
            const QString path = record->FullPath();
            if (error.isEmpty())
                files.SetItem(k, nullptr); // release the finished record (its own slot)
            PhotoOutcome outcome = Outcome(k, path, target, PhotoOutcome::Status::Written);
            outcome.seconds = clock.nsecsElapsed() / 1e9;
            if (!error.isEmpty()) {
                outcome.status = PhotoOutcome::Status::Failed;
                outcome.error = error;
            }
            outcome = measured(std::move(outcome));
            {
                std::lock_guard lock(doneMutex);
                if (error.isEmpty())
                    finished.push_back(k);
                else
                    failures.push_back({k, {path, error}});
                report(outcome);
                completed[static_cast<size_t>(k)] = 1;
            }
            photoDone.notify_all();
        };
        if (pool)
            pool->Submit(work);
        else
            work(drawnHere);
    }
    if (pool)
        pool->Finish();
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : failures)
        result.failures.push_back(std::move(f.second));
    result.written = static_cast<int>(finished.size());
    result.workDone = !finished.empty();
    files.Clear(); // releases every record, finished or not
    return result;
}

BatchResult RunRename(ImageFileList& files, const BatchJob& job, BatchHost& host) {
    BatchResult result;
    const RenameSettings& r = job.output.rename;
    const QString prepared = HashRunToNumberFormat(r.tmpl);
    const int count = files.Count();
    for (int k = std::max(0, job.startIndex); k < count; ++k) {
        if (host.StopRequested()) {
            result.stopped = true;
            continue; // photos are skipped, the loop is not ended
        }
        ImageFile* record = files.Items(k);
        if (!record)
            continue;
        record->EnsureParams();
        QString x = NewExtension(r);
        if (r.restoreExtension) {
            const QString real = RealTypeExtension(record->Params().fileType);
            if (!real.isEmpty())
                x = real;
        }
        record->SaveCropWindow = job.saveCropWindows;
        const QFileInfo fi(record->FullPath());
        const QString self = fi.canonicalFilePath();
        // Another file of that name is in the way; the photo itself is not: a photo that
        // carries its new name already keeps it.
        const PathTaken otherFile = [&self](const QString& path) {
            const QFileInfo candidate(path);
            return candidate.exists() && candidate.canonicalFilePath() != self;
        };
        const QString newName =
            RenameByTemplate(prepared, fi.fileName(), x, r.extCase, r.nameCase, r.webSafe,
                             static_cast<qint64>(k) * r.increment + r.start, PhotoDate(*record),
                             fi.absolutePath(), otherFile);
        const QString newPath = fi.dir().filePath(newName);
        host.Progress(k + 1, count, StatusText(fi.fileName(), newPath, k + 1, count));
        if (newName.isEmpty() || newName == fi.fileName())
            continue;
        // The name is free in the photo's own folder: nothing is replaced.
        if (QFile::rename(fi.absoluteFilePath(), newPath)) {
            ++result.written;
            result.workDone = true;
            // The record follows the file; what was set for the photo stays with it.
            auto renamed = std::make_unique<ImageFile>(newPath, job.saveCropWindows);
            if (record->IsCropWindowChanged())
                renamed->ChangeCropWindow(record->CropWindow);
            else
                renamed->CropWindow = record->CropWindow;
            renamed->CropAspect = record->CropAspect;
            renamed->Index = record->Index;
            files.SetItem(k, std::move(renamed));
        } else {
            result.failures.push_back({fi.absoluteFilePath(), QStringLiteral("cannot rename")});
        }
    }
    return result;
}

bool SameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca.compare(cb, Qt::CaseInsensitive) == 0;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

} // namespace tess
