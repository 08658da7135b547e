// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the folder dialog asked for a run's destination: a folder tree with a comment,
// a new-folder button, a go-to button and the selected path below.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

namespace tess {

class BrowseForFolderDialog : public QDialog {
    Q_OBJECT
public:
    explicit BrowseForFolderDialog(QWidget* parent = nullptr);

    // Shows the dialog modally, prepared as by Prepare(), in the size and place it was last
    // confirmed in. `folder` receives the selected folder whatever the answer; true when OK was
    // pressed.
    bool Browse(QString& folder, const QString& title, const QString& comment, const QString& root,
                const QString& goTo);

    // Sets the caption and comment, limits the tree to `root` (empty: the whole file system),
    // offers `goTo` on the go-to button (empty: no button) and selects `folder` when given.
    void Prepare(const QString& folder, const QString& title, const QString& comment,
                 const QString& root, const QString& goTo);
    // The selected path (absolute, without trailing separator); it may name a folder that
    // does not exist when such a one was asked for.
    QString SelectedFolder() const { return selected_; }
    // Selects the folder in the tree and expands it.
    void SelectFolder(const QString& folder);
    // Creates "New folder" (or the first free "New folder (n)") under the selected folder,
    // selects it and starts editing its name. Returns its path, empty when nothing was made.
    QString NewFolder();

    // Load and save of the dialog's form state (the settings file by default).
    std::function<void()> onLoadState;
    std::function<void()> onSaveState;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCurrentChanged(const QModelIndex& current);
    void OnFileRenamed(const QString& dir, const QString& oldName, const QString& newName);
    void KeepRenamedSelected();
    void UpdateState();
    bool IsUnderRoot(const QModelIndex& index) const;

    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLabel* comment_ = nullptr;
    QLabel* status_ = nullptr;
    QToolButton* go_ = nullptr;
    QPushButton* newFolder_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString selected_;
    QString goTo_;
    QString editedFolder_; // the folder just made, while its name may still change
    // A renamed new folder stays the choice while the tree takes in the rename (the old row
    // leaves it a moment later and would move the selection to the parent).
    QString renamedFolder_;
    int renameChecks_ = 0;
};

} // namespace tess
