// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — an FTP session for the main window: the client on its own thread, tree walks.
#include "ftp/FtpSession.h"

#include "browse/CollectFiles.h"
#include "ftp/FtpListing.h"
#include "output/BatchEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace tess {

namespace {

// Puts exactly one slash between folder and name, so "/" with "a" gives "/a" and "/pub" with "a"
// gives "/pub/a".
QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// `path` below `folder`, without the leading "/".
QString RelativeTo(const QString& folder, const QString& path) {
    // The added slash keeps "/pub" from matching "/public/x". "/pub" with "/pub/a/b.jpg" gives
    // "a/b.jpg", and a path outside the folder gives an empty string.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

// An empty list accepts every name. Otherwise the text after the last dot is lower-cased before
// the lookup, so "Photo.JPG" matches {"jpg"} and a name with no dot never matches; the list itself
// must already be lower case.
bool ExtensionMatches(const QStringList& extensions, const QString& name) {
    if (extensions.isEmpty())
        return true;
    const int dot = name.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(name.mid(dot + 1).toLower());
}

// std::unique drops only adjacent repeats, so the sort has to come first. The sorted order is also
// what DeleteTree relies on to remove subfolders before their parents.
void SortUnique(QStringList& list) {
    list.sort();
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Whether `path` (existing) lies inside `folder` once links are resolved.
bool StaysInside(const QString& folder, const QString& path) {
    // canonicalFilePath resolves links and yields an empty string for a path that does not exist,
    // so both paths must exist for a true result. The added slash keeps "/data/pics2" from passing
    // as inside "/data/pics".
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !real.isEmpty() &&
           (real == root || real.startsWith(root.endsWith(u'/') ? root : root + u'/'));
}

// Makes `path` (inside `folder`) level by level, never through a link: a link inside the
// chosen folder could point anywhere.
bool MakeInside(const QString& folder, const QString& path) {
    // Cleaning both paths first folds "." and ".." away, so "/dl/../etc" becomes "/etc" and fails
    // the prefix test instead of climbing out of the folder.
    const QString root = QDir::cleanPath(folder);
    const QString clean = QDir::cleanPath(path);
    if (clean != root && !clean.startsWith(root + u'/'))
        return false;
    // The chosen folder itself is made with mkpath as given; only the levels below it get the link
    // test.
    if (!QDir().mkpath(root))
        return false;
    QString at = root;
    // Each level below the folder is checked in turn. A link stops the whole call, a missing level
    // is made, and anything that is then not a folder, such as a file of that name, also stops it.
    for (const QString& part : clean.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        const QFileInfo info(at);
        if (info.isSymLink())
            return false;
        if (!info.exists() && !QDir(root).mkdir(at))
            return false;
        if (!QFileInfo(at).isDir())
            return false;
    }
    // Finally both ends are resolved, and the made path must still lie inside the resolved folder.
    // By now every level exists, which canonicalFilePath needs.
    return StaysInside(folder, clean);
}

} // namespace

// Lives on the session's thread; everything but the constructor runs there.
class FtpWorker : public QObject {
public:
    // The client's callbacks run on the worker's thread and emit the session's signals from there,
    // so receivers on the session's thread get them queued.
    FtpWorker(FtpSession* session, std::shared_ptr<std::atomic<bool>> cancel)
        : session_(session), cancel_(std::move(cancel)) {
        client.onTransferSize = [this](qint64 total) { emit session_->TransferSize(total); };
        client.onBytesDone = [this](qint64 done) { emit session_->BytesDone(done); };
        client.onTransferEnd = [this](bool ok) { emit session_->TransferEnded(ok); };
        // While a tree command runs, quiet_ holds back these reports, so the walk's own folder
        // changes never move the session's folder_ or the window's view.
        client.onFolderChanged = [this](const QString& path) {
            if (!quiet_)
                emit session_->FolderChanged(path);
        };
        client.onFolderReset = [this] { emit session_->FolderReset(); };
    }

    // The folder goes out with the entries, and the session's handler for Listed sets folder_ from
    // it.
    void ListNow() {
        if (!client.Connected())
            return;
        std::vector<FtpEntry> entries = client.List();
        emit session_->Listed(std::move(entries), client.CurrentFolder());
    }
    // Closes each simple command. It lists the current folder again so the view shows the result,
    // then reports Done with an empty error on success or the client's last error on failure.
    void Finish(const QString& what, bool ok) {
        if (closing)
            return; // the window is going: no more words with the server
        if (client.Connected())
            ListNow();
        emit session_->Done(what, ok, ok ? QString() : client.LastError());
    }

    void DeleteTree(const QStringList& fileNames, const QStringList& folderNames);
    void DownloadTree(const QStringList& names, const QString& localFolder,
                      const QStringList& extensions);
    void UploadTree(const QStringList& localPaths);

    FtpClient client;
    std::atomic<bool> closing{false};

private:
    enum class Use { Download, Delete };
    void Walk(const QString& folder, QStringList* files, QStringList* folders,
              const QStringList& extensions, Use use);
    // Deletion also accepts names that the check flags as Colon or Reserved. A download needs a
    // name with no problem at all, because the name becomes a local file name.
    static bool Usable(const QString& name, Use use) {
        const NameProblem p = CheckRemoteName(name);
        return p == NameProblem::None ||
               (use == Use::Delete && (p == NameProblem::Colon || p == NameProblem::Reserved));
    }
    int Ask(const QString& path);
    bool Cancelled() const { return cancel_->load(); }

    FtpSession* session_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool quiet_ = false; // folder changes of a tree walk are not reported
    // Sets the flag for as long as the object lives and clears it in its destructor, so every
    // return path of a tree command ends quiet mode.
    struct Quiet {
        explicit Quiet(bool& flag) : flag_(flag) { flag_ = true; }
        ~Quiet() { flag_ = false; }
        bool& flag_;
    };
};

// Lists `folder`, adding its files (with a matching extension) and subfolders as absolute paths;
// links are never followed, and names that cannot be used are left out.
void FtpWorker::Walk(const QString& folder, QStringList* files, QStringList* folders,
                     const QStringList& extensions, Use use) {
    // A server that lists a link to a folder as a folder would lead round in a circle.
    constexpr int kMaxDepth = 64;
    // Depth is the number of slashes in the absolute path, so "/a/b" is depth 2. Past 64 levels,
    // or once more than a million paths have been gathered, the folder is left out without any
    // error.
    if (folder.count(u'/') > kMaxDepth || files->size() + folders->size() > 1000000)
        return;
    // The walk returns to this folder at the end, so the caller's current folder is unchanged. A
    // folder that cannot be entered is skipped and is not reported as a failure.
    const QString back = client.CurrentFolder();
    if (!client.ChangeFolder(folder))
        return;
    QStringList subfolders;
    for (const FtpEntry& e : client.List()) {
        // Link entries are dropped outright: they are neither listed as files nor entered as
        // folders.
        if (e.isLink || !Usable(e.name, use))
            continue;
        if (e.isDir)
            subfolders << Join(folder, e.name);
        else if (ExtensionMatches(extensions, e.name))
            *files << Join(folder, e.name);
    }
    // Subfolders are sorted, then added and walked in that order, each one ahead of everything
    // below it.
    SortUnique(subfolders);
    *folders << subfolders;
    for (const QString& sub : subfolders) {
        // A stop is seen only between subfolders; a listing already in progress still completes.
        if (Cancelled())
            break;
        Walk(sub, files, folders, extensions, use);
    }
    client.ChangeFolder(back);
}

// Asks the session's thread and waits for the answer; a stop answers "cancel".
int FtpWorker::Ask(const QString& path) {
    // The answer is shared because the queued question may run after Ask has already returned on a
    // stop. In that case abandoned tells it not to ask at all; if the question had already
    // started, its answer is dropped.
    struct Answer {
        std::mutex m;
        std::condition_variable cv;
        bool given = false;
        bool abandoned = false; // the transfer stopped before the question came up
        int value = caCancel;
    };
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        session_,
        [session = session_, answer, path] {
            {
                std::lock_guard lock(answer->m);
                if (answer->abandoned)
                    return;
            }
            // Without an askReplace handler, the file is replaced.
            const int value = session->askReplace ? session->askReplace(path) : caYes;
            {
                std::lock_guard lock(answer->m);
                answer->value = value;
                answer->given = true;
            }
            answer->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(answer->m);
    // Stop sets the flag without waking this wait, so the wait runs in 100 ms slices. A stop is
    // therefore noticed within about that time and answered as cancel.
    while (!answer->given) {
        if (Cancelled()) {
            answer->abandoned = true;
            return caCancel;
        }
        answer->cv.wait_for(lock, std::chrono::milliseconds(100));
    }
    return answer->value;
}

// The names belong to the client's current folder and are turned into absolute paths; unusable
// names are dropped silently.
void FtpWorker::DeleteTree(const QStringList& fileNames, const QStringList& folderNames) {
    Quiet quiet(quiet_);
    const QString current = client.CurrentFolder();
    emit session_->Stage(QStringLiteral("strFtpRetrieving"));
    QStringList files, folders;
    for (const QString& name : fileNames)
        if (Usable(name, Use::Delete))
            files << Join(current, name);
    QStringList selected;
    for (const QString& name : folderNames)
        if (Usable(name, Use::Delete))
            selected << Join(current, name);
    // Each selected folder is added ahead of everything found inside it.
    SortUnique(selected);
    for (const QString& folder : selected) {
        if (Cancelled())
            break;
        folders << folder;
        Walk(folder, &files, &folders, {}, Use::Delete);
    }
    // Returns to the starting folder before the deletions, wherever the walks ended.
    client.ChangeFolder(current);
    // A path sorts after every path that is a prefix of it, so each folder comes before its
    // contents. "/a", "/a b", "/a/b" is one such order, and read backwards it still removes "/a/b"
    // before "/a".
    SortUnique(files);
    SortUnique(folders);
    emit session_->Stage(QStringLiteral("strFtpDeleting"));
    bool ok = true;
    // All files are deleted in one call before any folder is removed, so the folders are already
    // emptied of files when the removals start.
    if (!Cancelled() && !files.isEmpty())
        ok = client.DeleteFiles(files);
    // A folder's subfolders sort after it, so going backwards empties each before removing it.
    for (qsizetype i = folders.size() - 1; i >= 0 && !Cancelled(); --i)
        ok = client.RemoveFolder(folders[i]) && ok;
    // During shutdown the server is not asked to change folder again.
    if (!closing)
        client.ChangeFolder(current);
    // A stopped deletion is reported as failed, even if every step up to the stop worked.
    Finish(QStringLiteral("delete"), ok && !Cancelled());
}

// Only names found in the listing the client already holds are used, so an unknown name, a link or
// an unusable name is skipped without counting as a failure.
void FtpWorker::DownloadTree(const QStringList& names, const QString& localFolder,
                             const QStringList& extensions) {
    Quiet quiet(quiet_);
    const QString current = client.CurrentFolder();
    emit session_->Stage(QStringLiteral("strFtpRetrieving"));
    QStringList files, folders;
    const std::vector<FtpEntry> listing = client.Listing();
    for (const QString& name : names) {
        auto e = std::find_if(listing.begin(), listing.end(),
                              [&](const FtpEntry& x) { return x.name == name; });
        if (e == listing.end() || e->isLink || !Usable(name, Use::Download))
            continue;
        // A stop is checked only before each folder walk; single files are gathered regardless.
        if (e->isDir) {
            if (Cancelled())
                break;
            folders << Join(current, name);
            Walk(Join(current, name), &files, &folders, extensions, Use::Download);
        } else {
            files << Join(current, name);
        }
    }
    client.ChangeFolder(current);
    SortUnique(files);
    SortUnique(folders);
    emit session_->Stage(QStringLiteral("strFtpDownloading"));
    bool ok = true;
    // Folders come first, so empty ones are made as well.
    for (const QString& folder : folders) {
        // Each remote folder maps to the same relative path below localFolder. An empty result
        // from SafeLocalPath skips that folder, and a folder that cannot be made inside marks the
        // run as failed but does not end it.
        const QString local = SafeLocalPath(localFolder, RelativeTo(current, folder));
        if (!local.isEmpty() && !MakeInside(localFolder, local))
            ok = false; // a link inside the local folder points elsewhere: nothing goes there
    }
    // A yes-to-all or no-to-all answer, once given, holds for all later files, so Ask is not
    // called again. A plain yes or no covers only the one file.
    int answer = caYes;
    for (const QString& remote : files) {
        if (Cancelled())
            break;
        const QString local = SafeLocalPath(localFolder, RelativeTo(current, remote));
        if (local.isEmpty())
            continue;
        // The file's folder is checked again before each file. A file whose folder fails the check
        // is skipped without marking the run as failed.
        const QString dir = QFileInfo(local).absolutePath();
        if (!MakeInside(localFolder, dir))
            continue;
        const QFileInfo target(local);
        // exists() follows a link and is false for a broken one, so isSymLink is asked separately.
        // Links and folders in the way are skipped, never overwritten.
        if (target.exists() || target.isSymLink()) {
            if (target.isSymLink() || target.isDir())
                continue; // never write through a link, never over a folder
            if (answer != caNoToAll && answer != caYesToAll)
                answer = Ask(local);
            if (answer == caCancel)
                break;
            if (answer == caNo || answer == caNoToAll)
                continue;
        }
        // The download is attempted even after earlier failures; ok only records them.
        ok = client.Download(remote, local, true) && ok;
    }
    if (!closing)
        client.ChangeFolder(current);
    Finish(QStringLiteral("download"), ok && !Cancelled());
}

// Paths are kept relative to the parent of each chosen entry, so the entry arrives under its own
// name. Choosing "/home/u/pics" that holds "a/b.jpg" gives the file "pics/a/b.jpg" and the folders
// "pics" and "pics/a".
void FtpWorker::UploadTree(const QStringList& localPaths) {
    Quiet quiet(quiet_);
    const QString current = client.CurrentFolder();
    emit session_->Stage(QStringLiteral("strFtpRetrieving"));
    // (path relative to the folder of the chosen entry, local file)
    std::vector<std::pair<QString, QString>> files;
    QStringList folders;
    for (const QString& path : localPaths) {
        const QFileInfo fi(path);
        // Empty or vanished paths are passed over without counting as a failure.
        if (path.isEmpty() || !fi.exists())
            continue;
        const QDir base(fi.absolutePath());
        if (fi.isFile()) {
            files.emplace_back(fi.fileName(), fi.absoluteFilePath());
        } else if (fi.isDir()) {
            folders << fi.fileName();
            QStringList found, subfolders;
            CollectFiles(fi.absoluteFilePath(), &found, &subfolders, QStringLiteral(".*"), true);
            for (const QString& f : found)
                files.emplace_back(base.relativeFilePath(f), f);
            for (QString d : subfolders) {
                // Trailing slashes are cut so that relativeFilePath gives "pics/a" and not
                // "pics/a/".
                while (d.endsWith(u'/'))
                    d.chop(1);
                folders << base.relativeFilePath(d);
            }
        }
    }
    // Sorting by relative path keeps the files of one folder together, so each remote folder is
    // entered and listed once per run of files.
    std::sort(files.begin(), files.end());
    SortUnique(folders);
    emit session_->Stage(QStringLiteral("strFtpUploading"));

    // Makes every level of a folder below the current one (an existing folder is fine).
    QSet<QString> made;
    // Walks the relative path one level at a time below current and tries MakeFolder once per
    // remote path in this upload. Its result is ignored, so an existing folder is not an error.
    // With current "/pub" and "pics/a" it tries "/pub/pics" and then "/pub/pics/a", and returns
    // "/pub/pics/a".
    auto makeFolder = [&](const QString& relative) {
        QString remote = current;
        for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
            remote = Join(remote, part);
            if (!made.contains(remote)) {
                client.MakeFolder(remote);
                made.insert(remote);
            }
        }
        return remote;
    };
    // Folders are made before any file is sent, so empty ones arrive too.
    for (const QString& folder : folders) {
        if (Cancelled())
            break;
        makeFolder(folder);
    }
    bool ok = true;
    int answer = caYes;
    QString listed; // the folder whose listing the client holds
    for (const auto& [relative, local] : files) {
        if (Cancelled())
            break;
        const qsizetype slash = relative.lastIndexOf(u'/');
        const QString name = relative.mid(slash + 1);
        const QString folder = slash < 0 ? current : makeFolder(relative.left(slash));
        // The folder is entered and listed only when the file's folder differs from the one last
        // listed. If the folder cannot be entered, the run is marked as failed and that file is
        // skipped.
        if (listed != folder) {
            if (client.CurrentFolder() != folder && !client.ChangeFolder(folder)) {
                ok = false;
                continue;
            }
            client.List();
            // Whether List worked is judged by the client's last error. Clearing listed makes the
            // next file try this folder again.
            if (!client.LastError().isEmpty()) {
                // Without the listing nobody could be asked about a file already there.
                ok = false;
                listed.clear();
                continue;
            }
            listed = folder;
        }
        const QString remote = Join(folder, name);
        // Find searches the listing held for this folder. A file already there prompts a question
        // unless a to-all answer was given earlier.
        if (client.Find(name) >= 0 && answer != caNoToAll && answer != caYesToAll) {
            answer = Ask(remote);
            if (answer == caCancel)
                break;
        }
        // Only files that already exist are skipped; with yes or yes to all, the upload replaces
        // them.
        if (client.Find(name) >= 0 && (answer == caNo || answer == caNoToAll))
            continue;
        // Upload takes the bare name, because the client is now in the target folder.
        emit session_->Sending(local, remote);
        ok = client.Upload(local, name) && ok;
    }
    if (!closing)
        client.ChangeFolder(current);
    Finish(QStringLiteral("upload"), ok && !Cancelled());
}

// --- FtpSession ------------------------------------------------------------------------------

FtpSession::FtpSession(QObject* parent)
    : QObject(parent), cancel_(std::make_shared<std::atomic<bool>>(false)) {
    // The entry vector travels in queued signals between threads, which needs the type registered.
    qRegisterMetaType<std::vector<FtpEntry>>();
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("FtpThread"));
    // The worker gets no parent, because moveToThread refuses objects that have one; the
    // destructor deletes it by hand.
    worker_ = new FtpWorker(this, cancel_);
    worker_->moveToThread(thread_);
    // The session's own state follows first, before anyone else hears of a change.
    connect(this, &FtpSession::LoggedIn, this,
            [this](bool ok, const QString&) { connected_ = ok; });
    connect(this, &FtpSession::Disconnected, this, [this] {
        connected_ = false;
        folder_.clear();
    });
    connect(this, &FtpSession::FolderChanged, this, [this](const QString& f) { folder_ = f; });
    connect(this, &FtpSession::Listed, this,
            [this](const std::vector<FtpEntry>&, const QString& f) { folder_ = f; });
    // The thread starts only after the worker has been moved and the session's own handlers are
    // connected.
    thread_->start();
}

FtpSession::~FtpSession() {
    // Raising stops_ keeps queued transfers from starting, and closing stops Finish and the tree
    // commands from talking to the server. The flag and Abort end the command in progress.
    ++stops_;
    worker_->closing = true;
    cancel_->store(true);
    worker_->client.Abort();
    // quit ends the worker's event loop once the running command returns, and wait blocks until
    // then, so the worker is deleted only when its thread is idle.
    thread_->quit();
    thread_->wait();
    delete worker_; // says goodbye to the server
}

// pending_ counts queued and running commands, and its decrement is posted back to the session's
// thread rather than done on the worker's. Busy(true) goes out with the first command and
// Busy(false) when the count falls back to zero.
template <class F> void FtpSession::Queue(F&& work) {
    if (pending_++ == 0)
        emit Busy(true);
    QMetaObject::invokeMethod(
        worker_,
        [this, work = std::forward<F>(work)]() mutable {
            // Queued calls to the worker run one at a time in the order they were posted, so
            // commands never overlap.
            work(*worker_);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The guard keeps the count from going below zero.
                    if (pending_ > 0 && --pending_ == 0)
                        emit Busy(false);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

template <class F> void FtpSession::QueueStoppable(F&& work) {
    // stops_ is read when the command is queued. A different count when it runs means Stop came in
    // between, so the command is skipped without a Done signal: queued at 3, raised to 4 by Stop,
    // it never starts.
    const int stops = stops_.load();
    Queue([this, stops, work = std::forward<F>(work)](FtpWorker& w) mutable {
        // Stop pressed since this was queued: it does not start. Otherwise the stop flag is
        // cleared for it now (not when it was queued, which could undo a Stop of the one
        // running then).
        if (stops != stops_.load())
            return;
        // The flag is cleared and then the count is checked again. Without the second check, a
        // Stop arriving between the first check and the clear would be wiped out; instead the flag
        // is set back and the command is dropped.
        cancel_->store(false);
        if (stops != stops_.load()) {
            cancel_->store(true);
            return;
        }
        work(w);
    });
}

void FtpSession::Connect(const FtpLogin& login) {
    Queue([this, login](FtpWorker& w) {
        // LoggedIn goes out before the listing, so the session's connected_ is set before Listed
        // arrives.
        const bool ok = w.client.Connect(login);
        emit LoggedIn(ok, ok ? QString() : w.client.LastError());
        if (ok)
            w.ListNow();
    });
}

void FtpSession::Quit() {
    Queue([this](FtpWorker& w) {
        // Disconnected is emitted whatever Quit returned, so the session drops its connected state
        // and its folder in every case.
        w.client.Quit();
        emit Disconnected();
    });
}

void FtpSession::List() {
    Queue([](FtpWorker& w) { w.ListNow(); });
}

void FtpSession::ChangeFolder(const QString& path) {
    // Finish lists the folder afterwards while still connected, whether or not the change worked.
    Queue(
        [path](FtpWorker& w) { w.Finish(QStringLiteral("folder"), w.client.ChangeFolder(path)); });
}

void FtpSession::ParentFolder() {
    Queue([](FtpWorker& w) { w.Finish(QStringLiteral("parent"), w.client.ParentFolder()); });
}

void FtpSession::MakeFolder(const QString& nameOrPath) {
    Queue([nameOrPath](FtpWorker& w) {
        w.Finish(QStringLiteral("mkdir"), w.client.MakeFolder(nameOrPath));
    });
}

void FtpSession::Rename(const QString& from, const QString& to) {
    Queue([from, to](FtpWorker& w) {
        w.Finish(QStringLiteral("rename"), w.client.Rename(from, to));
    });
}

void FtpSession::DeleteTree(const QStringList& fileNames, const QStringList& folderNames) {
    // The names belong to the folder shown now; a folder change still queued must not make
    // them names of another folder.
    const QString shown = folder_;
    // shown is taken on the calling thread when the command is queued. The worker refuses the
    // deletion as failed if its current folder has changed since then; an empty shown, when
    // nothing has been listed yet, skips the check.
    QueueStoppable([fileNames, folderNames, shown](FtpWorker& w) {
        if (!shown.isEmpty() && w.client.CurrentFolder() != shown) {
            w.Finish(QStringLiteral("delete"), false);
            return;
        }
        w.DeleteTree(fileNames, folderNames);
    });
}

void FtpSession::DownloadTree(const QStringList& remoteNames, const QString& localFolder,
                              const QStringList& extensions) {
    const QString shown = folder_;
    // The same guard as for deletion: a folder change still queued must not redirect these names.
    QueueStoppable([remoteNames, localFolder, extensions, shown](FtpWorker& w) {
        if (!shown.isEmpty() && w.client.CurrentFolder() != shown) {
            w.Finish(QStringLiteral("download"), false);
            return;
        }
        w.DownloadTree(remoteNames, localFolder, extensions);
    });
}

void FtpSession::UploadTree(const QStringList& localPaths) {
    // No folder check is made here; the files go into whatever folder the client is in when the
    // command starts.
    QueueStoppable([localPaths](FtpWorker& w) { w.UploadTree(localPaths); });
}

void FtpSession::Stop() {
    // Raising stops_ drops every stoppable command still queued. The flag ends a running tree
    // command at its next check, and Abort ends the transfer in progress.
    ++stops_;
    cancel_->store(true);
    worker_->client.Abort();
}

} // namespace tess
