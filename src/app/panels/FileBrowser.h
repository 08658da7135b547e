// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file browser: the folder tree, and the list of the photos found with its
// toolbar (file type filter, sort criterion, sort direction, recursion, refresh). The window
// puts the two parts into docks of their own.
#pragma once

#include <QObject>
#include <initializer_list>

class QAction;
class QComboBox;
class QFileSystemModel;
class QListView;
class QToolBar;
class QTreeView;
class QWidget;

namespace tess {

class FileListModel;
class ImageFileList;

class FileBrowser : public QObject {
    Q_OBJECT
public:
    // `commands`: the list toolbar's commands after its two boxes.
    FileBrowser(ImageFileList& files, std::initializer_list<QAction*> commands,
                QObject* parent = nullptr);

    QWidget* FolderPart() const;
    QWidget* ListPart() const { return listPart_; }
    QTreeView* Tree() const { return tree_; }
    QFileSystemModel* TreeModel() const { return treeModel_; }
    QListView* List() const { return list_; }
    FileListModel* Model() const { return model_; }
    QToolBar* Bar() const { return bar_; }
    QComboBox* Filter() const { return filter_; }
    QComboBox* SortBy() const { return sortBy_; }

    // Thumbnails (docked above or below) or the report style (docked at a side).
    void SetThumbnails(bool thumbnails);
    // The file type filter in the language of the window, keeping the chosen item.
    void RefillFilter();
    // The filter text of the chosen item (all photo types when none is chosen).
    QString FilterText() const;

signals:
    void FolderChosen(const QString& folder);
    void PhotoChosen(int row); // −1: none

private:
    QTreeView* tree_;
    QFileSystemModel* treeModel_;
    QWidget* listPart_;
    QToolBar* bar_;
    QComboBox *filter_, *sortBy_;
    QListView* list_;
    FileListModel* model_;
};

} // namespace tess
