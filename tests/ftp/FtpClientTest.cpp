// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the FTP client against servers on loopback: pyftpdlib, a hostile and a silent one.
#include "ftp/FtpClient.h"
#include "support/FtpTestServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tess;

namespace {

using test::AnyPython;
using test::PythonWithPyftpdlib;
using test::ServerProcess;
// These refer to the shared test credentials, so the servers started below and the logins built
// here always match.
const QString& kUser = test::kFtpUser;
const QString& kPassword = test::kFtpPassword;

QString Script(const char* name) {
    return test::FtpScript(name);
}

// A port where the system accepts connections that nobody ever answers.
class SilentPort {
public:
    // Binds loopback port 0 so the system picks a free port, listens with a backlog of 8, and
    // reads the chosen port back. The kernel completes connections into the backlog, but nothing
    // ever accepts or writes, so a client connects and then waits for a greeting that never comes.
    // If any step fails, port_ stays 0, which callers check before use.
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    // Closing the listening socket releases the port when the test ends.
    ~SilentPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Copying is deleted so two objects can never close the same descriptor.
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A failed ASSERT here only leaves this helper and not the calling test; the size check catches a
// short write.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives "<missing>" instead of empty bytes when the file cannot be opened, so a comparison fails
// with a readable value and never matches an empty file.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The generator has a fixed seed, so every run transfers the same 300000 bytes and a failure can
// be repeated exactly.
QByteArray RandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20260113);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Every name in a folder, hidden ones too, so temporary files left behind show.
QStringList FolderContents(const QString& folder) {
    // Hidden and System make leftover temporary or partial files visible, and NoDotAndDotDot drops
    // . and .. so an empty folder gives an empty list. Sorting by name lets tests compare against
    // a fixed list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A set ignores listing order and repeats, so tests compare names only.
std::set<QString> NamesOf(const std::vector<FtpEntry>& entries) {
    std::set<QString> names;
    for (const FtpEntry& e : entries)
        names.insert(e.name);
    return names;
}

// Returns a pointer into the given vector, valid only as long as that vector lives; nullptr when
// no entry has the name.
const FtpEntry* EntryNamed(const std::vector<FtpEntry>& entries, const QString& name) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const FtpEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// What the transfer notifications said.
struct Notices {
    // sizes gets each total announced at a transfer's start, done each progress count in order,
    // ends each transfer's outcome, folders each new current folder, and resets counts folder
    // resets, which each successful login sends once.
    std::vector<qint64> sizes;
    std::vector<qint64> done;
    std::vector<bool> ends;
    std::vector<QString> folders;
    int resets = 0;

    // The lambdas capture this, so the Notices object must outlive every client call that reports.
    // The fixture's member order destroys the client first.
    void Watch(FtpClient& client) {
        client.onTransferSize = [this](qint64 total) { sizes.push_back(total); };
        client.onBytesDone = [this](qint64 bytes) { done.push_back(bytes); };
        client.onTransferEnd = [this](bool ok) { ends.push_back(ok); };
        client.onFolderChanged = [this](const QString& path) { folders.push_back(path); };
        client.onFolderReset = [this] { ++resets; };
    }
    // Assigning a fresh object empties every record; the callbacks on the client keep working
    // because they hold only this pointer.
    void Clear() { *this = Notices(); }
};

// A pyftpdlib server over a temporary folder, the user's local folder beside it, and a client.
class FtpClientTest : public ::testing::Test {
protected:
    // The whole test is skipped when no Python with pyftpdlib is found. Server and local folders
    // sit side by side in one temporary folder so effects on both sides can be checked on disk.
    // Watching starts before any connect so the login's folder reset is counted.
    void SetUp() override {
        python_ = PythonWithPyftpdlib();
        if (python_.isEmpty())
            GTEST_SKIP() << "python3 with pyftpdlib is not installed";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("server")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("local")));
        notices_.Watch(client_);
    }

    // The server folder becomes the FTP root with the shared credentials. Extra options such as
    // --no-mlsd or --throttle go to the script. A port of 0 or less means the start failed, and
    // the server's error output is shown.
    void StartServer(const QStringList& options = {}) {
        port_ =
            server_.Start(python_, QStringList{Script("ftp_server.py"), QStringLiteral("--root"),
                                               ServerPath({}), QStringLiteral("--user"), kUser,
                                               QStringLiteral("--password"), kPassword} +
                                       options);
        ASSERT_GT(port_, 0) << server_.Errors().toStdString();
    }

    // The 10-second timeout bounds each wait against the local server, so a hang fails the test
    // instead of stalling it.
    FtpLogin Login() const {
        FtpLogin login;
        login.server = QStringLiteral("127.0.0.1");
        login.port = port_;
        login.user = kUser;
        login.password = kPassword;
        login.timeoutSeconds = 10;
        return login;
    }

    // ASSERT_NO_FATAL_FAILURE stops here when the server did not start, instead of connecting to
    // port 0.
    void StartAndConnect(const QStringList& options = {}) {
        ASSERT_NO_FATAL_FAILURE(StartServer(options));
        ASSERT_TRUE(client_.Connect(Login())) << client_.LastError().toStdString();
    }

    // An empty name gives the root folder itself, which tests use to list everything left on the
    // server.
    QString ServerPath(const QString& name) const {
        return dir_.filePath(QStringLiteral("server/") + name);
    }
    QString LocalPath(const QString& name) const {
        return dir_.filePath(QStringLiteral("local/") + name);
    }

    QString python_;
    QTemporaryDir dir_;
    ServerProcess server_;
    int port_ = 0;
    Notices notices_;
    FtpClient client_; // goes first, saying goodbye to a server that still runs
};

TEST(AnFtpLogin, takesTheHostAfterTheSchemeAndPort21ForAnyOtherPortText) {
    const struct {
        const char* text;
        const char* host;
    } hosts[] = {
        {"ftp.example.com", "ftp.example.com"},
        {"ftp://ftp.example.com", "ftp.example.com"},
        {" FTP://ftp.example.com/ ", "ftp.example.com"},
        {"ftp://ftp.example.com//", "ftp.example.com"},
        {"ftps://10.0.0.7", "10.0.0.7"},
        {"", ""},
    };
    for (const auto& c : hosts)
        EXPECT_EQ(FtpLogin::HostOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.host)) << c.text;

    const struct {
        const char* text;
        int port;
    } ports[] = {{"2121", 2121}, {" 990 ", 990}, {"", 21},   {"ftp", 21},
                 {"21a", 21},    {"0", 21},      {"-5", 21}, {"70000", 21}};
    for (const auto& c : ports)
        EXPECT_EQ(FtpLogin::PortOf(QString::fromUtf8(c.text)), c.port) << c.text;
}

// No server runs here. Each text is no bare host name: it has a space, a path, a port suffix, a
// query or a user part. Connect must refuse it with an error that never contains the password,
// even when the server text itself holds user data.
TEST(AnFtpClient, refusesServerTextsThatAreNoHostWithoutNamingTheirSecrets) {
    for (const char* text : {"", "ftp://", "host name", "ftp.example.com/pub", "user:hunter2@host",
                             "host:21", "ftp.example.com?x"}) {
        FtpClient client;
        FtpLogin login;
        login.server = QString::fromUtf8(text);
        login.user = QStringLiteral("user");
        login.password = QStringLiteral("hunter2");
        EXPECT_FALSE(client.Connect(login)) << text;
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.LastError().isEmpty());
        EXPECT_FALSE(client.LastError().contains(QStringLiteral("hunter2"))) << text;
    }
}

// The same client connects three times in a row with different spellings of the same host. Each
// login lands in "/" and sends exactly one folder reset.
TEST_F(FtpClientTest, connectsWithOrWithoutTheSchemeAndStartsInTheLoginFolder) {
    WriteFile(ServerPath(QStringLiteral("photo.jpg")), "jpeg");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    for (const char* server : {"127.0.0.1", "ftp://127.0.0.1", " ftp://127.0.0.1/ "}) {
        notices_.Clear();
        FtpLogin login = Login();
        login.server = QString::fromUtf8(server);
        ASSERT_TRUE(client_.Connect(login)) << server << ": " << client_.LastError().toStdString();
        EXPECT_TRUE(client_.Connected());
        EXPECT_EQ(client_.CurrentFolder(), QStringLiteral("/"));
        EXPECT_EQ(notices_.resets, 1);
        EXPECT_EQ(NamesOf(client_.List()), std::set<QString>{QStringLiteral("photo.jpg")});
        EXPECT_EQ(client_.LastError(), QString());

        // After Quit, List returns nothing and sets an error, so commands on a closed session fail
        // visibly.
        client_.Quit();
        EXPECT_FALSE(client_.Connected());
        EXPECT_TRUE(client_.List().empty());
        EXPECT_FALSE(client_.LastError().isEmpty());
    }
}

// An anonymous login may list and download, but creating a folder, uploading and deleting are
// refused, and the server folder stays unchanged.
TEST_F(FtpClientTest, letsAnonymousUsersReadButNotWrite) {
    WriteFile(ServerPath(QStringLiteral("public.jpg")), "jpeg");
    WriteFile(LocalPath(QStringLiteral("mine.jpg")), "mine");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(client_.Connect(FtpLogin::Anonymous(QStringLiteral("127.0.0.1"), port_)))
        << client_.LastError().toStdString();
    EXPECT_EQ(NamesOf(client_.List()), std::set<QString>{QStringLiteral("public.jpg")});

    EXPECT_FALSE(client_.MakeFolder(QStringLiteral("new")));
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_FALSE(client_.Upload(LocalPath(QStringLiteral("mine.jpg")), QStringLiteral("mine.jpg")));
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_FALSE(client_.DeleteFile(QStringLiteral("public.jpg")));
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList{QStringLiteral("public.jpg")});

    // The false argument means "do not replace an existing local file"; p.jpg does not exist yet,
    // so the download goes ahead.
    EXPECT_TRUE(
        client_.Download(QStringLiteral("public.jpg"), LocalPath(QStringLiteral("p.jpg")), false))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(LocalPath(QStringLiteral("p.jpg"))), QByteArray("jpeg"));
}

class FtpClientListing : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

// Runs once with MLSD offered and once with --no-mlsd, where the client must fall back to LIST.
// raw keeps the server's own line, so "type=file" appears only in the MLSD case.
TEST_P(FtpClientListing, readsFilesAndFoldersWithMlsdOrElseWithList) {
    const bool mlsd = GetParam();
    WriteFile(ServerPath(QStringLiteral("photo.jpg")), QByteArray(1234, 'x'));
    ASSERT_TRUE(QDir(ServerPath({})).mkdir(QStringLiteral("album")));
    ASSERT_NO_FATAL_FAILURE(StartAndConnect(mlsd ? QStringList() : QStringList{"--no-mlsd"}));

    // The second listing uses what the first found out.
    for (int round = 0; round < 2; ++round) {
        const std::vector<FtpEntry> entries = client_.List();
        ASSERT_EQ(entries.size(), 2u) << client_.LastError().toStdString();
        const FtpEntry* photo = EntryNamed(entries, QStringLiteral("photo.jpg"));
        const FtpEntry* album = EntryNamed(entries, QStringLiteral("album"));
        ASSERT_TRUE(photo && album);
        EXPECT_FALSE(photo->isDir);
        EXPECT_EQ(photo->size, 1234);
        EXPECT_TRUE(album->isDir);
        EXPECT_EQ(photo->raw.contains(QStringLiteral("type=file")), mlsd)
            << photo->raw.toStdString();
        // Find gives the index of a name in the last listing, compared here with the entry's
        // position worked out from pointers; it gives -1 when the name is absent.
        EXPECT_EQ(client_.Find(QStringLiteral("album")), album - entries.data());
        EXPECT_EQ(client_.Find(QStringLiteral("missing.jpg")), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(ServerKinds, FtpClientListing, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "mlsd" : "listOnly"; });

// Relative paths, absolute paths and names with spaces all work. A refused change keeps
// CurrentFolder and sends no notice, and ParentFolder fails at the root.
TEST_F(FtpClientTest, changesFolderAndParentOnlyWhereTheServerAgrees) {
    ASSERT_TRUE(QDir(ServerPath({})).mkpath(QStringLiteral("a/b c")));
    WriteFile(ServerPath(QStringLiteral("a/b c/deep.jpg")), "deep");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());

    EXPECT_TRUE(client_.ChangeFolder(QStringLiteral("a"))) << client_.LastError().toStdString();
    EXPECT_TRUE(client_.ChangeFolder(QStringLiteral("b c")));
    EXPECT_EQ(client_.CurrentFolder(), QStringLiteral("/a/b c"));
    EXPECT_EQ(NamesOf(client_.List()), std::set<QString>{QStringLiteral("deep.jpg")});
    EXPECT_TRUE(client_.ParentFolder());
    EXPECT_EQ(client_.CurrentFolder(), QStringLiteral("/a"));
    EXPECT_TRUE(client_.ChangeFolder(QStringLiteral("/a/b c")));

    EXPECT_FALSE(client_.ChangeFolder(QStringLiteral("missing")));
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_EQ(client_.CurrentFolder(), QStringLiteral("/a/b c"));

    EXPECT_TRUE(client_.ChangeFolder(QStringLiteral("../..")));
    EXPECT_FALSE(client_.ParentFolder());
    EXPECT_EQ(client_.CurrentFolder(), QStringLiteral("/"));

    // Only the five successful changes are recorded: "a", "b c", ParentFolder, the absolute path,
    // and "../..".
    const std::vector<QString> expected{"/a", "/a/b c", "/a", "/a/b c", "/"};
    EXPECT_EQ(notices_.folders, expected);
}

// Rename moves a file into another folder when given an absolute target. RemoveFolder refuses a
// folder that is not empty, and each refusal sets LastError without ending the session.
TEST_F(FtpClientTest, makesRenamesAndRemovesFoldersAndFiles) {
    WriteFile(ServerPath(QStringLiteral("f.txt")), "text");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());

    EXPECT_TRUE(client_.MakeFolder(QStringLiteral("new"))) << client_.LastError().toStdString();
    EXPECT_TRUE(QFileInfo(ServerPath(QStringLiteral("new"))).isDir());
    EXPECT_FALSE(client_.MakeFolder(QStringLiteral("new")));
    EXPECT_TRUE(client_.Rename(QStringLiteral("new"), QStringLiteral("album")));
    EXPECT_TRUE(client_.Rename(QStringLiteral("f.txt"), QStringLiteral("/album/g.txt")));
    EXPECT_EQ(ReadFile(ServerPath(QStringLiteral("album/g.txt"))), QByteArray("text"));

    EXPECT_FALSE(client_.RemoveFolder(QStringLiteral("album"))); // not empty
    EXPECT_TRUE(client_.DeleteFile(QStringLiteral("/album/g.txt")));
    EXPECT_TRUE(client_.RemoveFolder(QStringLiteral("album")));
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList());

    EXPECT_FALSE(client_.Rename(QStringLiteral("missing"), QStringLiteral("x")));
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_FALSE(client_.RemoveFolder(QStringLiteral("missing")));
    EXPECT_FALSE(client_.DeleteFile(QStringLiteral("missing")));
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList());

    // The session goes on after refusals.
    EXPECT_TRUE(client_.MakeFolder(QStringLiteral("after")));
}

// DeleteFiles keeps going past a name that fails: a.jpg and /c.jpg are removed, the call returns
// false, and the error names the missing file.
TEST_F(FtpClientTest, deletesEveryFileItCanWhenSomeCannotBeDeleted) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        WriteFile(ServerPath(QString::fromUtf8(name)), "x");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    EXPECT_FALSE(client_.DeleteFiles({"a.jpg", "missing.jpg", "/c.jpg"}));
    EXPECT_TRUE(client_.LastError().contains(QStringLiteral("missing.jpg")))
        << client_.LastError().toStdString();
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList{QStringLiteral("b.jpg")});
}

// Names holding CR LF, LF, CR or a tab must be refused by every command before anything is sent.
// Both folders staying unchanged proves the embedded DELE never reached the server.
TEST_F(FtpClientTest, refusesNamesWithLineBreaksSoTheyCannotAddCommands) {
    WriteFile(ServerPath(QStringLiteral("keep.jpg")), "keep");
    WriteFile(LocalPath(QStringLiteral("up.jpg")), "up");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    const QString local = LocalPath(QStringLiteral("up.jpg"));
    // Each lambda puts the name in a different argument position; Rename is tried both as source
    // and as target.
    const std::vector<std::function<bool(const QString&)>> commands{
        [&](const QString& n) { return client_.MakeFolder(n); },
        [&](const QString& n) { return client_.RemoveFolder(n); },
        [&](const QString& n) { return client_.DeleteFile(n); },
        [&](const QString& n) { return client_.Rename(QStringLiteral("keep.jpg"), n); },
        [&](const QString& n) { return client_.Rename(n, QStringLiteral("x.jpg")); },
        [&](const QString& n) { return client_.ChangeFolder(n); },
        [&](const QString& n) { return client_.Upload(local, n); },
        [&](const QString& n) { return client_.Download(n, LocalPath(QStringLiteral("d")), true); },
    };
    for (const char* name :
         {"x\r\nDELE /keep.jpg", "x\nDELE /keep.jpg", "x\rDELE /keep.jpg", "x\tDELE /keep.jpg"})
        for (size_t i = 0; i < commands.size(); ++i) {
            EXPECT_FALSE(commands[i](QString::fromUtf8(name))) << "command " << i;
            EXPECT_FALSE(client_.LastError().isEmpty());
        }
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList{QStringLiteral("keep.jpg")});
    EXPECT_EQ(FolderContents(LocalPath({})), QStringList{QStringLiteral("up.jpg")});
}

class FtpClientTransfer : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

// Runs in passive and active data mode. The 300000 random bytes must arrive unchanged both ways.
// Each transfer must send one size notice with the full size, progress counts that never drop and
// end at the full size, and one successful end.
TEST_P(FtpClientTransfer, uploadsAndDownloadsTheSameBytesAndReportsProgress) {
    const QByteArray data = RandomBytes(300000);
    WriteFile(LocalPath(QStringLiteral("photo.jpg")), data);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    FtpLogin login = Login();
    login.passive = GetParam();
    ASSERT_TRUE(client_.Connect(login)) << client_.LastError().toStdString();

    ASSERT_TRUE(client_.Upload(LocalPath(QStringLiteral("photo.jpg")), QStringLiteral("up.jpg")))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(ServerPath(QStringLiteral("up.jpg"))), data);
    EXPECT_EQ(notices_.sizes, std::vector<qint64>{data.size()});
    ASSERT_FALSE(notices_.done.empty());
    EXPECT_EQ(notices_.done.back(), data.size());
    EXPECT_TRUE(std::is_sorted(notices_.done.begin(), notices_.done.end()));
    EXPECT_EQ(notices_.ends, std::vector<bool>{true});

    notices_.Clear();
    ASSERT_TRUE(
        client_.Download(QStringLiteral("up.jpg"), LocalPath(QStringLiteral("down.jpg")), false))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(LocalPath(QStringLiteral("down.jpg"))), data);
    EXPECT_EQ(notices_.sizes, std::vector<qint64>{data.size()});
    ASSERT_FALSE(notices_.done.empty());
    EXPECT_EQ(notices_.done.back(), data.size());
    EXPECT_TRUE(std::is_sorted(notices_.done.begin(), notices_.done.end()));
    EXPECT_EQ(notices_.ends, std::vector<bool>{true});
    // Only the two real files remain locally, so the download leaves no temporary file behind.
    EXPECT_EQ(FolderContents(LocalPath({})), (QStringList{"down.jpg", "photo.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpClientTransfer, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "passive" : "active"; });

// Without the replace flag, an existing local file is kept and the download fails. A missing
// remote file fails with or without replace and creates or changes nothing. Each of the three
// failures reports one false end, including the refusal that never transferred data.
TEST_F(FtpClientTest, replacesALocalFileOnlyWhenToldAndLeavesNothingBehindOnFailure) {
    WriteFile(ServerPath(QStringLiteral("photo.jpg")), "theirs");
    WriteFile(LocalPath(QStringLiteral("photo.jpg")), "mine");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    const QString local = LocalPath(QStringLiteral("photo.jpg"));

    EXPECT_FALSE(client_.Download(QStringLiteral("photo.jpg"), local, false));
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_EQ(ReadFile(local), QByteArray("mine"));

    EXPECT_FALSE(client_.Download(QStringLiteral("missing.jpg"),
                                  LocalPath(QStringLiteral("new.jpg")), false));
    EXPECT_FALSE(client_.Download(QStringLiteral("missing.jpg"), local, true));
    EXPECT_EQ(ReadFile(local), QByteArray("mine"));
    EXPECT_EQ(FolderContents(LocalPath({})), QStringList{QStringLiteral("photo.jpg")});
    EXPECT_EQ(notices_.ends, (std::vector<bool>{false, false, false}));

    EXPECT_TRUE(client_.Download(QStringLiteral("photo.jpg"), local, true))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(local), QByteArray("theirs"));
    EXPECT_EQ(FolderContents(LocalPath({})), QStringList{QStringLiteral("photo.jpg")});
}

// SetBinary(false) selects ASCII type, so the server's CR LF arrives as LF; binary mode keeps the
// bytes as stored.
TEST_F(FtpClientTest, downloadsTextWithLocalLineEndsInAsciiModeAndUntouchedInBinaryMode) {
    WriteFile(ServerPath(QStringLiteral("notes.txt")), "one\r\ntwo\r\n");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    client_.SetBinary(false);
    ASSERT_TRUE(
        client_.Download(QStringLiteral("notes.txt"), LocalPath(QStringLiteral("a.txt")), false));
    EXPECT_EQ(ReadFile(LocalPath(QStringLiteral("a.txt"))), QByteArray("one\ntwo\n"));
    client_.SetBinary(true);
    ASSERT_TRUE(
        client_.Download(QStringLiteral("notes.txt"), LocalPath(QStringLiteral("b.txt")), false));
    EXPECT_EQ(ReadFile(LocalPath(QStringLiteral("b.txt"))), QByteArray("one\r\ntwo\r\n"));
}

class FtpClientNames : public FtpClientTest, public ::testing::WithParamInterface<const char*> {};

// Each name goes through creating a folder, changing into it, upload, listing, download, rename,
// delete, going up and removing the folder. Every command must send the name unchanged: not
// trimmed, not percent-decoded, with no ";" or "?" treated specially. The final empty root shows
// every step reached the same name.
TEST_P(FtpClientNames, handlesNamesThatNeedEncodingInEveryCommand) {
    const QString name = QString::fromUtf8(GetParam());
    const QString folder = name + QStringLiteral(" folder");
    WriteFile(LocalPath(QStringLiteral("photo.jpg")), "photo bytes");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());

    ASSERT_TRUE(client_.MakeFolder(folder)) << client_.LastError().toStdString();
    ASSERT_TRUE(client_.ChangeFolder(folder)) << client_.LastError().toStdString();
    ASSERT_TRUE(client_.Upload(LocalPath(QStringLiteral("photo.jpg")), name))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(ServerPath(folder + QLatin1Char('/') + name)), QByteArray("photo bytes"));
    EXPECT_EQ(NamesOf(client_.List()), std::set<QString>{name});
    ASSERT_TRUE(client_.Download(name, LocalPath(QStringLiteral("back.jpg")), false))
        << client_.LastError().toStdString();
    EXPECT_EQ(ReadFile(LocalPath(QStringLiteral("back.jpg"))), QByteArray("photo bytes"));
    ASSERT_TRUE(client_.Rename(name, name + QStringLiteral(".old")))
        << client_.LastError().toStdString();
    ASSERT_TRUE(client_.DeleteFile(name + QStringLiteral(".old")));
    ASSERT_TRUE(client_.ParentFolder());
    ASSERT_TRUE(client_.RemoveFolder(folder)) << client_.LastError().toStdString();
    EXPECT_EQ(FolderContents(ServerPath({})), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Names, FtpClientNames,
                         ::testing::Values("my photo #1.jpg", "100% sure?a=b&c;type=a.jpg",
                                           "%2F..%2Fescape.jpg", "Größe фото.jpg",
                                           " leading space.jpg"),
                         test::CaseIndexName());

class FtpClientAbort : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

// A 64 MiB file at 1 MiB a second would take about a minute, so the transfer is still running when
// Abort arrives.
TEST_P(FtpClientAbort, stopsALargeTransferQuicklyAndLeavesNoPartialFile) {
    const bool upload = GetParam();
    const qint64 size = qint64(64) << 20;
    QFile big(upload ? LocalPath(QStringLiteral("big.tif"))
                     : ServerPath(QStringLiteral("big.tif")));
    // Resizing a new file makes it sparse, so creating it is quick and uses little disk.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(size)); // sparse
    big.close();
    // One megabyte a second: the whole file would take a minute.
    ASSERT_NO_FATAL_FAILURE(
        StartAndConnect({QStringLiteral("--throttle"), QStringLiteral("1048576")}));

    std::atomic<bool> moving{false};
    // Replaces the Notices progress callback so the abort waits for the first real progress and
    // lands in the middle of the transfer.
    client_.onBytesDone = [&](qint64 done) {
        if (done > 0)
            moving = true;
    };
    std::atomic<qint64> abortedAtMs{-1};
    QElapsedTimer clock;
    clock.start();
    // A second thread waits up to 30 seconds for progress, notes the time and calls Abort while
    // the test thread is blocked inside Upload or Download; Abort is the only client call made off
    // the test thread here.
    std::thread stopper([&] {
        while (!moving && clock.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        abortedAtMs = clock.elapsed();
        client_.Abort();
    });
    const bool ok =
        upload ? client_.Upload(LocalPath(QStringLiteral("big.tif")), QStringLiteral("big.tif"))
               : client_.Download(QStringLiteral("big.tif"), LocalPath(QStringLiteral("big.tif")),
                                  false);
    // The time the transfer call returned is compared below with the abort time, and the gap must
    // stay under 5 seconds.
    const qint64 returnedAtMs = clock.elapsed();
    stopper.join();

    EXPECT_FALSE(ok);
    EXPECT_TRUE(client_.Aborted());
    EXPECT_TRUE(moving);
    EXPECT_LT(returnedAtMs - abortedAtMs, 5000);
    // No partial file may remain on the receiving side.
    if (upload)
        EXPECT_EQ(FolderContents(ServerPath({})), QStringList());
    else
        EXPECT_EQ(FolderContents(LocalPath({})), QStringList());

    // The session goes on.
    client_.List();
    // The next command after an abort clears both the error and the aborted flag.
    EXPECT_EQ(client_.LastError(), QString());
    EXPECT_FALSE(client_.Aborted());
}

INSTANTIATE_TEST_SUITE_P(Directions, FtpClientAbort, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "upload" : "download"; });

// A wrong password fails without echoing it. No folder reset is sent because the login never
// completed.
TEST_F(FtpClientTest, refusesAWrongPasswordWithoutRepeatingIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    FtpLogin login = Login();
    login.password = QStringLiteral("Wr0ng-Pa55word");
    EXPECT_FALSE(client_.Connect(login));
    EXPECT_FALSE(client_.Connected());
    EXPECT_FALSE(client_.LastError().isEmpty());
    EXPECT_FALSE(client_.LastError().contains(login.password)) << client_.LastError().toStdString();
    EXPECT_EQ(notices_.resets, 0);
}

// The local server offers no TLS, so requireTls must make Connect fail instead of logging in in
// plain text.
TEST_F(FtpClientTest, refusesToLogInWithoutTlsWhenTlsIsRequired) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    FtpLogin login = Login();
    login.requireTls = true;
    EXPECT_FALSE(client_.Connect(login));
    EXPECT_FALSE(client_.Connected());
    EXPECT_FALSE(client_.LastError().isEmpty());
}

// With a 2-second timeout against a port that never answers, Connect must fail well under 8
// seconds.
TEST(AnFtpClient, givesUpOnAServerThatNeverAnswersWithinItsTimeout) {
    SilentPort silent;
    ASSERT_GT(silent.Port(), 0);
    FtpClient client;
    FtpLogin login;
    login.server = QStringLiteral("127.0.0.1");
    login.port = silent.Port();
    login.user = kUser;
    login.password = kPassword;
    login.timeoutSeconds = 2;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.Connect(login));
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(client.LastError().isEmpty());
}

// The hostile server needs no library, only python3.
class HostileServerTest : public ::testing::Test {
protected:
    // The hostile server script needs no library, so any python3 is enough.
    void SetUp() override {
        if (AnyPython().isEmpty())
            GTEST_SKIP() << "no python3";
    }

    // The anonymous login uses a 2-second timeout so stalled replies fail quickly.
    void Start(const QStringList& options) {
        port_ = server_.Start(AnyPython(), QStringList{Script("hostile_ftp_server.py")} + options);
        ASSERT_GT(port_, 0) << server_.Errors().toStdString();
        FtpLogin login = FtpLogin::Anonymous(QStringLiteral("127.0.0.1"), port_);
        login.timeoutSeconds = 2;
        ASSERT_TRUE(client_.Connect(login)) << client_.LastError().toStdString();
    }

    ServerProcess server_;
    int port_ = 0;
    FtpClient client_;
};

// With --stall the server stops during the listing, and List must return nothing with an error
// within 8 seconds.
TEST_F(HostileServerTest, aStalledListingFailsWithinTheTimeout) {
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("--stall")}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(client_.List().empty());
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(client_.LastError().isEmpty());
}

class HostileListing : public HostileServerTest, public ::testing::WithParamInterface<bool> {};

// The client keeps hostile names in the listing: parent steps, backslashes, absolute paths,
// slashes and a drive prefix must all appear. Judging them is left to CheckRemoteName.
TEST_P(HostileListing, listsNamesThatTheNameCheckFlags) {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam() ? QStringList() : QStringList{"--no-mlsd"}));
    const std::vector<FtpEntry> entries = client_.List();
    ASSERT_FALSE(entries.empty()) << client_.LastError().toStdString();
    const std::set<QString> names = NamesOf(entries);
    for (const char* hostile : {"../x", "..\\x", "/etc/passwd", "a/b", "C:evil", "../up"})
        EXPECT_TRUE(names.count(QString::fromUtf8(hostile))) << hostile;
    // "x" and "y" are what is left of a name broken by a line end: harmless names.
    const std::set<QString> harmless{"good.jpg", "photos", "x", "y"};
    // Each entry passes CheckRemoteName exactly when it is one of the harmless names.
    for (const FtpEntry& e : entries)
        EXPECT_EQ(CheckRemoteName(e.name) == NameProblem::None, harmless.count(e.name) == 1)
            << e.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ServerKinds, HostileListing, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "mlsd" : "listOnly"; });

} // namespace
