// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's photos: folder tree, file list, search, the working photo,
// the attribute tree and its exports.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "panels/CollageTab.h"
#include "panels/CropTab.h"
#include "panels/FileBrowser.h"
#include "panels/FtpTab.h"
#include "panels/SearchTab.h"

#include "browse/AttributeExport.h"
#include "browse/FileListModel.h"
#include "browse/FileSort.h"
#include "browse/FolderScan.h"
#include "browse/PhotoSearch.h"
#include "images/ImageFileList.h"
#include "images/MetadataCatalogue.h"
#include "imaging/ImageReader.h"
#include "lang/LangText.h"
#include "lang/StringTables.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

namespace tess {

namespace {

// The window between the folders of a scan: status text, Cancel and Esc.
class WindowScanHost : public ScanHost {
public:
    WindowScanHost(MainWindow& w, QLabel* status) : w_(w), status_(status) {}
    void EnteringFolder(const QString& path, int found) override {
        status_->setText(QStringLiteral("%1 (%2)").arg(path).arg(found));
        QCoreApplication::processEvents();
    }
    void Working(int found) override {
        status_->setText(QStringLiteral("%1 (%2)").arg(w_.currentFolder).arg(found));
        QCoreApplication::processEvents();
    }
    bool Cancelled() override { return !w_.GetSession().running; }

private:
    MainWindow& w_;
    QLabel* status_;
};

} // namespace

void MainWindow::ConnectFileCommands() {
    auto* filter = fileBrowser_->Filter();
    connect(filter, &QComboBox::activated, this,
            [this] { RescanFolder(Act(ActionId::fileRecursive)->isChecked()); });
    auto* sort = fileBrowser_->SortBy();
    connect(sort, &QComboBox::activated, this, [this](int k) { SortFiles(k); });
    SetHandler(ActionId::fileRecursive, [this] {
        sortDescending_.fill(false);
        if (auto* s = fileBrowser_->SortBy())
            s->setCurrentIndex(kSortLocation);
        RescanFolder(Act(ActionId::fileRecursive)->isChecked());
    });
    SetHandler(ActionId::fileRefresh,
               [this] { RescanFolder(Act(ActionId::fileRecursive)->isChecked()); });
    // The File menu's sort submenu lists the criteria, the current one ticked.
    auto* sortMenu = new QMenu(this);
    sortMenu->setObjectName(QStringLiteral("exSortList"));
    Act(ActionId::fileSort)->setMenu(sortMenu);
    connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu, sort] {
        sortMenu->clear();
        for (int k = 0; k < sort->count(); ++k) {
            QAction* item = sortMenu->addAction(sort->itemText(k));
            item->setCheckable(true);
            item->setChecked(k == sort->currentIndex());
            item->setEnabled(Act(ActionId::fileSortBy)->isEnabled());
            connect(item, &QAction::triggered, this, [this, sort, k] {
                sort->setCurrentIndex(k);
                SortFiles(k);
            });
        }
    });
    SetHandler(ActionId::fileSortDirection, [this] {
        const int k = SortCriterion();
        sortDescending_[k] = !sortDescending_[k];
        SortFiles(k);
    });
    SetHandler(ActionId::fileOpen, [this] {
        const QStringList chosen =
            QFileDialog::getOpenFileNames(this, QString(), currentFolder, Tables().openFilter);
        if (!chosen.isEmpty())
            OpenFiles(chosen);
    });
    SetHandler(ActionId::fileSaveAsText, [this] { ExportWithDialog(ExportKind::Text); });
    SetHandler(ActionId::fileSaveAsCSV, [this] { ExportWithDialog(ExportKind::Csv); });
    SetHandler(ActionId::fileAppendToCSV, [this] { ExportWithDialog(ExportKind::AppendCsv); });
    SetHandler(ActionId::fileBatchSaveToCSV, [this] { ExportWithDialog(ExportKind::BatchCsv); });
    connect(searchTab_, &SearchTab::SearchRequested, this, &MainWindow::Search);
    // Docked left or right the list shows names and values; at the top or bottom, thumbnails.
    auto* files = filesDock_;
    connect(files, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        fileBrowser_->SetThumbnails(area == Qt::TopDockWidgetArea ||
                                    area == Qt::BottomDockWidgetArea);
    });
}

int MainWindow::SortCriterion() const {
    auto* sort = fileBrowser_->SortBy();
    return sort ? std::clamp(sort->currentIndex(), 0, kSortCriteria - 1) : kSortLocation;
}

void MainWindow::FolderChanged(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || scanning_)
        return;
    currentFolder = folder;
    ftpTab_->SetLocalFolder(folder);
    Act(ActionId::fileRecursive)->setChecked(false);
    if (!ignoreFolderChange)
        RescanFolder(false);
}

void MainWindow::SelectFolder(const QString& folder) {
    auto* model = qobject_cast<QFileSystemModel*>(vFolders_->model());
    const QModelIndex index = model->index(folder);
    if (index.isValid()) {
        vFolders_->setCurrentIndex(index);
        vFolders_->scrollTo(index);
    }
    if (currentFolder != folder)
        FolderChanged(folder);
}

void MainWindow::ClearFileList() {
    SelectPhoto(-1);
    session_->Files().Clear();
    fileModel_->Reset();
    fileCount = 0;
}

bool MainWindow::RescanFolder(bool subfolders, const SearchCriteria* search) {
    // While a scan runs the window takes no other work on the list (it processes messages so
    // that Cancel and Esc reach the scan).
    if (scanning_ || runs_->HoldsList())
        return false; // the list belongs to the run until it ends
    bool complete = true;
    {
        const Busy busy(*this);
        ClearFileList();
        if (QFileInfo(currentFolder).isDir()) {
            scanning_ = true;
            session_->running = true;
            btnCancel_->show();
            setEnabledForRun(false);
            ScanRequest request;
            request.folder = currentFolder;
            request.filterText = fileBrowser_->FilterText();
            request.recursive = subfolders;
            request.saveCropWindows = Act(ActionId::optionsSaveCropWindows)->isChecked();
            request.search = search;
            WindowScanHost host(*this, statusPanels_[0]);
            complete = tess::RescanFolder(request, session_->Files(), host);
            setEnabledForRun(true);
            session_->running = false;
            scanning_ = false;
            btnCancel_->hide();
        }
        SortFiles(SortCriterion());
        if (session_->Files().Count() > 0) {
            statusPanels_[0]->setText(StatusText());
        } else {
            statusPanels_[0]->setText(LangText("strNoImageInFolder"));
            statusPanels_[1]->clear();
            statusPanels_[2]->clear();
            statusPanels_[3]->setText(LangText("strSelFolder"));
        }
    }
    return complete;
}

void MainWindow::SortFiles(int k) {
    if (scanning_)
        return;
    const Busy busy(*this);
    statusPanels_[0]->setText(LangText("strSorting"));
    SelectPhoto(-1);
    fileModel_->SetCriterion(k);
    SortImageFiles(session_->Files(), k, sortDescending_[k]);
    fileModel_->Reset();
    fileCount = session_->Files().Count();
    statusPanels_[0]->setText(StatusText());
    if (fileCount > 0)
        lFiles_->setCurrentIndex(fileModel_->index(0));
}

void MainWindow::OpenFiles(const QStringList& paths) {
    if (scanning_ || paths.isEmpty())
        return;
    ignoreFolderChange = true;
    SelectFolder(QFileInfo(paths.first()).absolutePath());
    ignoreFolderChange = false;
    ClearFileList();
    const bool save = Act(ActionId::optionsSaveCropWindows)->isChecked();
    for (const QString& p : paths)
        if (QFileInfo(p).isFile())
            session_->Files().Add(std::make_unique<ImageFile>(p, save));
    SortFiles(SortCriterion());
}

void MainWindow::Search() {
    const SearchCriteria c = searchTab_->Criteria();
    RescanFolder(Act(ActionId::fileRecursive)->isChecked(), &c);
}

ImageFile* MainWindow::CurrentImage() const {
    return session_->Photo();
}

void MainWindow::SelectPhoto(int row) {
    if (row < 0 || row >= session_->Files().Count()) {
        session_->SetPhoto(nullptr);
        hasWorkingPhoto = false;
        ShowWorkingPhoto(QImage());
        if (session_->Files().Count() > 0)
            statusPanels_[3]->setText(LangText("strSelImage"));
        ShowAttributes();
        return;
    }
    session_->SetPhoto(session_->Files().Items(row));
    // The option as it stands now decides whether this photo's crop window is kept.
    session_->Photo()->SaveCropWindow = Act(ActionId::optionsSaveCropWindows)->isChecked();
    session_->Photo()->EnsureParams();
    hasWorkingPhoto = true;
    statusPanels_[3]->clear();
    if (!session_->running) {
        // The working photo goes through the render pipeline: the objects are refreshed and
        // placed for it as a run would do.
        try {
            ShowWorkingPhoto(RenderWorkingPhoto(*session_->Photo()));
            statusPanels_[3]->setText(session_->Photo()->FullPath());
        } catch (const std::exception& e) {
            ShowWorkingPhoto(QImage());
            statusPanels_[3]->setText(QString::fromUtf8(e.what()));
        }
        watermark_->ObjectsChanged();
        watermark_->ShowCurrentObject();
        if (ActiveTab() == MainPage::Collage)
            collageTab_->Build(); // every render ends with the collage while its tab is shown
        else if (ActiveTab() == MainPage::Crop)
            cropTab_->ShowPhoto();
    }
    ShowAttributes();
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

QString MainWindow::ExportAttributes(ExportKind kind, const QString& path) {
    if (scanning_)
        return QStringLiteral("The photo list is being built.");
    try {
        switch (kind) {
        case ExportKind::Text:
            if (session_->Photo())
                WriteAttributeText(*session_->Photo(), path);
            break;
        case ExportKind::Csv:
            if (session_->Photo())
                WriteAttributeCsv({session_->Photo()}, path);
            break;
        case ExportKind::AppendCsv:
            if (session_->Photo())
                AppendAttributeCsvRow(*session_->Photo(), path);
            break;
        case ExportKind::BatchCsv: {
            QStringList rows;
            pBar_->setRange(0, session_->Files().Count());
            pBar_->show();
            const bool save = Act(ActionId::optionsSaveCropWindows)->isChecked();
            for (int i = 0; i < session_->Files().Count(); ++i) {
                pBar_->setValue(i + 1);
                ImageFile* record = session_->Files().Items(i);
                record->EnsureParams();
                record->SaveCropWindow = save;
                rows << CsvRowLine(*record);
            }
            WriteCsvLines(rows, path);
            pBar_->hide();
            break;
        }
        }
    } catch (const std::exception& e) {
        pBar_->hide();
        return QString::fromUtf8(e.what());
    }
    return {};
}

void MainWindow::ExportWithDialog(ExportKind kind) {
    const bool text = kind == ExportKind::Text;
    const QString filter = (text ? QStringLiteral("TXT ") : QStringLiteral("CSV ")) +
                           LangText("strFiles") +
                           (text ? QStringLiteral(" (*.txt)") : QStringLiteral(" (*.csv)"));
    QString proposed;
    if (session_->Photo()) {
        const QFileInfo info(session_->Photo()->FullPath());
        proposed = kind == ExportKind::BatchCsv
                       ? info.absolutePath() + u'/' + info.dir().dirName()
                       : info.absolutePath() + u'/' + info.completeBaseName();
        proposed += text ? QStringLiteral(".txt") : QStringLiteral(".csv");
    }
    const QString path = kind == ExportKind::AppendCsv
                             ? QFileDialog::getOpenFileName(this, QString(), proposed, filter)
                             : QFileDialog::getSaveFileName(this, QString(), proposed, filter);
    if (path.isEmpty())
        return;
    const QString error = ExportAttributes(kind, path);
    if (!error.isEmpty())
        ReportError(error);
}

} // namespace tess
