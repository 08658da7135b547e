// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a batch run on its own thread.
#include "shell/BatchRun.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tess {

// What the batch on its thread asks of the run: answers, progress, the stop flag, errors.
class RunThreadHost : public BatchHost {
public:
    explicit RunThreadHost(BatchRun* run) : run_(run) {}
    int AskReplace(const QString& fileName) override {
        if (run_->stop_)
            return caCancel; // a stopped run replaces nothing more
        if (!run_->askReplace)
            return caYesToAll;
        int answer = caCancel;
        QMetaObject::invokeMethod(
            run_, [this, &answer, fileName] { answer = run_->askReplace(fileName); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    void Progress(int position, int count, const QString& status) override {
        QMetaObject::invokeMethod(
            run_,
            [run = run_, position, count, status] { emit run->Progress(position, count, status); },
            Qt::QueuedConnection);
    }
    bool StopRequested() override { return run_->stop_; }
    void RunError(const QString& message) override {
        if (!run_->runError) {
            errors << message;
            return;
        }
        QMetaObject::invokeMethod(
            run_, [this, message] { run_->runError(message); }, Qt::BlockingQueuedConnection);
    }
    QStringList errors;

private:
    BatchRun* run_;
};

BatchRun::BatchRun(QObject* parent) : QObject(parent) {}

BatchRun::~BatchRun() {
    stop_ = true;
    if (thread_) {
        // A question the run is waiting for is answered by the messages processed here.
        while (!thread_->wait(20))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        delete thread_;
    }
}

void BatchRun::Start(const BatchRequest& request) {
    auto run = std::make_shared<PreparedRun>();
    QString refusal;
    QTextStream err(&refusal);
    if (PrepareUnattended(request, err, *run) != 0) {
        err.flush();
        errors_ = refusal;
        QMetaObject::invokeMethod(
            this, [this] { emit Finished(false); }, Qt::QueuedConnection);
        return;
    }
    Start(std::move(run), Kind::Batch);
}

void BatchRun::Start(std::shared_ptr<PreparedRun> run, Kind kind) {
    run_ = std::move(run);
    thread_ = QThread::create([this, kind] {
        RunThreadHost host(this);
        try {
            result_ = kind == Kind::Rename
                          ? RunRename(run_->files, run_->job, host)
                          : RunBatch(run_->files, run_->job, run_->watermark, host);
        } catch (const std::exception& e) {
            // The run's own errors are per photo; anything else ends it with its reason.
            result_.stopped = true;
            host.errors << QString::fromUtf8(e.what());
        }
        errors_ = host.errors.join(u'\n');
    });
    connect(thread_, &QThread::finished, this,
            [this] { emit Finished(!result_.stopped && errors_.isEmpty() && !stop_); });
    thread_->start();
}

} // namespace tess
