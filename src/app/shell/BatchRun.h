// Tessarine — a batch started from the command line, run off the window's thread so the
// window keeps repainting and Esc or Cancel stop it at once.
#pragma once

#include "cli/CommandLine.h"

#include <QObject>
#include <QThread>
#include <atomic>

namespace tess {

class BatchRun : public QObject {
    Q_OBJECT
public:
    explicit BatchRun(QObject* parent = nullptr);
    ~BatchRun() override; // waits for the run to end

    // Prepares and starts the run; Finished(false) at once when the request is refused.
    void Start(const cli::BatchRequest& request);
    // The run ends after the photo in progress.
    void RequestStop() { stop_ = true; }
    bool Running() const { return thread_ && thread_->isRunning(); }
    const BatchResult& Result() const { return result_; }
    QString Errors() const { return errors_; }

signals:
    void Progress(int position, int count, const QString& status);
    // `completed`: the run went through every photo (failures included) without a stop.
    void Finished(bool completed);

private:
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    BatchResult result_;
    QString errors_;
};

} // namespace tess
