// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — an FTP client over libcurl: log in, list, change folders, edit and move files.
#include "ftp/FtpClient.h"

#include "common/CurlGlobal.h"
#include "common/Errors.h"
#include "imaging/AtomicFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace tess {

namespace {

// Used when a login or a port text gives no port in 1 to 65535.
constexpr int kDefaultPort = 21;
// Used when the login's timeoutSeconds is zero or negative; it limits connecting, waiting for a
// reply and a stalled transfer alike.
constexpr long kDefaultTimeoutSeconds = 30;
// A listing larger than this is refused rather than held in memory.
constexpr qsizetype kMaxListingBytes = qsizetype(64) << 20;
// Server replies kept per command; only the last few are ever read.
constexpr size_t kMaxReplies = 512;
// The shortest time between two byte-count notices during a transfer; the final count is never
// held back.
constexpr int kBytesNoticeMs = 100;

// True for C0 control characters and DEL; a CR or LF in a name would end an FTP command line
// early.
bool HasControl(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// An absolute path with "." and ".." resolved and no empty components.
QString CleanPath(const QString& path) {
    // Splits on "/" and drops empty parts; ".." at the root stays at the root, so "/a/./b/../c"
    // gives "/a/c" and "/../x" gives "/x".
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

// The host as it may stand in a URL (IPv6 addresses in brackets); empty when the text is not a
// host name or address, so nothing else can slip into the URL.
QByteArray UrlHost(QString host) {
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    // Two or more colons mark an IPv6 address, which may hold only hex digits, colons and dots and
    // is returned in brackets.
    if (host.count(QLatin1Char(':')) >= 2) {
        for (const QChar c : host)
            if (!(std::isxdigit(uchar(c.toLatin1())) || c == QLatin1Char(':') ||
                  c == QLatin1Char('.')))
                return {};
        return '[' + host.toLatin1() + ']';
    }
    // Other names are converted to their ASCII form and must then hold only plain host characters;
    // "host:21" or "user@host" is refused, so the port has to come separately.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty())
        return {};
    for (const char c : ace)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.' || c == '_'))
            return {};
    return ace;
}

// One final reply line: code is its three leading digits, and text is the whole line.
struct Reply {
    int code = 0;
    QString text;
};

} // namespace

QString FtpLogin::HostOf(const QString& serverText) {
    QString host = serverText.trimmed();
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3).trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host.trimmed();
}

// Text that is not a number, or is outside 1 to 65535, gives the default port.
int FtpLogin::PortOf(const QString& portText) {
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : kDefaultPort;
}

FtpLogin FtpLogin::Anonymous(const QString& server, int port) {
    FtpLogin login;
    login.server = server;
    login.port = port;
    login.user = QStringLiteral("anonymous");
    login.password = QStringLiteral("guest@");
    return login;
}

// Holds one libcurl easy handle for the whole session, so libcurl can reuse the logged-in control
// connection for every command. The callbacks get this object as user data and act on the
// per-command fields that Prepare resets.
struct FtpClient::Impl {
    enum class Mlsd { Unknown, Yes, No };
    enum class Transfer { None, Up, Down };

    explicit Impl(FtpClient* owner) : q(owner) {}

    FtpClient* q;
    CURL* curl = nullptr;
    // Every command URL starts with it; Connect builds it from the checked host and port.
    QByteArray base;  // "ftp://host:port/"
    QString password; // only to keep it out of error texts
    bool connected = false;
    bool passive = true;
    bool binary = true;
    // Whether the server answers MLSD; found out by the first List of a session and reset by
    // Connect.
    Mlsd mlsd = Mlsd::Unknown;
    // Kept on this side and not read from the server: each command names an absolute path, so the
    // server's own working folder does not matter.
    QString current = QStringLiteral("/");
    std::vector<FtpEntry> listing;

    QString error;
    // Set by Abort and read by the read and progress callbacks while a command runs; cleared by
    // Begin.
    std::atomic<bool> abort{false};
    // True only when the last command ended because of the abort flag.
    bool aborted = false;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::deque<Reply> replies; // the final reply lines of the running command, in order

    // What the running command moves.
    Transfer transfer = Transfer::None;
    QByteArray* listBuffer = nullptr;
    bool listTooLarge = false;
    QFile* sink = nullptr;
    QFile* source = nullptr;
    bool sizeSent = false;
    // The last byte count sent to onBytesDone, or -1 before the first.
    qint64 lastDone = -1;
    QElapsedTimer sinceNotice;

    // Every public command calls this first, so LastError and Aborted describe only the latest
    // command and an earlier Abort does not stop it.
    void Begin() {
        error.clear();
        aborted = false;
        abort.store(false);
    }

    // Always returns false, so callers can return its result; the reason is scrubbed of the
    // password before it is kept.
    bool Fail(const QString& why) {
        error = Scrub(why.isEmpty() ? QStringLiteral("The command failed") : why);
        return false;
    }

    // Masks the password both as typed and in percent-encoded form; after Quit clears the
    // password, nothing is masked.
    QString Scrub(QString text) const {
        if (!password.isEmpty()) {
            const QString mask = QStringLiteral("****");
            text.replace(password, mask);
            const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
            if (encoded != password)
                text.replace(encoded, mask);
        }
        return text;
    }

    // Fails unless Connect succeeded and no Quit came after it.
    bool RequireSession() {
        if (connected && curl)
            return true;
        return Fail(QStringLiteral("Not connected"));
    }

    // The absolute path of a remote name; refuses empty names and control characters.
    bool Target(const QString& nameOrPath, QString* path) {
        // Only whitespace counts as empty; relative names are resolved against the current folder
        // through PathOf.
        if (nameOrPath.trimmed().isEmpty())
            return Fail(QStringLiteral("No remote name given"));
        if (HasControl(nameOrPath))
            return Fail(QStringLiteral("A remote name holds a control character"));
        *path = q->PathOf(nameOrPath);
        return true;
    }

    QByteArray Url(const QString& path, bool folder) const {
        // The first "/" after the host only separates; an encoded "/" starts the path at the
        // server's root instead of the login folder.
        QByteArray url = base + "%2F";
        // Each component is percent-encoded on its own, so a space, "#" or "?" in a name stays
        // part of the path: the folder "/pub/a b" gives base + "%2Fpub/a%20b/".
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                url += '/';
            url += QUrl::toPercentEncoding(parts[i]);
        }
        // A trailing slash makes libcurl treat the URL as a folder to list rather than a file to
        // fetch.
        if (folder && !parts.isEmpty())
            url += '/';
        return url;
    }

    // Does nothing when no handle is open.
    void Close() {
        if (curl) {
            curl_easy_cleanup(curl); // says QUIT on a live control connection
            curl = nullptr;
        }
    }

    void Configure(const FtpLogin& login) {
        const long timeout =
            login.timeoutSeconds > 0 ? login.timeoutSeconds : kDefaultTimeoutSeconds;
        // An empty user name logs in with the anonymous credentials.
        const bool anonymous = login.user.isEmpty();
        const FtpLogin guest = FtpLogin::Anonymous(QString());
        const QByteArray user = (anonymous ? guest.user : login.user).toUtf8();
        const QByteArray pass = (anonymous ? guest.password : login.password).toUtf8();

        // libcurl then uses no signals for its timeouts, which a program with several threads
        // needs.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Only FTP and FTPS are allowed, for requests and redirects alike.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData()); // libcurl keeps copies
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
        // With NOCWD, libcurl sends each file command with the full path instead of changing
        // folders step by step, which matches the absolute paths built here; missing folders are
        // never created.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                         static_cast<long>(CURLFTP_CREATE_DIR_NONE));
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 1L);
        // Data connections go to the server's own address, never where a PASV reply points.
        curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        // With requireTls every connection must use TLS, and the certificate and host name are
        // checked; otherwise TLS is not used.
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         static_cast<long>(login.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, timeout * 1000L);
        // A transfer that moves less than one byte per second for the whole timeout is ended.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L); // the transcript would show the password
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        // Progress must be on for the progress callback to run, and that callback is where Abort
        // takes effect during a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Impl::OnRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::OnReply);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    }

    // Options of one command, all set anew so nothing carries over from the last one.
    void Prepare(const QByteArray& url) {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
        // A null FTPPORT means passive mode; "-" makes libcurl use active mode on its default
        // address.
        curl_easy_setopt(curl, CURLOPT_FTPPORT, passive ? static_cast<const char*>(nullptr) : "-");
        // Callers set the transfer fields after calling Prepare, because it clears them.
        transfer = Transfer::None;
        listBuffer = nullptr;
        listTooLarge = false;
        sink = nullptr;
        source = nullptr;
        sizeSent = false;
        lastDone = -1;
        sinceNotice.invalidate();
    }

    // errbuf and replies are cleared so that CurlError and RunCommands see only this command's
    // messages.
    CURLcode Perform() {
        errbuf[0] = '\0';
        replies.clear();
        const CURLcode code = curl_easy_perform(curl);
        // Only an abort caused by the flag sets aborted; other callback stops leave it unchanged.
        if (code == CURLE_ABORTED_BY_CALLBACK && abort.load())
            aborted = true;
        return code;
    }

    // Checks in order: abort, an oversized listing, then libcurl's detail text or its code text. A
    // failing last server reply (400 or above) is appended unless it is already there, as in "...
    // (550 text)".
    QString CurlError(CURLcode code) const {
        if (aborted)
            return QStringLiteral("Aborted");
        if (listTooLarge)
            return QStringLiteral("The folder listing is too large");
        QString text = errbuf[0] != '\0' ? QString::fromUtf8(errbuf).trimmed()
                                         : QString::fromUtf8(curl_easy_strerror(code));
        if (!replies.empty() && replies.back().code >= 400 && !text.contains(replies.back().text))
            text += QStringLiteral(" (") + replies.back().text + QLatin1Char(')');
        return text;
    }

    // The last reply code libcurl recorded on the handle, or 0 when there is none.
    long ResponseCode() const {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    // Sends commands that move no data, each one even when an earlier one failed; true when
    // the server accepted them all.
    bool RunCommands(const QList<QByteArray>& commands) {
        curl_slist* list = nullptr;
        for (const QByteArray& command : commands) {
            // "*": libcurl goes on after a refusal; the replies are checked below.
            curl_slist* grown = curl_slist_append(list, ('*' + command).constData());
            if (!grown) {
                curl_slist_free_all(list);
                return Fail(QStringLiteral("Out of memory"));
            }
            list = grown;
        }
        // A folder URL with NOBODY: libcurl logs in if needed, runs the quoted commands and moves
        // no data.
        Prepare(Url(QStringLiteral("/"), true));
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_QUOTE, list);
        const CURLcode code = Perform();
        // The list is unset before it is freed, so no option keeps a pointer to freed memory into
        // the next command.
        curl_easy_setopt(curl, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
        curl_slist_free_all(list);
        if (code != CURLE_OK)
            return Fail(CurlError(code));
        // Nothing follows the commands, so their replies are the last ones.
        if (replies.size() < size_t(commands.size()))
            return Fail(QStringLiteral("The server did not answer every command"));
        // With two commands and five kept replies, the commands' replies are replies[3] and
        // replies[4]; the first refusal is reported together with its command.
        const size_t first = replies.size() - size_t(commands.size());
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const Reply& reply = replies[first + size_t(i)];
            if (reply.code >= 400)
                return Fail(QString::fromUtf8(commands[i]) + QStringLiteral(": ") + reply.text);
        }
        return true;
    }

    // A repeat of the same count is dropped. Other counts are sent at most once per
    // kBytesNoticeMs, except with last set, which always sends a new count.
    void NoticeBytes(qint64 done, bool last) {
        if (done == lastDone)
            return;
        if (!last && sinceNotice.isValid() && sinceNotice.elapsed() < kBytesNoticeMs)
            return;
        lastDone = done;
        sinceNotice.start();
        if (q->onBytesDone)
            q->onBytesDone(done);
    }

    // Listings go to listBuffer up to kMaxListingBytes, downloads go to sink, and anything else is
    // accepted and dropped. An error return makes libcurl stop; listTooLarge lets CurlError name
    // the reason, and a short write to the file fails the download.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* d = static_cast<Impl*>(user);
        const size_t length = size * count;
        if (d->listBuffer) {
            if (d->listBuffer->size() + qsizetype(length) > kMaxListingBytes) {
                d->listTooLarge = true;
                return CURL_WRITEFUNC_ERROR;
            }
            d->listBuffer->append(data, qsizetype(length));
            return length;
        }
        if (d->sink)
            return d->sink->write(data, qint64(length)) == qint64(length) ? length
                                                                          : CURL_WRITEFUNC_ERROR;
        return length;
    }

    // Returning 0 ends the upload. The abort flag is also checked here, so an upload stops at its
    // next read, and a read error aborts the command.
    static size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
        auto* d = static_cast<Impl*>(user);
        if (d->abort.load())
            return CURL_READFUNC_ABORT;
        if (!d->source)
            return 0;
        const qint64 got = d->source->read(buffer, qint64(size * count));
        return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
    }

    // Every line the server sends on the control connection; the final line of each reply
    // ("ddd text") is kept.
    static size_t OnReply(char* data, size_t size, size_t count, void* user) {
        auto* d = static_cast<Impl*>(user);
        const size_t length = size * count;
        // One call may carry several lines. Only final lines count, which are three digits
        // followed by a space or nothing, so "230-" continuation lines and free text are skipped;
        // the oldest entries are dropped beyond kMaxReplies.
        for (const QByteArray& raw : QByteArray(data, qsizetype(length)).split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.size() < 3 || !std::isdigit(uchar(line[0])) || !std::isdigit(uchar(line[1])) ||
                !std::isdigit(uchar(line[2])) || (line.size() > 3 && line[3] != ' '))
                continue;
            d->replies.push_back({line.left(3).toInt(), QString::fromUtf8(line)});
            if (d->replies.size() > kMaxReplies)
                d->replies.pop_front();
        }
        return length;
    }

    // For downloads the size is reported once, taken from the length libcurl learned from the
    // server or else from downTotal; byte counts go through NoticeBytes.
    static int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                          curl_off_t upNow) {
        auto* d = static_cast<Impl*>(user);
        if (d->abort.load())
            return 1; // ends the command with CURLE_ABORTED_BY_CALLBACK
        if (d->transfer == Transfer::Down) {
            if (!d->sizeSent) {
                curl_off_t length = -1;
                curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
                if (length < 0 && downTotal > 0)
                    length = downTotal;
                if (length >= 0) {
                    d->sizeSent = true;
                    if (d->q->onTransferSize)
                        d->q->onTransferSize(length);
                }
            }
            d->NoticeBytes(downNow, false);
        } else if (d->transfer == Transfer::Up) {
            d->NoticeBytes(upNow, false);
        }
        return 0;
    }
};

namespace {

// Calls onTransferEnd when a transfer command returns, whichever way.
class TransferEnd {
public:
    // Holds ok by reference, so the destructor reports the value ok has at return: early returns
    // report false, and the paths that set ok report true.
    TransferEnd(const FtpClient& client, const bool& ok) : client_(client), ok_(ok) {}
    ~TransferEnd() {
        if (client_.onTransferEnd)
            client_.onTransferEnd(ok_);
    }
    TransferEnd(const TransferEnd&) = delete;
    TransferEnd& operator=(const TransferEnd&) = delete;

private:
    const FtpClient& client_;
    const bool& ok_;
};

} // namespace

FtpClient::FtpClient() : d_(std::make_unique<Impl>(this)) {}

// Quit closes the handle and forgets the password.
FtpClient::~FtpClient() {
    Quit();
}

// A second Connect first ends the previous session. The password is stored before any Fail, so
// even the first error text is scrubbed.
bool FtpClient::Connect(const FtpLogin& login) {
    Quit();
    d_->Begin();
    d_->password = login.password;
    const QByteArray host = UrlHost(FtpLogin::HostOf(login.server));
    if (host.isEmpty())
        return d_->Fail(QStringLiteral("Not a server address")); // the text may hold secrets
    // A port outside 1 to 65535 falls back to 21.
    const int port = login.port > 0 && login.port <= 65535 ? login.port : kDefaultPort;

    InitCurlOnce();
    d_->curl = curl_easy_init();
    if (!d_->curl)
        return d_->Fail(QStringLiteral("The network library could not start"));
    d_->base = "ftp://" + host + ':' + QByteArray::number(port) + '/';
    d_->passive = login.passive;
    d_->binary = login.binary;
    d_->Configure(login);

    // An empty path: log in, read the login folder, move nothing.
    d_->Prepare(d_->base);
    curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = d_->Perform();
    if (code != CURLE_OK) {
        d_->Fail(d_->CurlError(code));
        // A failed login leaves no handle open and connected false.
        d_->Close();
        return false;
    }
    char* entry = nullptr;
    // The folder the server reported at login; libcurl owns the string.
    curl_easy_getinfo(d_->curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    const QString entryPath = entry ? QString::fromUtf8(entry) : QString();
    // An empty entry path, or one that holds control characters, starts the session at "/".
    d_->current =
        entryPath.isEmpty() || HasControl(entryPath) ? QStringLiteral("/") : CleanPath(entryPath);
    d_->connected = true;
    // Support for MLSD is found out again for the new server.
    d_->mlsd = Impl::Mlsd::Unknown;
    d_->listing.clear();
    if (onFolderReset)
        onFolderReset();
    return true;
}

void FtpClient::Quit() {
    d_->Close();
    d_->connected = false;
    d_->listing.clear();
    d_->current = QStringLiteral("/");
    // Only the password is forgotten here; LastError keeps its last text.
    d_->password.clear();
}

bool FtpClient::Connected() const {
    return d_->connected;
}

// Takes effect from the next command, when Prepare sets FTPPORT.
void FtpClient::SetPassive(bool passive) {
    d_->passive = passive;
}

// Takes effect from the next command through TRANSFERTEXT; ASCII mode also stops Upload from
// announcing a size.
void FtpClient::SetBinary(bool binary) {
    d_->binary = binary;
}

QString FtpClient::CurrentFolder() const {
    return d_->current;
}

// Absolute names are only cleaned, and relative ones are joined to the current folder: in "/pub",
// ".." gives "/" and "a/b" gives "/pub/a/b".
QString FtpClient::PathOf(const QString& nameOrPath) const {
    if (nameOrPath.startsWith(QLatin1Char('/')))
        return CleanPath(nameOrPath);
    return CleanPath(d_->current + QLatin1Char('/') + nameOrPath);
}

bool FtpClient::ChangeFolder(const QString& nameOrPath) {
    d_->Begin();
    QString path;
    if (!d_->RequireSession() || !d_->Target(nameOrPath, &path))
        return false;
    // The server checks that the folder exists; the path itself is kept here.
    if (!d_->RunCommands({"CWD " + path.toUtf8()}))
        return false;
    // The cleaned local path becomes current, not a name the server reports; the cached listing no
    // longer matches and is dropped.
    d_->current = path;
    d_->listing.clear();
    if (onFolderChanged)
        onFolderChanged(path);
    return true;
}

bool FtpClient::ParentFolder() {
    // Fails without contacting the server.
    if (d_->current == QLatin1String("/")) {
        d_->Begin();
        return d_->Fail(QStringLiteral("Already at the top folder"));
    }
    return ChangeFolder(PathOf(QStringLiteral("..")));
}

// Loops at most twice: it tries MLSD first, and if a server whose MLSD support is still unknown
// refuses it, it tries once more with LIST.
std::vector<FtpEntry> FtpClient::List() {
    d_->Begin();
    d_->listing.clear();
    if (!d_->RequireSession())
        return {};
    const QByteArray url = d_->Url(d_->current, true);
    for (;;) {
        const bool mlsd = d_->mlsd != Impl::Mlsd::No;
        QByteArray data;
        d_->Prepare(url);
        if (mlsd)
            curl_easy_setopt(d_->curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        // The write callback fills the local buffer; the pointer is cleared right after, so no
        // later command writes into it.
        d_->listBuffer = &data;
        const CURLcode code = d_->Perform();
        d_->listBuffer = nullptr;
        if (code == CURLE_OK) {
            // Once MLSD has worked, later failures are reported and not retried with LIST.
            if (mlsd)
                d_->mlsd = Impl::Mlsd::Yes;
            std::vector<FtpEntry> entries = mlsd ? ParseMlsd(data) : ParseList(data);
            std::erase_if(entries, [](const FtpEntry& e) {
                return e.name.isEmpty() || e.name == QLatin1String(".") ||
                       e.name == QLatin1String("..");
            });
            // The cache behind Listing and Find holds the filtered entries, without "." and "..".
            d_->listing = entries;
            return entries;
        }
        // A server without MLSD says so with "command unknown / not implemented" (some with
        // 501); from then on this session lists with LIST.
        if (mlsd && d_->mlsd == Impl::Mlsd::Unknown && code == CURLE_FTP_COULDNT_RETR_FILE) {
            // Only these refusal codes switch to LIST; any other failure is reported.
            const long reply = d_->ResponseCode();
            if (reply == 500 || reply == 501 || reply == 502 || reply == 504) {
                d_->mlsd = Impl::Mlsd::No;
                continue;
            }
        }
        d_->Fail(d_->CurlError(code));
        return {};
    }
}

// The entries of the last successful List; emptied by a failed List, by ChangeFolder, Connect and
// Quit.
const std::vector<FtpEntry>& FtpClient::Listing() const {
    return d_->listing;
}

// An exact, case-sensitive match against the cached listing; -1 when the name is absent or before
// any List.
int FtpClient::Find(const QString& name) const {
    for (size_t i = 0; i < d_->listing.size(); ++i)
        if (d_->listing[i].name == name)
            return int(i);
    return -1;
}

bool FtpClient::MakeFolder(const QString& nameOrPath) {
    return FolderCommand("MKD ", nameOrPath);
}

bool FtpClient::RemoveFolder(const QString& nameOrPath) {
    return FolderCommand("RMD ", nameOrPath);
}

// verb carries its trailing space, and the command is sent with the absolute path.
bool FtpClient::FolderCommand(const char* verb, const QString& nameOrPath) {
    d_->Begin();
    QString path;
    if (!d_->RequireSession() || !d_->Target(nameOrPath, &path))
        return false;
    return d_->RunCommands({verb + path.toUtf8()});
}

bool FtpClient::DeleteFile(const QString& nameOrPath) {
    return DeleteFiles({nameOrPath});
}

// Every name is checked before anything is sent, so one bad name sends no DELE at all, and an
// empty list returns true without contacting the server. All DELE commands are sent, and the first
// refusal is reported.
bool FtpClient::DeleteFiles(const QStringList& namesOrPaths) {
    d_->Begin();
    if (!d_->RequireSession())
        return false;
    QList<QByteArray> commands;
    for (const QString& name : namesOrPaths) {
        QString path;
        if (!d_->Target(name, &path))
            return false;
        commands << "DELE " + path.toUtf8();
    }
    return commands.isEmpty() || d_->RunCommands(commands);
}

bool FtpClient::Rename(const QString& fromNameOrPath, const QString& toNameOrPath) {
    d_->Begin();
    QString from;
    QString to;
    if (!d_->RequireSession() || !d_->Target(fromNameOrPath, &from) ||
        !d_->Target(toNameOrPath, &to))
        return false;
    // A refused RNFR makes the server refuse the RNTO as well.
    return d_->RunCommands({"RNFR " + from.toUtf8(), "RNTO " + to.toUtf8()});
}

bool FtpClient::Upload(const QString& localFile, const QString& remoteNameOrPath) {
    d_->Begin();
    bool ok = false;
    // Declared before the first return, so onTransferEnd runs on every exit, early failures
    // included.
    const TransferEnd end(*this, ok);
    QString path;
    if (!d_->RequireSession() || !d_->Target(remoteNameOrPath, &path))
        return false;
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return d_->Fail(QStringLiteral("Cannot read \"%1\": %2").arg(localFile, in.errorString()));
    const qint64 size = in.size();
    // The local file's size is announced before the transfer starts.
    if (onTransferSize)
        onTransferSize(size);

    d_->Prepare(d_->Url(path, false));
    curl_easy_setopt(d_->curl, CURLOPT_UPLOAD, 1L);
    // In ASCII mode the bytes on the wire may differ from the file's size.
    if (d_->binary)
        curl_easy_setopt(d_->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    d_->source = &in;
    d_->transfer = Impl::Transfer::Up;
    const CURLcode code = d_->Perform();
    d_->source = nullptr;
    d_->transfer = Impl::Transfer::None;
    curl_off_t sent = 0;
    curl_easy_getinfo(d_->curl, CURLINFO_SIZE_UPLOAD_T, &sent);
    // The final byte count is reported whether or not the upload succeeded.
    d_->NoticeBytes(sent, true);
    if (code == CURLE_OK) {
        ok = true;
        return true;
    }

    const QString why = d_->CurlError(code);
    const bool aborted = d_->aborted;
    // Once the server has taken the STOR it holds a truncated file under the final name.
    bool storing = false;
    // 125 and 150 are the replies that open the data transfer, so either one means the server took
    // the STOR.
    for (const Reply& reply : d_->replies)
        storing = storing || reply.code == 125 || reply.code == 150;
    if (storing) {
        // The abort flag is cleared first, or the cleanup command would be aborted as well; the
        // cleanup's own result is not checked.
        d_->abort.store(false);
        d_->RunCommands({"DELE " + path.toUtf8()});
    }
    // RunCommands may have changed the error and the flags, so the upload's aborted state and
    // reason are put back.
    d_->aborted = aborted;
    return d_->Fail(why);
}

bool FtpClient::Download(const QString& remoteNameOrPath, const QString& localFile, bool replace) {
    d_->Begin();
    bool ok = false;
    const TransferEnd end(*this, ok);
    QString path;
    if (!d_->RequireSession() || !d_->Target(remoteNameOrPath, &path))
        return false;
    // A dangling symbolic link counts as existing.
    const auto exists = [&] {
        const QFileInfo target(localFile);
        return target.exists() || target.isSymLink();
    };
    const QString existsText = QStringLiteral("\"%1\" exists already").arg(localFile);
    if (!replace && exists())
        return d_->Fail(existsText);

    std::optional<AtomicFile> temp;
    try {
        // Setting up the temporary file can throw FileError; its text becomes the result.
        temp.emplace(localFile);
    } catch (const FileError& e) {
        return d_->Fail(QString::fromStdString(e.what()));
    }
    QFile out(temp->TempPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return d_->Fail(
            QStringLiteral("Cannot write \"%1\": %2").arg(localFile, out.errorString()));

    d_->Prepare(d_->Url(path, false));
    d_->sink = &out;
    d_->transfer = Impl::Transfer::Down;
    const CURLcode code = d_->Perform();
    d_->sink = nullptr;
    d_->transfer = Impl::Transfer::None;
    // When the progress callback never learned the size, it is read once the download has
    // finished.
    if (!d_->sizeSent && code == CURLE_OK) {
        curl_off_t length = -1;
        curl_easy_getinfo(d_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0 && onTransferSize)
            onTransferSize(length);
    }
    curl_off_t received = 0;
    curl_easy_getinfo(d_->curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    d_->NoticeBytes(received, true);
    if (code != CURLE_OK)
        return d_->Fail(d_->CurlError(code)); // the temporary file goes with `temp`
    // On the disk before it takes the final name: a crash leaves the old file, not a cut one.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return d_->Fail(
            QStringLiteral("Cannot write \"%1\": %2").arg(localFile, out.errorString()));
    out.close();

    if (!replace) {
        // A hard link gives the file its name only if the name is still free.
        const QByteArray tempName = QFile::encodeName(temp->TempPath());
        if (::link(tempName.constData(), QFile::encodeName(localFile).constData()) == 0) {
            ok = true;
            return true; // `temp` removes the temporary name
        }
        // EEXIST, or a file found now, means the name was taken in the meantime; other link
        // failures fall through to Commit.
        if (errno == EEXIST || exists())
            return d_->Fail(existsText);
    }
    try {
        temp->Commit();
    } catch (const FileError& e) {
        return d_->Fail(QString::fromStdString(e.what()));
    }
    ok = true;
    return true;
}

// Only sets the flag: a running command sees it at its next read or progress callback, and the
// next command's Begin clears it.
void FtpClient::Abort() {
    d_->abort.store(true);
}

// True only when the last command ended through Abort.
bool FtpClient::Aborted() const {
    return d_->aborted;
}

// The scrubbed reason of the last failure; empty after a command that succeeded.
QString FtpClient::LastError() const {
    return d_->error;
}

} // namespace tess
