// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the side panel: the wizard's steps, the watermark library with its preview,
// the attributes of the current photo and the list of the watermark's objects, one page at a
// time behind a row of tabs.
#pragma once

#include "shell/CommandStates.h"

#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace tess {

class VectorViewWidget;

class SidePanel : public QWidget {
    Q_OBJECT
public:
    explicit SidePanel(QWidget* parent = nullptr);

    struct Controls {
        QToolBar* tbWWA;
        QToolButton* wwaItem; // the menu of the page shown
        QStackedWidget* nbWWA;
        QLabel *exWizardTitle, *exlbWizard;
        QPushButton *btnPrevious, *btnNext;
        QPushButton* btnSamples; // the wizard's first step: the bundled sample photos
        QTreeWidget* vWMList;
        VectorViewWidget* iv;
        QTreeWidget* vExif;
        QTreeWidget* lvObjects;
    };
    const Controls& ui() const { return ui_; }

    // Ticks the tab and shows its page.
    void ShowTab(SideTab tab);
    // The ticked tab (None when none is).
    SideTab Tab() const;
    bool WizardShown() const;
    QAction* TabItem(SideTab tab) const;
    // The tabs take the titles of their pages (after a language change).
    void RefreshTabTexts();

signals:
    // The user chose a tab.
    void TabChosen(tess::SideTab tab);

private:
    Controls ui_{};
    std::array<QAction*, 4> items_{}; // Wizard, Watermark, Attributes, Objects
    std::array<QWidget*, 4> pages_{};
};

} // namespace tess
