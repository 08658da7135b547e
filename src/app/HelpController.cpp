// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the help commands, the about box and the update check.
#include "HelpController.h"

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
#include <QWidget>

namespace tess {

namespace {

const QString kProductSite = QStringLiteral("https://tessarine.example");
const QString kMakerSite = QStringLiteral("https://kestrane.example");

// The pages of the user guide that topics open.
QString TopicPage(int topic) {
    // Any other topic, such as 0 for the contents, gives an empty page, which ShowHelpTopic takes
    // as the contents file itself.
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
    // Each value fills the first "%s" still left, so values go in order. Once no marker remains,
    // the rest of the values are dropped. Markers beyond the last value stay in the text.
    for (const QString& v : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, v);
    }
    return text;
}

} // namespace

// The window is the QObject parent, so the controller is deleted with it.
HelpController::HelpController(QWidget* window, const HelpActions& a, QLabel* home)
    : QObject(window), window_(window) {
    connect(a.about, &QAction::triggered, this, [this] {
        AboutDialog about(AboutDialog::Use::Dialog, window_);
        about.exec();
    });
    connect(a.contents, &QAction::triggered, this, [this] { ShowHelpTopic(0); });
    connect(a.whatNew, &QAction::triggered, this, [this] { ShowHelpTopic(30); });
    connect(a.faq, &QAction::triggered, this, [this] { ShowHelpTopic(44); });
    connect(a.tutorial, &QAction::triggered, this, [this] { ShowTutorial(); });
    connect(a.support, &QAction::triggered, this, [this] { OpenUrl(QUrl(HomeAddress())); });
    connect(a.checkNewVersion, &QAction::triggered, this, [this] { CheckForUpdate(); });
    // Only switching the option on starts a check; switching it off does nothing here.
    connect(a.checkAtStart, &QAction::triggered, this, [this, check = a.checkAtStart] {
        if (check->isChecked())
            CheckForUpdate();
    });
    // Links in the label go through OpenUrl instead of being opened by Qt, so a set openUrl hook
    // sees them too.
    home->setOpenExternalLinks(false);
    connect(home, &QLabel::linkActivated, this,
            [this](const QString& link) { OpenUrl(QUrl(link)); });
}

HelpController::~HelpController() {
    // The cancel flag is shared with the fetch through options.cancel and with the worker. wait
    // blocks until the worker has returned, so it never runs past the controller.
    if (updateThread_) {
        // A check still going ends at once; its answer is dropped.
        updateCancel_->store(true);
        updateThread_->wait();
        delete updateThread_;
    }
}

QString HelpController::HomeAddress() const {
    return AppPaths::Current().IsBatchEdition() ? kMakerSite : kProductSite;
}

// When the openUrl hook is set, it takes every address the controller opens, in place of the
// desktop default.
void HelpController::OpenUrl(const QUrl& url) {
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// Without a help file nothing opens. A topic page is looked for beside the contents file, for
// example ".../help/index.html" with topic 44 gives ".../help/faq.html". If that page does not
// exist, the contents file opens instead.
void HelpController::ShowHelpTopic(int topic) {
    const QString contents = AppPaths::Current().HelpFile();
    if (contents.isEmpty())
        return;
    const QString page = TopicPage(topic);
    const QString file =
        page.isEmpty() ? contents : QFileInfo(contents).absolutePath() + u'/' + page;
    OpenUrl(QUrl::fromLocalFile(QFileInfo::exists(file) ? file : contents));
}

void HelpController::ShowTutorial() {
    const QString folder = QFileInfo(AppPaths::Current().executablePath).absolutePath() +
                           QStringLiteral("/tutorials/");
    // The local tutorial is used only when both its .htm and .swf files exist in "tutorials"
    // beside the executable; otherwise the product site's copy opens.
    const QString page = folder + QStringLiteral("tutorial_copyright.htm");
    if (QFileInfo::exists(page) &&
        QFileInfo::exists(folder + QStringLiteral("tutorial_copyright.swf")))
        OpenUrl(QUrl::fromLocalFile(page));
    else
        OpenUrl(QUrl(kProductSite + QStringLiteral("/tutorials/tutorial_copyright.htm")));
}

void HelpController::CheckForUpdate() {
    if (updateThread_ || updateUrl.isEmpty())
        return; // one check at a time
    // Each check gets a fresh flag. The worker holds its own shared_ptr copy, so the raw pointer
    // in options stays valid for as long as the fetch runs.
    updateCancel_ = std::make_shared<std::atomic<bool>>(false);
    HttpFetchOptions options;
    options.userAgent = QStringLiteral("Tessarine/") + VerInfo::Current().FileVersion;
    options.cancel = updateCancel_.get();
    const QString url = updateUrl;
    auto cancel = updateCancel_;
    // Everything the worker needs is copied into it, so the thread reads no controller state.
    const QString current = VerInfo::Current().FileVersion;
    updateThread_ = QThread::create([this, url, current, options, cancel] {
        const std::optional<QString> offered = FetchNewerVersion(url, current, options);
        // The flag is checked again after the fetch, because the destructor may have set it while
        // the request was running.
        if (cancel->load() || !offered)
            return; // the window is going, or there is nothing to say
        // The answer is queued to the controller's thread, so the message box opens on the GUI
        // thread.
        QMetaObject::invokeMethod(
            this, [this, version = *offered] { OfferNewVersion(version); }, Qt::QueuedConnection);
    });
    updateThread_->setObjectName(QStringLiteral("UpdateCheck"));
    QThread* thread = updateThread_;
    // The member is cleared only if it still names this thread, then Qt deletes the thread object;
    // after that, a new check may start.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (updateThread_ == thread)
            updateThread_ = nullptr;
        thread->deleteLater();
    });
    thread->start();
}

void HelpController::OfferNewVersion(const QString& version) {
    // The markers get the program title, the running version and the offered version, in that
    // order.
    const QString message = FillS(LangText("strNewVersionFound"),
                                  {Tables().title, VerInfo::Current().FileVersion, version});
    if (LangMessageBox(message, MsgDlgType::Information, mbYes | mbNo) != mrYes)
        return;
    OpenUrl(QUrl(HomeAddress()));
    // After the home page opens, the main window is closed.
    window_->close();
}

} // namespace tess
