// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch preview: every photo of the list with its watermark as the batch will
// make it, checked as it comes; the photos with problems marked and listed, and a contact
// sheet to save. Not modal: the watermark may be mended beside it, and it checks again.
#pragma once

#include "output/BatchPreview.h"

#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tess {

struct PreparedRun;

class BatchPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchPreviewDialog(QWidget* parent = nullptr);
    ~BatchPreviewDialog() override;

    // Checks the photos of a prepared run (in the background), replacing what was shown.
    void Check(std::shared_ptr<PreparedRun> run);
    // Ends the checks in progress (the photos checked so far stay).
    void StopChecks();
    bool Working() const { return working_; }

    const std::vector<PhotoCheck>& Checks() const { return checks_; }
    QListWidget* PhotoList() const { return list_; }
    QCheckBox* FlaggedOnly() const { return flaggedOnly_; }
    QPushButton* KeepLegibleButton() const { return keepLegible_; }
    QLabel* Summary() const { return summary_; }

    // The texts that read poorly on some photo and do not keep themselves legible yet.
    std::vector<int> PoorlyReadTexts() const;

    static constexpr int kPictureSide = 200;

    // Esc and Close end the checks in progress too.
    void reject() override;

signals:
    // "Keep texts legible": these texts of the watermark should switch colour where needed.
    void KeepLegibleRequested(const std::vector<int>& objects);
    // "Check again" (the watermark or the settings may have changed).
    void RecheckRequested();
    // A round of checks ended.
    void ChecksFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PhotoChecked(const PhotoCheck& check, int ended, int count);
    void Finished(quint64 round);
    void Refill();
    void AddItem(const PhotoCheck& check);
    void UpdateState();
    void SaveSheet();

    QLabel* summary_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* flaggedOnly_ = nullptr;
    QPushButton *keepLegible_ = nullptr, *saveSheet_ = nullptr, *recheck_ = nullptr;
    QPushButton* close_ = nullptr;

    std::shared_ptr<PreparedRun> run_;
    std::vector<PhotoCheck> checks_; // in list order
    std::thread worker_;
    std::atomic<bool> stop_{false};
    quint64 round_ = 0;
    bool working_ = false;
    int count_ = 0;
};

} // namespace tess
