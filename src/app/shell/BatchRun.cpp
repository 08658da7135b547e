// Tessarine — a command-line batch run on its own thread.
#include "shell/BatchRun.h"

#include <QTextStream>

namespace tess {

namespace {

class ThreadHost : public BatchHost {
public:
    ThreadHost(BatchRun* run, std::atomic<bool>& stop) : run_(run), stop_(stop) {}
    // A command-line run replaces existing outputs unless "/resume" said otherwise (the job's
    // start answer decides before this is asked).
    int AskReplace(const QString&) override { return caYesToAll; }
    void Progress(int position, int count, const QString& status) override {
        QMetaObject::invokeMethod(
            run_,
            [run = run_, position, count, status] { emit run->Progress(position, count, status); },
            Qt::QueuedConnection);
    }
    bool StopRequested() override { return stop_; }
    void RunError(const QString& message) override { errors << message; }
    QStringList errors;

private:
    BatchRun* run_;
    std::atomic<bool>& stop_;
};

} // namespace

BatchRun::BatchRun(QObject* parent) : QObject(parent) {}

BatchRun::~BatchRun() {
    stop_ = true;
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void BatchRun::Start(const cli::BatchRequest& request) {
    auto run = std::make_shared<cli::PreparedRun>();
    QString refusal;
    QTextStream err(&refusal);
    if (cli::PrepareUnattended(request, err, *run) != 0) {
        err.flush();
        errors_ = refusal;
        QMetaObject::invokeMethod(
            this, [this] { emit Finished(false); }, Qt::QueuedConnection);
        return;
    }
    thread_ = QThread::create([this, run] {
        ThreadHost host(this, stop_);
        result_ = RunBatch(run->files, run->job, run->watermark, host);
        errors_ = host.errors.join(u'\n');
    });
    connect(thread_, &QThread::finished, this,
            [this] { emit Finished(!result_.stopped && errors_.isEmpty() && !stop_); });
    thread_->start();
}

} // namespace tess
