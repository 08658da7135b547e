// Tessarine — answering a command's modal dialogs in widget tests.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace tess::test {

// Answers the modal dialogs of a command as they come up, one step per dialog; any other
// dialog is rejected so that a test never hangs.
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
        if (!modal || modal == last_ || !modal->isVisible())
            return;
        last_ = modal;
        seen << modal->objectName();
        if (steps_.empty() || steps_.front().dialog != modal->objectName()) {
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step.act(modal);
    }
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

} // namespace tess::test
