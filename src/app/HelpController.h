// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the help commands: the about box, the pages of the user guide and the web site,
// and the check for a newer version in the background.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QThread;
class QUrl;
class QWidget;

namespace tess {

struct HelpActions {
    QAction *about, *contents, *whatNew, *faq, *tutorial, *support;
    QAction *checkNewVersion, *checkAtStart; // helpCheckNewVersion, optionsCheckForNewVersion
};

class HelpController : public QObject {
    Q_OBJECT
public:
    // `window`: parent of the about box, closed when the user goes for a newer version.
    // `home`: the link to the web site on the tips toolbar.
    HelpController(QWidget* window, const HelpActions& actions, QLabel* home);
    ~HelpController() override;

    // Opens a web page or a page of the user guide (the desktop's browser by default).
    std::function<void(const QUrl&)> openUrl;
    void OpenUrl(const QUrl& url);
    // The user guide's page of a topic (30 "What is new", 44 questions and answers; any other
    // number: the contents). Nothing happens when no guide is installed.
    void ShowHelpTopic(int topic);
    void ShowTutorial();
    // The web site of the product (the batch edition: its maker's).
    QString HomeAddress() const;
    // Reads the web site's version file in the background; only a newer version offered
    // comes back (to OfferNewVersion), anything else says nothing.
    void CheckForUpdate();
    bool UpdateCheckRunning() const { return updateThread_ != nullptr; }
    // Asks whether to download `version`: Yes opens the web site and ends the program.
    void OfferNewVersion(const QString& version);
    QString updateUrl; // the address of the version file

private:
    QWidget* window_;
    QThread* updateThread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> updateCancel_;
};

} // namespace tess
