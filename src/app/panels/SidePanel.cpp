// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the side panel.
#include "panels/SidePanel.h"

#include "editor/VectorViewWidget.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// Index i ties together the tab, its action in items_ and its page in pages_. The constructor and
// every lookup depend on this shared order.
constexpr SideTab kTabs[4] = {SideTab::Wizard, SideTab::Watermark, SideTab::Attributes,
                              SideTab::Objects};

} // namespace

SidePanel::SidePanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui_.tbWWA = Named(new QToolBar(tr("Side panel")), "tbWWA");
    // An action group is exclusive by default, so checking one tab unchecks the others. Tab()
    // relies on at most one being checked.
    auto* group = new QActionGroup(ui_.tbWWA);
    const std::pair<const char*, QString> items[4] = {{"exWizard", tr("Wizard")},
                                                      {"exWatermark", tr("Watermark")},
                                                      {"exAttributes", tr("Attributes")},
                                                      {"exObjects", tr("Objects")}};
    for (size_t i = 0; i < 4; ++i) {
        auto* item = Named(new QAction(items[i].second, ui_.tbWWA), items[i].first);
        item->setCheckable(true);
        group->addAction(item);
        ui_.tbWWA->addAction(item);
        // triggered fires on the user's choice, not on setChecked. Because of that, TabChosen is
        // emitted only here and never from ShowTab itself.
        connect(item, &QAction::triggered, this, [this, tab = kTabs[i]] {
            ShowTab(tab);
            emit TabChosen(tab);
        });
        items_[i] = item;
    }
    ui_.wwaItem = Named(new QToolButton, "wwaItem");
    // In InstantPopup mode a press opens the button's menu straight away. The button's text is a
    // single arrow glyph.
    ui_.wwaItem->setPopupMode(QToolButton::InstantPopup);
    ui_.wwaItem->setText(QStringLiteral("\u25BE"));
    ui_.tbWWA->addWidget(ui_.wwaItem);
    layout->addWidget(ui_.tbWWA);

    ui_.nbWWA = Named(new QStackedWidget, "nbWWA");
    auto* wizard = new QVBoxLayout;
    ui_.exWizardTitle = Named(new QLabel, "exWizardTitle");
    QFont bold = ui_.exWizardTitle->font();
    bold.setBold(true);
    ui_.exWizardTitle->setFont(bold);
    ui_.exWizardTitle->setWordWrap(true);
    wizard->addWidget(ui_.exWizardTitle);
    ui_.exlbWizard = Named(new QLabel, "exlbWizard");
    ui_.exlbWizard->setWordWrap(true);
    ui_.exlbWizard->setProperty("Tag", 0);
    wizard->addWidget(ui_.exlbWizard);
    // The first step offers the photos that come with the program, to try things on.
    ui_.btnSamples = Named(new QPushButton(tr("Open the sample photos")), "btnSamples");
    wizard->addWidget(ui_.btnSamples, 0, Qt::AlignLeft);
    wizard->addStretch(1);
    auto* buttons = Named(new QWidget, "Panel4");
    auto* row = new QHBoxLayout(buttons);
    ui_.btnPrevious = Named(new QPushButton(tr("< Previous")), "btnPrevious");
    ui_.btnNext = Named(new QPushButton(tr("Next >")), "btnNext");
    row->addWidget(ui_.btnPrevious);
    row->addStretch();
    row->addWidget(ui_.btnNext);
    wizard->addWidget(buttons);
    // The page's title is what RefreshTabTexts later copies onto its tab.
    pages_[0] = Page("Wizard", tr("Wizard"), wizard);

    auto* library = new QVBoxLayout;
    auto* splitter = Named(new QSplitter(Qt::Vertical), "Splitter1");
    ui_.vWMList = Named(new QTreeWidget, "vWMList");
    ui_.vWMList->setHeaderHidden(true);
    splitter->addWidget(ui_.vWMList);
    ui_.iv = Named(new VectorViewWidget, "iv");
    splitter->addWidget(ui_.iv);
    library->addWidget(splitter);
    pages_[1] = Page("Watermark", tr("Watermark"), library);

    auto* attributes = new QVBoxLayout;
    ui_.vExif = Named(new QTreeWidget, "vExif");
    ui_.vExif->setColumnCount(2);
    // The header gets its own object name so it can be known by name, like the panel's controls.
    ui_.vExif->header()->setObjectName(QStringLiteral("hcExif"));
    attributes->addWidget(ui_.vExif);
    pages_[2] = Page("Attributes", tr("Attributes"), attributes);

    auto* objects = new QVBoxLayout;
    ui_.lvObjects = Named(new QTreeWidget, "lvObjects");
    ui_.lvObjects->setHeaderLabels({tr("Object"), tr("Position")});
    objects->addWidget(ui_.lvObjects);
    pages_[3] = Page("Objects", tr("Objects"), objects);
    // Pages are added in array order, so each page's index in the stack equals its index in
    // pages_.
    for (QWidget* page : pages_)
        ui_.nbWWA->addWidget(page);
    layout->addWidget(ui_.nbWWA);
}

// Checking the action does not trigger it, so no TabChosen is emitted. A tab not in kTabs, such as
// None, changes nothing.
void SidePanel::ShowTab(SideTab tab) {
    for (size_t i = 0; i < 4; ++i)
        if (kTabs[i] == tab) {
            items_[i]->setChecked(true);
            ui_.nbWWA->setCurrentWidget(pages_[i]);
        }
}

// No action is checked until a tab is shown or chosen, so this returns None right after
// construction.
SideTab SidePanel::Tab() const {
    for (size_t i = 0; i < 4; ++i)
        if (items_[i]->isChecked())
            return kTabs[i];
    return SideTab::None;
}

// Returns nullptr for a tab that has no action, such as None.
QAction* SidePanel::TabItem(SideTab tab) const {
    for (size_t i = 0; i < 4; ++i)
        if (kTabs[i] == tab)
            return items_[i];
    return nullptr;
}

// Reads the page in the stack, not the checked action. The stack starts on its first page, so this
// is true at start even though Tab() is None then.
bool SidePanel::WizardShown() const {
    return ui_.nbWWA->currentWidget() == pages_[0];
}

// Copies each page's windowTitle. The pages must be retitled before this call, or the tabs keep
// their old texts.
void SidePanel::RefreshTabTexts() {
    for (size_t i = 0; i < 4; ++i)
        items_[i]->setText(pages_[i]->windowTitle());
}

} // namespace tess
