// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's working view: the render settings the window shows, and what
// renders the working photo again.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"

#include "panels/CanvasToolbar.h"
#include "panels/CollageTab.h"
#include "panels/FramesTab.h"
#include "panels/ImageToolbar.h"
#include "panels/WorkingTab.h"

#include <QAction>
#include <QLabel>

namespace tess {

RenderSettings MainWindow::GatherRenderSettings() const {
    RenderSettings settings;
    imageTool_->Fill(settings);
    canvasTool_->Fill(settings);
    settings.multipageSupport = Act(ActionId::optionsMultipageSupport)->isChecked();
    settings.autoOrient = Act(ActionId::optionsAutoOrient)->isChecked();
    framesTab_->Fill(settings);
    return settings;
}

void MainWindow::ConnectWorkingTab() {
    WorkingTab* working = workingTab_;
    working->settings = [this] { return GatherRenderSettings(); };
    working->context = [this] { return watermark_->Context(); };
    working->FillZoomChoices();
    connect(working, &WorkingTab::Failed, statusPanels_[3], &QLabel::setText);
    connect(working, &WorkingTab::Rendered, this, [this] {
        watermark_->ObjectsChanged();
        if (ActiveTab() == MainPage::Collage)
            collageTab_->Build(); // every render ends with the collage while its tab is shown
    });
    // A setting that is chosen renders at once; the enhancement and canvas controls, changed
    // step by step, once they settle.
    auto render = [working](bool now) {
        if (now)
            working->RenderLive();
        else
            working->RenderSoon();
    };
    connect(imageTool_, &ImageToolbar::Changed, this, render);
    connect(canvasTool_, &CanvasToolbar::Changed, this, render);
    connect(Act(ActionId::optionsMultipageSupport), &QAction::toggled, this, [this] {
        FillPageList();
        workingTab_->RenderLive();
    });
    for (ActionId option : {ActionId::optionsUseFileDate, ActionId::optionsHideExifTitles,
                            ActionId::optionsHideEmptyEntries, ActionId::optionsUseRelativeMargin,
                            ActionId::optionsAutoOrient, ActionId::frameRandomFrame})
        connect(Act(option), &QAction::toggled, working, &WorkingTab::RenderLive);
}

} // namespace tess
