// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's watermark library: the list of watermark files, the preview,
// and new, delete, rename, import, export and the library folder.
#include "MainWindow.h"
#include "panels/SidePanel.h"
#include "shell/ChangeGuard.h"

#include "editor/VectorViewWidget.h"
#include "lang/LangText.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidget>

namespace tess {

namespace {

// The library's file filter from its translated text "Name (*.wmk)|*.wmk".
QString WatermarkFilter() {
    const QString text = LangText("strWatermarkFile");
    return text.section(u'|', 0, 0);
}

} // namespace

void MainWindow::RefreshWatermarkList() {
    auto* list = sidePanel_->ui().vWMList;
    if (!list)
        return;
    {
        const ChangeGuard change(changeLock);
        const QStringList entries = library_->Entries();
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        // The same files: only the check marks change. Inside the list's own signals its items
        // must stay: the new list is built once the signal has returned.
        if (shown != entries && inListSignal_) {
            QMetaObject::invokeMethod(this, &MainWindow::RefreshWatermarkList,
                                      Qt::QueuedConnection);
            return;
        }
        if (shown != entries) {
            list->clear();
            for (const QString& path : entries) {
                auto* item = new QTreeWidgetItem(list, {QFileInfo(path).completeBaseName()});
                item->setData(0, Qt::UserRole, path);
                item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            }
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            const bool current = item->data(0, Qt::UserRole).toString() == library_->CurrentPath();
            item->setCheckState(0, current ? Qt::Checked : Qt::Unchecked);
            if (current && list->currentItem() != item)
                list->setCurrentItem(item);
        }
    }
    auto* folder = Act(ActionId::exwmFolder);
    folder->setText(QStringLiteral("... ") + library_->Folder());
    folder->setToolTip(library_->Folder());
    watermarkFolder = library_->Folder();
    watermarkFile = library_->CurrentPath();
    statesDirty_ = true;
}

void MainWindow::AfterLibraryLoad(bool imported) {
    {
        const ChangeGuard change(changeLock);
        editor_->RebuildAfterLoad();
    }
    editor_->View().DeselectAll();
    // Another file starts its own history (an undo never brings the objects of the last
    // file into this one); imported objects are an edit of this file.
    if (imported)
        editor_->ScheduleSnapshot();
    else
        editor_->ResetHistory();
    if (imv_)
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
    ObjectsChanged();
    ShowCurrentObject();
}

void MainWindow::SelectWatermark(const QString& path) {
    if (!library_->SelectEntry(editor_->View(), path)) {
        // At start the window is not shown yet: the status bar tells instead of a message box.
        if (startingLibrary_)
            statusPanels_[0]->setText(library_->ErrorString());
        else
            ReportError(library_->ErrorString());
    }
    AfterLibraryLoad();
    RefreshWatermarkList();
    RefreshPreview(QString());
}

void MainWindow::NewWatermark() {
    const QString path = library_->NewWatermark(editor_->View());
    if (path.isEmpty()) {
        ReportError(library_->ErrorString());
        return;
    }
    ObjectsChanged();
    RefreshWatermarkList();
}

void MainWindow::RefreshPreview(const QString& path) {
    const QSize photo = editor_->View().Background();
    if (!library_->RefreshPreview(editor_->View(), preview_, path, photo)) {
        if (!library_->ErrorString().isEmpty())
            ReportError(library_->ErrorString());
        if (!path.isEmpty() && path == library_->CurrentPath())
            return;
    }
    if (auto* iv = sidePanel_->ui().iv) {
        QImage canvas(preview_.Background(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        iv->SetPhoto(canvas);
        iv->SetZoomFit();
        iv->ObjectsChanged();
    }
}

void MainWindow::SwitchLibraryFolder(const QString& folder) {
    if (!library_->SwitchToFolder(folder))
        ReportError(library_->ErrorString());
    const QString entry = library_->EntryToSelect();
    SelectWatermark(entry);
}

void MainWindow::ConnectLibraryCommands() {
    auto* list = sidePanel_->ui().vWMList;
    list->setMouseTracking(true);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (changeLock > 0)
            return;
        inListSignal_ = true;
        SelectWatermark(item ? item->data(0, Qt::UserRole).toString() : QString());
        inListSignal_ = false;
    });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (changeLock > 0)
            return;
        inListSignal_ = true;
        const auto done = qScopeGuard([this] { inListSignal_ = false; });
        const QString path = item->data(0, Qt::UserRole).toString();
        if (path != library_->CurrentPath()) {
            // Only the current watermark is renamed; a click on a check mark changes nothing.
            {
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            RefreshWatermarkList();
            return;
        }
        if (item->text(0) == QFileInfo(path).completeBaseName()) {
            RefreshWatermarkList();
            return;
        }
        // Renamed in place: the entry takes the new file's name and path.
        const QString renamed = library_->Rename(item->text(0));
        if (renamed.isEmpty()) {
            {
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            ReportError(library_->ErrorString());
            return;
        }
        {
            const ChangeGuard change(changeLock);
            item->setText(0, QFileInfo(renamed).completeBaseName());
            item->setData(0, Qt::UserRole, renamed);
        }
        watermarkFile = renamed;
        RefreshWatermarkList(); // the order may change: rebuilt after the signal
    });
    connect(list, &QTreeWidget::itemEntered, this, [this, list](QTreeWidgetItem* item) {
        const QPoint at = list->viewport()->mapFromGlobal(QCursor::pos());
        const QRect inner = list->viewport()->rect().adjusted(10, 5, -10, -5);
        const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (inner.contains(at) && QFileInfo::exists(path))
            RefreshPreview(path);
    });
    list->viewport()->installEventFilter(this);
    if (auto* iv = sidePanel_->ui().iv) {
        iv->SetModel(&preview_);
        iv->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    SetHandler(ActionId::wmNewWatermark, [this] { NewWatermark(); });
    SetHandler(ActionId::wmDeleteWatermark, [this] {
        if (!library_->DeleteCurrent(editor_->View()))
            ReportError(library_->ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    SetHandler(ActionId::wmRenameWatermark, [this, list] {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
                list->setCurrentItem(list->topLevelItem(i));
                list->editItem(list->topLevelItem(i), 0);
            }
    });
    SetHandler(ActionId::wmImport, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Import"), library_->Folder(), WatermarkFilter());
        if (!path.isEmpty())
            ImportWatermark(path);
    });
    SetHandler(ActionId::wmExport, [this] {
        QString path =
            QFileDialog::getSaveFileName(this, tr("Export"), library_->Folder(), WatermarkFilter());
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".wmk");
        if (!library_->Export(editor_->View(), path))
            ReportError(library_->ErrorString());
        RefreshWatermarkList(); // the file may have gone into the library
    });
    SetHandler(ActionId::exwmFolder, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, LangText("strSelNewFolder"),
                                                                 library_->Folder());
        if (folder.isEmpty())
            return;
        if (!library_->ChangeFolder(editor_->View(), folder))
            ReportError(library_->ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    Act(ActionId::exwmFolder)->setProperty("runtimeTexts", true); // the folder's path
    QAction* select = Act(ActionId::wmSelectWatermark);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("WMList"));
    select->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString& path : library_->Entries()) {
            QAction* a = menu->addAction(path);
            a->setCheckable(true);
            a->setChecked(path == library_->CurrentPath());
            connect(a, &QAction::triggered, this, [this, path] {
                SelectWatermark(QFileInfo::exists(path) ? path : library_->Entries().value(0));
            });
        }
    });
}

void MainWindow::RenameWatermark(const QString& newName) {
    if (library_->Rename(newName).isEmpty())
        ReportError(library_->ErrorString());
    RefreshWatermarkList();
}

void MainWindow::ImportWatermark(const QString& path) {
    if (library_->Import(editor_->View(), path) < 0) {
        ReportError(library_->ErrorString());
        return;
    }
    AfterLibraryLoad(true);
    RefreshPreview(QString());
}

void MainWindow::StartLibrary(const QString& folder, const QString& current) {
    startingLibrary_ = true;
    if (!library_->SwitchToFolder(folder))
        statusPanels_[0]->setText(library_->ErrorString());
    library_->SetCurrentPath(current);
    SelectWatermark(library_->EntryToSelect());
    startingLibrary_ = false;
}

} // namespace tess
