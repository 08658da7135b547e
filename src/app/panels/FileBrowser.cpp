// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file browser.
#include "panels/FileBrowser.h"

#include "browse/FileListModel.h"
#include "browse/FolderScan.h"
#include "panels/Widgets.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QListView>
#include <QPainter>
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
        if (second.width() <= 0)
            return;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(second, option.palette.highlight());
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(second, Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(FileListModel::ValueRole).toString());
    }
};

} // namespace

FileBrowser::FileBrowser(ImageFileList& files, std::initializer_list<QAction*> commands,
                         QObject* parent)
    : QObject(parent) {
    treeModel_ = new QFileSystemModel(this);
    treeModel_->setObjectName(QStringLiteral("FolderModel"));
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    treeModel_->setRootPath(QStringLiteral("/"));
    tree_ = Named(new QTreeView, "vFolders");
    tree_->setModel(treeModel_);
    for (int c = 1; c < treeModel_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    emit FolderChosen(treeModel_->filePath(index));
            });

    listPart_ = new QWidget;
    auto* layout = new QVBoxLayout(listPart_);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = Named(new QToolBar(tr("File list")), "ttFileList");
    filter_ = NamedCombo("exFileFilter", {}, true);
    sortBy_ = NamedCombo("exSortByList", {});
    bar_->addWidget(filter_);
    bar_->addWidget(sortBy_);
    for (QAction* a : commands)
        bar_->addAction(a);
    layout->addWidget(bar_);
    model_ = new FileListModel(files, this);
    list_ = Named(new QListView, "lFiles");
    list_->setModel(model_);
    list_->setUniformItemSizes(true); // lays out without asking every item
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setItemDelegate(new ReportDelegate(list_));
    SetThumbnails(true);
    connect(
        list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& index) { emit PhotoChosen(index.isValid() ? index.row() : -1); });
    layout->addWidget(list_);
}

QWidget* FileBrowser::FolderPart() const {
    return tree_;
}

void FileBrowser::SetThumbnails(bool thumbnails) {
    model_->SetThumbnails(thumbnails);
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

void FileBrowser::RefillFilter() {
    const QString current = filter_->currentText();
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    for (const FileFilterItem& item : FileFilterItems())
        filter_->addItem(item.text, item.patterns);
    const int again = filter_->findText(current);
    filter_->setCurrentIndex(again >= 0 ? again : 0);
}

QString FileBrowser::FilterText() const {
    return filter_->currentIndex() >= 0 ? filter_->currentText() : FileFilterItems().value(0).text;
}

} // namespace tess
