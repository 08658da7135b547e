// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the folder dialog asked for a run's destination.
#include "app/dialogs/BrowseForFolderDialog.h"

#include "app/lang/MsgDlg.h"
#include "lang/LangText.h"
#include "shell/FormState.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tess {

namespace {

// Folders only, renamed in place; a name holding a separator or naming an existing entry is
// refused, so a rename never replaces anything.
class FolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    // Only a name edit in the first column is checked; other roles and columns go to the base
    // model unchanged.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
            return QFileSystemModel::setData(index, value, role);
        // The name is trimmed, so " Photos " becomes "Photos"; a name equal to the current one
        // succeeds without touching the disk.
        const QString name = value.toString().trimmed();
        if (name == fileName(index))
            return true;
        // Both '/' and the native separator are refused, so a rename cannot move the folder
        // elsewhere.
        if (name.isEmpty() || name.contains(u'/') || name.contains(QDir::separator()))
            return false;
        const QDir parent(QFileInfo(filePath(index)).absolutePath());
        if (QFileInfo::exists(parent.filePath(name)))
            return false;
        return QFileSystemModel::setData(index, name, role);
    }
};

// An empty path stays empty instead of becoming the working folder; otherwise "a/../b/" run from
// /home becomes /home/b, with no trailing separator.
QString CleanAbsolute(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when `path` is `dir` or lies below it.
bool IsSameOrUnder(const QString& path, const QString& dir) {
    if (path == dir)
        return true;
    // The added slash keeps /photos2 from counting as under /photos; a dir that already ends in
    // '/', such as the root "/", is used as it is.
    const QString prefix = dir.endsWith(u'/') ? dir : dir + u'/';
    return path.startsWith(prefix);
}

} // namespace

BrowseForFolderDialog::BrowseForFolderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmBrowseForFolder"));
    // A sizeable window: its bounds are kept with its form state.
    setProperty("sizeableBorder", true);
    setSizeGripEnabled(true);
    resize(420, 480);
    // These are the default hooks; a caller may replace them before calling Browse.
    onLoadState = [this] { LoadFormStateFromSettings(this); };
    onSaveState = [this] { SaveFormStateToSettings(this); };

    comment_ = new QLabel(this);
    comment_->setObjectName(QStringLiteral("lbComment"));
    comment_->setWordWrap(true);

    model_ = new FolderModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Names are editable in the tree; FolderModel refuses the renames it must not apply.
    model_->setReadOnly(false);
    model_->setRootPath(QDir::rootPath());

    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("vFolderTree"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Every column after the name is hidden, so the tree shows folder names only.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only from the platform's edit key, so a click only selects.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A width of 1 lets a long path shrink the label instead of widening the dialog.
    status_->setMinimumWidth(1);

    go_ = new QToolButton(this);
    go_->setObjectName(QStringLiteral("btnGo"));
    go_->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    go_->setAutoRaise(true);
    // The button stays hidden until Prepare is given a go-to path.
    go_->hide();

    newFolder_ = new QPushButton(
        LangText(QStringLiteral("New folder"), QStringLiteral("strNewFolder")), this);
    newFolder_->setObjectName(QStringLiteral("btnNewFolder"));
    newFolder_->setAutoDefault(false);
    ok_ = new QPushButton(LangText("strMsgOK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(LangText("strMsgCancel"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    // New folder and Cancel never become the default button, so Enter confirms with OK.
    cancel_->setAutoDefault(false);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(go_);
    statusRow->addWidget(status_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newFolder_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(comment_);
    layout->addWidget(tree_, 1);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(model_, &QFileSystemModel::fileRenamed, this, &BrowseForFolderDialog::OnFileRenamed);
    // A folder the user clicks is the choice from then on.
    connect(tree_, &QTreeView::pressed, this, [this] { renamedFolder_.clear(); });
    // Folders above the selection fill in while the dialog is open; keep the selection in view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& dir) {
        // The view scrolls only when the loaded folder is the selected one or above it, and only
        // while the tree has a current row.
        if (!selected_.isEmpty() && IsSameOrUnder(selected_, QDir::cleanPath(dir)) &&
            tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex());
    });
    connect(go_, &QToolButton::clicked, this, [this] { SelectFolder(goTo_); });
    connect(newFolder_, &QPushButton::clicked, this, [this] {
        // The error text gets the selected folder in place of its "%s".
        if (NewFolder().isEmpty())
            LangMessageBox(LangText("strCreateFolderFailed")
                               .replace(QStringLiteral("%s"), QDir::toNativeSeparators(selected_)),
                           MsgDlgType::Error, mbOK);
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    UpdateState();
}

bool BrowseForFolderDialog::Browse(QString& folder, const QString& title, const QString& comment,
                                   const QString& root, const QString& goTo) {
    // The saved form state is loaded before the dialog is shown, and saved again only when OK
    // confirms it.
    if (onLoadState)
        onLoadState();
    Prepare(folder, title, comment, root, goTo);
    const bool confirmed = exec() == QDialog::Accepted;
    if (confirmed && onSaveState)
        onSaveState();
    // The folder is written back even on Cancel, so the caller must test the returned value.
    folder = SelectedFolder();
    return confirmed;
}

void BrowseForFolderDialog::Prepare(const QString& folder, const QString& title,
                                    const QString& comment, const QString& root,
                                    const QString& goTo) {
    setWindowTitle(title);
    comment_->setText(comment);
    comment_->setHidden(comment.isEmpty());

    const QString rootPath = CleanAbsolute(root);
    // A root that is not an existing folder falls back to the whole file system.
    if (!rootPath.isEmpty() && QFileInfo(rootPath).isDir()) {
        model_->setRootPath(rootPath);
        tree_->setRootIndex(model_->index(rootPath));
    } else {
        model_->setRootPath(QDir::rootPath());
        tree_->setRootIndex(QModelIndex());
    }

    goTo_ = CleanAbsolute(goTo);
    go_->setToolTip(QDir::toNativeSeparators(goTo_));
    go_->setHidden(goTo_.isEmpty());

    // A new-folder rename left over from an earlier use must not take the selection.
    editedFolder_.clear();
    // The dialog is kept between uses: without a folder the last selection stays.
    SelectFolder(folder.isEmpty() ? selected_ : folder);
}

void BrowseForFolderDialog::SelectFolder(const QString& folder) {
    const QString path = CleanAbsolute(folder);
    QModelIndex index;
    // A path that is not an existing folder gets no index: the tree selection is cleared but
    // selected_ still keeps the path.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        index = model_->index(path);
    // A folder outside the limited root is not selected in the tree.
    if (index.isValid() && IsUnderRoot(index)) {
        // Every parent is expanded so that the row can be shown.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree_->expand(parent);
        tree_->expand(index);
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    } else {
        tree_->selectionModel()->clear();
    }
    selected_ = path;
    UpdateState();
}

QString BrowseForFolderDialog::NewFolder() {
    // Moving the selection below commits an edit still open; that rename must not take the
    // selection back.
    editedFolder_.clear();
    renamedFolder_.clear();
    const QFileInfo parentInfo(selected_);
    // A new folder needs an existing, writable selected folder.
    if (selected_.isEmpty() || !parentInfo.isDir() || !parentInfo.isWritable())
        return {};
    const QModelIndex parent = model_->index(selected_);
    if (!parent.isValid())
        return {};
    const QDir parentDir(selected_);
    const QString base = LangText(QStringLiteral("New folder"), QStringLiteral("strNewFolder"));
    QString name = base;
    // With "New folder" and "New folder (2)" taken, the loop makes "New folder (3)".
    for (int n = 2; QFileInfo::exists(parentDir.filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    const QModelIndex index = model_->mkdir(parent, name);
    if (!index.isValid())
        return {};
    const QString path = QDir::cleanPath(parentDir.filePath(name));
    SelectFolder(path);
    // This is set after SelectFolder, so OnFileRenamed can recognise a later rename of this
    // folder.
    editedFolder_ = path;
    tree_->edit(index);
    return path;
}

void BrowseForFolderDialog::showEvent(QShowEvent* event) {
    // The centring is done once the dialog is shown, when the view has its size.
    QDialog::showEvent(event);
    if (tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void BrowseForFolderDialog::OnCurrentChanged(const QModelIndex& current) {
    // An emptied selection keeps the path asked for (one that is not in the tree).
    if (!current.isValid())
        return;
    selected_ = QDir::cleanPath(model_->filePath(current));
    UpdateState();
}

void BrowseForFolderDialog::OnFileRenamed(const QString& dir, const QString& oldName,
                                          const QString& newName) {
    const QDir parent(dir);
    const QString oldPath = QDir::cleanPath(parent.filePath(oldName));
    const QString newPath = QDir::cleanPath(parent.filePath(newName));
    // When the folder just made is renamed, its new path is selected and held for a while.
    if (oldPath == editedFolder_) {
        // The name of a folder just made was edited: that folder is the choice.
        editedFolder_.clear();
        SelectFolder(newPath);
        renamedFolder_ = newPath;
        // The counter restarts, so each rename of a new folder gets its full round of checks.
        renameChecks_ = 0;
        KeepRenamedSelected();
    } else if (IsSameOrUnder(selected_, oldPath)) {
        selected_ = newPath + selected_.mid(oldPath.size());
        UpdateState();
    }
}

void BrowseForFolderDialog::KeepRenamedSelected() {
    if (renamedFolder_.isEmpty())
        return;
    // The folder is selected again only when the selection moved away and the renamed folder
    // exists.
    if (selected_ != renamedFolder_ && QFileInfo(renamedFolder_).isDir())
        SelectFolder(renamedFolder_);
    // At most 20 checks, 100 ms apart (about two seconds), are made; a press in the tree ends them
    // sooner by clearing renamedFolder_.
    if (++renameChecks_ >= 20) {
        renamedFolder_.clear();
        return;
    }
    QTimer::singleShot(100, this, [this] { KeepRenamedSelected(); });
}

void BrowseForFolderDialog::UpdateState() {
    const QFileInfo info(selected_);
    // OK needs an existing folder; New folder also needs it to be writable.
    const bool isFolder = !selected_.isEmpty() && info.isDir();
    ok_->setEnabled(isFolder);
    newFolder_->setEnabled(isFolder && info.isWritable());
    status_->setText(QDir::toNativeSeparators(selected_));
}

bool BrowseForFolderDialog::IsUnderRoot(const QModelIndex& index) const {
    const QModelIndex root = tree_->rootIndex();
    // Without a root index the whole file system is shown, so every index counts as under the
    // root.
    if (!root.isValid())
        return true;
    // The search starts at the parent, so only folders below the root count: with root /data,
    // /data itself gives false.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        if (parent == root)
            return true;
    return false;
}

} // namespace tess
