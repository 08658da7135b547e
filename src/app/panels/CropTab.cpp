// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Crop tab.
#include "panels/CropTab.h"

#include "editor/CropView.h"
#include "panels/Widgets.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

CropTab::CropTab(std::initializer_list<QAction*> commands, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttCrop");
    for (QAction* a : commands)
        bar->addAction(a);
    layout->addWidget(bar);
    view_ = Named(new CropView, "ivCrop");
    layout->addWidget(view_, 1);
}

} // namespace tess
