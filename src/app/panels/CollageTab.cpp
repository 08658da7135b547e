// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Collage tab.
#include "panels/CollageTab.h"

#include "output/Collage.h"
#include "panels/Widgets.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

namespace {

QComboBox* Choice(const char* name, const QStringList& items, const QString& selected) {
    auto* c = NamedCombo(name, items, true);
    c->setCurrentIndex(c->findText(selected));
    c->setEditText(selected);
    return c;
}

} // namespace

CollageTab::CollageTab(QAction* repeat, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttCollage");
    ui_.exCollageSize = Choice("exCollageSize", CollageSizeItems(), QStringLiteral("1600x1200"));
    ui_.exCollageNo = Choice("exCollageNo", {"2", "4", "8"}, QStringLiteral("2"));
    ui_.exColMargin = Choice("exColMargin", CollageMarginItems(), QStringLiteral("10"));
    for (QComboBox* c : {ui_.exCollageSize, ui_.exCollageNo, ui_.exColMargin})
        bar->addWidget(c);
    bar->addAction(repeat);
    layout->addWidget(bar);
    ui_.ivCollage = Named(new QScrollArea, "ivCollage");
    ui_.ivCollage->setAlignment(Qt::AlignCenter);
    ui_.ivCollage->setWidget(new QLabel);
    layout->addWidget(ui_.ivCollage, 1);
}

QLabel* CollageTab::Picture() const {
    return static_cast<QLabel*>(ui_.ivCollage->widget());
}

} // namespace tess
