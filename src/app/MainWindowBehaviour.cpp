// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window while it runs: commands, tips, wizard, status bar, keys, wheel,
// layout upkeep, options and the command-state update.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "editor/ColorSwatch.h"
#include "editor/CropView.h"
#include "editor/PositionPalette.h"
#include "panels/CanvasToolbar.h"
#include "panels/CollageTab.h"
#include "panels/CropTab.h"
#include "panels/FileBrowser.h"
#include "panels/FramesTab.h"
#include "panels/FtpTab.h"
#include "panels/ImageToolbar.h"
#include "panels/ObjectEditorPanel.h"
#include "panels/SearchTab.h"
#include "panels/SidePanel.h"
#include "panels/WorkingTab.h"

#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/MsgDlg.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"
#include "shell/AccessibleNames.h"
#include "shell/ActionCatalogue.h"
#include "shell/ArrowKeys.h"
#include "shell/BatchRun.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace tess {

namespace {

// The side panel's tab items and the notebook pages they show.
QString Format(QString text, std::initializer_list<QString> args) {
    // Each argument replaces the first "%s" or "%d" still left, in order. Both markers are two
    // characters long, which the fixed replace length relies on. So "%s (%d/%d)" with {"Tip", "3",
    // "12"} gives "Tip (3/12)".
    for (const QString& a : args) {
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("%[sd]")));
        if (at < 0)
            break;
        text.replace(at, 2, a);
    }
    return text;
}

void RefillCombo(QComboBox* c, const QStringList& items) {
    if (!c)
        return;
    // The choice and the text are read before clearing, so a refill after a language change keeps
    // the user's selection.
    const int index = c->currentIndex();
    const QString text = c->currentText();
    // Signals are blocked so that clearing and refilling do not reach change handlers as if the
    // user had chosen an item.
    c->blockSignals(true);
    c->clear();
    c->addItems(items);
    // An index that no longer fits falls back to the first item. Index 7 with five new items
    // selects item 0.
    c->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    // An editable combo with no item chosen held typed text, which is put back after the refill.
    if (c->isEditable() && index < 0)
        c->setEditText(text);
    c->blockSignals(false);
}

} // namespace

void MainWindow::SetHandler(ActionId id, std::function<void()> handler) {
    QAction* a = Act(id);
    // The handler is moved into the connection. Each call adds a further connection, so setting a
    // handler twice for one action runs both.
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // The hasHandler property marks the action as wired to a handler.
    a->setProperty("hasHandler", true);
}

void MainWindow::ConnectCommands() {
    SetHandler(ActionId::fileExit, [this] { close(); });
    SetHandler(ActionId::helpNextTip, [this] { ShowNextTip(); });
    SetHandler(ActionId::viewShowWizard, [this] { ShowWizard(); });
    SetHandler(ActionId::viewTextBesideIcons, [this] { ApplyToolbarStyle(); });
    SetHandler(ActionId::viewRestoreAll, [this] { RestoreLayout(false); });
    SetHandler(ActionId::viewOldInterface, [this] { RestoreLayout(true); });
    // Triggering the select tool re-ticks it, so a second click cannot leave it unticked.
    SetHandler(ActionId::objSelect, [this] { Act(ActionId::objSelect)->setChecked(true); });
    // These options share one handler that reapplies every option effect, not only the effect of
    // the one toggled.
    for (ActionId name : {ActionId::optionsTurnOffErrorMessages, ActionId::optionsUseZoomFilter,
                          ActionId::optionsUseRelativeMargin, ActionId::optionsMultipageSupport,
                          ActionId::optionsUseFileDate, ActionId::optionsHideExifTitles,
                          ActionId::optionsHideEmptyEntries})
        SetHandler(name, [this] { ApplyOptionEffects(); });
    connect(sidePanel_->ui().btnNext, &QAbstractButton::clicked, this, &MainWindow::WizardNext);
    connect(sidePanel_->ui().btnSamples, &QAbstractButton::clicked, this, [this] {
        // The samples button acts only when the samples folder is installed; SamplesFolder is
        // empty otherwise.
        if (const QString samples = SamplesFolder(); !samples.isEmpty())
            fileBrowser_->SelectFolder(samples);
    });
    connect(sidePanel_->ui().btnPrevious, &QAbstractButton::clicked, this,
            &MainWindow::WizardPrevious);
    // What the clipboard holds decides Paste, also when it was filled before the start.
    auto clipboardChanged = [this] {
        // Paste is offered only when the watermark controller accepts the clipboard's data.
        clipboardHasPaste_ =
            WatermarkController::CanPaste(QGuiApplication::clipboard()->mimeData());
    };
    // Run once now, before the connection, so that data already on the clipboard counts.
    clipboardChanged();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
}

void MainWindow::ConnectTabs() {
    FtpTab* ftp = ftpTab_;
    // The FTP tab's local side starts in the session's folder.
    ftp->SetLocalFolder(session_->folder);
    connect(pgMain_, &QTabWidget::currentChanged, this, &MainWindow::TabChanged);
    // Any change the command rules read marks the states dirty. UpdateCommandStates then
    // recomputes even when the gathered input compares equal to the last one.
    connect(watermark_.get(), &WatermarkController::StatesChanged, this,
            [this] { statesDirty_ = true; });
    // Status panel 0 carries general messages, panels 1 and 2 the transfer totals, and panel 3
    // mode and refusal messages.
    connect(watermark_.get(), &WatermarkController::Status, statusPanels_[0], &QLabel::setText);
    connect(watermark_.get(), &WatermarkController::HoverIcon, this, [this](const QIcon& icon) {
        statusObjectIcon_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(QSize(16, 16)));
    });
    connect(watermark_.get(), &WatermarkController::ModeStatus, statusPanels_[3], &QLabel::setText);
    connect(watermark_.get(), &WatermarkController::Error, this, &MainWindow::ReportError);
    connect(this, &MainWindow::MoveObjectsRequested, watermark_.get(),
            &WatermarkController::MoveSelected);
    // Leaving the library list shows the current watermark again in the preview.
    sidePanel_->ui().vWMList->viewport()->installEventFilter(this);
    connect(collageTab_, &CollageTab::Refused, statusPanels_[3], &QLabel::setText);
    connect(cropTab_, &CropTab::StatesChanged, this, [this] { statesDirty_ = true; });
    connect(cropTab_, &CropTab::Failed, statusPanels_[3], &QLabel::setText);
    // When the crop tab replaces the working photo, reselecting its row loads it again.
    connect(cropTab_, &CropTab::WorkingPhotoChanged, this,
            [this] { SelectPhoto(session_->PhotoRow()); });
    connect(framesTab_, &FramesTab::StatesChanged, this, [this] { statesDirty_ = true; });
    connect(framesTab_, &FramesTab::Status, statusPanels_[0], &QLabel::setText);
    connect(framesTab_, &FramesTab::FrameChosen, this, &MainWindow::ActivateWorkingTab);
    connect(ftp, &FtpTab::StatesChanged, this, [this] { statesDirty_ = true; });
    // Busy is counted through BeginBusy and EndBusy, so each busy report from the FTP tab must be
    // followed by one report of not busy.
    connect(ftp, &FtpTab::BusyChanged, this, [this](bool busy) {
        if (busy)
            BeginBusy();
        else
            EndBusy();
    });
    connect(ftp, &FtpTab::Status, statusPanels_[0], &QLabel::setText);
    connect(ftp, &FtpTab::TransferStatus, this, [this](const QString& total, const QString& done) {
        statusPanels_[1]->setText(total);
        statusPanels_[2]->setText(done);
    });
    connect(ftp, &FtpTab::Progress, this, [this](int value, int maximum, bool shown) {
        // The range is set before the value, so the value is not clamped to an older maximum.
        pBar_->setRange(0, maximum);
        pBar_->setValue(value);
        pBar_->setVisible(shown);
    });
}

void MainWindow::TabChanged() {
    const MainPage tab = ActiveTab();
    // The file list dock is disabled while the FTP tab is shown.
    filesDock_->setEnabled(tab != MainPage::Ftp);
    // Collage and Crop are told on every change whether they are active, so both also learn when
    // they are left.
    collageTab_->SetActive(tab == MainPage::Collage);
    cropTab_->SetActive(tab == MainPage::Crop);
    switch (tab) {
    case MainPage::Ftp:
        ftpTab_->Shown();
        break;
    case MainPage::Frames:
        framesTab_->Shown();
        break;
    case MainPage::Crop:
        cropTab_->ShowPhoto();
        break;
    // On returning to Working, the photo is reloaded only when the crop tab reports a change and a
    // working photo exists.
    case MainPage::Working:
        if (cropTab_->TakeChanged() && session_->Photo())
            SelectPhoto(session_->PhotoRow());
        break;
    default:
        break;
    }
}

MainPage MainWindow::ActiveTab() const {
    // The shown widget is looked up in tabs_, whose index is the MainPage value. A missing
    // notebook or an unknown widget gives Working.
    const QWidget* shown = pgMain_ ? pgMain_->currentWidget() : nullptr;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] && tabs_[i] == shown)
            return static_cast<MainPage>(i);
    return MainPage::Working;
}

void MainWindow::ActivateWorkingTab() {
    pgMain_->setCurrentWidget(workingTab_);
    // Reselecting the row reloads the working photo into the view.
    if (session_->Photo())
        SelectPhoto(session_->PhotoRow());
}

QImage MainWindow::CropOfPhoto() {
    return cropTab_->CroppedPhoto();
}

SmartTextContext MainWindow::CurrentTextContext() const {
    return watermark_->Context();
}

const QImage& MainWindow::CollageImage() const {
    return collageTab_->Page();
}

void MainWindow::StopRun() {
    runs_->Stop();
}

// --- Options ---------------------------------------------------------------------------------

void MainWindow::ApplyToolbarStyle() {
    // Icons with the caption as their hint; the names beside them when asked for. The tips bar
    // has no commands.
    const Qt::ToolButtonStyle style = Act(ActionId::viewTextBesideIcons)->isChecked()
                                          ? Qt::ToolButtonTextBesideIcon
                                          : Qt::ToolButtonIconOnly;
    // findChildren also reaches toolbars that have been floated, since the window still owns them.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (bar == tipTool_)
            continue;
        bar->setToolButtonStyle(style);
    }
}

void MainWindow::ApplyOptionEffects() {
    ApplyToolbarStyle();
    // ReportError reads this flag on every message.
    errorsSilenced = Act(ActionId::optionsTurnOffErrorMessages)->isChecked();
    // The views scale smoothly (Lanczos-like) with the zoom filter, by nearest pixels without.
    const bool smooth = Act(ActionId::optionsUseZoomFilter)->isChecked();
    // The working, crop and collage views all follow the one zoom filter option.
    workingTab_->SetSmoothZoom(smooth);
    cropTab_->View()->SetSmoothZoom(smooth);
    collageTab_->SetSmoothZoom(smooth);
    const bool relative = Act(ActionId::optionsUseRelativeMargin)->isChecked();
    // With relative margins the margin boxes show percent and step by 1; in pixels they step by 5.
    Editor().placement.relativeMargins = relative;
    for (QSpinBox* s : {objectEditor_->ui().MarginX, objectEditor_->ui().MarginY}) {
        s->setSuffix(relative ? QStringLiteral(" %") : QStringLiteral(" px"));
        s->setSingleStep(relative ? 1 : 5);
    }
}

void MainWindow::ReportError(const QString& message) {
    // With error messages off, the message is dropped. EndBusy is called until the session no
    // longer reports busy, so a failure inside a busy scope does not leave the busy cursor shown.
    if (errorsSilenced) {
        while (session_->Busy())
            EndBusy();
        return;
    }
    LangMessageBox(message, MsgDlgType::Error, mbOK);
}

// --- Tips, wizard, side panel ----------------------------------------------------------------

void MainWindow::ShowNextTip() {
    // There are twelve tips, 0 to 11, so from 11 the next tip is 0.
    tipIndex = (tipIndex + 1) % 12;
    ShowTip();
}

void MainWindow::ShowTip() {
    const QStringList& tips = Tables().tips;
    // Clamping keeps an out-of-range tipIndex, such as one loaded from settings, on a real tip.
    // Index 11 shows "(12/12)", and a table shorter than twelve gives an empty tip text.
    const int i = std::clamp(tipIndex, 0, 11);
    exTip_->setText(Format(QStringLiteral("%s (%d/%d)"),
                           {tips.value(i), QString::number(i + 1), QString::number(12)}));
}

void MainWindow::ShowWizardStep(int step) {
    auto* text = sidePanel_->ui().exlbWizard;
    auto* title = sidePanel_->ui().exWizardTitle;
    // The step is stored in the text label's Tag property, which WizardStep reads back. It is
    // stored even when it is out of range.
    text->setProperty("Tag", step);
    // The samples button is shown only on step 1, and only when the samples are installed.
    sidePanel_->ui().btnSamples->setVisible(step == 1 && !SamplesFolder().isEmpty());
    // Only steps 1 to 4 have texts. Going back from 1 to 0, or forward past 4, empties the page.
    if (step < 1 || step > 4) {
        title->clear();
        text->clear();
        return;
    }
    const QByteArray n = QByteArray::number(step);
    // The texts are keyed by step number, so step 2 reads strWizCap2 and strWiz2.
    title->setText(LangText(("strWizCap" + n).constData()));
    text->setText(LangText(("strWiz" + n).constData()));
}

QString MainWindow::SamplesFolder() {
    const QString folder = AppPaths::Current().dataFolder + QStringLiteral("/samples");
    // Empty when the samples folder is not an existing directory.
    return QFileInfo(folder).isDir() ? folder : QString();
}

int MainWindow::WizardStep() const {
    return sidePanel_->ui().exlbWizard->property("Tag").toInt();
}

void MainWindow::ShowWizard() {
    ShowSidePage(SideTab::Wizard);
    // Resetting to step 0 first means WizardNext always lands on step 1, whatever step was shown
    // before.
    ShowWizardStep(0);
    WizardNext();
}

void MainWindow::WizardNext() {
    ShowWizardStep(WizardStep() + 1);
}
void MainWindow::WizardPrevious() {
    ShowWizardStep(WizardStep() - 1);
}

void MainWindow::ShowSidePage(SideTab tab) {
    sidePanel_->ShowTab(tab);
}

void MainWindow::RestoreLayout(bool oldInterface) {
    const bool batch = AppPaths::Current().IsBatchEdition();
    for (QToolBar* t : findChildren<QToolBar*>()) {
        // Only toolbars placed directly on the window are restored; toolbars nested in other
        // widgets are left alone.
        if (t->parentWidget() != this)
            continue;
        // Floating toolbars and toolbars that were never placed go back to the top area.
        if (t->isWindow() || toolBarArea(t) == Qt::NoToolBarArea)
            addToolBar(Qt::TopToolBarArea, t);
        // The batch edition hides the tips bar; every other toolbar is shown.
        t->setVisible(!(batch && t == tipTool_));
    }
    auto* files = filesDock_;
    auto* folders = foldersDock_;
    auto* side = sideDock_;
    auto* editor = editorDock_;
    for (QDockWidget* d : {folders, files, side, editor}) {
        // Every dock is docked and shown first, and only then placed in its area.
        d->setFloating(false);
        d->show();
    }
    addDockWidget(Qt::LeftDockWidgetArea, folders);
    addDockWidget(Qt::RightDockWidgetArea, side);
    addDockWidget(Qt::RightDockWidgetArea, editor);
    if (oldInterface) {
        // Files under the folders on the left; the object editor floats; no side panel.
        splitDockWidget(folders, files, Qt::Vertical);
        side->hide();
        editor->setFloating(true);
        editor->hide();
    } else {
        // In the standard layout the file list runs along the bottom.
        addDockWidget(Qt::BottomDockWidgetArea, files);
    }
}

// --- Texts -----------------------------------------------------------------------------------

void MainWindow::TextRefresh() {
    const bool batch = AppPaths::Current().IsBatchEdition();
    // The texts are loaded first, because every step below reads Tables().
    LoadLanguageTexts(batch);
    const StringTables& t = Tables();
    // The batch edition adds a suffix to the title.
    setWindowTitle(batch ? t.title + QStringLiteral(" - freeware program") : t.title);
    imageTool_->SetFilterNames(t.resampleFilters);
    objectEditor_->RefreshTexts();
    // RefillCombo keeps the chosen zoom and sort entries across the language change.
    RefillCombo(zoom_, t.zoomChoices);
    searchTab_->SetFieldNames(t.exifTitles);
    RefillCombo(fileBrowser_->SortBy(), InfoLabels());
    fileBrowser_->ShowSortInHeader();
    fileBrowser_->RefillFilter();
    vExif_->setHeaderLabels({LangText("strTitle"), LangText("strValue")});
    ShowTip();
    sidePanel_->RefreshTabTexts();
    // The current wizard step is shown again in the new language.
    ShowWizardStep(WizardStep());
    runs_->ApplyDialogTexts();
    // The controls are named last, after all their texts are in place.
    NameControls(this);
}

QString MainWindow::StatusText() const {
    return fileBrowser_->CountText();
}

// --- Command states --------------------------------------------------------------------------

CommandInput MainWindow::GatherCommandInput() const {
    CommandInput in;
    // Visibility is read from the actions as the rules last set it.
    in.saveCurrentImageVisible = Act(ActionId::fileSaveCurrentImage)->isVisible();
    in.batchWatermarkVisible = Act(ActionId::fileBatchWatermark)->isVisible();
    in.photo = hasWorkingPhoto;
    in.fileCount = fileBrowser_->Count();
    QWidget* focus = QApplication::focusWidget();
    // Both plain and rich text editors count as a focused memo.
    in.memoFocused = qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
    in.page = ActiveTab();
    if (auto* list = sidePanel_->ui().vWMList) {
        in.wmListCount = list->topLevelItemCount();
        in.wmListSelected = static_cast<int>(list->selectedItems().size());
    }
    if (auto* side = sideDock_)
        in.wwaPanelVisible = side->isVisible();
    in.clipboardHasPaste = clipboardHasPaste_;
    watermark_->Gather(in);
    in.embossTicked = Act(ActionId::formatEmboss)->isChecked();
    in.engraveTicked = Act(ActionId::formatEngrave)->isChecked();
    in.enableShadowTicked = Act(ActionId::formatEnableShadow)->isChecked();
    in.useFileDateTicked = Act(ActionId::optionsUseFileDate)->isChecked();
    if (auto* noStroke = objectEditor_->ui().NoStrokeColor)
        in.noStrokeColorTicked = noStroke->isChecked();
    if (auto* fill = objectEditor_->ui().ToolFillPattern)
        in.fillStyle = std::max(0, fill->currentRow());
    in.imageSizeText = imageTool_->SizeBox()->currentText();
    ftpTab_->Gather(in.ftp);
    const SearchCriteria search = searchTab_->Criteria();
    // The three search operators are passed to the rules as plain integers.
    in.search = {static_cast<int>(search.dateOperator), static_cast<int>(search.sizeOperator),
                 static_cast<int>(search.exifOperator)};
    framesTab_->Gather(in.frames);
    in.photoHasCropWindow = session_->Photo() && session_->Photo()->HasCropWindow();
    in.side.wizardPageShown = sidePanel_->WizardShown();
    in.side.wizardStep = WizardStep();
    in.side.tickedTab = sidePanel_->Tab();
    return in;
}

void MainWindow::UpdateCommandStates() {
    // This is skipped while closing, before the notebook exists, and during a run.
    if (closing_ || !pgMain_ || RunActive())
        return; // a run keeps every command off until it ends
    CommandInput in = GatherCommandInput();
    // The gathered input is compared with the last one. An equal input with no dirty mark means
    // the rules would give the same result.
    if (lastInput_ && *lastInput_ == in && !statesDirty_)
        return; // nothing the rules read has changed
    statesDirty_ = false;
    std::vector<ActionTag> tags;
    tags.reserve(static_cast<size_t>(actions_.size()));
    for (QAction* a : actions_)
        tags.push_back({a->objectName(), a->property("tag").toInt()});
    const CommandStates states = ComputeCommandStates(in, tags);
    selectionKinds = states.selectionKinds;
    ApplyCommandStates(states);
    // The input is kept for the next comparison.
    lastInput_ = std::make_unique<CommandInput>(std::move(in));
}

void MainWindow::ApplyCommandStates(const CommandStates& states) {
    // The control index is built on the first call and reused afterwards. It is keyed by object
    // name, so of two controls with the same name only the last one inserted is governed.
    if (controlIndex_.isEmpty()) {
        // The controls the rules govern, by the names the rules give them.
        const ObjectEditorPanel::Controls& ed = objectEditor_->ui();
        const CollageTab::Controls& collage = collageTab_->ui();
        const SidePanel::Controls& side = sidePanel_->ui();
        for (QWidget* w : std::initializer_list<QWidget*>{imageTool_->TaskBook(),
                                                          ed.AutoPositions,
                                                          ed.MarginX,
                                                          ed.MarginY,
                                                          ed.FillBeginColor,
                                                          ed.MoreFillBeginColor,
                                                          ed.FillEndColor,
                                                          ed.MoreFillEndColor,
                                                          ed.LegibleColor,
                                                          zoom_,
                                                          imageTool_->SizeBox(),
                                                          imageTool_->FilterBox(),
                                                          canvasTool_,
                                                          canvasTool_->Margin(0),
                                                          canvasTool_->Margin(1),
                                                          canvasTool_->Margin(2),
                                                          canvasTool_->Margin(3),
                                                          collage.exCollageSize,
                                                          collage.exCollageNo,
                                                          collage.exColMargin,
                                                          ftpTab_->ui().exRemoteFolders})
            controlIndex_.insert(w->objectName(), w);
        for (QWidget* w : searchTab_->StateControls())
            controlIndex_.insert(w->objectName(), w);
        for (QWidget* w :
             std::initializer_list<QWidget*>{side.btnNext, side.btnPrevious, side.wwaItem})
            controlIndex_.insert(w->objectName(), w);
    }
    // The rules name what they decide; the commands are reached through the catalogue and the
    // controls through the panels that handed them over.
    for (const ActionDefinition& def : MainActionDefinitions()) {
        // Only commands that the enabled or visible map names are changed; every other command
        // keeps its state.
        const QString name = QString::fromLatin1(def.name);
        if (const auto on = states.enabled.constFind(name); on != states.enabled.cend())
            Act(def.id)->setEnabled(*on);
        if (const auto shown = states.visible.constFind(name); shown != states.visible.cend())
            Act(def.id)->setVisible(*shown);
    }
    // Controls follow the same rule: a control the rules do not name keeps its state.
    for (QWidget* w : std::as_const(controlIndex_))
        if (const auto on = states.enabled.constFind(w->objectName()); on != states.enabled.cend())
            w->setEnabled(*on);
    // The side panel's menu button offers the menu of the page shown.
    const QHash<QString, QMenu*> menus = {
        {QStringLiteral("wmMenu"), Act(ActionId::wmWatermark)->menu()},
        {QStringLiteral("SaveAttributes"), Act(ActionId::fileFile)->menu()},
        {QStringLiteral("Select"), Act(ActionId::edit)->menu()}};
    // A menu name that the rules give but that is not in this table, or an empty name, yields a
    // null menu, which removes the button's menu.
    sidePanel_->ui().wwaItem->setMenu(menus.value(states.wwaItemMenu));
}

// --- Events ----------------------------------------------------------------------------------

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        // When a status tip is empty, as when the pointer leaves a command, panel 0 goes back to
        // the count text. The event is consumed either way.
        statusPanels_[0]->setText(tip.isEmpty() ? StatusText() : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        EscapePressed();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::TakesTextKeys(QWidget* w) {
    auto* combo = qobject_cast<QComboBox*>(w);
    // Only editable combo boxes take text keys; plain combos leave the arrow keys free for moving
    // objects.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           (combo && combo->isEditable());
}

void MainWindow::EscapePressed() {
    // Stopping the run comes first, then the transparent-colour pick is cleared. Ticking and then
    // triggering select runs its handler as well.
    StopRun();
    Act(ActionId::objSelect)->setChecked(true);
    Act(ActionId::editSetTransparentColor)->setChecked(false);
    Act(ActionId::objSelect)->trigger();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Only key presses in widgets of this window are examined.
        if (!w || w->window() != this)
            break;
        // Escape is intercepted only while something runs; otherwise it passes on to the widget.
        if (key->key() == Qt::Key_Escape && session_->running) {
            EscapePressed();
            return true;
        }
        const QPoint step = ArrowStep(key->key(), key->modifiers());
        // A modified arrow key moves objects only when the control does not use arrows itself, the
        // move command is enabled and objects are selected. Plain arrows always pass through.
        if (!step.isNull() && key->modifiers() != Qt::NoModifier && !TakesTextKeys(w) &&
            Act(ActionId::editMoveLeft)->isEnabled() && watermark_->SelectedCount() > 0) {
            emit MoveObjectsRequested(step);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // The file list in icon view scrolls sideways under the wheel.
        QListView* list = fileBrowser_->List();
        // Icon mode with top-to-bottom flow lays the icons out in columns that scroll sideways.
        if (list && watched == list->viewport() && list->viewMode() == QListView::IconMode &&
            list->flow() == QListView::TopToBottom) {
            QScrollBar* bar = list->horizontalScrollBar();
            // When there is nothing to scroll sideways, the wheel event passes on.
            if (bar->maximum() > bar->minimum()) {
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                // A positive delta (wheel away from the user) steps left, a negative or zero delta
                // steps right.
                bar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                             : QAbstractSlider::SliderSingleStepAdd);
                return true;
            }
        }
        break;
    }
    case QEvent::Resize:
        // Resizes are not consumed; they only trigger the layout upkeep.
        LayoutUpkeep(watched);
        break;
    case QEvent::Leave:
        // Off the watermark list the preview shows the working objects again.
        if (auto* list = sidePanel_->ui().vWMList; list && watched == list->viewport())
            watermark_->RefreshPreview(QString());
        break;
    default:
        break;
    }
    // Events not consumed above go on to the base filter.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LayoutUpkeep(QObject* watched) {
    if (watched == fileBrowser_->Bar()) {
        // The filter gets the width of its first item's text plus 24, capped at the bar width
        // minus 160 and never below 40. A 100 px item in a 300 px bar gives min(124, 140) = 124.
        fileBrowser_->Filter()->setFixedWidth(
            std::max(40, std::min(fileBrowser_->Filter()->fontMetrics().horizontalAdvance(
                                      fileBrowser_->Filter()->itemText(0)) +
                                      24,
                                  fileBrowser_->Bar()->width() - 160)));
    } else if (watched == objectEditor_->ui().Memo) {
        auto* memo = objectEditor_->ui().Memo;
        // A memo squeezed below 10 px gets a 32 px minimum height.
        if (memo->height() < 10)
            memo->setMinimumHeight(32);
    } else if (watched == tipTool_ && changeLock == 0) {
        // The tips bar is laid out again only while no change lock is held.
        LayoutTipTool();
    }
}

void MainWindow::LayoutTipTool() {
    auto* tips = tipTool_;
    auto* box = tipBox_;
    if (!tips || !box)
        return;
    // first is the right edge of the bar's first action, or 0 when the bar has no actions.
    const int first =
        tips->actions().isEmpty() ? 0 : tips->actionGeometry(tips->actions().first()).right();
    // The tip box gets the bar width minus that edge minus 232, but at least 100. An 800 px bar
    // with its first action ending at 40 gives 528.
    box->setMinimumWidth(std::max(100, tips->width() - first - 32 - 200));
    // The tip is set again at the new width.
    ShowTip();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // Resizing adds nothing of its own; the layout upkeep is driven by the Resize events of
    // watched children.
    QMainWindow::resizeEvent(event);
}

} // namespace tess
