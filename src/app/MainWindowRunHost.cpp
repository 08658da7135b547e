// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the window's side of the runs: the run commands, and what the run controller
// asks of the window (its options, what it shows, its status bar during a run).
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"

#include "dialogs/OutputOptionsDialog.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFileList.h"
#include "panels/FileBrowser.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

namespace tess {

void MainWindow::ConnectRunCommands() {
    for (ActionId name :
         {ActionId::fileBatchWatermark, ActionId::fileBatchProcessImages, ActionId::fileBatchRename,
          ActionId::fileBatchPrint, ActionId::filePrintCurrentImage}) {
        SetHandler(name, [this, name] { runs_->Start(name); });
    }
    SetHandler(ActionId::fileBatchPreview, [this] { runs_->ShowBatchPreview(); });
    // The preview's "Keep texts legible": an edit of the watermark like any other (undone
    // alike), then the photos checked again.
    connect(runs_.get(), &RunController::KeepLegibleRequested, this,
            [this](const std::vector<int>& objects) {
                watermark_->KeepTextsLegible(objects);
                runs_->ShowBatchPreview();
            });
    SetHandler(ActionId::fileSaveCurrentImage, [this] { runs_->SaveCurrentImage(); });
    SetHandler(ActionId::optionsConvertAndRenameOptions,
               [this] { runs_->OutputDialog()->ShowOutputOptions(2); });
}

bool MainWindow::Ticked(ActionId id) const {
    return Act(id)->isChecked();
}

void MainWindow::SetTicked(ActionId id, bool on) {
    Act(id)->setChecked(on);
}

QString MainWindow::CommandText(ActionId id) const {
    return Act(id)->text();
}

void MainWindow::ShowRunStarted(const QString& caption, int count) {
    if (imv_)
        imv_->update();
    setEnabledForRun(false);
    pBar_->setRange(0, std::max(1, count));
    pBar_->setValue(0);
    pBar_->show();
    btnCancel_->setEnabled(true);
    btnCancel_->show();
    if (caption.isEmpty())
        return; // the command line's run: the window may not even be shown
    // No command reaches the window during a run, shortcuts included; the command states are
    // computed again at its end.
    for (QAction* a : actions_)
        a->setEnabled(false);
    statusPanels_[1]->hide();
    statusPanels_[3]->hide();
    statusPanels_[2]->setText(caption);
}

void MainWindow::ShowRunProgress(int position, int count, const QString& text) {
    pBar_->setRange(0, std::max(1, count));
    pBar_->setValue(position);
    if (!text.isEmpty())
        statusPanels_[0]->setText(text);
}

void MainWindow::ShowRunEnded() {
    btnCancel_->hide();
    pBar_->hide();
    statusPanels_[1]->show();
    statusPanels_[3]->show();
    statusPanels_[2]->clear();
    setEnabledForRun(true);
}

void MainWindow::ShowStatus(const QString& text) {
    statusPanels_[0]->setText(text);
}

void MainWindow::ListTaken() {
    fileBrowser_->Reset();
}

void MainWindow::ListReturned() {
    fileBrowser_->Reset();
}

QString MainWindow::TreeFolder() const {
    return session_->folder;
}

bool MainWindow::ReadingList() const {
    return fileBrowser_->Scanning();
}

void MainWindow::AfterRun() {
    if (session_->Files().Count() == 0 && !closing_)
        fileBrowser_->Rescan(Act(ActionId::fileRecursive)->isChecked());
    statesDirty_ = true;
    UpdateCommandStates();
}

void MainWindow::ShowPhotoAt(int row) {
    fileBrowser_->SelectRow(row);
    SelectPhoto(row);
}

} // namespace tess
