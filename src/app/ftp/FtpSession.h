// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — an FTP session for the main window: the client runs on a thread of its own,
// commands are queued in order, results come back as signals on the window's thread.
#pragma once

#include "ftp/FtpClient.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

Q_DECLARE_METATYPE(std::vector<tess::FtpEntry>)

namespace tess {

class FtpWorker;

// Every command returns at once; the worker thread runs them one after the other. Signals are
// delivered on the thread that made the session.
class FtpSession : public QObject {
    Q_OBJECT
public:
    explicit FtpSession(QObject* parent = nullptr);
    ~FtpSession() override; // stops the command in progress and joins the thread

    // Asked on the session's thread when a transfer would replace a file: the path that exists.
    // Answers as in the batch: 6 yes, 7 no, 2 cancel, 9 no to all, 10 yes to all. Without it,
    // files are replaced.
    std::function<int(const QString& path)> askReplace;

    // State as last reported by the worker.
    bool Connected() const { return connected_; }
    bool IsBusy() const { return pending_ > 0; }
    QString Folder() const { return folder_; }

    void Connect(const FtpLogin& login); // then lists the login folder
    void Quit();
    void List();
    void ChangeFolder(const QString& path); // then lists it
    void ParentFolder();
    void MakeFolder(const QString& nameOrPath);
    void Rename(const QString& from, const QString& to);
    // Deletes the named files and folders (with all they hold) of the current remote folder.
    void DeleteTree(const QStringList& fileNames, const QStringList& folderNames);
    // Downloads the named entries of the current remote folder, folders with all they hold,
    // below `localFolder`. `extensions` ("jpg", "png", lower case; empty: all) chooses the files
    // taken from folders. Names unusable as a local file name are skipped.
    void DownloadTree(const QStringList& remoteNames, const QString& localFolder,
                      const QStringList& extensions = {});
    // Uploads files and folders (with all they hold, empty folders included) into the current
    // remote folder, each under its own name.
    void UploadTree(const QStringList& localPaths);
    // Aborts the transfer in progress and ends a running tree command at its next step.
    void Stop();

signals:
    void LoggedIn(bool ok, QString error);
    void Listed(std::vector<tess::FtpEntry> entries, QString folder);
    void FolderChanged(QString folder);
    void FolderReset(); // after logging in: the folder history starts again
    void Disconnected();
    void Done(QString what, bool ok, QString error);
    void TransferSize(qint64 total);
    void BytesDone(qint64 done);
    void TransferEnded(bool ok);
    void Busy(bool busy);
    // A tree command reached a stage: the key of its translated text (strFtpDeleting, ...).
    void Stage(QString textKey);
    // An upload of one file begins.
    void Sending(QString localFile, QString remotePath);

private:
    template <class F> void Queue(F&& work);
    // A transfer or deletion: skipped when Stop was pressed after it was queued.
    template <class F> void QueueStoppable(F&& work);

    QThread* thread_ = nullptr;
    FtpWorker* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::atomic<int> stops_{0}; // how often Stop was pressed
    bool connected_ = false;
    int pending_ = 0;
    QString folder_;
};

} // namespace tess
