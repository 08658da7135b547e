// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP tab: the server and login, the remote folder with its commands, the local
// and remote file panes, and the FTP session behind them (listing, transfers, remote changes).
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace tess {

class FtpSession;
struct FtpEntry;
struct FtpInput;

// The FTP commands of the window.
struct FtpCommands {
    // On the remote pane's toolbar, in this order.
    QAction *connect, *anonymousConnect, *disconnect, *parentDir, *refresh, *newFolder, *rename,
        *remove, *upload, *download, *stop;
    // Options of the FTP menu.
    QAction *showAllFiles, *passive, *asciiMode, *requireTls;
};

class FtpTab : public QWidget {
    Q_OBJECT
public:
    explicit FtpTab(const FtpCommands& commands, QWidget* parent = nullptr);
    ~FtpTab() override;

    struct Controls {
        QLineEdit *FTPServer, *FTPUsername, *ftpPassword;
        QSpinBox* seFtpPort;
        QComboBox* exRemoteFolders;
        QTreeWidget *ftpLocal, *ftpRemote;
    };
    const Controls& ui() const { return ui_; }
    FtpSession* Session() const { return ftp_.get(); }

    // The local pane lists this folder (the folder tree's); downloads go there.
    void SetLocalFolder(const QString& folder);
    void RefreshLocal();
    // The tab came to the front: both panes are listed again.
    void Shown();
    // What the command-state rules read of the tab.
    void Gather(FtpInput& in) const;

signals:
    // What the commands depend on changed (a selection, a connection, a listing).
    void StatesChanged();
    // The status bar: the step going on, the size of a transfer, the bytes done so far.
    void Status(const QString& text);
    void TransferStatus(const QString& total, const QString& done);
    // The progress bar of a transfer (hidden for small ones).
    void Progress(int value, int maximum, bool shown);
    void BusyChanged(bool busy);

private:
    void Connect(bool anonymous);
    void Upload(const QStringList& localPaths);
    void ShowListing(const std::vector<FtpEntry>& entries);
    void RememberFolder(const QString& folder);
    void TransferSize(qint64 total);
    int AskReplace(const QString& path);
    QString AskName(const QString& name);
    QStringList SelectedRemote(bool folders) const;
    QStringList SelectedLocal() const;

    Controls ui_{};
    FtpCommands commands_;
    std::unique_ptr<FtpSession> ftp_;
    QString localFolder_;
    QString total_;           // the size of the transfer going on, as shown
    qint64 progressUnit_ = 1; // bytes per step of the progress bar
    int progressValue_ = 0, progressMax_ = 0;
    bool progressShown_ = false;
};

} // namespace tess
