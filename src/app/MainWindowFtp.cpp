// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's FTP tab: the local and remote panes, their commands and transfers.
#include "MainWindow.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpSession.h"
#include "imaging/PhotoTypes.h"
#include "lang/LangText.h"
#include "lang/MsgDlg.h"
#include "output/BatchEngine.h"
#include "panels/FtpTab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <climits>

namespace tess {

namespace {

// On the remote pane this holds the name exactly as the server sent it, while the shown text may
// have its control characters replaced; commands use this value.
constexpr int kPathRole = Qt::UserRole;       // local pane: the full path; remote: the name
constexpr int kFolderRole = Qt::UserRole + 1; // the entry is a folder
constexpr int kSortRole = Qt::UserRole + 2;   // per column: the value sorted by

// Extensions of the photo types the program reads, shown when not all files are.
const QStringList& ImageExtensions() {
    return PhotoExtensions();
}

// Avoids a doubled slash: "/" with "a" gives "/a", and "/pics" with "a" gives "/pics/a".
QString JoinRemote(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Rounds to the nearest kilobyte with locale grouping: 1536 bytes is 1.5, which gives "2 KB".
QString KiloBytes(qint64 bytes) {
    return QLocale().toString(qRound64(static_cast<double>(bytes) / 1024.0)) +
           QStringLiteral(" KB");
}

// A pane row: folders before files, then by the column's own value.
class FtpItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Folders go before files in either direction. Qt reverses the order when descending, so there
    // the test returns otherFolder to keep folders first. Other rows compare the sort column's
    // kSortRole values, and when these match or are missing, names compare without case.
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
        if (a.isValid() && b.isValid() && a != b)
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// Size text is shown only for files with a size of zero or more. Folders get −1 as their size key,
// and an invalid date sorts as 0.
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

// Each pane gets three sortable, read-only columns that allow several rows to be selected.
void SetUpPane(QTreeWidget* pane) {
    pane->setColumnCount(3);
    pane->setHeaderLabels({QObject::tr("Name"), QObject::tr("Size"), QObject::tr("Date")});
    pane->setRootIsDecorated(false);
    pane->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pane->setSortingEnabled(true); // a click sorts, a second click on the column reverses
    pane->sortByColumn(0, Qt::AscendingOrder);
}

// Takes local files dropped on the remote pane while it accepts drops.
class DropTaker : public QObject {
public:
    // Parented to the pane, so it is deleted with it.
    DropTaker(QTreeWidget* pane, std::function<void(const QStringList&)> take)
        : QObject(pane), pane_(pane), take_(std::move(take)) {}

protected:
    // Drag events are used up here whether accepted or not, so the view's own drop handling never
    // runs. They are accepted only while the pane accepts drops and at least one existing local
    // file is carried.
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
        // The check is made again on the drop itself, because acceptDrops can be switched off
        // while a session is busy.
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
    // Keeps only URLs that are local files and still exist.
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

void MainWindow::ConnectFtpCommands() {
    // The FTP session is created here, so every other use of ftp_ in the handlers depends on this
    // having run.
    ftp_ = std::make_unique<FtpSession>(this);
    ftp_->setObjectName(QStringLiteral("MFtp"));
    FtpSession* s = ftp_.get();
    auto* remote = ftpTab_->ui().ftpRemote;
    auto* local = ftpTab_->ui().ftpLocal;
    auto* folders = ftpTab_->ui().exRemoteFolders;
    SetUpPane(remote);
    SetUpPane(local);
    remote->setAcceptDrops(true);
    remote->viewport()->setAcceptDrops(true);
    // The filter goes on the viewport, because that is where a tree view gets its drag and drop
    // events.
    remote->viewport()->installEventFilter(
        new DropTaker(remote, [this](const QStringList& files) { FtpUpload(files); }));
    // The remote-folder history starts with "/" and can't be typed into; picking an entry changes
    // folder only while connected.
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

    ftp_->askReplace = [this](const QString& path) { return FtpAskReplace(path); };
    // BeginBusy and EndBusy follow the session's busy state in pairs, and drops on the remote pane
    // are refused while it is busy.
    connect(s, &FtpSession::Busy, this, [this, remote](bool busy) {
        if (busy)
            BeginBusy();
        else
            EndBusy();
        remote->setAcceptDrops(!busy);
        statesDirty_ = true;
    });
    connect(s, &FtpSession::Listed, this,
            [this](const std::vector<FtpEntry>& entries) { FtpShowListing(entries); });
    connect(s, &FtpSession::FolderReset, this, [folders] {
        if (!folders)
            return;
        folders->clear();
        folders->addItem(QStringLiteral("/"));
        folders->setCurrentIndex(0);
    });
    // The folder just entered moves to the top of the history.
    connect(s, &FtpSession::FolderChanged, this, [this, remote](const QString& folder) {
        remote->clearSelection();
        FtpRememberFolder(folder);
    });
    connect(s, &FtpSession::Disconnected, this, [remote] { remote->clear(); });
    // A finished download refreshes the local pane, since the files arrive in currentFolder.
    connect(s, &FtpSession::Done, this, [this](const QString& what) {
        if (what == u"download")
            RefreshFtpLocal();
        if (what == u"download" || what == u"upload" || what == u"delete")
            if (statusPanels_[0])
                statusPanels_[0]->clear();
    });
    connect(s, &FtpSession::Stage, this, [this](const QString& key) {
        if (statusPanels_[0])
            statusPanels_[0]->setText(LangText(key.toLatin1().constData()));
    });
    connect(s, &FtpSession::Sending, this, [this](const QString& file, const QString& target) {
        if (statusPanels_[0])
            statusPanels_[0]->setText(file + QStringLiteral(" -> ") + target);
    });
    connect(s, &FtpSession::TransferSize, this, [this](qint64 total) { FtpTransferSize(total); });
    // Bytes are divided by the unit set in FtpTransferSize, and capped at INT_MAX, to fit the
    // bar's int range.
    connect(s, &FtpSession::BytesDone, this, [this](qint64 done) {
        if (pBar_)
            pBar_->setValue(static_cast<int>(std::min<qint64>(done / ftpProgressUnit_, INT_MAX)));
        if (statusPanels_[2])
            statusPanels_[2]->setText(KiloBytes(done));
    });
    connect(s, &FtpSession::TransferEnded, this, [this] {
        if (pBar_)
            pBar_->hide();
    });

    connect(remote, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kFolderRole).toBool() && ftp_->Connected())
            ftp_->ChangeFolder(JoinRemote(ftp_->Folder(), item->data(0, kPathRole).toString()));
    });
    connect(remote, &QTreeWidget::itemSelectionChanged, this, [this] { statesDirty_ = true; });
    connect(local, &QTreeWidget::itemSelectionChanged, this, [this] { statesDirty_ = true; });
    // While the FTP tab is in front the file list dock is disabled, the local pane is reread and
    // the remote folder is listed again.
    connect(pgMain_, &QTabWidget::currentChanged, this, [this] {
        const bool ftpTab = ActiveTab() == MainPage::Ftp;
        if (auto* files = filesDock_)
            files->setEnabled(!ftpTab);
        if (ftpTab) {
            RefreshFtpLocal();
            if (ftp_->Connected())
                ftp_->List();
        }
    });
    if (QAction* all = Act(ActionId::ftpShowAllFilesOnServer))
        connect(all, &QAction::toggled, this, [this] {
            if (ftp_->Connected())
                ftp_->List();
        });

    SetHandler(ActionId::ftpConnect, [this] { FtpConnect(false); });
    SetHandler(ActionId::ftpAnonymousConnect, [this] { FtpConnect(true); });
    SetHandler(ActionId::ftpDisconnect, [this] { ftp_->Quit(); });
    SetHandler(ActionId::ftpParentDir, [this] { ftp_->ParentFolder(); });
    SetHandler(ActionId::ftpRefresh, [this, remote] {
        remote->clearSelection();
        ftp_->List();
    });
    SetHandler(ActionId::ftpNewFolder, [this] {
        const QString name = FtpAskName(QString());
        if (!name.isEmpty())
            ftp_->MakeFolder(JoinRemote(ftp_->Folder(), name));
    });
    // One selected file is renamed first; otherwise one selected folder is. Anything else does
    // nothing. Example: one file and one folder selected gives files = 1, so the file is renamed.
    SetHandler(ActionId::ftpRename, [this] {
        QStringList names = FtpSelectedRemote(false);
        if (names.size() != 1)
            names = FtpSelectedRemote(true);
        if (names.size() != 1)
            return;
        const QString name = FtpAskName(names.first());
        if (!name.isEmpty() && name != names.first())
            ftp_->Rename(JoinRemote(ftp_->Folder(), names.first()),
                         JoinRemote(ftp_->Folder(), name));
    });
    // Files and folders are passed to DeleteTree only after the user confirms.
    SetHandler(ActionId::ftpDelete, [this] {
        const QStringList files = FtpSelectedRemote(false), dirs = FtpSelectedRemote(true);
        if (files.isEmpty() && dirs.isEmpty())
            return;
        if (LangMessageBox(LangText("strDeleteConfirm"), MsgDlgType::Confirmation, mbYes | mbNo) !=
            mrYes)
            return;
        ftp_->DeleteTree(files, dirs);
    });
    // Downloads go into currentFolder. When not all server files are shown, only photo extensions
    // are passed on.
    SetHandler(ActionId::ftpDownload, [this] {
        const QStringList names = FtpSelectedRemote(false) + FtpSelectedRemote(true);
        if (names.isEmpty() || currentFolder.isEmpty())
            return;
        QAction* all = Act(ActionId::ftpShowAllFilesOnServer);
        ftp_->DownloadTree(names, currentFolder,
                           all && !all->isChecked() ? ImageExtensions() : QStringList());
    });
    SetHandler(ActionId::ftpUpload, [this] { FtpUpload(FtpSelectedLocal()); });
    SetHandler(ActionId::ftpStop, [this] { ftp_->Stop(); });
}

// Host and port are parsed from the fields for both kinds of login, and the user name and password
// are read only when the login is not anonymous. Binary mode is the opposite of the ASCII option.
void MainWindow::FtpConnect(bool anonymous) {
    const FtpTab::Controls& page = ftpTab_->ui();
    const int port = FtpLogin::PortOf(page.seFtpPort->text());
    const QString host = FtpLogin::HostOf(page.FTPServer->text());
    FtpLogin login = anonymous ? FtpLogin::Anonymous(host, port) : FtpLogin{};
    if (!anonymous) {
        login.server = host;
        login.port = port;
        login.user = page.FTPUsername->text();
        login.password = page.ftpPassword->text();
    }
    login.passive = Act(ActionId::ftpPassive)->isChecked();
    login.binary = !Act(ActionId::ftpASCIIMode)->isChecked();
    login.requireTls = Act(ActionId::ftpRequireTls)->isChecked();
    ftp_->Connect(login);
}

void MainWindow::FtpUpload(const QStringList& localPaths) {
    if (!localPaths.isEmpty() && ftp_->Connected())
        ftp_->UploadTree(localPaths);
}

// Sorting is switched off while rows are added and back on afterwards, so all rows are sorted
// once. Folders are always listed; a file is listed only if it passes the extension filter.
void MainWindow::FtpShowListing(const std::vector<FtpEntry>& entries) {
    auto* remote = ftpTab_->ui().ftpRemote;
    QAction* all = Act(ActionId::ftpShowAllFilesOnServer);
    const bool images = all && !all->isChecked();
    remote->setSortingEnabled(false);
    remote->clear();
    QList<QTreeWidgetItem*> rows;
    for (const FtpEntry& e : entries) {
        if (images && !e.isDir) {
            // The extension is the text after the last dot, in lower case: "IMG.JPG" gives "jpg".
            // A name with no dot is left out.
            const qsizetype dot = e.name.lastIndexOf(u'.');
            if (dot < 0 || !ImageExtensions().contains(e.name.mid(dot + 1).toLower()))
                continue;
        }
        // Control characters are shown, never interpreted by the pane.
        QString shown = e.name;
        // Characters below 0x20 and 0x7f are shown as U+FFFD.
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QChar(0xfffd);
        FtpItem* row = MakeRow(shown, e.isDir, e.size, e.modified);
        row->setData(0, kPathRole, e.name);
        rows << row;
    }
    remote->addTopLevelItems(rows);
    remote->setSortingEnabled(true);
    statesDirty_ = true;
}

void MainWindow::FtpRememberFolder(const QString& folder) {
    auto* folders = ftpTab_->ui().exRemoteFolders;
    if (!folders)
        return;
    // Entries always start with a slash, and an entry already in the list is removed first, so
    // each folder appears once with the newest first.
    const QString shown = folder.startsWith(u'/') ? folder : u'/' + folder;
    const int at = folders->findText(shown);
    if (at >= 0)
        folders->removeItem(at);
    folders->insertItem(0, shown);
    folders->setCurrentIndex(0);
}

void MainWindow::FtpTransferSize(qint64 total) {
    // A unit is chosen so the total fits the bar's int range. Below INT_MAX the unit is 1. For
    // 5,000,000,000 bytes it is 5e9 / INT_MAX + 1 = 3, which gives a range of about 1.67e9.
    ftpProgressUnit_ = std::max<qint64>(1, total / INT_MAX + 1);
    if (pBar_) {
        pBar_->setRange(0, static_cast<int>(std::max<qint64>(0, total) / ftpProgressUnit_));
        pBar_->setValue(0);
        // The bar is shown only for totals over 50000 bytes.
        pBar_->setVisible(total > 50000);
    }
    if (statusPanels_[1])
        statusPanels_[1]->setText(KiloBytes(total));
}

int MainWindow::FtpAskReplace(const QString& path) {
    MsgDlg dlg(LangText("strReplaceFile").replace(QStringLiteral("%s"), path), MsgDlgType::Error,
               mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll, this);
    dlg.setObjectName(QStringLiteral("ReplaceQuestion"));
    const int answer = dlg.exec();
    // An answer of 0 is returned as caCancel.
    return answer == 0 ? caCancel : answer;
}

QString MainWindow::FtpAskName(const QString& name) {
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("FtpNameQuery"));
    dlg.setWindowTitle(QApplication::applicationDisplayName());
    dlg.setLabelText(LangText("strNewName"));
    dlg.setTextValue(name);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    // Cancelling gives an empty name, which callers take as doing nothing.
    return dlg.textValue().trimmed();
}

// Returns the names as sent by the server, from kPathRole, not the shown text.
QStringList MainWindow::FtpSelectedRemote(bool folders) const {
    QStringList names;
    if (auto* remote = ftpTab_->ui().ftpRemote)
        for (QTreeWidgetItem* item : remote->selectedItems())
            if (item->data(0, kFolderRole).toBool() == folders)
                names << item->data(0, kPathRole).toString();
    return names;
}

QStringList MainWindow::FtpSelectedLocal() const {
    QStringList paths;
    if (auto* local = ftpTab_->ui().ftpLocal)
        for (QTreeWidgetItem* item : local->selectedItems())
            paths << item->data(0, kPathRole).toString();
    return paths;
}

void MainWindow::RefreshFtpLocal() {
    auto* local = ftpTab_->ui().ftpLocal;
    if (!local)
        return;
    local->setSortingEnabled(false);
    local->clear();
    QList<QTreeWidgetItem*> rows;
    // Hidden and system entries are listed, but "." and ".." are not. With no current folder the
    // pane stays empty.
    if (!currentFolder.isEmpty())
        for (const QFileInfo& fi : QDir(currentFolder)
                                       .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System)) {
            FtpItem* row =
                MakeRow(fi.fileName(), fi.isDir(), fi.isDir() ? -1 : fi.size(), fi.lastModified());
            row->setData(0, kPathRole, fi.absoluteFilePath());
            rows << row;
        }
    local->addTopLevelItems(rows);
    local->setSortingEnabled(true);
    statesDirty_ = true;
}

// ftp_ may be null here; the session fields then read as not connected, not busy and with no
// folder.
void MainWindow::GatherFtpInput(FtpInput& in) const {
    in.connected = ftp_ && ftp_->Connected();
    in.busy = ftp_ && ftp_->IsBusy();
    in.remoteFolder = ftp_ ? ftp_->Folder() : QString();
    if (auto* local = ftpTab_->ui().ftpLocal)
        in.localSelected = static_cast<int>(local->selectedItems().size());
    in.remoteSelectedFiles = static_cast<int>(FtpSelectedRemote(false).size());
    in.remoteSelectedFolders = static_cast<int>(FtpSelectedRemote(true).size());
    const FtpTab::Controls& page = ftpTab_->ui();
    in.hasServer = !page.FTPServer->text().isEmpty();
    in.hasUserName = !page.FTPUsername->text().isEmpty();
    in.hasPassword = !page.ftpPassword->text().isEmpty();
}

} // namespace tess
