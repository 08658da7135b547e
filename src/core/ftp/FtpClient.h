// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — an FTP client over libcurl: log in, list, change folders, edit and move files.
#pragma once

#include "ftp/FtpListing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tess {

// What a connection needs. Passwords live here only for the call to FtpClient::Connect.
struct FtpLogin {
    QString server; // host name or address; anything up to and including "://" is ignored
    int port = 21;  // 0 or less means 21
    QString user;
    QString password;
    bool passive = true;
    bool binary = true;      // false: ASCII transfers
    bool requireTls = false; // explicit FTPS (AUTH TLS) with the certificate checked, or no login
    int timeoutSeconds = 30; // for connecting, for each server reply and for a stalled transfer

    // The host part of a server text: the text after "://" when present, trimmed, without
    // trailing "/".
    static QString HostOf(const QString& serverText);
    // A port text as a number: anything that is not an integer from 1 to 65535 means 21.
    static int PortOf(const QString& portText);
    // User "anonymous" with a guest address as password.
    static FtpLogin Anonymous(const QString& server, int port = 21);
};

// A synchronous FTP client on one libcurl handle, so the control connection is kept between
// commands (and opened again, with the same login, when the server dropped it). Every command
// returns when it is done.
//
// Threading: an object is used by one thread at a time (the GUI runs it on a worker thread).
// Only Abort() may be called from any thread, at any time. The callbacks below are called on
// the thread running the command.
//
// Remote names: every command takes a name within the current folder or an absolute path
// ("/pub/photos/a.jpg"). Names holding control characters (CR and LF among them) are refused,
// so a name can never add a command of its own. The current folder is kept by the client as an
// absolute path and every command names its full path, so nothing depends on the server's own
// idea of the working folder.
//
// Failures: a command that fails returns false (List() an empty list) and LastError() says
// why; LastError() is empty after a success. It never holds the password.
class FtpClient {
public:
    FtpClient();
    ~FtpClient(); // quits
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Logs in (closing any earlier session) and takes the server's login folder as the
    // current folder. Calls onFolderReset on success.
    bool Connect(const FtpLogin& login);
    // Says goodbye to the server and forgets the session.
    void Quit();
    bool Connected() const;

    // Settings for the commands that follow.
    void SetPassive(bool passive);
    void SetBinary(bool binary);

    // The current remote folder, an absolute path ("/" at the top).
    QString CurrentFolder() const;
    // The absolute, cleaned path of a name or path ("." and ".." resolved).
    QString PathOf(const QString& nameOrPath) const;

    // Change the current folder after the server accepted it; call onFolderChanged.
    // ParentFolder() at "/" changes nothing and returns false.
    bool ChangeFolder(const QString& nameOrPath);
    bool ParentFolder();

    // Lists the current folder: MLSD where the server knows it, else LIST (UNIX or DOS style);
    // what worked is remembered for the session. "." and ".." are left out. The result is also
    // kept as Listing() until the next list or change of folder.
    std::vector<FtpEntry> List();
    const std::vector<FtpEntry>& Listing() const;
    // Position of a name in Listing(), -1 when absent.
    int Find(const QString& name) const;

    bool MakeFolder(const QString& nameOrPath);
    bool RemoveFolder(const QString& nameOrPath); // an empty folder
    bool DeleteFile(const QString& nameOrPath);
    // Deletes every file it can, in one exchange; false when any of them failed.
    bool DeleteFiles(const QStringList& namesOrPaths);
    bool Rename(const QString& fromNameOrPath, const QString& toNameOrPath);

    // Stores a local file on the server, replacing a remote file of that name. When an upload
    // fails or is aborted after the server began receiving, the partial remote file is removed.
    bool Upload(const QString& localFile, const QString& remoteNameOrPath);
    // Fetches a remote file into a temporary file beside `localFile` and gives it the final
    // name only when complete. An existing local file is replaced only with `replace`;
    // a failed or aborted download leaves the folder as it was.
    bool Download(const QString& remoteNameOrPath, const QString& localFile, bool replace);

    // Stops the command in progress soon after (it then fails with Aborted() true). Thread-safe.
    // An Abort() while no command runs does not affect later commands.
    void Abort();
    // The last command ended because of Abort().
    bool Aborted() const;
    QString LastError() const;

    // Notifications. Upload() and Download() call onTransferSize once the size is known (at
    // the start for uploads, as soon as the server tells it for downloads), onBytesDone while
    // data moves (at most about ten times a second, and once with the final count), and always
    // onTransferEnd last, with the result.
    std::function<void(qint64 total)> onTransferSize;
    std::function<void(qint64 done)> onBytesDone;
    std::function<void(bool ok)> onTransferEnd;
    // After a change of the current folder.
    std::function<void(const QString& path)> onFolderChanged;
    // After logging in: the history of visited folders starts again.
    std::function<void()> onFolderReset;

private:
    // MKD or RMD of a folder name or path.
    bool FolderCommand(const char* verb, const QString& nameOrPath);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace tess
