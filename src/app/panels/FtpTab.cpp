// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP tab: its panes, commands and transfers.
#include "panels/FtpTab.h"

#include "ftp/FtpListing.h"
#include "ftp/FtpSession.h"
#include "imaging/PhotoTypes.h"
#include "lang/LangText.h"
#include "lang/MsgDlg.h"
#include "output/BatchEngine.h"
#include "panels/Widgets.h"
#include "shell/CommandStates.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <climits>

namespace tess {

namespace {

constexpr int kPathRole = Qt::UserRole;       // local pane: the full path; remote: the name
constexpr int kFolderRole = Qt::UserRole + 1; // the entry is a folder
constexpr int kSortRole = Qt::UserRole + 2;   // per column: the value sorted by

// Extensions of the photo types the program reads, shown when not all files are.
const QStringList& ImageExtensions() {
    return PhotoExtensions();
}

// Avoids a double slash. "/" with "a" gives "/a", and "/pub" with "a" gives "/pub/a".
QString JoinRemote(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Rounds to the nearest kilobyte with the locale's digit grouping. For example, 1536 bytes is 1.5,
// which qRound64 rounds to "2 KB", and 1,048,576 bytes gives "1,024 KB" in an English locale.
QString KiloBytes(qint64 bytes) {
    return QLocale().toString(qRound64(static_cast<double>(bytes) / 1024.0)) +
           QStringLiteral(" KB");
}

// A pane row: folders before files, then by the column's own value.
class FtpItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Folders stay above files in both directions. When ascending, a folder is less than a file.
    // When descending, the file is reported less, and the view's reversed order puts the folder
    // first again. Next comes the column's sort value, then the name ignoring case.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const bool folder = data(0, kFolderRole).toBool();
        const bool otherFolder = other.data(0, kFolderRole).toBool();
        if (folder != otherFolder) {
            const bool ascending =
                !treeWidget() || treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
            return ascending ? folder : otherFolder;
        }
        const QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
        // The column value decides only when both rows have one and they differ. For example, two
        // files of equal size fall back to name order.
        if (a.isValid() && b.isValid() && a != b)
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// A negative size means unknown and leaves the size cell empty. Folders get the sort key −1, so
// they sit below files of size 0. An invalid date shows nothing and sorts as 0.
FtpItem* MakeRow(const QString& name, bool folder, qint64 size, const QDateTime& modified) {
    auto* item = new FtpItem;
    item->setText(0, name);
    item->setData(0, kSortRole, name.toLower());
    item->setData(0, kFolderRole, folder);
    if (!folder && size >= 0) {
        item->setText(1, QLocale().toString(size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setData(1, kSortRole, folder ? qint64(-1) : size);
    if (modified.isValid())
        item->setText(2, QLocale().toString(modified.toLocalTime(), QLocale::ShortFormat));
    item->setData(2, kSortRole, modified.isValid() ? modified.toMSecsSinceEpoch() : qint64(0));
    return item;
}

void SetUpPane(QTreeWidget* pane) {
    pane->setColumnCount(3);
    pane->setHeaderLabels({QObject::tr("Name"), QObject::tr("Size"), QObject::tr("Date")});
    pane->setRootIsDecorated(false);
    pane->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting by name ascending is the starting order for both panes.
    pane->setSortingEnabled(true); // a click sorts, a second click on the column reverses
    pane->sortByColumn(0, Qt::AscendingOrder);
}

// Takes local files dropped on the remote pane while it accepts drops.
class DropTaker : public QObject {
public:
    // The filter is a child of the pane, so it is deleted with it. It is installed on the
    // viewport, where the drag events arrive.
    DropTaker(QTreeWidget* pane, std::function<void(const QStringList&)> take)
        : QObject(pane), pane_(pane), take_(std::move(take)) {}

protected:
    // The pane's acceptDrops is checked on every event because the Busy handler turns it off
    // during transfers. Returning true stops the pane's own drag handling from running.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (pane_->acceptDrops() && !LocalFiles(d->mimeData()).isEmpty())
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const QStringList files = LocalFiles(d->mimeData());
            if (!pane_->acceptDrops() || files.isEmpty()) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            take_(files);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Only URLs that are local files and still exist are kept. A drop of web links alone is
    // refused.
    static QStringList LocalFiles(const QMimeData* mime) {
        QStringList files;
        if (mime && mime->hasUrls())
            for (const QUrl& url : mime->urls())
                if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
                    files << url.toLocalFile();
        return files;
    }
    QTreeWidget* pane_;
    std::function<void(const QStringList&)> take_;
};

} // namespace

// Row 0 holds the login fields, row 1 the remote toolbar with the folder history, and row 2 the
// local and remote panes side by side. Row 2 takes all spare height.
FtpTab::FtpTab(const FtpCommands& commands, QWidget* parent)
    : QWidget(parent), commands_(commands) {
    auto* grid = new QGridLayout(this);
    auto label = [](const char* name, const QString& text) {
        return Named(new QLabel(text), name);
    };
    ui_.FTPServer = Named(new QLineEdit, "FTPServer");
    ui_.FTPUsername = Named(new QLineEdit, "FTPUsername");
    ui_.ftpPassword = Named(new QLineEdit, "ftpPassword");
    ui_.ftpPassword->setEchoMode(QLineEdit::Password);
    ui_.seFtpPort = RangeSpin("seFtpPort", {1, 65535, 1, 21});
    grid->addWidget(label("lbFTPServer", tr("Server")), 0, 0);
    grid->addWidget(ui_.FTPServer, 0, 1);
    grid->addWidget(label("lbFTPUsername", tr("User name")), 0, 2);
    grid->addWidget(ui_.FTPUsername, 0, 3);
    grid->addWidget(label("lbftpPassword", tr("Password")), 0, 4);
    grid->addWidget(ui_.ftpPassword, 0, 5);
    grid->addWidget(ui_.seFtpPort, 0, 6);
    auto* remoteBar = Named(new QToolBar, "ttFtpRemote");
    ui_.exRemoteFolders = NamedCombo("exRemoteFolders", {}, true);
    remoteBar->addWidget(ui_.exRemoteFolders);
    for (QAction* a : {commands.connect, commands.anonymousConnect, commands.disconnect,
                       commands.parentDir, commands.refresh, commands.newFolder, commands.rename,
                       commands.remove, commands.upload, commands.download, commands.stop})
        remoteBar->addAction(a);
    grid->addWidget(remoteBar, 1, 0, 1, 7);
    auto* split = Named(new QSplitter, "spFtp");
    ui_.ftpLocal = Named(new QTreeWidget, "ftpLocal");
    ui_.ftpRemote = Named(new QTreeWidget, "ftpRemote");
    split->addWidget(ui_.ftpLocal);
    split->addWidget(ui_.ftpRemote);
    grid->addWidget(split, 2, 0, 1, 7);
    grid->setRowStretch(2, 1);

    ftp_ = std::make_unique<FtpSession>(this);
    ftp_->setObjectName(QStringLiteral("MFtp"));
    FtpSession* s = ftp_.get();
    auto* remote = ui_.ftpRemote;
    auto* local = ui_.ftpLocal;
    auto* folders = ui_.exRemoteFolders;
    SetUpPane(remote);
    SetUpPane(local);
    // Both the tree and its viewport must accept drops for drag events to reach the viewport's
    // filter.
    remote->setAcceptDrops(true);
    remote->viewport()->setAcceptDrops(true);
    remote->viewport()->installEventFilter(
        new DropTaker(remote, [this](const QStringList& files) { Upload(files); }));
    // The history starts at the root. Its edit field is read-only, so only folders already visited
    // can be chosen, and a choice only changes folder while connected.
    if (folders) {
        folders->clear();
        folders->addItem(QStringLiteral("/"));
        if (folders->lineEdit())
            folders->lineEdit()->setReadOnly(true);
        connect(folders, &QComboBox::activated, this, [this, folders](int index) {
            if (ftp_->Connected() && index >= 0)
                ftp_->ChangeFolder(folders->itemText(index));
        });
    }

    ftp_->askReplace = [this](const QString& path) { return AskReplace(path); };
    // Drops are refused while the session is busy, and the command states are re-evaluated each
    // time busy changes.
    connect(s, &FtpSession::Busy, this, [this, remote](bool busy) {
        remote->setAcceptDrops(!busy);
        emit BusyChanged(busy);
        emit StatesChanged();
    });
    connect(s, &FtpSession::Listed, this,
            [this](const std::vector<FtpEntry>& entries) { ShowListing(entries); });
    // The folder history goes back to just the root.
    connect(s, &FtpSession::FolderReset, this, [folders] {
        if (!folders)
            return;
        folders->clear();
        folders->addItem(QStringLiteral("/"));
        folders->setCurrentIndex(0);
    });
    // The old selection belonged to the previous folder's listing and is dropped. The new folder
    // moves to the top of the history.
    connect(s, &FtpSession::FolderChanged, this, [this, remote](const QString& folder) {
        remote->clearSelection();
        RememberFolder(folder);
    });
    connect(s, &FtpSession::Disconnected, this, [remote] { remote->clear(); });
    // Only a download adds local files, so only a download refreshes the local pane. Finished
    // downloads, uploads and deletes clear the status text.
    connect(s, &FtpSession::Done, this, [this](const QString& what) {
        if (what == u"download")
            RefreshLocal();
        if (what == u"download" || what == u"upload" || what == u"delete")
            emit Status(QString());
    });
    // The stage key is converted to Latin-1 to look up its language text.
    connect(s, &FtpSession::Stage, this,
            [this](const QString& key) { emit Status(LangText(key.toLatin1().constData())); });
    connect(s, &FtpSession::Sending, this, [this](const QString& file, const QString& target) {
        emit Status(file + QStringLiteral(" -> ") + target);
    });
    connect(s, &FtpSession::TransferSize, this, [this](qint64 total) { TransferSize(total); });
    // Bytes are divided by the unit TransferSize chose and capped at INT_MAX, so the value fits
    // the progress bar's int.
    connect(s, &FtpSession::BytesDone, this, [this](qint64 done) {
        progressValue_ = static_cast<int>(std::min<qint64>(done / progressUnit_, INT_MAX));
        emit Progress(progressValue_, progressMax_, progressShown_);
        emit TransferStatus(total_, KiloBytes(done));
    });
    // Hides the bar and keeps the last value.
    connect(s, &FtpSession::TransferEnded, this, [this] {
        progressShown_ = false;
        emit Progress(progressValue_, progressMax_, false);
    });

    // Enters the folder using the raw name stored in kPathRole, not the displayed text, which may
    // have had characters replaced.
    connect(remote, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kFolderRole).toBool() && ftp_->Connected())
            ftp_->ChangeFolder(JoinRemote(ftp_->Folder(), item->data(0, kPathRole).toString()));
    });
    connect(remote, &QTreeWidget::itemSelectionChanged, this, &FtpTab::StatesChanged);
    connect(local, &QTreeWidget::itemSelectionChanged, this, &FtpTab::StatesChanged);
    // The image filter is applied in ShowListing, so changing it needs a fresh listing.
    connect(commands_.showAllFiles, &QAction::toggled, this, [this] {
        if (ftp_->Connected())
            ftp_->List();
    });

    connect(commands_.connect, &QAction::triggered, this, [this] { Connect(false); });
    connect(commands_.anonymousConnect, &QAction::triggered, this, [this] { Connect(true); });
    connect(commands_.disconnect, &QAction::triggered, this, [this] { ftp_->Quit(); });
    connect(commands_.parentDir, &QAction::triggered, this, [this] { ftp_->ParentFolder(); });
    connect(commands_.refresh, &QAction::triggered, this, [this, remote] {
        remote->clearSelection();
        ftp_->List();
    });
    connect(commands_.newFolder, &QAction::triggered, this, [this] {
        const QString name = AskName(QString());
        if (!name.isEmpty())
            ftp_->MakeFolder(JoinRemote(ftp_->Folder(), name));
    });
    // A single selected file is preferred, then a single selected folder. With any other selection
    // nothing happens. Renaming is sent only when the new name is non-empty and different from the
    // old one.
    connect(commands_.rename, &QAction::triggered, this, [this] {
        QStringList names = SelectedRemote(false);
        if (names.size() != 1)
            names = SelectedRemote(true);
        if (names.size() != 1)
            return;
        const QString name = AskName(names.first());
        if (!name.isEmpty() && name != names.first())
            ftp_->Rename(JoinRemote(ftp_->Folder(), names.first()),
                         JoinRemote(ftp_->Folder(), name));
    });
    // Asks for confirmation first, then passes files and folders separately to DeleteTree.
    connect(commands_.remove, &QAction::triggered, this, [this] {
        const QStringList files = SelectedRemote(false), dirs = SelectedRemote(true);
        if (files.isEmpty() && dirs.isEmpty())
            return;
        if (LangMessageBox(LangText("strDeleteConfirm"), MsgDlgType::Confirmation, mbYes | mbNo) !=
            mrYes)
            return;
        ftp_->DeleteTree(files, dirs);
    });
    // Needs a local target folder. An empty extension list means all files when Show all files is
    // checked; otherwise only photo types are fetched.
    connect(commands_.download, &QAction::triggered, this, [this] {
        const QStringList names = SelectedRemote(false) + SelectedRemote(true);
        if (names.isEmpty() || localFolder_.isEmpty())
            return;
        ftp_->DownloadTree(names, localFolder_,
                           commands_.showAllFiles->isChecked() ? QStringList() : ImageExtensions());
    });
    connect(commands_.upload, &QAction::triggered, this, [this] { Upload(SelectedLocal()); });
    connect(commands_.stop, &QAction::triggered, this, [this] { ftp_->Stop(); });
}

// The destructor is defined here, where FtpSession is complete, as std::unique_ptr needs.
FtpTab::~FtpTab() = default;

void FtpTab::SetLocalFolder(const QString& folder) {
    localFolder_ = folder;
    RefreshLocal();
}

// Each time the tab is shown, both panes are read again, the remote one only when connected.
void FtpTab::Shown() {
    RefreshLocal();
    if (ftp_->Connected())
        ftp_->List();
}

// Host and port are parsed from the fields for both kinds of login. Passive mode, transfer mode
// and the TLS requirement come from the actions in either case; binary is used unless ASCII mode
// is checked.
void FtpTab::Connect(bool anonymous) {
    const Controls& page = ui_;
    const int port = FtpLogin::PortOf(page.seFtpPort->text());
    const QString host = FtpLogin::HostOf(page.FTPServer->text());
    FtpLogin login = anonymous ? FtpLogin::Anonymous(host, port) : FtpLogin{};
    if (!anonymous) {
        login.server = host;
        login.port = port;
        login.user = page.FTPUsername->text();
        login.password = page.ftpPassword->text();
    }
    login.passive = commands_.passive->isChecked();
    login.binary = !commands_.asciiMode->isChecked();
    login.requireTls = commands_.requireTls->isChecked();
    ftp_->Connect(login);
}

// Used both by the toolbar's Upload and by drops on the remote pane. Ignored when nothing is given
// or no connection is open.
void FtpTab::Upload(const QStringList& localPaths) {
    if (!localPaths.isEmpty() && ftp_->Connected())
        ftp_->UploadTree(localPaths);
}

// Sorting is turned off while the rows are added and then turned back on, which sorts once by the
// header's current column and order. Folders always appear. Files are kept, when filtering, only
// if the text after their last dot, lowercased, is a photo extension; a name without a dot is
// hidden.
void FtpTab::ShowListing(const std::vector<FtpEntry>& entries) {
    auto* remote = ui_.ftpRemote;
    const bool images = !commands_.showAllFiles->isChecked();
    remote->setSortingEnabled(false);
    remote->clear();
    QList<QTreeWidgetItem*> rows;
    for (const FtpEntry& e : entries) {
        if (images && !e.isDir) {
            const qsizetype dot = e.name.lastIndexOf(u'.');
            if (dot < 0 || !ImageExtensions().contains(e.name.mid(dot + 1).toLower()))
                continue;
        }
        // Control characters are shown, never interpreted by the pane.
        QString shown = e.name;
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QChar(0xfffd);
        FtpItem* row = MakeRow(shown, e.isDir, e.size, e.modified);
        row->setData(0, kPathRole, e.name);
        rows << row;
    }
    remote->addTopLevelItems(rows);
    remote->setSortingEnabled(true);
    emit StatesChanged();
}

// A missing leading slash is added, and an earlier copy is removed before inserting at the top.
// For example, "pub" becomes "/pub", and revisiting it moves it to index 0 without a duplicate.
void FtpTab::RememberFolder(const QString& folder) {
    auto* folders = ui_.exRemoteFolders;
    if (!folders)
        return;
    const QString shown = folder.startsWith(u'/') ? folder : u'/' + folder;
    const int at = folders->findText(shown);
    if (at >= 0)
        folders->removeItem(at);
    folders->insertItem(0, shown);
    folders->setCurrentIndex(0);
}

// The unit is chosen so the maximum fits an int. Totals below INT_MAX give a unit of 1. A total of
// 5,000,000,000 gives 5e9 / 2,147,483,647 = 2, so the unit is 3 and the maximum is 1,666,666,666.
// A negative total gives a maximum of 0. The bar is shown only above 50,000 bytes.
void FtpTab::TransferSize(qint64 total) {
    progressUnit_ = std::max<qint64>(1, total / INT_MAX + 1);
    progressMax_ = static_cast<int>(std::max<qint64>(0, total) / progressUnit_);
    progressValue_ = 0;
    progressShown_ = total > 50000;
    total_ = KiloBytes(total);
    emit Progress(progressValue_, progressMax_, progressShown_);
    emit TransferStatus(total_, QString());
}

// The dialog's answer is returned as is, except that 0 (closed without a button) is mapped to
// caCancel.
int FtpTab::AskReplace(const QString& path) {
    MsgDlg dlg(LangText("strReplaceFile").replace(QStringLiteral("%s"), path), MsgDlgType::Error,
               mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll, window());
    dlg.setObjectName(QStringLiteral("ReplaceQuestion"));
    const int answer = dlg.exec();
    return answer == 0 ? caCancel : answer;
}

// Returns empty when the dialog is cancelled, and surrounding spaces are trimmed. Callers treat an
// empty result as "do nothing".
QString FtpTab::AskName(const QString& name) {
    QInputDialog dlg(window());
    dlg.setObjectName(QStringLiteral("FtpNameQuery"));
    dlg.setWindowTitle(QApplication::applicationDisplayName());
    dlg.setLabelText(LangText("strNewName"));
    dlg.setTextValue(name);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.textValue().trimmed();
}

// Collects the raw names of the selected remote entries of one kind: files when `folders` is
// false, folders when it is true.
QStringList FtpTab::SelectedRemote(bool folders) const {
    QStringList names;
    if (auto* remote = ui_.ftpRemote)
        for (QTreeWidgetItem* item : remote->selectedItems())
            if (item->data(0, kFolderRole).toBool() == folders)
                names << item->data(0, kPathRole).toString();
    return names;
}

// Full local paths of the selected entries, folders included, as UploadTree receives them.
QStringList FtpTab::SelectedLocal() const {
    QStringList paths;
    if (auto* local = ui_.ftpLocal)
        for (QTreeWidgetItem* item : local->selectedItems())
            paths << item->data(0, kPathRole).toString();
    return paths;
}

// Lists hidden and system entries too, without "." and "..". With no local folder set, the pane is
// left empty.
void FtpTab::RefreshLocal() {
    auto* local = ui_.ftpLocal;
    if (!local)
        return;
    local->setSortingEnabled(false);
    local->clear();
    QList<QTreeWidgetItem*> rows;
    if (!localFolder_.isEmpty())
        for (const QFileInfo& fi : QDir(localFolder_)
                                       .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System)) {
            FtpItem* row =
                MakeRow(fi.fileName(), fi.isDir(), fi.isDir() ? -1 : fi.size(), fi.lastModified());
            row->setData(0, kPathRole, fi.absoluteFilePath());
            rows << row;
        }
    local->addTopLevelItems(rows);
    local->setSortingEnabled(true);
    emit StatesChanged();
}

// Each part checks that ftp_ exists. localSelected is written only when the local pane exists, so
// otherwise it keeps whatever the caller put there.
void FtpTab::Gather(FtpInput& in) const {
    in.connected = ftp_ && ftp_->Connected();
    in.busy = ftp_ && ftp_->IsBusy();
    in.remoteFolder = ftp_ ? ftp_->Folder() : QString();
    if (auto* local = ui_.ftpLocal)
        in.localSelected = static_cast<int>(local->selectedItems().size());
    in.remoteSelectedFiles = static_cast<int>(SelectedRemote(false).size());
    in.remoteSelectedFolders = static_cast<int>(SelectedRemote(true).size());
    const Controls& page = ui_;
    in.hasServer = !page.FTPServer->text().isEmpty();
    in.hasUserName = !page.FTPUsername->text().isEmpty();
    in.hasPassword = !page.ftpPassword->text().isEmpty();
}

} // namespace tess
