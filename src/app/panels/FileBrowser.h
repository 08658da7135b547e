// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file browser: the folder tree, and the list of the photos found with its
// toolbar (file type filter, sort criterion, sort direction, recursion, refresh); it reads the
// folder (with subfolders, or searching), sorts the list, opens photos and exports their
// attributes. The window puts the two parts into docks of their own.
#pragma once

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QFileSystemModel;
class QHeaderView;
class QListView;
class QToolBar;
class QTreeView;
class QWidget;

namespace tess {

class FileListModel;
class Session;
struct SearchCriteria;

// The commands of the file list.
struct FileCommands {
    QAction *sortDirection, *recursive, *refresh; // on the list's toolbar
    QAction *sortMenu, *sortBy;                   // the File menu's sort submenu, and its state
    QAction *open, *saveAsText, *saveAsCsv, *appendToCsv, *batchSaveToCsv;
    QAction* saveCropWindows; // the option: crop windows kept in the folder
};

class FileBrowser : public QObject {
    Q_OBJECT
public:
    // `window`: the parent of the dialogs and menus.
    FileBrowser(Session& session, const FileCommands& commands, QWidget* window,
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

    // The folder of the tree: selecting one reads its photos (unless `quietly`).
    void SelectFolder(const QString& folder, bool quietly = false);
    // Reads the folder's photos again (with subfolders; only those a search finds). False when
    // the scan was cancelled (the photos found so far stay) or the list is held by a run.
    bool Rescan(bool subfolders, const SearchCriteria* search = nullptr);
    bool Scanning() const { return scanning_; }
    // Lists these photos (the folder of the first is selected without reading it).
    void Open(const QStringList& paths);
    void Sort(int criterion);
    int SortCriterion() const;
    // The list as the session holds it now (after a run took the records or gave them back).
    void Reset();
    int Count() const { return count_; }
    // "N photos" for the status bar.
    QString CountText() const;
    // The report style's header shows the sort criterion's label and direction.
    void ShowSortInHeader();
    QHeaderView* Header() const { return header_; }
    // Makes a row the current one (−1: none).
    void SelectRow(int row);
    // Whether a run holds the list (then it is not read again).
    std::function<bool()> listHeld;

    enum class ExportKind { Text, Csv, AppendCsv, BatchCsv };
    // Writes an attribute export to `path`; returns the error, empty on success.
    QString Export(ExportKind kind, const QString& path);

signals:
    // A folder was chosen in the tree (before its photos are read).
    void FolderChosen(const QString& folder);
    void PhotoChosen(int row); // −1: none
    // The status bar: what happens, and the texts of an empty folder.
    void Status(const QString& text);
    void FolderEmpty();
    // A scan runs (the window locks its commands and offers Cancel) or ended.
    void ScanRunning(bool running);
    void Progress(int value, int maximum, bool shown);
    void Error(const QString& message);

private:
    void FolderChanged(const QString& folder);
    void Clear();
    static constexpr int kClearProgressStep = 100; // records freed between progress steps
    void ExportWithDialog(ExportKind kind);

    Session& session_;
    FileCommands commands_;
    QWidget* window_;
    bool scanning_ = false;
    bool quiet_ = false; // a folder is selected without reading it
    int count_ = 0;
    std::array<bool, 60> sortDescending_{}; // per criterion, not kept between runs
    QTreeView* tree_;
    QFileSystemModel* treeModel_;
    QWidget* listPart_;
    QToolBar* bar_;
    QComboBox *filter_, *sortBy_;
    QListView* list_;
    QHeaderView* header_ = nullptr;
    FileListModel* model_;
};

} // namespace tess
