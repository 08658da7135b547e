// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Frames tab.
#include "panels/FramesTab.h"

#include "panels/Widgets.h"

#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

FramesTab::FramesTab(std::initializer_list<QAction*> commands, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttFrames");
    for (QAction* a : commands)
        bar->addAction(a);
    layout->addWidget(bar);
    list_ = Named(new QListWidget, "lvFrames");
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setIconSize(QSize(128, 128));
    list_->setProperty("runtimeTexts", true);
    layout->addWidget(list_, 1);
}

} // namespace tess
