// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's working photo: the photo chosen in the file list shown on the
// working view (and the tab in front), its attributes, and the file browser's connections.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "panels/CollageTab.h"
#include "panels/CropTab.h"
#include "panels/FileBrowser.h"
#include "panels/FtpTab.h"
#include "panels/ImageToolbar.h"
#include "panels/SearchTab.h"
#include "panels/WorkingTab.h"

#include "browse/AttributeExport.h"
#include "browse/PhotoSearch.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace tess {

void MainWindow::ConnectFileBrowser() {
    FileBrowser* files = fileBrowser_;
    files->listHeld = [this] { return runs_->HoldsList(); };
    connect(files, &FileBrowser::FolderChosen, ftpTab_, &FtpTab::SetLocalFolder);
    connect(files, &FileBrowser::PhotoChosen, this, &MainWindow::SelectPhoto);
    connect(files, &FileBrowser::Status, statusPanels_[0], &QLabel::setText);
    connect(files, &FileBrowser::FolderEmpty, this, [this] {
        statusPanels_[0]->setText(LangText("strNoImageInFolder"));
        statusPanels_[1]->clear();
        statusPanels_[2]->clear();
        statusPanels_[3]->setText(LangText("strSelFolder"));
    });
    connect(files, &FileBrowser::ScanRunning, this, [this](bool running) {
        btnCancel_->setVisible(running);
        setEnabledForRun(!running);
    });
    connect(files, &FileBrowser::Progress, this, [this](int value, int maximum, bool shown) {
        pBar_->setRange(0, maximum);
        pBar_->setValue(value);
        pBar_->setVisible(shown);
    });
    connect(files, &FileBrowser::Error, this, &MainWindow::ReportError);
    // The photos listed follow the crop-window option at once: a window drawn after it was
    // switched on is kept in the folder's store, and none is kept once it is off.
    connect(Act(ActionId::optionsSaveCropWindows), &QAction::toggled, this, [this](bool save) {
        for (int i = 0; i < session_->Files().Count(); ++i)
            if (ImageFile* record = session_->Files().Items(i))
                record->SaveCropWindow = save;
    });
    connect(searchTab_, &SearchTab::SearchRequested, this, &MainWindow::Search);
    // Docked left or right the list shows names and values; at the top or bottom, thumbnails.
    connect(filesDock_, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        fileBrowser_->SetThumbnails(area == Qt::TopDockWidgetArea ||
                                    area == Qt::BottomDockWidgetArea);
    });
}

void MainWindow::Search() {
    const SearchCriteria c = searchTab_->Criteria();
    fileBrowser_->Rescan(Act(ActionId::fileRecursive)->isChecked(), &c);
}

ImageFile* MainWindow::CurrentImage() const {
    return session_->Photo();
}

void MainWindow::SelectPhoto(int row) {
    if (row < 0 || row >= session_->Files().Count()) {
        session_->SetPhoto(nullptr);
        hasWorkingPhoto = false;
        workingTab_->ShowNothing();
        if (session_->Files().Count() > 0)
            statusPanels_[3]->setText(LangText("strSelImage"));
        ShowAttributes();
        return;
    }
    session_->SetPhoto(session_->Files().Items(row));
    // The option as it stands now decides whether this photo's crop window is kept.
    session_->Photo()->SaveCropWindow = Act(ActionId::optionsSaveCropWindows)->isChecked();
    session_->Photo()->EnsureParams();
    FillPageList();
    hasWorkingPhoto = true;
    statusPanels_[3]->clear();
    if (!session_->running) {
        // The working photo goes through the render pipeline: the objects are refreshed and
        // placed for it as a run would do.
        if (workingTab_->RenderNow())
            statusPanels_[3]->setText(session_->Photo()->FullPath());
        watermark_->ShowCurrentObject();
        if (ActiveTab() == MainPage::Crop)
            cropTab_->ShowPhoto();
    }
    ShowAttributes();
}

void MainWindow::FillPageList() {
    // Only TIFF pages and GIF frames are offered, and only with multi-page support.
    const bool multipage = Act(ActionId::optionsMultipageSupport)->isChecked();
    int pages = 1;
    if (const ImageFile* photo = session_->Photo(); photo && multipage) {
        const ImageParams& p = photo->Params();
        if (p.fileType == FileType::Tiff || p.fileType == FileType::Gif)
            pages = std::max(1, p.pageCount);
    }
    imageTool_->SetPageCount(pages, multipage);
}

void MainWindow::ShowAttributes() {
    ImageFile* photo = session_->Photo();
    const QStringList values = photo ? AttributeTableValues(*photo) : QStringList();
    int at = 0;
    for (int s = 0; s < vExif_->topLevelItemCount(); ++s) {
        QTreeWidgetItem* section = vExif_->topLevelItem(s);
        for (int r = 0; r < section->childCount(); ++r, ++at)
            section->child(r)->setText(1, values.value(at));
    }
}

} // namespace tess
