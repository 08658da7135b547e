// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file browser.
#include "panels/FileBrowser.h"

#include "Session.h"
#include "browse/AttributeExport.h"
#include "browse/FileListModel.h"
#include "browse/FileSort.h"
#include "browse/FolderScan.h"
#include "browse/PhotoSearch.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"
#include "lang/StringTables.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace tess {

namespace {

// The report style of the file list: the name, and the sort criterion's value in a second
// column 150 pixels in.
class ReportDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // In icon mode the item is painted as usual. In list mode the name is painted in the first 150
    // pixels, and the sort value (ValueRole) from 154 pixels on, which lines up with the header's
    // first section width.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        auto* view = qobject_cast<const QListView*>(option.widget);
        if (view && view->viewMode() == QListView::IconMode) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem first = option;
        first.rect.setWidth(std::min(option.rect.width(), 150));
        QStyledItemDelegate::paint(painter, first, index);
        QRect second = option.rect.adjusted(154, 0, 0, 0);
        // Rows narrower than 154 pixels show only the name.
        if (second.width() <= 0)
            return;
        // The base paint covered only the first rectangle, so the second one draws its own
        // selection highlight and matching text color.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(second, option.palette.highlight());
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(second, Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(FileListModel::ValueRole).toString());
    }
};

// The browser between the folders of a scan: status text, Cancel and Esc.
class BrowserScanHost : public ScanHost {
public:
    // Passes scan progress to the status callback and processes events between folders, so Cancel
    // and Esc can clear session_.running while the scan runs.
    BrowserScanHost(Session& session, std::function<void(const QString&)> status)
        : session_(session), status_(std::move(status)) {}
    void EnteringFolder(const QString& path, int found) override {
        // Status reads as the path with the running count, for example "/photos/trip (37)".
        status_(QStringLiteral("%1 (%2)").arg(path).arg(found));
        QCoreApplication::processEvents();
    }
    void Working(int found) override {
        status_(QStringLiteral("%1 (%2)").arg(session_.folder).arg(found));
        QCoreApplication::processEvents();
    }
    // The scan stops once something has set session_.running to false during processEvents.
    bool Cancelled() override { return !session_.running; }

private:
    Session& session_;
    std::function<void(const QString&)> status_;
};

} // namespace

// Builds the folder tree, then the list part with its toolbar, report header and list, then
// connects the commands. SetThumbnails runs before header_ exists, so its header step is skipped
// and the header is hidden explicitly afterwards.
FileBrowser::FileBrowser(Session& session, const FileCommands& commands, QWidget* window,
                         QObject* parent)
    : QObject(parent), session_(session), commands_(commands), window_(window) {
    treeModel_ = new QFileSystemModel(this);
    treeModel_->setObjectName(QStringLiteral("FolderModel"));
    // Only directories are listed, without "." and "..", starting from the filesystem root.
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    treeModel_->setRootPath(QStringLiteral("/"));
    tree_ = Named(new QTreeView, "vFolders");
    tree_->setModel(treeModel_);
    // Only the name column of the tree is kept.
    for (int c = 1; c < treeModel_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    // Moving the tree's current folder goes through FolderChanged, which may rescan.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    FolderChanged(treeModel_->filePath(index));
            });

    listPart_ = new QWidget;
    auto* layout = new QVBoxLayout(listPart_);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = Named(new QToolBar(tr("File list")), "ttFileList");
    filter_ = NamedCombo("exFileFilter", {}, true);
    sortBy_ = NamedCombo("exSortByList", {});
    bar_->addWidget(filter_);
    bar_->addWidget(sortBy_);
    for (QAction* a : {commands.sortDirection, commands.recursive, commands.refresh})
        bar_->addAction(a);
    // Narrowed below its buttons, the bar offers the rest behind its chevron.
    bar_->setMinimumWidth(120);
    layout->addWidget(bar_);
    // The model views the session's list directly; Reset must run after the list changes so that
    // the model and count_ follow it.
    model_ = new FileListModel(session_.Files(), this);
    list_ = Named(new QListView, "lFiles");
    list_->setModel(model_);
    list_->setUniformItemSizes(true); // lays out without asking every item
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setItemDelegate(new ReportDelegate(list_));
    SetThumbnails(true);
    // A new current row is reported as the chosen photo, or -1 when there is none.
    connect(
        list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& index) { emit PhotoChosen(index.isValid() ? index.row() : -1); });
    // The report style's column header: the file, and the sort criterion's label (a click on
    // it reverses the order).
    header_ = Named(new QHeaderView(Qt::Horizontal), "lFilesHeader");
    auto* columns = new QStandardItemModel(0, 2, header_);
    // The criterion column's label is refreshed by ShowSortInHeader whenever the sort choice's
    // text changes.
    columns->setHorizontalHeaderLabels({tr("File"), sortBy_->currentText()});
    header_->setModel(columns);
    header_->setSectionsClickable(true);
    header_->setSortIndicatorShown(true);
    header_->setStretchLastSection(true);
    // 154 matches the offset at which the delegate draws the value column.
    header_->resizeSection(0, 154);
    header_->hide(); // the list starts with thumbnails
    // Only the criterion column reverses the order; it triggers the sortDirection command, so the
    // toggle lives in one place.
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 1)
            commands_.sortDirection->trigger();
    });
    connect(sortBy_, &QComboBox::currentTextChanged, this, [this] { ShowSortInHeader(); });
    layout->addWidget(header_);
    layout->addWidget(list_);

    // Choosing a filter rescans with the current recursive setting.
    connect(filter_, &QComboBox::activated, this,
            [this] { Rescan(commands_.recursive->isChecked()); });
    connect(sortBy_, &QComboBox::activated, this, [this](int k) { Sort(k); });
    // Toggling recursion resets only the location criterion to ascending, selects it, and rescans.
    connect(commands.recursive, &QAction::triggered, this, [this] {
        // The list goes back to the location order, ascending (the other criteria keep the
        // direction they had).
        sortDescending_[static_cast<size_t>(kSortLocation)] = false;
        sortBy_->setCurrentIndex(kSortLocation);
        Rescan(commands_.recursive->isChecked());
    });
    connect(commands.refresh, &QAction::triggered, this,
            [this] { Rescan(commands_.recursive->isChecked()); });
    // The File menu's sort submenu lists the criteria, the current one ticked.
    auto* sortMenu = new QMenu(window_);
    sortMenu->setObjectName(QStringLiteral("exSortList"));
    commands.sortMenu->setMenu(sortMenu);
    // The submenu is rebuilt each time it opens, so its entries, tick and enabled state follow the
    // combo and the sortBy command at that moment.
    connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu] {
        sortMenu->clear();
        for (int k = 0; k < sortBy_->count(); ++k) {
            QAction* item = sortMenu->addAction(sortBy_->itemText(k));
            item->setCheckable(true);
            item->setChecked(k == sortBy_->currentIndex());
            item->setEnabled(commands_.sortBy->isEnabled());
            connect(item, &QAction::triggered, this, [this, k] {
                sortBy_->setCurrentIndex(k);
                Sort(k);
            });
        }
    });
    // The direction is stored per criterion, so only the current criterion's direction flips.
    connect(commands.sortDirection, &QAction::triggered, this, [this] {
        const int k = SortCriterion();
        sortDescending_[static_cast<size_t>(k)] = !sortDescending_[static_cast<size_t>(k)];
        Sort(k);
    });
    // The dialog opens in the session's folder; cancelling returns an empty list, and nothing is
    // opened.
    connect(commands.open, &QAction::triggered, this, [this] {
        const QStringList chosen =
            QFileDialog::getOpenFileNames(window_, QString(), session_.folder, Tables().openFilter);
        if (!chosen.isEmpty())
            Open(chosen);
    });
    const std::pair<QAction*, ExportKind> exports[] = {
        {commands.saveAsText, ExportKind::Text},
        {commands.saveAsCsv, ExportKind::Csv},
        {commands.appendToCsv, ExportKind::AppendCsv},
        {commands.batchSaveToCsv, ExportKind::BatchCsv}};
    // `kind = kind` copies the binding into the lambda, because structured bindings cannot be
    // captured directly in C++17.
    for (const auto& [command, kind] : exports)
        connect(command, &QAction::triggered, this,
                [this, kind = kind] { ExportWithDialog(kind); });
}

QWidget* FileBrowser::FolderPart() const {
    return tree_;
}

// Thumbnails use 88-pixel icons in 104x116 grid cells, laid out top to bottom and wrapping into
// columns that are re-laid on resize. The report style uses a single column of 16-pixel icons
// without a grid, and only that style shows the header.
void FileBrowser::SetThumbnails(bool thumbnails) {
    model_->SetThumbnails(thumbnails);
    if (header_)
        header_->setVisible(!thumbnails);
    if (thumbnails) {
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(true);
        list_->setIconSize(QSize(88, 88));
        list_->setGridSize(QSize(104, 116));
        list_->setResizeMode(QListView::Adjust);
    } else {
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(false);
        list_->setIconSize(QSize(16, 16));
        list_->setGridSize(QSize());
    }
}

// Rebuilds the filter items with their patterns as item data. It keeps the previous choice when
// its text is still present, otherwise it picks the first item. Signals are blocked, so the refill
// triggers no rescan.
void FileBrowser::RefillFilter() {
    const QString current = filter_->currentText();
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    for (const FileFilterItem& item : FileFilterItems())
        filter_->addItem(item.text, item.patterns);
    const int again = filter_->findText(current);
    filter_->setCurrentIndex(again >= 0 ? again : 0);
}

// With no current item, the first item's text is used; for an empty item list, value(0) gives a
// default item.
QString FileBrowser::FilterText() const {
    return filter_->currentIndex() >= 0 ? filter_->currentText() : FileFilterItems().value(0).text;
}

int FileBrowser::SortCriterion() const {
    // A combo box with no current item gives -1, which is clamped to 0, keeping the index valid
    // for sortDescending_.
    return std::clamp(sortBy_->currentIndex(), 0, kSortCriteria - 1);
}

QString FileBrowser::CountText() const {
    return QStringLiteral("%1 %2").arg(count_).arg(LangText("strWatermarkStatus"));
}

void FileBrowser::FolderChanged(const QString& folder) {
    // Empty paths, non-directories, and any change during a scan are ignored.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || scanning_)
        return;
    session_.folder = folder;
    emit FolderChosen(folder);
    // A newly chosen folder is listed without subfolders.
    commands_.recursive->setChecked(false);
    if (!quiet_)
        Rescan(false);
}

// quiet_ stays set while the tree's current index changes, so the FolderChanged that this triggers
// updates the folder without rescanning. The direct call covers a folder that the tree has no
// index for, and quiet_ is cleared afterwards.
void FileBrowser::SelectFolder(const QString& folder, bool quietly) {
    quiet_ = quietly;
    const QModelIndex index = treeModel_->index(folder);
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
    if (session_.folder != folder)
        FolderChanged(folder);
    quiet_ = false;
}

void FileBrowser::Clear() {
    // The chosen photo is cleared before the records go.
    emit PhotoChosen(-1);
    // The list view empties first; then the records go, with progress for a long list (a
    // record going away may write its crop window into the folder's store).
    std::vector<std::unique_ptr<ImageFile>> records = std::move(session_.Files().Records());
    session_.Files().Clear();
    Reset();
    const int count = static_cast<int>(records.size());
    const bool shown = count > kClearProgressStep;
    for (int i = 0; i < count; ++i) {
        records[static_cast<size_t>(i)].reset();
        if (shown && (i + 1) % kClearProgressStep == 0)
            emit Progress(i + 1, count, true);
    }
    if (shown)
        emit Progress(count, count, false);
}

void FileBrowser::ShowSortInHeader() {
    auto* columns = static_cast<QStandardItemModel*>(header_->model());
    columns->setHeaderData(1, Qt::Horizontal, sortBy_->currentText());
    header_->setSortIndicator(1, sortDescending_[static_cast<size_t>(SortCriterion())]
                                     ? Qt::DescendingOrder
                                     : Qt::AscendingOrder);
}

// Re-reads the model and caches the list's count, which CountText and Sort use.
void FileBrowser::Reset() {
    model_->Reset();
    count_ = session_.Files().Count();
}

void FileBrowser::SelectRow(int row) {
    // Negative rows leave the selection unchanged.
    if (row >= 0)
        list_->setCurrentIndex(model_->index(row, 0));
}

bool FileBrowser::Rescan(bool subfolders, const SearchCriteria* search) {
    // While a scan runs the window takes no other work on the list (it processes messages so
    // that Cancel and Esc reach the scan).
    if (scanning_ || (listHeld && listHeld()))
        return false; // the list belongs to the run until it ends
    bool complete = true;
    {
        const BusyScope busy(session_);
        // The list is cleared even when the folder is missing, so that case ends with an empty
        // list and FolderEmpty.
        Clear();
        if (QFileInfo(session_.folder).isDir()) {
            scanning_ = true;
            // running must be true before the scan, because the host's Cancelled reads it.
            session_.running = true;
            emit ScanRunning(true);
            ScanRequest request;
            request.folder = session_.folder;
            request.filterText = FilterText();
            request.recursive = subfolders;
            request.saveCropWindows = commands_.saveCropWindows->isChecked();
            request.search = search;
            BrowserScanHost host(session_, [this](const QString& text) { emit Status(text); });
            complete = tess::RescanFolder(request, session_.Files(), host);
            session_.running = false;
            scanning_ = false;
            emit ScanRunning(false);
        }
        // The sort comes after scanning_ is reset, since Sort does nothing during a scan. The
        // result is RescanFolder's return value, or true when no folder was scanned.
        Sort(SortCriterion());
        if (session_.Files().Count() > 0)
            emit Status(CountText());
        else
            emit FolderEmpty();
    }
    return complete;
}

// Does nothing during a scan. It drops the chosen photo, sorts the list by criterion k in its
// stored direction, resets the model and header, and then selects the first row when the list is
// not empty.
void FileBrowser::Sort(int k) {
    if (scanning_)
        return;
    const BusyScope busy(session_);
    emit Status(LangText("strSorting"));
    emit PhotoChosen(-1);
    model_->SetCriterion(k);
    SortImageFiles(session_.Files(), k, sortDescending_[static_cast<size_t>(k)]);
    Reset();
    ShowSortInHeader();
    emit Status(CountText());
    if (count_ > 0)
        list_->setCurrentIndex(model_->index(0));
}

// Moves the tree to the folder of the first path without rescanning, then lists every given path
// that is an existing file, even ones in other folders, and sorts them.
void FileBrowser::Open(const QStringList& paths) {
    if (scanning_ || paths.isEmpty())
        return;
    SelectFolder(QFileInfo(paths.first()).absolutePath(), true);
    Clear();
    const bool save = commands_.saveCropWindows->isChecked();
    for (const QString& p : paths)
        if (QFileInfo(p).isFile())
            session_.Files().Add(std::make_unique<ImageFile>(p, save));
    Sort(SortCriterion());
}

// Returns an error text, or an empty string on success. The single-photo kinds write nothing, and
// still return empty, when there is no working photo. Any exception closes the progress and
// becomes the returned message.
QString FileBrowser::Export(ExportKind kind, const QString& path) {
    if (scanning_)
        return QStringLiteral("The photo list is being built.");
    ImageFile* photo = session_.Photo();
    try {
        switch (kind) {
        case ExportKind::Text:
            if (photo)
                WriteAttributeText(*photo, path);
            break;
        case ExportKind::Csv:
            if (photo)
                WriteAttributeCsv({photo}, path);
            break;
        case ExportKind::AppendCsv:
            if (photo)
                AppendAttributeCsvRow(*photo, path);
            break;
        case ExportKind::BatchCsv: {
            QStringList rows;
            const int count = session_.Files().Count();
            emit Progress(0, count, true);
            const bool save = commands_.saveCropWindows->isChecked();
            for (int i = 0; i < count; ++i) {
                // Progress is emitted before each row, so a row's step reads i + 1 of count.
                emit Progress(i + 1, count, true);
                ImageFile* record = session_.Files().Items(i);
                record->EnsureParams();
                record->SaveCropWindow = save;
                rows << CsvRowLine(*record);
            }
            WriteCsvLines(rows, path);
            emit Progress(count, count, false);
            break;
        }
        }
    } catch (const std::exception& e) {
        emit Progress(0, 0, false);
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The proposed name uses the working photo's folder and base name. A batch uses the folder's own
// name instead: /pics/trip/a.jpg proposes /pics/trip/a.csv, or /pics/trip/trip.csv for a batch.
void FileBrowser::ExportWithDialog(ExportKind kind) {
    const bool text = kind == ExportKind::Text;
    const QString filter = (text ? QStringLiteral("TXT ") : QStringLiteral("CSV ")) +
                           LangText("strFiles") +
                           (text ? QStringLiteral(" (*.txt)") : QStringLiteral(" (*.csv)"));
    QString proposed;
    if (session_.Photo()) {
        const QFileInfo info(session_.Photo()->FullPath());
        proposed = kind == ExportKind::BatchCsv
                       ? info.absolutePath() + u'/' + info.dir().dirName()
                       : info.absolutePath() + u'/' + info.completeBaseName();
        proposed += text ? QStringLiteral(".txt") : QStringLiteral(".csv");
    }
    // Appending uses an open dialog, because it targets a file that already exists. Cancelling
    // either dialog gives an empty path, and nothing is exported.
    const QString path = kind == ExportKind::AppendCsv
                             ? QFileDialog::getOpenFileName(window_, QString(), proposed, filter)
                             : QFileDialog::getSaveFileName(window_, QString(), proposed, filter);
    if (path.isEmpty())
        return;
    const QString error = Export(kind, path);
    if (!error.isEmpty())
        emit Error(error);
}

} // namespace tess
