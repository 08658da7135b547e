// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the Help menu (offscreen): the user guide's topics, the tutorial and web
// pages, the about box and splash, and the update check against an HTTP server on loopback.
#include "HelpController.h"
#include "MainWindow.h"
#include "about/VerInfo.h"
#include "app/dialogs/AboutDialog.h"
#include "lang/MessageBoxLayout.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"
#include "support/FtpTestServer.h"
#include "support/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tess;

namespace {

using test::Wait;

// Fixture for the Help menu tests. Each test gets a fresh temporary home, a fixed language id and
// a program path inside that home, so help files, tutorials and saved settings stay in the
// temporary folder.
class HelpAboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The home variable points settings into the temporary folder; the last test relies on
        // this when a second window reads what the first one saved.
        qputenv("TESSARINE_HOME", home.filePath("home").toUtf8());
        qputenv("TESSARINE_LANGID", "1033");
        // The program "lives" in a folder of its own, where a test can put tutorial files.
        AppPaths::Init(home.filePath("bin/tessarine"));
        ASSERT_TRUE(QDir().mkpath(home.filePath("bin")));
    }
    void TearDown() override {
        // The window is destroyed before the paths are pointed back, so it goes away while the
        // test paths are still current.
        w.reset();
        // AppPaths::Current is process-wide state, so the real program path is restored for the
        // tests that follow.
        AppPaths::Init(QCoreApplication::applicationFilePath());
    }

    void MakeWindow(bool splash = false) {
        StartOptions o;
        // noFlash is the opposite of splash. Only the splash test asks for the about box to appear
        // at start.
        o.noFlash = !splash;
        w = std::make_unique<MainWindow>(o);
        w->errorsSilenced = true;
        // The help controller's opener is replaced, so no browser starts. Every URL a command
        // would open is appended to opened in order, for the tests to compare.
        w->Help().openUrl = [this](const QUrl& url) { opened << url.toString(); };
    }

    void Trigger(const char* name) {
        // Enabled states are recomputed first, so isEnabled reflects the window's present state
        // rather than the state it had when built.
        w->UpdateCommandStates();
        QAction* a = test::ActionOf(*w, QString::fromLatin1(name));
        // A failed ASSERT in a void helper only returns from the helper. Callers wrap Trigger in
        // ASSERT_NO_FATAL_FAILURE so that a missing or disabled action also stops the test.
        ASSERT_TRUE(a) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    void StartServer() {
        // Without a Python interpreter the loopback server cannot run, so the test is skipped
        // rather than failed.
        if (test::AnyPython().isEmpty())
            GTEST_SKIP() << "no python3";
        // Start runs the server script and returns its port. A non-positive result means the
        // server did not come up, and its error output is printed.
        port = server.Start(test::AnyPython(), {test::TestSourceFile("about/http_server.py")});
        ASSERT_GT(port, 0) << server.Errors().toStdString();
    }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    // Runs an update check to its end (the answer included).
    void CheckAndWait() {
        w->Help().CheckForUpdate();
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms for at most 30 s. The w check keeps the loop from touching a window
        // that is gone.
        while (w && w->Help().UpdateCheckRunning() && clock.elapsed() < 30000)
            Wait(20);
        ASSERT_FALSE(w->Help().UpdateCheckRunning());
        Wait(50); // the answer is delivered after the thread ends
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> w;
    // The URLs handed to the replaced opener. Tests clear it between cases so each case sees only
    // its own.
    QStringList opened;
    test::ServerProcess server;
    // Stays 0 until StartServer succeeds.
    int port = 0;
};

TEST_F(HelpAboutTest, helpCommandsOpenTheGuidesTopicsAndTheWebSite) {
    MakeWindow();
    // The help folder is the directory of the configured help file; each local topic below is
    // expected inside it.
    const QString help = QFileInfo(AppPaths::Current().HelpFile()).absolutePath();
    ASSERT_FALSE(help.isEmpty());
    const struct {
        const char* action;
        QString url;
    } cases[] = {
        {"helpContents", QUrl::fromLocalFile(help + "/index.html").toString()},
        {"helpWhatNew", QUrl::fromLocalFile(help + "/whatsnew.html").toString()},
        {"helpFAQ", QUrl::fromLocalFile(help + "/faq.html").toString()},
        {"helpSupport", QStringLiteral("https://tessarine.example")},
        // No tutorial beside the program: its web page.
        {"helpTutorial",
         QStringLiteral("https://tessarine.example/tutorials/tutorial_copyright.htm")},
    };
    // SCOPED_TRACE names the action in any failure, and clearing opened makes each case expect
    // exactly one URL.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        opened.clear();
        ASSERT_NO_FATAL_FAILURE(Trigger(c.action));
        EXPECT_EQ(opened, QStringList{c.url});
        // A local topic must exist on disk. A web page passes through the second half, since a
        // non-file URL is not checked for existence.
        EXPECT_TRUE(QFileInfo::exists(QUrl(c.url).toLocalFile()) || !QUrl(c.url).isLocalFile());
    }
}

TEST_F(HelpAboutTest, theTutorialOpensLocallyOnlyWhenBothOfItsFilesAreThere) {
    MakeWindow();
    const QString folder = home.filePath("bin/tutorials");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only empty files are made; the tutorial command is judged by which files are present, not by
    // their content.
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(folder + "/tutorial_copyright.htm");
    // With only the page present, the command still opens the web tutorial.
    ASSERT_NO_FATAL_FAILURE(Trigger("helpTutorial"));
    EXPECT_EQ(opened.value(0), "https://tessarine.example/tutorials/tutorial_copyright.htm");
    touch(folder + "/tutorial_copyright.swf");
    opened.clear();
    ASSERT_NO_FATAL_FAILURE(Trigger("helpTutorial"));
    // Once the second file exists too, the local page opens as a file URL.
    EXPECT_EQ(opened.value(0), QUrl::fromLocalFile(folder + "/tutorial_copyright.htm").toString());
}

TEST_F(HelpAboutTest, theAboutBoxShowsTitleAndVersionAndStepsItsFillOnDoubleClick) {
    MakeWindow();
    bool shown = false;
    // The about box is modal, so its checks run from a zero-delay timer. The timer fires inside
    // the dialog's own event loop once Trigger opens it, and shown proves that the lambda ran.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        shown = true;
        EXPECT_EQ(box->objectName(), "frmAbout");
        EXPECT_EQ(box->size(), QSize(442, 265));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        QString texts;
        // Joins every vector object's text with '|' separators, so the checks can search for
        // substrings whatever the order of the objects.
        for (const VectorObject& o : box->Objects().Objects())
            texts += o.Text() + u'|';
        EXPECT_TRUE(texts.contains(Tables().title + u'\n' + VerInfo::Current().FileVersion))
            << texts.toStdString();
        EXPECT_TRUE(texts.contains("STRIVE FOR EXCELLENCE"));
        EXPECT_TRUE(texts.contains(VerInfo::Current().Copyright));

        // Every double click steps the fill; after 29 it is back where it started.
        const int first = box->FillStyle();
        const QImage before = box->Picture();
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(200, 200));
        // Fill styles wrap modulo 29. From style 28, one double click gives 0.
        EXPECT_EQ(box->FillStyle(), (first + 1) % 29);
        int changed = box->Picture() != before;
        // 28 more clicks make 29 in all, a full cycle, so both the style number and the drawn
        // picture must be back where they started.
        for (int i = 1; i < 29; ++i)
            QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_EQ(box->FillStyle(), first);
        EXPECT_EQ(box->Picture(), before);
        // The picture is expected to differ after the first step; the check is waived only when
        // the starting style is 0.
        EXPECT_TRUE(changed || first == 0) << "the new style is drawn";

        auto* ok = box->findChild<QPushButton*>("btnOK");
        ASSERT_TRUE(ok && ok->isVisible()) << "the Help menu's box has its OK button";
        // Clicking OK ends the modal loop, so Trigger returns and the test can check shown.
        ok->click();
    });
    ASSERT_NO_FATAL_FAILURE(Trigger("helpAbout"));
    EXPECT_TRUE(shown);
}

TEST_F(HelpAboutTest, theSplashIsTheAboutBoxWithoutOkAndTheFillMovesOnItsOwn) {
    // Passing true clears noFlash, so the window builds and shows its splash.
    MakeWindow(true);
    AboutDialog* splash = w->Splash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    // The splash is an AboutDialog like the Help menu's box, but its btnOK is hidden.
    EXPECT_FALSE(splash->findChild<QPushButton*>("btnOK")->isVisible());
    const int first = splash->FillStyle();
    // Waits one step period plus a margin, and expects exactly one step of the fill.
    Wait(AboutDialog::kStepMs + 400);
    EXPECT_EQ(splash->FillStyle(), (first + 1) % 29);
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_FALSE(splash->isVisible()) << "Esc closes it";
}

TEST_F(HelpAboutTest, aNewerVersionIsOfferedAndYesOpensTheSiteAndEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    MakeWindow();
    w->show();
    // A version far above the running one, so the check reports a newer version.
    w->Help().updateUrl = Url("/pad/999.0.0.0");
    QString message;
    // Builds one script step for the dialog named MsgDlg. The step keeps the text of the dialog's
    // Message label and closes the dialog with the given result.
    auto answer = [&](int result) {
        return test::ModalScript::Step{QStringLiteral("MsgDlg"), [&, result](QWidget* box) {
                                           message = box->findChild<QLabel*>("Message")->text();
                                           static_cast<QDialog*>(box)->done(result);
                                       }};
    };
    {
        // The script answers the dialogs shown while it lives. Done confirms that its one step ran
        // during the check.
        test::ModalScript script({answer(mrNo)});
        ASSERT_NO_FATAL_FAILURE(CheckAndWait());
        EXPECT_TRUE(script.Done());
    }
    // The message names both the running version and the version the server reported.
    EXPECT_EQ(message, QStringLiteral("You are running Tessarine Professional version %1. A new "
                                      "version (999.0.0.0) is available. Would you like to "
                                      "download it?")
                           .arg(VerInfo::Current().FileVersion));
    EXPECT_TRUE(opened.isEmpty()) << "No: nothing";
    // After No, nothing is opened and the window stays up.
    EXPECT_TRUE(w->isVisible());
    {
        test::ModalScript script({answer(mrYes)});
        ASSERT_NO_FATAL_FAILURE(CheckAndWait());
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(opened, QStringList{"https://tessarine.example"});
    // After Yes, the site is opened and the window is hidden.
    EXPECT_FALSE(w->isVisible()) << "Yes ends the program";
}

TEST_F(HelpAboutTest, theUpdateCheckStaysSilentWhenUpToDateOrOnAnyError) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    MakeWindow();
    // The cases are the same version, an older one, a missing page, a reply that cannot be parsed
    // and an oversized reply; none of them may lead to a dialog.
    for (const QString& path :
         {QStringLiteral("/pad/") + VerInfo::Current().FileVersion, QStringLiteral("/pad/0.0.0.1"),
          QStringLiteral("/missing"), QStringLiteral("/garbage"), QStringLiteral("/big")}) {
        SCOPED_TRACE(path.toStdString());
        w->Help().updateUrl = Url(path);
        // An empty script records any modal dialog in seen, and seen must stay empty.
        test::ModalScript script({});
        ASSERT_NO_FATAL_FAILURE(CheckAndWait());
        EXPECT_TRUE(script.seen.isEmpty()) << script.seen.join(u',').toStdString();
    }
    // Nobody listens on this port.
    w->Help().updateUrl = QStringLiteral("http://127.0.0.1:1/pad.xml");
    test::ModalScript script({});
    ASSERT_NO_FATAL_FAILURE(CheckAndWait());
    EXPECT_TRUE(script.seen.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// A check still waiting for a stalled server does not hold up closing the window.
TEST_F(HelpAboutTest, closingTheWindowEndsACheckWaitingForAStalledServer) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    MakeWindow();
    w->Help().updateUrl = Url("/slow");
    ASSERT_NO_FATAL_FAILURE(Trigger("helpCheckNewVersion"));
    // The 300 ms wait gives the check time to reach the stalled reply. The assert makes sure it is
    // still running before the window goes.
    Wait(300);
    ASSERT_TRUE(w->Help().UpdateCheckRunning());
    QElapsedTimer clock;
    clock.start();
    // Destroying the window has to end the waiting check; the whole teardown must take under 5 s.
    w.reset();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(HelpAboutTest, theVersionFileAddressIsASettingKeptAcrossStarts) {
    MakeWindow();
    // The address before any change is the built-in default.
    EXPECT_EQ(w->Help().updateUrl, "https://tessarine.example/pad.xml");
    w->Help().updateUrl = QStringLiteral("http://updates.example.org/pad.xml");
    // SaveSettings writes into the temporary home, and the second window made below reads the new
    // address back from there.
    w->SaveSettings();
    w.reset();
    MakeWindow();
    EXPECT_EQ(w->Help().updateUrl, "http://updates.example.org/pad.xml");
}

} // namespace
