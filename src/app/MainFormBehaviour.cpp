// Tessarine — the main window while it runs: commands, tips, wizard, status bar, keys, wheel,
// layout upkeep, options and the command-state update.
#include "MainForm.h"
#include "panels/ImageToolbar.h"

#include "images/MetadataCatalogue.h"
#include "lang/Lang.h"
#include "lang/LangText.h"
#include "lang/MsgDlg.h"
#include "lang/StringTables.h"
#include "settings/AppPaths.h"
#include "shell/ActionCatalogue.h"
#include "shell/ArrowKeys.h"
#include "shell/BatchRun.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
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
struct SideItem {
    // Object name of the checkable action in the side panel's tab bar; ShowSidePage and
    // GatherCommandInput look the action up by this name.
    const char* item;
    // Object name of the page in the nbWWA_ stack that the tab shows; it must match the names that
    // CreatePages-side Page() calls give ("Wizard", "Watermark", "Attributes", "Objects").
    const char* page;
    // What GatherCommandInput reports as the ticked tab when this item's action is checked.
    SideTab tab;
};
constexpr SideItem kSideItems[] = {{"exWizard", "Wizard", SideTab::Wizard},
                                   {"exWatermark", "Watermark", SideTab::Watermark},
                                   {"exAttributes", "Attributes", SideTab::Attributes},
                                   {"exObjects", "Objects", SideTab::Objects}};

// Fills each "%s" or "%d" in turn with the next argument, always searching from the start of the
// text; the search stops once no marker is left, so extra arguments are ignored. For example, "%s
// (%d/%d)" with {"Tip", "3", "12"} gives "Tip (3/12)".
QString Format(QString text, std::initializer_list<QString> args) {
    for (const QString& a : args) {
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("%[sd]")));
        if (at < 0)
            break;
        // Each marker is exactly two characters long, so a length of 2 replaces only the marker.
        text.replace(at, 2, a);
    }
    return text;
}

// Reloads a combo's items but keeps its position: the old index stays if it still fits the new
// list, and otherwise falls back to 0. For example, index 5 with a new list of 3 items gives 0. A
// null combo is ignored.
void RefillCombo(QComboBox* c, const QStringList& items) {
    if (!c)
        return;
    const int index = c->currentIndex();
    const QString text = c->currentText();
    // Signals stay blocked during the clear and refill, so listeners never see the empty
    // in-between state or an index change that only comes from the reload.
    c->blockSignals(true);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
    // An editable combo with no selected item held typed text; that text is put back after the
    // refill.
    if (c->isEditable() && index < 0)
        c->setEditText(text);
    c->blockSignals(false);
}

} // namespace

// Runs `handler` on each trigger of the action. The "hasHandler" property marks the action as one
// that has a command wired to it.
void TFrmWatermarker::SetHandler(ActionId id, std::function<void()> handler) {
    QAction* a = Act(id);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    a->setProperty("hasHandler", true);
}

void TFrmWatermarker::ConnectCommands() {
    SetHandler(ActionId::fileExit, [this] { close(); });
    SetHandler(ActionId::helpNextTip, [this] { ShowNextTip(); });
    SetHandler(ActionId::viewShowWizard, [this] { ShowWizard(); });
    SetHandler(ActionId::viewRestoreAll, [this] { RestoreLayout(false); });
    SetHandler(ActionId::viewOldInterface, [this] { RestoreLayout(true); });
    SetHandler(ActionId::objSelect, [this] { Act(ActionId::objSelect)->setChecked(true); });
    // Each of these option toggles re-runs ApplyOptionEffects, which reads back the states of all
    // of them at once.
    for (ActionId name : {ActionId::optionsTurnOffErrorMessages, ActionId::optionsUseZoomFilter,
                          ActionId::optionsUseRelativeMargin, ActionId::optionsMultipageSupport,
                          ActionId::optionsUseFileDate, ActionId::optionsHideExifTitles,
                          ActionId::optionsHideEmptyEntries})
        SetHandler(name, [this] { ApplyOptionEffects(); });
    // The wizard's buttons are wired only if they exist; their names come from CreatePanels.
    if (auto* next = findChild<QAbstractButton*>(QStringLiteral("btnNext")))
        connect(next, &QAbstractButton::clicked, this, &TFrmWatermarker::WizardNext);
    if (auto* previous = findChild<QAbstractButton*>(QStringLiteral("btnPrevious")))
        connect(previous, &QAbstractButton::clicked, this, &TFrmWatermarker::WizardPrevious);
    // Whether the clipboard can be pasted is cached whenever the clipboard changes, so
    // GatherCommandInput can read a flag and does not have to query the clipboard on every update.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        clipboardHasPaste_ =
            data && (data->hasImage() ||
                     data->hasFormat(QStringLiteral("application/x-tessarine-objects")));
    });
}

void TFrmWatermarker::StopRun() {
    // The flag is cleared first, so the event filter stops treating Escape as a batch key. The
    // running job is only asked to stop, and it ends when it next checks.
    batchRunning = false;
    if (run_)
        run_->RequestStop();
}

// --- Options ---------------------------------------------------------------------------------

void TFrmWatermarker::ApplyOptionEffects() {
    errorsSilenced = Act(ActionId::optionsTurnOffErrorMessages)->isChecked();
    // The zoom filter is either 5 or 0, following the option.
    zoomFilter = Act(ActionId::optionsUseZoomFilter)->isChecked() ? 5 : 0;
    const bool relative = Act(ActionId::optionsUseRelativeMargin)->isChecked();
    Editor().placement.relativeMargins = relative;
    // The margin spin boxes show percent steps of 1 in relative mode and pixel steps of 5
    // otherwise.
    for (const char* name : {"MarginX", "MarginY"})
        if (auto* s = findChild<QSpinBox*>(QString::fromLatin1(name))) {
            s->setSuffix(relative ? QStringLiteral(" %") : QStringLiteral(" px"));
            s->setSingleStep(relative ? 1 : 5);
        }
}

void TFrmWatermarker::ReportError(const QString& message) {
    // When error messages are off, no box is shown. EndBusy is called while busyCount stays above
    // zero, so a failed job does not leave the window stuck in its busy state.
    if (errorsSilenced) {
        while (busyCount > 0)
            EndBusy();
        return;
    }
    LangMessageBox(message, MsgDlgType::Error, mbOK);
}

// --- Tips, wizard, side panel ----------------------------------------------------------------

void TFrmWatermarker::ShowNextTip() {
    // Wraps around the 12 tips: from 11 the next index is 0.
    tipIndex = (tipIndex + 1) % 12;
    ShowTip();
}

void TFrmWatermarker::ShowTip() {
    const QStringList& tips = Tables().tips;
    // The clamp keeps an out-of-range index on a real tip. For example, index 4 shows the fifth
    // tip followed by "(5/12)".
    const int i = std::clamp(tipIndex, 0, 11);
    exTip_->setText(Format(QStringLiteral("%s (%d/%d)"),
                           {tips.value(i), QString::number(i + 1), QString::number(12)}));
}

void TFrmWatermarker::ShowWizardStep(int step) {
    auto* text = findChild<QLabel*>(QStringLiteral("exlbWizard"));
    auto* title = findChild<QLabel*>(QStringLiteral("exWizardTitle"));
    // The step is kept in the label's "Tag" property, which WizardStep reads back. It is stored
    // even when it is outside 1 to 4. Next from step 4 gives 5, which blanks both texts, and
    // Previous then returns to 4.
    text->setProperty("Tag", step);
    if (step < 1 || step > 4) {
        title->clear();
        text->clear();
        return;
    }
    // Steps 1 to 4 use the text keys "strWizCap<n>" for the title and "strWiz<n>" for the body.
    const QByteArray n = QByteArray::number(step);
    title->setText(LangText(("strWizCap" + n).constData()));
    text->setText(LangText(("strWiz" + n).constData()));
}

int TFrmWatermarker::WizardStep() const {
    return Control<QLabel>(QStringLiteral("exlbWizard"))->property("Tag").toInt();
}

// The step is reset to 0 before Next, so the wizard always opens on step 1, whatever step it was
// left on.
void TFrmWatermarker::ShowWizard() {
    ShowSidePage(QStringLiteral("exWizard"));
    ShowWizardStep(0);
    WizardNext();
}

void TFrmWatermarker::WizardNext() {
    ShowWizardStep(WizardStep() + 1);
}
void TFrmWatermarker::WizardPrevious() {
    ShowWizardStep(WizardStep() - 1);
}

// A name that matches no entry in kSideItems changes nothing. A match ticks that tab action and
// switches the stack to the page with the matching object name.
void TFrmWatermarker::ShowSidePage(const QString& tabItem) {
    for (const SideItem& s : kSideItems) {
        if (tabItem != QLatin1String(s.item))
            continue;
        if (auto* item = findChild<QAction*>(tabItem))
            item->setChecked(true);
        if (auto* page = nbWWA_->findChild<QWidget*>(QString::fromLatin1(s.page)))
            nbWWA_->setCurrentWidget(page);
    }
}

void TFrmWatermarker::RestoreLayout(bool oldInterface) {
    const bool batch = AppPaths::Current().IsBatchEdition();
    // Only toolbars that belong directly to the window are handled. Floating or detached ones go
    // back to the top area, and the tips toolbar stays hidden in the batch edition.
    for (QToolBar* t : findChildren<QToolBar*>()) {
        if (t->parentWidget() != this)
            continue;
        if (t->isWindow() || toolBarArea(t) == Qt::NoToolBarArea)
            addToolBar(Qt::TopToolBarArea, t);
        t->setVisible(!(batch && t->objectName() == u"TipTool"));
    }
    auto* files = findChild<QDockWidget*>(QStringLiteral("pnFiles"));
    auto* folders = findChild<QDockWidget*>(QStringLiteral("pnFolders"));
    auto* side = findChild<QDockWidget*>(QStringLiteral("pnWWA"));
    auto* editor = findChild<QDockWidget*>(QStringLiteral("pnObjEditor"));
    // All four docks are first docked and shown, so each layout starts from the same state.
    for (QDockWidget* d : {folders, files, side, editor}) {
        d->setFloating(false);
        d->show();
    }
    addDockWidget(Qt::LeftDockWidgetArea, folders);
    addDockWidget(Qt::RightDockWidgetArea, side);
    addDockWidget(Qt::RightDockWidgetArea, editor);
    // Files and folders are split vertically in the left area. The side panel is hidden, and the
    // object editor is made floating but hidden.
    if (oldInterface) {
        // Files under the folders on the left; the object editor floats; no side panel.
        splitDockWidget(folders, files, Qt::Vertical);
        side->hide();
        editor->setFloating(true);
        editor->hide();
    } else {
        addDockWidget(Qt::BottomDockWidgetArea, files);
    }
}

// --- Texts -----------------------------------------------------------------------------------

void TFrmWatermarker::TextRefresh() {
    const bool batch = AppPaths::Current().IsBatchEdition();
    // Texts are loaded first, because everything below reads the freshly loaded tables or
    // LangText.
    LoadLanguageTexts(batch);
    const StringTables& t = Tables();
    setWindowTitle(batch ? t.title + QStringLiteral(" - freeware program") : t.title);
    imageTool_->SetFilterNames(t.resampleFilters);
    // RefillCombo keeps each combo's selected position, so a change of language does not reset the
    // user's choices.
    RefillCombo(findChild<QComboBox*>(QStringLiteral("exZoom")), t.zoomChoices);
    RefillCombo(findChild<QComboBox*>(QStringLiteral("exExif")), t.exifTitles);
    RefillCombo(findChild<QComboBox*>(QStringLiteral("exSortByList")), InfoLabels());
    RefillFileFilter();
    vExif_->setHeaderLabels({LangText("strTitle"), LangText("strValue")});
    ShowTip();
    // Each side tab takes its caption from its page's window title.
    for (const SideItem& s : kSideItems)
        if (auto* item = findChild<QAction*>(QString::fromLatin1(s.item)))
            if (auto* page = nbWWA_->findChild<QWidget*>(QString::fromLatin1(s.page)))
                item->setText(page->windowTitle());
    // The current wizard step is shown again, so it appears in the new language.
    ShowWizardStep(WizardStep());
    ApplyDialogTexts();
}

QString TFrmWatermarker::StatusText() const {
    // For example, a fileCount of 3 gives "3 " followed by the translated status text.
    return QStringLiteral("%1 %2").arg(fileCount).arg(LangText("strWatermarkStatus"));
}

// --- Command states --------------------------------------------------------------------------

CommandInput TFrmWatermarker::GatherCommandInput() const {
    // A snapshot of everything the command rules read. UpdateCommandStates compares it with the
    // previous snapshot to skip work when nothing has changed.
    CommandInput in;
    in.saveCurrentImageVisible = Act(ActionId::fileSaveCurrentImage)->isVisible();
    in.batchWatermarkVisible = Act(ActionId::fileBatchWatermark)->isVisible();
    in.photo = hasWorkingPhoto;
    in.fileCount = fileCount;
    QWidget* focus = QApplication::focusWidget();
    in.memoFocused = qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
    static const MainPage pages[] = {MainPage::Working, MainPage::Crop,   MainPage::Collage,
                                     MainPage::Ftp,     MainPage::Search, MainPage::Frames};
    // The tab index is clamped: -1 (no tab) maps to Working, and any index past 5 maps to Frames.
    // The array's order must match the tab order that CreatePages builds.
    in.page = pages[std::clamp(pgMain_->currentIndex(), 0, 5)];
    if (auto* list = Control<QTreeWidget>(QStringLiteral("vWMList"))) {
        in.wmListCount = list->topLevelItemCount();
        in.wmListSelected = static_cast<int>(list->selectedItems().size());
    }
    if (auto* side = Control<QDockWidget>(QStringLiteral("pnWWA")))
        in.wwaPanelVisible = side->isVisible();
    in.clipboardHasPaste = clipboardHasPaste_;
    GatherObjectInput(in);
    in.embossTicked = Act(ActionId::formatEmboss)->isChecked();
    in.engraveTicked = Act(ActionId::formatEngrave)->isChecked();
    in.enableShadowTicked = Act(ActionId::formatEnableShadow)->isChecked();
    in.useFileDateTicked = Act(ActionId::optionsUseFileDate)->isChecked();
    if (auto* noStroke = Control<QAbstractButton>(QStringLiteral("NoStrokeColor")))
        in.noStrokeColorTicked = noStroke->isChecked();
    if (auto* fill = Control<QListWidget>(QStringLiteral("ToolFillPattern")))
        in.fillStyle = std::max(0, fill->currentRow());
    in.imageSizeText = imageTool_->SizeBox()->currentText();
    GatherFtpInput(in.ftp);
    auto index = [this](const char* name) {
        auto* c = Control<QComboBox>(QString::fromLatin1(name));
        return c ? c->currentIndex() : 0;
    };
    in.search = {index("cbDateOperator"), index("cbSizeOperator"), index("cbExifOperator")};
    if (auto* frames = Control<QListWidget>(QStringLiteral("lvFrames")))
        in.frames.frameSelected = !frames->selectedItems().isEmpty();
    in.frames.frameInUse = !frameFile.isEmpty();
    in.frames.frameFileCount = static_cast<int>(frameFiles.size());
    in.photoHasCropWindow = currentImage_ && currentImage_->HasCropWindow();
    in.side.wizardPageShown =
        nbWWA_->currentWidget() && nbWWA_->currentWidget()->objectName() == u"Wizard";
    in.side.wizardStep = WizardStep();
    // The tab actions sit in an exclusive group, so at most one item is ticked here.
    for (const SideItem& s : kSideItems)
        if (auto* item = Control<QAction>(QString::fromLatin1(s.item)); item && item->isChecked())
            in.side.tickedTab = s.tab;
    return in;
}

void TFrmWatermarker::UpdateCommandStates() {
    // No update happens while the window is closing, before the pages exist, or during a run.
    if (closing_ || !pgMain_ || RunActive())
        return; // a run keeps every command off until it ends
    CommandInput in = GatherCommandInput();
    if (lastInput_ && *lastInput_ == in && !statesDirty_)
        return; // nothing the rules read has changed
    // The dirty flag forces one recomputation even when the input snapshot has not changed.
    statesDirty_ = false;
    std::vector<ActionTag> tags;
    tags.reserve(static_cast<size_t>(actions_.size()));
    for (QAction* a : actions_)
        tags.push_back({a->objectName(), a->property("tag").toInt()});
    const CommandStates states = ComputeCommandStates(in, tags);
    selectionKinds = states.selectionKinds;
    ApplyCommandStates(states);
    // The snapshot is stored only after the states are applied, so the next call compares against
    // what is actually shown.
    lastInput_ = std::make_unique<CommandInput>(std::move(in));
}

void TFrmWatermarker::ApplyCommandStates(const CommandStates& states) {
    // The name-to-widget index is built once, on the first call, and looked up on later calls.
    if (controlIndex_.isEmpty())
        for (const QString& name : CommandStateControls())
            if (auto* w = findChild<QWidget*>(name))
                controlIndex_.insert(name, w);
    // Each name is tried as an action first and then as a widget. Names that match neither are
    // skipped.
    for (auto it = states.enabled.cbegin(); it != states.enabled.cend(); ++it) {
        if (QAction* a = actionIndex_.value(it.key()))
            a->setEnabled(it.value());
        else if (QWidget* w = controlIndex_.value(it.key()))
            w->setEnabled(it.value());
    }
    for (auto it = states.visible.cbegin(); it != states.visible.cend(); ++it)
        if (QAction* a = actionIndex_.value(it.key()))
            a->setVisible(it.value());
    // The side panel's drop-down button gets the menu named for the current item ("mnwmWatermark",
    // "mnfileFile" or "mnedit"). An empty name removes its menu.
    if (auto* item = qobject_cast<QToolButton*>(controlIndex_.value(QStringLiteral("wwaItem")))) {
        static const QHash<QString, QString> menus = {
            {"wmMenu", "mnwmWatermark"}, {"SaveAttributes", "mnfileFile"}, {"Select", "mnedit"}};
        item->setMenu(states.wwaItemMenu.isEmpty()
                          ? nullptr
                          : findChild<QMenu*>(menus.value(states.wwaItemMenu)));
    }
}

// --- Events ----------------------------------------------------------------------------------

bool TFrmWatermarker::event(QEvent* e) {
    // A status tip is shown in the first status panel. An empty tip, sent when the pointer leaves
    // an item, brings back the file count text.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        statusPanels_[0]->setText(tip.isEmpty() ? StatusText() : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void TFrmWatermarker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        EscapePressed();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Widgets where arrow keys edit text. The event filter does not take arrow keys from these widgets
// to move objects.
bool TFrmWatermarker::TakesTextKeys(QWidget* w) {
    auto* combo = qobject_cast<QComboBox*>(w);
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           (combo && combo->isEditable());
}

void TFrmWatermarker::EscapePressed() {
    // Escape stops any run, clears the transparent-colour pick mode and goes back to the select
    // tool.
    StopRun();
    Act(ActionId::objSelect)->setChecked(true);
    Act(ActionId::editSetTransparentColor)->setChecked(false);
    Act(ActionId::objSelect)->trigger();
}

bool TFrmWatermarker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Only keys for widgets inside this window are handled.
        if (!w || w->window() != this)
            break;
        // During a batch run, Escape is handled here before the focused widget can use it.
        if (key->key() == Qt::Key_Escape && batchRunning) {
            EscapePressed();
            return true;
        }
        const QPoint step = ArrowStep(key->key(), key->modifiers());
        // An arrow key with a modifier moves the selected objects. This happens only outside
        // text-editing widgets, when the move commands are enabled and at least one object is
        // selected.
        if (!step.isNull() && key->modifiers() != Qt::NoModifier && !TakesTextKeys(w) &&
            Act(ActionId::editMoveLeft)->isEnabled() && selectedObjectCount > 0) {
            emit MoveObjectsRequested(step);
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // The file list in icon view scrolls sideways under the wheel.
        auto* list = findChild<QListView*>(QStringLiteral("lFiles"));
        if (list && watched == list->viewport() && list->viewMode() == QListView::IconMode &&
            list->flow() == QListView::TopToBottom) {
            QScrollBar* bar = list->horizontalScrollBar();
            // Only a list that can scroll sideways takes the wheel. Each wheel event moves one
            // single step, whatever the size of the delta.
            if (bar->maximum() > bar->minimum()) {
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                bar->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                             : QAbstractSlider::SliderSingleStepAdd);
                return true;
            }
        }
        break;
    }
    case QEvent::Resize:
        // Resizes of watched widgets go to LayoutUpkeep, and the event still reaches the base
        // class.
        LayoutUpkeep(watched);
        break;
    case QEvent::Leave:
        // Off the watermark list the preview shows the working objects again.
        if (auto* list = Control<QTreeWidget>(QStringLiteral("vWMList"));
            list && watched == list->viewport())
            RefreshPreview(QString());
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmWatermarker::LayoutUpkeep(QObject* watched) {
    const QString name = watched->objectName();
    // The file filter is as wide as its first item plus 24, capped at the bar's width minus 160,
    // and at least 40. For example, a first item 100 wide on a bar 300 wide gives min(124, 140) =
    // 124; on a bar 180 wide the cap of 20 is raised to 40.
    if (name == u"ttFileList") {
        auto* bar = static_cast<QWidget*>(watched);
        if (auto* filter = bar->findChild<QComboBox*>(QStringLiteral("exFileFilter")))
            filter->setFixedWidth(std::max(
                40, std::min(filter->fontMetrics().horizontalAdvance(filter->itemText(0)) + 24,
                             bar->width() - 160)));
    } else if (name == u"Memo") {
        auto* memo = static_cast<QWidget*>(watched);
        // A memo squeezed below 10 pixels gets a minimum height of 32.
        if (memo->height() < 10)
            memo->setMinimumHeight(32);
    } else if (name == u"TipTool" && changeLock == 0) {
        // The tips toolbar is laid out again only when changeLock is 0.
        LayoutTipTool();
    }
}

void TFrmWatermarker::LayoutTipTool() {
    auto* tips = findChild<QToolBar*>(QStringLiteral("TipTool"));
    auto* box = findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    if (!tips || !box)
        return;
    // `first` is the right edge of the toolbar's first action, the next-tip button, or 0 when the
    // toolbar has no actions.
    const int first =
        tips->actions().isEmpty() ? 0 : tips->actionGeometry(tips->actions().first()).right();
    // The tip box takes the toolbar's width less the first action, 32 and 200, but at least 100.
    // For example, a width of 800 with first at 30 gives 538.
    box->setMinimumWidth(std::max(100, tips->width() - first - 32 - 200));
    // The tip is shown again so its text wraps to the new width.
    ShowTip();
}

void TFrmWatermarker::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
}

} // namespace tess
