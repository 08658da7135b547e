// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's watermark library: the list of watermark files, the preview,
// and new, delete, rename, import, export and the library folder.
#include "MainWindow.h"
#include "Session.h"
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
    // section(u'|', 0, 0) keeps only the text before the first '|', and returns the whole text
    // unchanged when it holds no '|'.
    const QString text = LangText("strWatermarkFile");
    return text.section(u'|', 0, 0);
}

} // namespace

// Brings the side panel's list in line with the library. Items are rebuilt only when the shown
// paths differ from the library's entries. The check marks and the current item are set on every
// call. After that come the folder action's text and the kept folder and file fields.
void MainWindow::RefreshWatermarkList() {
    auto* list = sidePanel_->ui().vWMList;
    // Without a list widget nothing is updated, not even the folder action, watermarkFolder,
    // watermarkFile or statesDirty_.
    if (!list)
        return;
    {
        // The guard over changeLock is held for the whole rebuild. The list's currentItemChanged
        // and itemChanged handlers return early while changeLock is above zero, so clearing,
        // inserting, checking and selecting items here starts no watermark load or rename.
        const ChangeGuard change(changeLock);
        const QStringList entries = session_->Library().Entries();
        // The paths kept in each item's UserRole, in list order; the same files in another order
        // also count as a difference.
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        // The same files: only the check marks change. Inside the list's own signals its items
        // must stay: the new list is built once the signal has returned.
        if (shown != entries && inListSignal_) {
            // The queued call runs once control is back in the event loop, after the handler that
            // set inListSignal_ has returned. This call leaves everything to it, including the
            // check marks and fields.
            QMetaObject::invokeMethod(this, &MainWindow::RefreshWatermarkList,
                                      Qt::QueuedConnection);
            return;
        }
        if (shown != entries) {
            // The item text is completeBaseName, for example "Logo.v2" for ".../Logo.v2.wmk". The
            // full path goes into UserRole, which every handler below reads back.
            list->clear();
            for (const QString& path : entries) {
                auto* item = new QTreeWidgetItem(list, {QFileInfo(path).completeBaseName()});
                item->setData(0, Qt::UserRole, path);
                // Editable for renaming in place and checkable for the mark of the current file.
                item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            }
        }
        // An item is checked only when its path equals CurrentPath, so when CurrentPath matches no
        // entry (for example when it is empty), no item is checked.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            const bool current =
                item->data(0, Qt::UserRole).toString() == session_->Library().CurrentPath();
            item->setCheckState(0, current ? Qt::Checked : Qt::Unchecked);
            if (current && list->currentItem() != item)
                list->setCurrentItem(item);
        }
    }
    // This runs outside the guard: the folder action shows "... " plus the folder path, with the
    // full path as its tooltip.
    auto* folder = Act(ActionId::exwmFolder);
    folder->setText(QStringLiteral("... ") + session_->Library().Folder());
    folder->setToolTip(session_->Library().Folder());
    watermarkFolder = session_->Library().Folder();
    watermarkFile = session_->Library().CurrentPath();
    // Flags the command states to be computed again.
    statesDirty_ = true;
}

// Common tail after the editor's objects were replaced by a select, delete, folder change or
// import; the call sites that pass no argument leave imported at false. The rebuild runs under
// changeLock, so this window ignores the changes it signals.
void MainWindow::AfterLibraryLoad(bool imported) {
    {
        const ChangeGuard change(changeLock);
        session_->Editor().RebuildAfterLoad();
    }
    session_->Editor().View().DeselectAll();
    // Another file starts its own history (an undo never brings the objects of the last
    // file into this one); imported objects are an edit of this file.
    if (imported)
        session_->Editor().ScheduleSnapshot();
    else
        session_->Editor().ResetHistory();
    // Only when the main view exists: it goes back to the Select mouse mode.
    if (imv_)
        imv_->SetMouseMode(VectorViewWidget::MouseMode::Select);
    ObjectsChanged();
    ShowCurrentObject();
}

// The tail runs even when the selection fails: the editor is rebuilt from whatever the library
// left in the view, the list is refreshed and the preview is redrawn with an empty path.
void MainWindow::SelectWatermark(const QString& path) {
    if (!session_->Library().SelectEntry(session_->Editor().View(), path)) {
        // At start the window is not shown yet: the status bar tells instead of a message box.
        if (startingLibrary_)
            statusPanels_[0]->setText(session_->Library().ErrorString());
        else
            ReportError(session_->Library().ErrorString());
    }
    AfterLibraryLoad();
    RefreshWatermarkList();
    RefreshPreview(QString());
}

// An empty path from the library means failure, and nothing else happens. A new file gets no
// AfterLibraryLoad, only ObjectsChanged and a list refresh.
void MainWindow::NewWatermark() {
    const QString path = session_->Library().NewWatermark(session_->Editor().View());
    if (path.isEmpty()) {
        ReportError(session_->Library().ErrorString());
        return;
    }
    ObjectsChanged();
    RefreshWatermarkList();
}

// The library renders path into preview_, using the editor background's size as the photo size. A
// failing render reports only a non-empty error. When the path that failed is the current file,
// the side preview keeps its last picture; otherwise the preview widget is redrawn anyway.
void MainWindow::RefreshPreview(const QString& path) {
    const QSize photo = session_->Editor().View().Background();
    if (!session_->Library().RefreshPreview(session_->Editor().View(), preview_, path, photo)) {
        if (!session_->Library().ErrorString().isEmpty())
            ReportError(session_->Library().ErrorString());
        if (!path.isEmpty() && path == session_->Library().CurrentPath())
            return;
    }
    if (auto* iv = sidePanel_->ui().iv) {
        // A white RGB32 canvas of preview_'s background size; the preview widget zooms it to fit
        // and redraws preview_'s objects on it.
        QImage canvas(preview_.Background(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        iv->SetPhoto(canvas);
        iv->SetZoomFit();
        iv->ObjectsChanged();
    }
}

// Even after a failed switch, the library's EntryToSelect is loaded, so the editor and list follow
// whatever state the library holds.
void MainWindow::SwitchLibraryFolder(const QString& folder) {
    if (!session_->Library().SwitchToFolder(folder))
        ReportError(session_->Library().ErrorString());
    const QString entry = session_->Library().EntryToSelect();
    SelectWatermark(entry);
}

void MainWindow::ConnectLibraryCommands() {
    auto* list = sidePanel_->ui().vWMList;
    // QTreeWidget only sends itemEntered without a pressed button while mouse tracking is on, and
    // the hover preview depends on it.
    list->setMouseTracking(true);
    // Only the platform's edit key, or editItem from the rename command, opens an item's editor;
    // clicks only select.
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // A null item, as when the list is cleared, selects with an empty path.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (changeLock > 0)
            return;
        // inListSignal_ stays set only for this call, so a RefreshWatermarkList made inside it
        // defers any rebuild.
        inListSignal_ = true;
        SelectWatermark(item ? item->data(0, Qt::UserRole).toString() : QString());
        inListSignal_ = false;
    });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (changeLock > 0)
            return;
        inListSignal_ = true;
        // The scope guard clears inListSignal_ on each of this handler's returns.
        const auto done = qScopeGuard([this] { inListSignal_ = false; });
        const QString path = item->data(0, Qt::UserRole).toString();
        // A click on a check mark also sends itemChanged. For a file that is not current, its text
        // is put back under the guard, and the refresh puts its check mark back.
        if (path != session_->Library().CurrentPath()) {
            // Only the current watermark is renamed; a click on a check mark changes nothing.
            {
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            RefreshWatermarkList();
            return;
        }
        // Text unchanged, for example after the current item's check mark was clicked: only the
        // refresh runs, which checks the item again.
        if (item->text(0) == QFileInfo(path).completeBaseName()) {
            RefreshWatermarkList();
            return;
        }
        // Renamed in place: the entry takes the new file's name and path.
        const QString renamed = session_->Library().Rename(item->text(0));
        if (renamed.isEmpty()) {
            {
                // The old name is restored under the guard so that restoring it does not send this
                // handler another itemChanged.
                const ChangeGuard change(changeLock);
                item->setText(0, QFileInfo(path).completeBaseName());
            }
            ReportError(session_->Library().ErrorString());
            return;
        }
        {
            // Text and UserRole are both set under the guard, so the item already holds the new
            // path when the refresh compares it with the library's entries.
            const ChangeGuard change(changeLock);
            item->setText(0, QFileInfo(renamed).completeBaseName());
            item->setData(0, Qt::UserRole, renamed);
        }
        watermarkFile = renamed;
        RefreshWatermarkList(); // the order may change: rebuilt after the signal
    });
    connect(list, &QTreeWidget::itemEntered, this, [this, list](QTreeWidgetItem* item) {
        // Hover previews only in an area inset 10 px at the sides and 5 px at the top and bottom.
        // For a 200×300 viewport that is x 10..189 and y 5..294, so crossing the edge does not
        // trigger a render.
        const QPoint at = list->viewport()->mapFromGlobal(QCursor::pos());
        const QRect inner = list->viewport()->rect().adjusted(10, 5, -10, -5);
        const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (inner.contains(at) && QFileInfo::exists(path))
            RefreshPreview(path);
    });
    // The window receives the viewport's events through its own eventFilter.
    list->viewport()->installEventFilter(this);
    if (auto* iv = sidePanel_->ui().iv) {
        // The side view draws preview_; it lets mouse events through, so clicks do not reach it.
        iv->SetModel(&preview_);
        iv->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    SetHandler(ActionId::wmNewWatermark, [this] { NewWatermark(); });
    SetHandler(ActionId::wmDeleteWatermark, [this] {
        // A failed delete still reloads the editor, list and preview from the library's current
        // state.
        if (!session_->Library().DeleteCurrent(session_->Editor().View()))
            ReportError(session_->Library().ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    SetHandler(ActionId::wmRenameWatermark, [this, list] {
        // Every checked item is made current and opened for editing; RefreshWatermarkList checks
        // only the current file's item.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
                list->setCurrentItem(list->topLevelItem(i));
                list->editItem(list->topLevelItem(i), 0);
            }
    });
    SetHandler(ActionId::wmImport, [this] {
        // A cancelled dialog returns an empty path, and nothing is imported.
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Import"), session_->Library().Folder(), WatermarkFilter());
        if (!path.isEmpty())
            ImportWatermark(path);
    });
    SetHandler(ActionId::wmExport, [this] {
        QString path = QFileDialog::getSaveFileName(
            this, tr("Export"), session_->Library().Folder(), WatermarkFilter());
        if (path.isEmpty())
            return;
        // A suffix is added only when none was typed: "logo" becomes "logo.wmk", while "logo.png"
        // stays as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".wmk");
        if (!session_->Library().Export(session_->Editor().View(), path))
            ReportError(session_->Library().ErrorString());
        RefreshWatermarkList(); // the file may have gone into the library
    });
    SetHandler(ActionId::exwmFolder, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, LangText("strSelNewFolder"),
                                                                 session_->Library().Folder());
        if (folder.isEmpty())
            return;
        // ChangeFolder loads the view from the chosen folder; the tail runs even when it fails, as
        // with delete.
        if (!session_->Library().ChangeFolder(session_->Editor().View(), folder))
            ReportError(session_->Library().ErrorString());
        AfterLibraryLoad();
        RefreshWatermarkList();
        RefreshPreview(QString());
    });
    Act(ActionId::exwmFolder)->setProperty("runtimeTexts", true); // the folder's path
    QAction* select = Act(ActionId::wmSelectWatermark);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("WMList"));
    select->setMenu(menu);
    // The menu is rebuilt from the library's entries each time it opens, with the current file
    // checked.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const QString& path : session_->Library().Entries()) {
            QAction* a = menu->addAction(path);
            a->setCheckable(true);
            a->setChecked(path == session_->Library().CurrentPath());
            connect(a, &QAction::triggered, this, [this, path] {
                // When the file has gone, the first entry is selected instead; value(0) gives an
                // empty path when the library has no entries.
                SelectWatermark(QFileInfo::exists(path) ? path
                                                        : session_->Library().Entries().value(0));
            });
        }
    });
}

// Renames by name only; the list item is refreshed from the library, not edited here.
void MainWindow::RenameWatermark(const QString& newName) {
    if (session_->Library().Rename(newName).isEmpty())
        ReportError(session_->Library().ErrorString());
    RefreshWatermarkList();
}

void MainWindow::ImportWatermark(const QString& path) {
    // A negative result means the import failed; the editor is then left as it was.
    if (session_->Library().Import(session_->Editor().View(), path) < 0) {
        ReportError(session_->Library().ErrorString());
        return;
    }
    // With imported set, AfterLibraryLoad schedules a snapshot instead of resetting the history,
    // so the import can be undone.
    AfterLibraryLoad(true);
    RefreshPreview(QString());
}

void MainWindow::StartLibrary(const QString& folder, const QString& current) {
    // While this is set, SelectWatermark writes load errors to the first status panel instead of
    // opening a message box.
    startingLibrary_ = true;
    if (!session_->Library().SwitchToFolder(folder))
        statusPanels_[0]->setText(session_->Library().ErrorString());
    // The saved current path is set after the folder switch and before EntryToSelect is asked for.
    session_->Library().SetCurrentPath(current);
    SelectWatermark(session_->Library().EntryToSelect());
    startingLibrary_ = false;
}

} // namespace tess
