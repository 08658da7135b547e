// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the main window's FTP tab (offscreen) against FTP servers on loopback:
// connecting, folder commands, tree transfers with the replace question, the image filter,
// and a hostile server whose names try to leave the local folder.
#include "panels/FtpTab.h"
#include "MainWindow.h"
#include "Session.h"
#include "ftp/FtpSession.h"
#include "lang/LangText.h"
#include "lang/MessageBoxLayout.h"
#include "output/BatchEngine.h"
#include "settings/AppPaths.h"
#include "support/FtpTestServer.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>

using namespace tess;

namespace {

using test::Wait;

using test::AnyPython;
using test::ModalScript;
using test::PythonWithPyftpdlib;
using test::ServerProcess;
// Shared credentials used both to start the test server and to log in.
const QString& kUser = test::kFtpUser;
const QString& kPassword = test::kFtpPassword;

QString Script(const char* name) {
    return test::FtpScript(name);
}

// Creates the parent folders first. An ASSERT here only leaves this helper on failure; the test
// itself goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A missing file reads as "<missing>", so an expectation can state that a file was never written,
// as the replace test's cancel case does.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below a folder, relative and sorted.
QStringList FilesBelow(const QString& root) {
    // Recurses into real folders only; a symlinked folder is listed as one entry and not followed.
    // Hidden and system entries are included so nothing written can escape the count. An empty
    // folder adds no entry, so for tree/top.jpg, tree/empty/deep/p.jpg and an empty tree/void the
    // result is "tree/empty/deep/p.jpg" and "tree/top.jpg".
    QStringList files;
    QDir dir(root);
    for (const QFileInfo& fi :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (fi.isDir() && !fi.isSymLink()) {
            for (const QString& f : FilesBelow(fi.absoluteFilePath()))
                files << fi.fileName() + u'/' + f;
        } else {
            files << fi.fileName();
        }
    }
    files.sort();
    return files;
}

// Step for the dialog named FtpNameQuery: it types the given name and accepts, as the user would.
ModalScript::Step TypeName(const QString& name) {
    return {QStringLiteral("FtpNameQuery"), [name](QWidget* w) {
                auto* d = static_cast<QInputDialog*>(w);
                d->setTextValue(name);
                d->accept();
            }};
}

// Step that closes the named dialog with a result code such as mrYes or caNoToAll.
ModalScript::Step Answer(const char* dialog, int result) {
    return {QString::fromLatin1(dialog),
            [result](QWidget* w) { static_cast<QDialog*>(w)->done(result); }};
}

// Each test gets a fresh window on the FTP tab in passive mode, with empty server and local roots
// under a temporary home.
class FtpTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        w = test::OpenTestWindow(home.path());
        // The FTP commands are offered while the FTP tab shows.
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pgMain"));
        // The FTP commands are only offered while this tab is the current page.
        pages->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tsFTP")));
        // Loopback servers here take passive mode only.
        test::ActionOf(*w, QStringLiteral("ftpPassive"))->setChecked(true);
        remote = w->findChild<QTreeWidget*>(QStringLiteral("ftpRemote"));
        local = w->findChild<QTreeWidget*>(QStringLiteral("ftpLocal"));
        ASSERT_TRUE(remote && local && w->FtpPage().Session());
        // The server root is what the FTP server serves, so its files can be checked straight on
        // disk.
        ASSERT_TRUE(QDir().mkpath(ServerPath({})));
        ASSERT_TRUE(QDir().mkpath(LocalPath({})));
    }
    void TearDown() override { w.reset(); }

    // Starts the pyftpdlib server script on the server root with the shared user and password and
    // keeps the port it reports.
    void StartServer() {
        const QString python = PythonWithPyftpdlib();
        if (python.isEmpty())
            GTEST_SKIP() << "python3 with pyftpdlib is not installed";
        port = server.Start(python, {Script("ftp_server.py"), QStringLiteral("--root"),
                                     ServerPath({}), QStringLiteral("--user"), kUser,
                                     QStringLiteral("--password"), kPassword});
        // A port of zero or less means the server did not come up; its error output goes into the
        // failure message.
        ASSERT_GT(port, 0) << server.Errors().toStdString();
    }

    void Type(const char* name, const QString& text) {
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(e) << name;
        e->setText(text);
    }

    // Fills server, user, password and port as typed in the form, then connects through the
    // command. The server text can carry a scheme.
    void Connect(const QString& serverText = QStringLiteral("127.0.0.1")) {
        Type("FTPServer", serverText);
        Type("FTPUsername", kUser);
        Type("ftpPassword", kPassword);
        w->findChild<QSpinBox*>(QStringLiteral("seFtpPort"))->setValue(port);
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpConnect"));
        ASSERT_TRUE(w->FtpPage().Session()->Connected());
    }

    // Presses a command as the user does: only when the window enables it.
    void Trigger(const char* name) {
        // Refreshes enabled states first so the check below sees what the window would offer now.
        w->UpdateCommandStates();
        QAction* a = test::ActionOf(*w, QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        WaitIdle();
    }

    // The do-while always waits one 20 ms turn, giving work started by a trigger a chance to mark
    // the session busy before it is polled. It gives up after 30 s and then fails if the session
    // is still busy.
    void WaitIdle() {
        QElapsedTimer clock;
        clock.start();
        do
            Wait(20);
        while (w->FtpPage().Session()->IsBusy() && clock.elapsed() < 30000);
        ASSERT_FALSE(w->FtpPage().Session()->IsBusy());
    }

    // Sorted, so the server's listing order does not matter.
    QStringList RemoteNames() const {
        QStringList names;
        for (int i = 0; i < remote->topLevelItemCount(); ++i)
            names << remote->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }

    void Select(QTreeWidget* pane, const QStringList& names) {
        pane->clearSelection();
        for (int i = 0; i < pane->topLevelItemCount(); ++i)
            if (names.contains(pane->topLevelItem(i)->text(0)))
                pane->topLevelItem(i)->setSelected(true);
        // A name that is not in the pane leaves the count short and fails here.
        ASSERT_EQ(pane->selectedItems().size(), names.size());
    }

    void UseLocalFolder(const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder));
        w->GetSession().folder = folder; // as the folder tree sets it
        // Points the local pane at the folder as well, so uploads read from it and downloads write
        // into it.
        w->FtpPage().SetLocalFolder(folder);
    }

    // With an empty name these give the server root and the local root.
    QString ServerPath(const QString& name) const { return home.filePath("server/" + name); }
    QString LocalPath(const QString& name) const { return home.filePath("local/" + name); }

    QTemporaryDir home;
    ServerProcess server;
    int port = 0;
    std::unique_ptr<MainWindow> w;
    QTreeWidget* remote = nullptr;
    QTreeWidget* local = nullptr;
};

TEST_F(FtpTabTest, connectsWithOrWithoutASchemeAndBrowsesFolders) {
    WriteFile(ServerPath("photo.jpg"), "jpeg");
    WriteFile(ServerPath("album/inner.jpg"), "jpeg");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    auto* history = w->findChild<QComboBox*>(QStringLiteral("exRemoteFolders"));
    for (const char* serverText : {"127.0.0.1", "ftp://127.0.0.1"}) {
        SCOPED_TRACE(serverText);
        ASSERT_NO_FATAL_FAILURE(Connect(QString::fromLatin1(serverText)));
        EXPECT_EQ(RemoteNames(), (QStringList{"album", "photo.jpg"}));
        EXPECT_EQ(history->itemText(0), "/");

        auto* album = remote->findItems(QStringLiteral("album"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(album);
        // Emitting the double-click opens the folder as a user's double-click would, then the
        // listing is awaited.
        emit remote->itemDoubleClicked(album, 0);
        WaitIdle();
        EXPECT_EQ(w->FtpPage().Session()->Folder(), "/album");
        EXPECT_EQ(history->itemText(0), "/album");
        EXPECT_EQ(RemoteNames(), QStringList{"inner.jpg"});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpParentDir"));
        EXPECT_EQ(w->FtpPage().Session()->Folder(), "/");
        EXPECT_EQ(RemoteNames(), (QStringList{"album", "photo.jpg"}));
        EXPECT_EQ(history->itemText(0), "/");
        EXPECT_EQ(history->itemText(1), "/album") << "most recent first";

        ASSERT_NO_FATAL_FAILURE(Trigger("ftpDisconnect"));
        EXPECT_FALSE(w->FtpPage().Session()->Connected());
        EXPECT_EQ(remote->topLevelItemCount(), 0);
    }
}

TEST_F(FtpTabTest, makesRenamesAndDeletesAFolderWithWhatItHolds) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(Connect());
    {
        // Each script is scoped to one command; Done shows its dialog step really ran.
        ModalScript script({TypeName("new folder")});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpNewFolder"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(QFileInfo(ServerPath("new folder")).isDir());
    EXPECT_EQ(RemoteNames(), QStringList{"new folder"});

    ASSERT_NO_FATAL_FAILURE(Select(remote, {"new folder"}));
    {
        ModalScript script({TypeName("renamed")});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpRename"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(QFileInfo(ServerPath("renamed")).isDir());
    EXPECT_EQ(RemoteNames(), QStringList{"renamed"});

    WriteFile(ServerPath("renamed/a.jpg"), "a");
    WriteFile(ServerPath("renamed/sub/deeper/b.txt"), "b");
    ASSERT_NO_FATAL_FAILURE(Trigger("ftpRefresh"));
    ASSERT_NO_FATAL_FAILURE(Select(remote, {"renamed"}));
    {
        // No leaves the folder and everything below it in place; Yes then removes the whole tree.
        ModalScript script({Answer("MsgDlg", mrNo)});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpDelete"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(QFileInfo::exists(ServerPath("renamed/sub/deeper/b.txt"))) << "No keeps it";
    ASSERT_NO_FATAL_FAILURE(Select(remote, {"renamed"}));
    {
        ModalScript script({Answer("MsgDlg", mrYes)});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpDelete"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_FALSE(QFileInfo::exists(ServerPath("renamed")));
    EXPECT_TRUE(RemoteNames().isEmpty());
}

// The tree holds a file at the top, one under two folders that hold no files of their own, and an
// empty folder, next to a single file.
TEST_F(FtpTabTest, uploadsAFolderTreeWhoseIntermediateFolderHoldsNoFiles) {
    WriteFile(LocalPath("tree/top.jpg"), "top");
    WriteFile(LocalPath("tree/empty/deep/p.jpg"), "deep");
    ASSERT_TRUE(QDir().mkpath(LocalPath("tree/void")));
    WriteFile(LocalPath("single.png"), "single");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(UseLocalFolder(LocalPath({})));
    ASSERT_NO_FATAL_FAILURE(Select(local, {"tree", "single.png"}));
    ASSERT_NO_FATAL_FAILURE(Trigger("ftpUpload"));

    EXPECT_EQ(FilesBelow(ServerPath({})),
              (QStringList{"single.png", "tree/empty/deep/p.jpg", "tree/top.jpg"}));
    EXPECT_EQ(ReadFile(ServerPath("tree/empty/deep/p.jpg")), "deep");
    EXPECT_TRUE(QFileInfo(ServerPath("tree/void")).isDir()) << "empty folders go along";
    EXPECT_EQ(w->FtpPage().Session()->Folder(), "/") << "the remote pane stays where it was";
    EXPECT_EQ(RemoteNames(), (QStringList{"single.png", "tree"}));
}

// A remote tree downloaded into a fresh local folder, with all files shown or only images.
TEST_F(FtpTabTest, downloadsARemoteTreeSkippingColonNamesAndHiddenFiles) {
    WriteFile(ServerPath("album/a.jpg"), "a");
    WriteFile(ServerPath("album/notes.txt"), "notes");
    WriteFile(ServerPath("album/odd:name.jpg"), "colon");
    WriteFile(ServerPath("album/sub/b.JPG"), "b");
    WriteFile(ServerPath("album/sub/deeper/c.png"), "c");
    WriteFile(ServerPath("readme.txt"), "readme");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // Each case gives the filter setting, the expected top-level listing and the files a download
    // of album must produce. Hiding non-image files drops readme.txt and notes.txt, and
    // odd:name.jpg is never written in either case.
    const struct {
        bool showAll;
        QStringList top;
        QStringList files;
    } cases[] = {
        {true,
         {"album", "readme.txt"},
         {"album/a.jpg", "album/notes.txt", "album/sub/b.JPG", "album/sub/deeper/c.png"}},
        {false, {"album"}, {"album/a.jpg", "album/sub/b.JPG", "album/sub/deeper/c.png"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showAll ? "all files" : "images only");
        test::ActionOf(*w, QStringLiteral("ftpShowAllFilesOnServer"))->setChecked(c.showAll);
        // Only the first round connects. Later rounds reuse the session, and WaitIdle lets the
        // relisting caused by the filter change finish.
        if (!w->FtpPage().Session()->Connected()) {
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        WaitIdle();
        EXPECT_EQ(RemoteNames(), c.top);
        // A new local folder each round, so the second download meets no existing files and asks
        // no replace question.
        const QString target = LocalPath(QStringLiteral("fresh%1").arg(n++));
        ASSERT_NO_FATAL_FAILURE(UseLocalFolder(target));
        ASSERT_NO_FATAL_FAILURE(Select(remote, {"album"}));
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpDownload"));
        EXPECT_EQ(FilesBelow(target), c.files);
        EXPECT_EQ(ReadFile(target + "/album/sub/deeper/c.png"), "c");
        EXPECT_EQ(local->topLevelItemCount(), 1) << "the local pane shows the new folder";
    }
}

// Files that exist locally: 1.jpg and 2.jpg; 3.jpg is new. One question per transfer.
TEST_F(FtpTabTest, replaceQuestionAnswersCancelNoToAllAndYesToAll) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        WriteFile(ServerPath(QStringLiteral("album/") + name), "new");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Cancel keeps both old files and leaves 3.jpg unwritten. No to all keeps the old files but
    // still fetches the new 3.jpg. Yes to all overwrites both.
    const struct {
        int answer;
        const char* expected[3];
    } cases[] = {
        {caCancel, {"old", "old", "<missing>"}},
        {caNoToAll, {"old", "old", "new"}},
        {caYesToAll, {"new", "new", "new"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString target = LocalPath(QStringLiteral("replace%1").arg(n++));
        WriteFile(target + "/album/1.jpg", "old");
        WriteFile(target + "/album/2.jpg", "old");
        ASSERT_NO_FATAL_FAILURE(UseLocalFolder(target));
        ASSERT_NO_FATAL_FAILURE(Select(remote, {"album"}));
        ModalScript script({Answer("ReplaceQuestion", c.answer)});
        ASSERT_NO_FATAL_FAILURE(Trigger("ftpDownload"));
        EXPECT_TRUE(script.Done());
        // One question for the whole transfer, not one per existing file.
        EXPECT_EQ(script.seen, QStringList{"ReplaceQuestion"});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadFile(target + QStringLiteral("/album/%1.jpg").arg(i + 1)), c.expected[i])
                << i + 1;
    }
}

// Stop while a large file comes down: the session ends the tree command at once, leaves no
// part of the file under its name and goes on working.
TEST_F(FtpTabTest, stopEndsALargeDownloadAndTheSessionGoesOn) {
    QFile big(ServerPath("album/big.tif"));
    ASSERT_TRUE(QDir().mkpath(ServerPath("album")));
    // Resized to 64 MiB, or 67108864 bytes, without writing the data.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(64) << 20)); // sparse
    big.close();
    WriteFile(ServerPath("album/later.jpg"), "later");
    const QString python = PythonWithPyftpdlib();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with pyftpdlib is not installed";
    // One megabyte a second: the whole file would take a minute.
    port =
        server.Start(python, {Script("ftp_server.py"), QStringLiteral("--root"), ServerPath({}),
                              QStringLiteral("--user"), kUser, QStringLiteral("--password"),
                              kPassword, QStringLiteral("--throttle"), QStringLiteral("1048576")});
    ASSERT_GT(port, 0) << server.Errors().toStdString();
    ASSERT_NO_FATAL_FAILURE(Connect());
    const QString target = LocalPath(QStringLiteral("stopped"));
    ASSERT_NO_FATAL_FAILURE(UseLocalFolder(target));
    ASSERT_NO_FATAL_FAILURE(Select(remote, {"album"}));

    qint64 done = 0;
    // Tracks the transfer's byte count. The window as context ends the connection when the window
    // is destroyed.
    QObject::connect(w->FtpPage().Session(), &FtpSession::BytesDone, w.get(),
                     [&](qint64 n) { done = n; });
    w->UpdateCommandStates();
    // Triggered directly, because Trigger would wait until the throttled download had finished.
    test::ActionOf(*w, QStringLiteral("ftpDownload"))->trigger();
    QElapsedTimer clock;
    clock.start();
    while (done == 0 && clock.elapsed() < 30000)
        Wait(20);
    ASSERT_GT(done, 0) << "the download never started";
    w->UpdateCommandStates();
    ASSERT_TRUE(test::ActionOf(*w, QStringLiteral("ftpStop"))->isEnabled());
    clock.restart();
    test::ActionOf(*w, QStringLiteral("ftpStop"))->trigger();
    ASSERT_NO_FATAL_FAILURE(WaitIdle());
    // The stop must end the command within 5 s, well short of the roughly 64 s the whole file
    // needs.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(FilesBelow(target), QStringList()) << "neither the cut file nor the next one";

    // After the stop the same connection still serves a refresh, with no reconnect.
    EXPECT_TRUE(w->FtpPage().Session()->Connected());
    ASSERT_NO_FATAL_FAILURE(Trigger("ftpRefresh"));
    EXPECT_EQ(RemoteNames(), QStringList{"album"});
}

TEST_F(FtpTabTest, settingsWrittenAfterConnectingHoldNoPassword) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(Connect());
    w->SaveSettings();
    QFile settings(AppPaths::Current().SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
    const QByteArray text = settings.readAll();
    // Checks the raw password and its percent-encoded form, since either could appear in the
    // settings text.
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    EXPECT_FALSE(text.contains(kPassword.toUtf8().toPercentEncoding()));
}

// The hostile server lists "../x", "/etc/passwd", "a/b", names broken by CR LF, "C:evil" and a
// folder "../up" beside good.jpg and a folder photos.
TEST_F(FtpTabTest, downloadingAHostileListingWritesNothingOutsideTheLocalFolder) {
    if (AnyPython().isEmpty())
        GTEST_SKIP() << "no python3";
    // This server takes anonymous logins, so only the address and port are filled in.
    port = server.Start(AnyPython(), {Script("hostile_ftp_server.py")});
    ASSERT_GT(port, 0) << server.Errors().toStdString();
    Type("FTPServer", QStringLiteral("127.0.0.1"));
    w->findChild<QSpinBox*>(QStringLiteral("seFtpPort"))->setValue(port);
    ASSERT_NO_FATAL_FAILURE(Trigger("ftpAnonymousConnect"));
    ASSERT_TRUE(w->FtpPage().Session()->Connected());
    // More than two entries shows that the hostile listing really arrived.
    ASSERT_GT(remote->topLevelItemCount(), 2);

    const QString box = home.filePath("box");
    WriteFile(box + "/keep.txt", "keep");
    const QString target = box + "/downloads";
    ASSERT_NO_FATAL_FAILURE(UseLocalFolder(target));
    // Digest of the whole box, keep.txt and the empty download folder included, taken before
    // anything is downloaded.
    const QByteArray before = test::TreeDigest(box);

    remote->selectAll();
    ASSERT_NO_FATAL_FAILURE(Trigger("ftpDownload"));
    // A name broken by CR LF reads as a line "x" of its own: a plain name, kept inside.
    EXPECT_EQ(FilesBelow(target), (QStringList{"good.jpg", "photos/good.jpg", "photos/x", "x"}));

    // With the download folder emptied again, its parent is as it was.
    ASSERT_TRUE(QDir(target).removeRecursively());
    // Recreating the empty download folder gives back the state the first digest saw, so any
    // difference means a write landed elsewhere in the box.
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_EQ(test::TreeDigest(box), before);
    // These names lie outside the box, one level higher up.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("x")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("up")));
}

} // namespace
