// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Frames tab.
#include "panels/FramesTab.h"

#include "Session.h"
#include "lang/LangText.h"
#include "output/FrameList.h"
#include "output/RenderSettings.h"
#include "panels/Widgets.h"
#include "settings/AppPaths.h"
#include "shell/CommandStates.h"
#include "watermark/WatermarkLibrary.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

namespace {

// The edge length in pixels of the list's icons and of the thumbnails drawn for them.
constexpr int kFrameIcon = 128;

} // namespace

// The random-frame action is kept so that Fill can read its checked state each time.
FramesTab::FramesTab(const FramesCommands& commands, Session& session, QWidget* parent)
    : QWidget(parent), session_(session), random_(commands.randomFrame) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttFrames");
    for (QAction* a : {commands.use, commands.none, commands.randomFrame, commands.refresh})
        bar->addAction(a);
    layout->addWidget(bar);
    list_ = Named(new QListWidget, "lvFrames");
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setIconSize(QSize(kFrameIcon, kFrameIcon));
    list_->setProperty("runtimeTexts", true);
    layout->addWidget(list_, 1);

    connect(commands.refresh, &QAction::triggered, this, [this] { Load(); });
    connect(commands.use, &QAction::triggered, this, [this] { UseSelected(); });
    // Toggling random frame only announces a change. Fill later passes its state to the render
    // settings.
    connect(commands.randomFrame, &QAction::triggered, this, &FramesTab::FrameChosen);
    // None unchecks random and clears the chosen path, so Fill then supplies neither a frame file
    // nor random frames.
    connect(commands.none, &QAction::triggered, this, [this] {
        random_->setChecked(false);
        chosen_.clear();
        emit FrameChosen();
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, &FramesTab::StatesChanged);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { UseSelected(); });
}

// The data folder's "frames" comes first, then the library's. This order is handed to
// LoadFrameFiles.
QStringList FramesTab::Folders() const {
    return {QDir(AppPaths::Current().dataFolder).filePath(QStringLiteral("frames")),
            QDir(session_.Library().Folder()).filePath(QStringLiteral("frames"))};
}

// Loads lazily on first display. Because files_ stays empty when no frame files are found, the
// folders are read again each time the tab is shown until one turns up.
void FramesTab::Shown() {
    if (files_.isEmpty())
        Load();
}

void FramesTab::Load() {
    const BusyScope busy(session_);
    files_.clear();
    list_->clear();
    // The repaint shows the emptied list right away, before the slow thumbnail reading.
    list_->repaint();
    files_ = LoadFrameFiles(Folders());
    const QSize icon(kFrameIcon, kFrameIcon);
    list_->setIconSize(icon);
    for (const QString& path : files_) {
        QImage thumb = FrameThumbnail(path, icon);
        // An unreadable frame gets a transparent placeholder, so every file still gets a row.
        if (thumb.isNull()) {
            thumb = QImage(icon, QImage::Format_ARGB32);
            thumb.fill(Qt::transparent);
        }
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)),
                                         QFileInfo(path).fileName(), list_);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // The long hint (after "|") is what the status bar shows.
    const QString hint =
        LangText("strTotalFrames").replace(QStringLiteral("%d"), QString::number(files_.size()));
    list_->setToolTip(QString());
    list_->setStatusTip(hint);
    list_->setProperty("longHint", hint);
    emit Status(hint);
    emit StatesChanged();
}

// Uses the first selected item's stored path. Does nothing when no item is selected.
void FramesTab::UseSelected() {
    if (list_->selectedItems().isEmpty())
        return;
    chosen_ = list_->selectedItems().first()->data(Qt::UserRole).toString();
    emit FrameChosen();
}

// files_ is passed along as well, so random frames can be chosen from the same list the tab shows.
void FramesTab::Fill(RenderSettings& settings) const {
    settings.frameFile = chosen_;
    settings.randomFrame = random_->isChecked();
    settings.frameFiles = files_;
}

void FramesTab::Gather(FramesInput& in) const {
    in.frameSelected = !list_->selectedItems().isEmpty();
    in.frameInUse = !chosen_.isEmpty();
    in.frameFileCount = static_cast<int>(files_.size());
}

} // namespace tess
