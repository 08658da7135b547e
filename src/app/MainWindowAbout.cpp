// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's help commands, the about box and the update check.
#include "MainWindow.h"

#include "about/UpdateCheck.h"
#include "about/VerInfo.h"
#include "app/dialogs/AboutDialog.h"
#include "lang/LangText.h"
#include "lang/MsgDlg.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QThread>
#include <QUrl>

namespace tess {

namespace {

// Only HomeAddress, the tutorial fallback and the support command read this constant directly.
const QString kProductSite = QStringLiteral("https://tessarine.example");
const QString kMakerSite = QStringLiteral("https://kestrane.example");

// The pages of the user guide that topics open.
QString TopicPage(int topic) {
    // Only topics 30 and 44 have pages of their own. Any other number, 0 for the contents
    // included, gives an empty name, and ShowHelpTopic then opens the contents file itself.
    switch (topic) {
    case 30:
        return QStringLiteral("whatsnew.html");
    case 44:
        return QStringLiteral("faq.html");
    default:
        return {};
    }
}

// "%s" markers filled in order.
QString FillS(QString text, const QStringList& values) {
    // Each value replaces the first "%s" still left, in order. Values beyond the markers are
    // dropped and markers beyond the values stay, so "%s is %s" with {"a"} gives "a is %s".
    for (const QString& v : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, v);
    }
    return text;
}

} // namespace

QString MainWindow::HomeAddress() const {
    // The batch edition answers with the other site constant. The support command and the
    // new-version offer both open whatever this returns.
    return AppPaths::Current().IsBatchEdition() ? kMakerSite : kProductSite;
}

void MainWindow::OpenUrl(const QUrl& url) {
    // An openUrl hook, when set, takes every link instead of the desktop service.
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void MainWindow::ShowHelpTopic(int topic) {
    const QString contents = AppPaths::Current().HelpFile();
    // Without a help file, every help topic command does nothing.
    if (contents.isEmpty())
        return;
    const QString page = TopicPage(topic);
    // A topic page is looked for in the contents file's folder, and a missing page falls back to
    // the contents. So topic 44 opens faq.html only when that file sits beside the contents.
    const QString file =
        page.isEmpty() ? contents : QFileInfo(contents).absolutePath() + u'/' + page;
    OpenUrl(QUrl::fromLocalFile(QFileInfo::exists(file) ? file : contents));
}

void MainWindow::ShowTutorial() {
    const QString folder = QFileInfo(AppPaths::Current().executablePath).absolutePath() +
                           QStringLiteral("/tutorials/");
    const QString page = folder + QStringLiteral("tutorial_copyright.htm");
    // The local tutorial opens only when both the page and its .swf companion exist. Otherwise the
    // same page under the product site opens.
    if (QFileInfo::exists(page) &&
        QFileInfo::exists(folder + QStringLiteral("tutorial_copyright.swf")))
        OpenUrl(QUrl::fromLocalFile(page));
    else
        OpenUrl(QUrl(kProductSite + QStringLiteral("/tutorials/tutorial_copyright.htm")));
}

void MainWindow::ConnectHelpCommands() {
    SetHandler(ActionId::helpAbout, [this] {
        AboutDialog about(AboutDialog::Use::Dialog, this);
        about.exec();
    });
    SetHandler(ActionId::helpContents, [this] { ShowHelpTopic(0); });
    SetHandler(ActionId::helpWhatNew, [this] { ShowHelpTopic(30); });
    SetHandler(ActionId::helpFAQ, [this] { ShowHelpTopic(44); });
    SetHandler(ActionId::helpTutorial, [this] { ShowTutorial(); });
    SetHandler(ActionId::helpSupport, [this] { OpenUrl(QUrl(HomeAddress())); });
    SetHandler(ActionId::helpCheckNewVersion, [this] { CheckForUpdate(); });
    SetHandler(ActionId::optionsCheckForNewVersion, [this] {
        // The option's handler runs on every trigger, so it checks only when the option has just
        // been ticked, not when it was cleared.
        if (Act(ActionId::optionsCheckForNewVersion)->isChecked())
            CheckForUpdate();
    });
    if (auto* home = home_) {
        // The home label's links are routed through OpenUrl instead of being opened by the label.
        home->setOpenExternalLinks(false);
        connect(home, &QLabel::linkActivated, this,
                [this](const QString& link) { OpenUrl(QUrl(link)); });
    }
}

void MainWindow::CheckForUpdate() {
    // Also skipped when no update address is set.
    if (updateThread_ || updateUrl.isEmpty())
        return; // one check at a time
    // Each check gets a fresh cancel flag. The thread's lambda holds a shared copy, so the flag
    // stays alive for the thread even after updateCancel_ is replaced.
    updateCancel_ = std::make_shared<std::atomic<bool>>(false);
    HttpFetchOptions options;
    options.userAgent = QStringLiteral("Tessarine/") + VerInfo::Current().FileVersion;
    options.cancel = updateCancel_.get();
    const QString url = updateUrl;
    auto cancel = updateCancel_;
    const QString current = VerInfo::Current().FileVersion;
    // The fetch runs on its own thread. A found version is handed back with a queued call, so
    // OfferNewVersion and its message box run on the window's thread.
    updateThread_ = QThread::create([this, url, current, options, cancel] {
        const std::optional<QString> offered = FetchNewerVersion(url, current, options);
        if (cancel->load() || !offered)
            return; // the window is going, or there is nothing to say
        QMetaObject::invokeMethod(
            this, [this, version = *offered] { OfferNewVersion(version); }, Qt::QueuedConnection);
    });
    updateThread_->setObjectName(QStringLiteral("UpdateCheck"));
    QThread* thread = updateThread_;
    // updateThread_ is cleared only while it still names this thread, which lets the next check
    // start. The thread object is deleted later.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (updateThread_ == thread)
            updateThread_ = nullptr;
        thread->deleteLater();
    });
    thread->start();
}

void MainWindow::OfferNewVersion(const QString& version) {
    // The markers are filled with the program title, the running version and the offered version,
    // in that order.
    const QString message = FillS(LangText("strNewVersionFound"),
                                  {Tables().title, VerInfo::Current().FileVersion, version});
    if (LangMessageBox(message, MsgDlgType::Information, mbYes | mbNo) != mrYes)
        return;
    OpenUrl(QUrl(HomeAddress()));
    // Accepting the offer opens the home page and then closes the window.
    close();
}

} // namespace tess
