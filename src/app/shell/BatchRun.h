// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a batch run off the window's thread, so the window keeps repainting and Esc or
// Cancel stop it at once. Questions of the run (replace an existing file?) and its errors are
// asked on the window's thread while the run waits for the answer.
#pragma once

#include "output/UnattendedRun.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace tess {

class BatchRun : public QObject {
    Q_OBJECT
public:
    enum class Kind { Batch, Rename };

    explicit BatchRun(QObject* parent = nullptr);
    ~BatchRun() override; // stops the run and waits for it to end

    // A command-line run: prepares and starts it; Finished(false) at once when the request is
    // refused.
    void Start(const BatchRequest& request);
    // A run the window prepared.
    void Start(std::shared_ptr<PreparedRun> run, Kind kind);
    // The run ends after the photo in progress.
    void RequestStop() { stop_ = true; }
    bool Running() const { return thread_ && thread_->isRunning(); }
    const BatchResult& Result() const { return result_; }
    QString Errors() const { return errors_; }
    // The run's photos and job (after the end, the records as the run left them).
    std::shared_ptr<PreparedRun> Prepared() const { return run_; }

    // Asked on this object's thread. Without it every existing output is replaced (the job's
    // start answer decides before this is asked).
    std::function<int(const QString& fileName)> askReplace;
    // A message that ends the run, shown on this object's thread; without it the message is
    // kept in Errors().
    std::function<void(const QString& message)> runError;

signals:
    void Progress(int position, int count, const QString& status);
    // `completed`: the run went through every photo (failures included) without a stop.
    void Finished(bool completed);

private:
    friend class RunThreadHost;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    BatchResult result_;
    QString errors_;
    std::shared_ptr<PreparedRun> run_;
};

} // namespace tess
