// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — helpers of the widget tests: waiting with the event loop running, and answering
// a command's modal dialogs as they come up.
#pragma once

#include "MainWindow.h"
#include "settings/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace tess::test {

// Lets the event loop run for `ms` milliseconds.
inline void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A main window as a test starts it: its home folder (settings) in `home`, English texts, no
// splash, errors not shown in message boxes.
// A command of the window by its object name, as a test (or a screen reader) finds it.
inline QAction* ActionOf(QWidget& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

inline std::unique_ptr<MainWindow> OpenTestWindow(const QString& home) {
    qputenv("TESSARINE_HOME", home.toUtf8());
    qputenv("HOME", home.toUtf8());
    qputenv("TESSARINE_LANGID", "1033");
    AppPaths::Init(QCoreApplication::applicationFilePath());
    StartOptions o;
    o.noFlash = true;
    auto w = std::make_unique<MainWindow>(o);
    w->errorsSilenced = true;
    return w;
}

// Answers the modal dialogs of a command as they come up, one step per dialog; a dialog that
// is not expected is rejected so that a test never hangs. TESSARINE_TRACE_MODALS=1 logs them.
class ModalScript : public QObject {
public:
    struct Step {
        QString dialog; // the expected dialog's objectName
        std::function<void(QWidget*)> act;
    };
    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    bool Done() const { return steps_.empty(); }
    QStringList seen;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (qEnvironmentVariableIsSet("TESSARINE_TRACE_MODALS") && modal != traced_) {
            traced_ = modal;
            qInfo() << "modal" << (modal ? modal->objectName() : QString())
                    << (modal ? modal->isVisible() : false);
        }
        if (!modal || modal == last_ || !modal->isVisible())
            return;
        last_ = modal;
        seen << modal->objectName();
        if (steps_.empty() || steps_.front().dialog != modal->objectName()) {
            // Not expected: close it so the test does not hang.
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step.act(modal);
        if (qEnvironmentVariableIsSet("TESSARINE_TRACE_MODALS"))
            qInfo() << "acted on" << modal->objectName() << modal->isVisible();
    }
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> last_;
    QPointer<QWidget> traced_;
};

} // namespace tess::test
