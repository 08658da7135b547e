// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's construction: actions, menus, toolbars, panels and pages.
#include "MainWindow.h"
#include "Session.h"

#include "editor/ColorSwatch.h"
#include "editor/CropView.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFileList.h"
#include "output/Collage.h"
#include "panels/CanvasToolbar.h"
#include "panels/CollageTab.h"
#include "panels/CropTab.h"
#include "panels/FileBrowser.h"
#include "panels/FormatToolbar.h"
#include "panels/FramesTab.h"
#include "panels/FtpTab.h"
#include "panels/ImageToolbar.h"
#include "panels/ObjectEditorPanel.h"
#include "panels/SearchTab.h"
#include "panels/SidePanel.h"
#include "panels/WorkingTab.h"

#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"
#include "lang/ReadableCaption.h"
#include "shell/ActionCatalogue.h"
#include "shell/ActionIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string_view>

namespace tess {

namespace {

// Builds the main window's interface in stages and sets object names on its widgets through the
// small helpers here. CreateActions makes every command from the action definitions, and the later
// steps fetch those actions by id through Act to place them in menus, toolbars, docked panels and
// the tab pages. The order matters. CreateToolbars needs the Toolbars submenu and taskMenu_ that
// CreateMenus makes. CreatePages needs zoom_ from CreateToolbars. FillFixedChoices fills vExif_,
// which CreatePanels takes from the side panel. PanelScroller wraps a dock's contents so a tall
// panel scrolls instead of growing the window.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A panel's contents that scroll when the screen is too low for them: the panel asks for its
// full size, but can be made as low as a few lines.
class PanelScroller : public QScrollArea {
public:
    // The resizable widget stretches to the viewport's width, and with the horizontal bar off,
    // content wider than that is clipped rather than scrolled sideways.
    PanelScroller() {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override {
        if (!widget())
            return QScrollArea::sizeHint();
        // The vertical bar's width is always added, whether or not the bar shows, so the content
        // is not narrowed when the bar appears.
        return widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
    QSize minimumSizeHint() const override {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        // The minimum height is a fixed 80 pixels whatever the content asks for, which lets the
        // dock shrink to a few lines while the width still fits the content and the bar.
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(), 80};
    }
};

// Returns a label carrying the given object name; the parent is optional, because the label is
// usually placed by a layout or toolbar later.
QLabel* Label(const char* name, const QString& text, QWidget* parent = nullptr) {
    return Named(new QLabel(text, parent), name);
}

// Items are added before the index is set, so the index refers to the new list.
QComboBox* Combo(const char* name, const QStringList& items, int index = 0, bool editable = false) {
    auto* c = Named(new QComboBox, name);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

} // namespace

void MainWindow::CreateActions() {
    // One parent object owns every action and action group, so they are deleted together with the
    // window.
    mainActions_ = new QObject(this);
    mainActions_->setObjectName(QStringLiteral("MainActions"));
    // Maps a nonzero group number to its shared QActionGroup; group 0 means the action stands
    // alone.
    QHash<int, QActionGroup*> groups;
    for (const ActionDefinition& def : MainActionDefinitions()) {
        auto* a = new QAction(mainActions_);
        a->setObjectName(QString::fromLatin1(def.name));
        const QString caption = QString::fromUtf8(def.caption);
        // A caption written like an identifier is turned into readable words; any other caption is
        // shown as written.
        a->setText(IsIdentifierCaption(caption) ? MakeReadableCaption(caption) : caption);
        a->setToolTip(QString::fromUtf8(def.hint));
        a->setStatusTip(QString::fromUtf8(def.hint));
        a->setIcon(ActionIcon(a->objectName()));
        // An empty shortcut string leaves the action without a shortcut.
        if (*def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        a->setCheckable(def.autoCheck);
        a->setChecked(def.checked);
        // The tag and group number stay on the action as properties, so code holding only the
        // QAction can read them.
        a->setProperty("tag", def.tag);
        a->setProperty("group", def.group);
        if (def.group) {
            // The reference into the hash stores a newly made group under its number, so the first
            // action with, say, group 3 creates "group3" and later ones join it.
            QActionGroup*& g = groups[def.group];
            if (!g) {
                g = new QActionGroup(mainActions_);
                g->setObjectName(QStringLiteral("group%1").arg(def.group));
            }
            g->addAction(a);
        }
        actions_ << a;
        // The definition's id indexes actionById_, which links each id to its action.
        actionById_[static_cast<size_t>(def.id)] = a;
    }
    addActions(actions_); // shortcuts work wherever the focus is in the window
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QHash<QString, QMenu*> menus;
    using A = ActionId;
    // The menu bar's menus in their order, each by its category and header command.
    const std::pair<const char*, ActionId> order[] = {
        {"File", A::fileFile},       {"Watermark", A::wmWatermark},
        {"Edit", A::edit},           {"Object", A::objObject},
        {"Format", A::formatFormat}, {"Image", A::imageImage},
        {"Collage", A::colCollage},  {"Crop", A::cropCrop},
        {"Frame", A::frameFrames},   {"FTP", A::ftpFTP},
        {"View", A::View},           {"Options", A::Options},
        {"Help", A::helpHelp}};
    // Each header action gets its own menu, named "mn" plus the action's name, and the bar shows
    // the header in the order listed above.
    for (const auto& [categoryName, headerId] : order) {
        const QString category = QString::fromLatin1(categoryName);
        QAction* header = Act(headerId);
        auto* menu = new QMenu(header->text(), this);
        menu->setObjectName(QStringLiteral("mn") + header->objectName());
        header->setMenu(menu);
        bar->addAction(header);
        menus.insert(category, menu);
    }
    // Submenus held by header actions inside a menu.
    auto submenu = [&](ActionId headerId, const char* parentCategory) {
        QAction* header = Act(headerId);
        auto* menu = new QMenu(header->text(), this);
        menu->setObjectName(QStringLiteral("mn") + header->objectName());
        header->setMenu(menu);
        // The parent category must name one of the menus created above.
        menus.value(QString::fromLatin1(parentCategory))->addAction(header);
        return menu;
    };
    QMenu* shapes = submenu(A::objShape, "Object");
    QMenu* fonts = submenu(A::formatFont, "Format");
    QMenu* toolbars = submenu(A::viewToolbars, "View");
    themeMenu_ = submenu(A::viewTheme, "View");
    languageMenu_ = submenu(A::optionsLanguage, "Options");
    // The Language and Theme menus are renamed, replacing the "mn" names set by the lambda.
    languageMenu_->setObjectName(QStringLiteral("Language"));
    themeMenu_->setObjectName(QStringLiteral("Theme"));
    (void)toolbars;
    for (const ActionDefinition& def : MainActionDefinitions()) {
        // Headers, definitions with no category, and value-holder entries never go into a menu.
        if (def.header || !*def.category || def.tag == kTagValueHolder)
            continue;
        const A id = def.id;
        QMenu* menu = menus.value(QString::fromLatin1(def.category));
        // Shape commands go to the Shapes submenu, and formatFont commands go to the Font submenu.
        // For example, formatFontBold goes to Font, while formatFontColor stays in the Format menu
        // itself.
        if (id == A::objLine || id == A::objBox || id == A::objEllipse || id == A::objPolygon)
            menu = shapes;
        else if (std::string_view(def.name).starts_with("formatFont") && id != A::formatFontColor)
            menu = fonts;
        // A category that matches no menu gives a null menu, and the action is then left out of
        // every menu.
        if (menu)
            menu->addAction(Act(id));
        // The separator follows Exit or Batch Print, because it is added after that action.
        if (id == A::fileExit || id == A::fileBatchPrint)
            menus.value(QStringLiteral("File"))->addSeparator();
    }
    // The Task menu comes last in the Image menu, after all its actions. ImageToolbar also
    // receives it.
    taskMenu_ = new QMenu(tr("Task"), this);
    taskMenu_->setObjectName(QStringLiteral("mnTask"));
    menus.value(QStringLiteral("Image"))->addMenu(taskMenu_);
}

void MainWindow::CreateToolbars() {
    auto toolbar = [this](const char* name, const QString& title, Qt::ToolBarArea area) {
        auto* t = Named(new QToolBar(title, this), name);
        addToolBar(area, t);
        return t;
    };
    QToolBar* veryBasic = veryBasicTool_ =
        toolbar("VeryBasicTool", tr("Batch"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::fileOpen, ActionId::fileSaveCurrentImage, ActionId::fileBatchWatermark,
          ActionId::fileBatchProcessImages, ActionId::fileBatchRename, ActionId::fileBatchPrint})
        veryBasic->addAction(Act(n));
    QToolBar* basic = basicTool_ = toolbar("BasicTool", tr("Standard"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::editUndo, ActionId::editRedo, ActionId::editCut, ActionId::editCopy,
          ActionId::editPaste, ActionId::editDelete, ActionId::editGroup, ActionId::editUngroup,
          ActionId::editBringToTop, ActionId::editSendToBottom})
        basic->addAction(Act(n));
    // The zoom box starts empty and editable. WorkingTab takes it in CreatePages.
    zoom_ = Combo("exZoom", {}, 0, true);
    basic->addWidget(zoom_);
    QToolBar* objects = toolbar("ObjectTool", tr("Objects"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::objSelect, ActionId::objText, ActionId::objImage, ActionId::objLine,
          ActionId::objBox, ActionId::objEllipse, ActionId::objPolygon, ActionId::objImageFileInfo,
          ActionId::objAge, ActionId::objExifTable, ActionId::objDateTime,
          ActionId::objCameraSetting, ActionId::objCameraModel, ActionId::objLastWatermarked,
          ActionId::objAutoNumber, ActionId::objFrame})
        objects->addAction(Act(n));
    // The format toolbar starts a new row below the batch, standard and object toolbars.
    addToolBarBreak(Qt::TopToolBarArea);

    using A = ActionId;
    formatTool_ = new FormatToolbar(
        {Act(A::formatFontBold), Act(A::formatFontItalic), Act(A::formatFontUnderline),
         Act(A::formatFontStrikeout), Act(A::formatAlignLeft), Act(A::formatAlignCenter),
         Act(A::formatAlignRight), Act(A::formatFontColor), Act(A::formatFill),
         Act(A::formatStroke), Act(A::formatEnableShadow), Act(A::formatShadow3D),
         Act(A::formatEmboss), Act(A::formatEngrave), Act(A::formatSmooth),
         Act(A::formatTextAutoSize), Act(A::formatKeepLegible)},
        this);
    addToolBar(Qt::TopToolBarArea, formatTool_);
    FormatToolbar* format = formatTool_;
    // The photo's size and canvas on a row of their own: every command fits a 1366-pixel
    // screen.
    addToolBarBreak(Qt::TopToolBarArea);

    // taskMenu_ must already exist, so CreateMenus has to run first.
    imageTool_ = new ImageToolbar({Act(A::imageMaintainAspectRatio), Act(A::imageLargeOnly),
                                   Act(A::imageKeepLongSide), Act(A::imageFitWatermark)},
                                  taskMenu_, this);
    addToolBar(Qt::TopToolBarArea, imageTool_);
    ImageToolbar* image = imageTool_;
    canvasTool_ = new CanvasToolbar(
        {Act(A::imageCanvasColor), Act(A::imageResetCanvas), Act(A::imageDropShadow)}, this);
    addToolBar(Qt::TopToolBarArea, canvasTool_);
    CanvasToolbar* canvas = canvasTool_;

    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* tips = tipTool_ = toolbar("TipTool", tr("Tips"), Qt::TopToolBarArea);
    tips->addAction(Act(ActionId::helpNextTip));
    // The tip area has a fixed 40-pixel height, and the word-wrapped label scrolls inside it when
    // a tip is longer than that.
    auto* scroll = tipBox_ = Named(new QScrollArea, "ScrollBox1");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(40);
    exTip_ = Label("exTip", {});
    exTip_->setWordWrap(true);
    scroll->setWidget(exTip_);
    tips->addWidget(scroll);
    // Links in the home label open in the system browser.
    auto* home = home_ = Label("exHome", {});
    home->setOpenExternalLinks(true);
    tips->addWidget(home);

    // Visibility toggles of the toolbars.
    QMenu* toolbarMenu = Act(ActionId::viewToolbars)->menu();
    // Each toolbar's own show/hide action goes into View > Toolbars, renamed "v" plus the toolbar
    // name, for example "vBasicTool".
    for (QToolBar* t :
         std::initializer_list<QToolBar*>{veryBasic, basic, objects, format, image, canvas, tips}) {
        QAction* toggle = t->toggleViewAction();
        toggle->setObjectName(QStringLiteral("v") + t->objectName());
        toolbarMenu->addAction(toggle);
    }
    // This overrides the "vTipTool" name given in the loop just above.
    tips->toggleViewAction()->setObjectName(QStringLiteral("vTips"));
    // The Help menu gets its own Tips toggle. When it is triggered, its checked state drives the
    // toolbar's visibility, and the toolbar's toggle keeps its check mark in step when the toolbar
    // is hidden some other way.
    auto* hTips = hTips_ = Named(new QAction(tr("Tips"), this), "hTips");
    hTips->setCheckable(true);
    connect(hTips, &QAction::triggered, tips, &QWidget::setVisible);
    connect(tips->toggleViewAction(), &QAction::toggled, hTips, &QAction::setChecked);
    Act(ActionId::helpHelp)->menu()->addAction(hTips);
}

void MainWindow::CreatePanels() {
    // Nesting lets docks share an area side by side as well as stacked.
    setDockNestingEnabled(true);
    // A tall panel scrolls inside its dock rather than pushing the window past the screen.
    auto dock = [this](const char* name, const QString& title, Qt::DockWidgetArea area,
                       QWidget* content, bool scrolls = false) {
        // With scrolls set, the content sits inside a PanelScroller, which in turn fills the dock.
        auto* d = Named(new QDockWidget(title, this), name);
        if (scrolls) {
            auto* scroll = new PanelScroller;
            scroll->setWidget(content);
            d->setWidget(scroll);
        } else {
            d->setWidget(content);
        }
        addDockWidget(area, d);
        return d;
    };
    // Folders, and the files with the list toolbar
    using A = ActionId;
    // One FileBrowser supplies two docks: its folder part on the left and its file list at the
    // bottom.
    fileBrowser_ = new FileBrowser(
        *session_,
        {Act(A::fileSortDirection), Act(A::fileRecursive), Act(A::fileRefresh), Act(A::fileSort),
         Act(A::fileSortBy), Act(A::fileOpen), Act(A::fileSaveAsText), Act(A::fileSaveAsCSV),
         Act(A::fileAppendToCSV), Act(A::fileBatchSaveToCSV), Act(A::optionsSaveCropWindows)},
        this, this);
    foldersDock_ =
        dock("pnFolders", tr("Folders"), Qt::LeftDockWidgetArea, fileBrowser_->FolderPart());
    filesDock_ = dock("pnFiles", tr("Files"), Qt::BottomDockWidgetArea, fileBrowser_->ListPart());

    // Side panel: wizard, watermark library, attributes, objects
    sidePanel_ = new SidePanel;
    // The metadata tree lives in the side panel, and FillFixedChoices later fills it.
    vExif_ = sidePanel_->ui().vExif;
    connect(sidePanel_, &SidePanel::TabChosen, this, [this](SideTab tab) { ShowSidePage(tab); });
    sideDock_ = dock("pnWWA", tr("Side panel"), Qt::RightDockWidgetArea, sidePanel_);
    // Each side-panel tab item takes its icon from its object name; a missing item is skipped.
    for (SideTab tab : {SideTab::Wizard, SideTab::Watermark, SideTab::Attributes, SideTab::Objects})
        if (QAction* item = sidePanel_->TabItem(tab))
            item->setIcon(ActionIcon(item->objectName()));

    // Object editor
    objectEditor_ = new ObjectEditorPanel;
    // Only the object editor dock scrolls, because its contents can be taller than the screen.
    editorDock_ =
        dock("pnObjEditor", tr("Object editor"), Qt::RightDockWidgetArea, objectEditor_, true);
    // Sets the initial window size, which later layout restoring may change.
    resize(1280, 860);
}

void MainWindow::CreatePages() {
    pgMain_ = Named(new QTabWidget, "pgMain");
    // Wraps a tab's content in a margin-free page named for the tab; that name later selects the
    // tab's icon.
    auto add = [this](const char* name, const QString& caption, QWidget* content) {
        auto* page = Named(new QWidget, name);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        pgMain_->addTab(page, caption);
        return page;
    };
    // The working tab is added directly, so its own object name picks its icon in the loop below.
    workingTab_ = new WorkingTab(*session_, zoom_, changeLock);
    imv_ = workingTab_->View();
    pgMain_->addTab(workingTab_, tr("Working"));
    // tabs_ follows the tab order, Working through Frames as 0 to 5.
    tabs_[0] = workingTab_;
    using A = ActionId;
    cropTab_ = new CropTab({Act(A::cropLoad4x3), Act(A::cropLoad3x2), Act(A::cropClearSelection),
                            Act(A::cropApplyToAll)},
                           *session_, [this] { return GatherRenderSettings().autoOrient; });
    tabs_[1] = add("tsCrop", tr("Crop"), cropTab_);
    collageTab_ = new CollageTab(Act(A::colRepeat), *session_, [this](ImageFile& record) {
        try {
            // Each collage cell is rendered from the photo record.
            return runs_->RenderMerged(record, 0);
        } catch (const std::exception&) {
            return QImage(); // a photo that cannot be read leaves its cell white
        }
    });
    tabs_[2] = add("tsCollage", tr("Collage"), collageTab_);
    ftpTab_ = new FtpTab({Act(A::ftpConnect), Act(A::ftpAnonymousConnect), Act(A::ftpDisconnect),
                          Act(A::ftpParentDir), Act(A::ftpRefresh), Act(A::ftpNewFolder),
                          Act(A::ftpRename), Act(A::ftpDelete), Act(A::ftpUpload),
                          Act(A::ftpDownload), Act(A::ftpStop), Act(A::ftpShowAllFilesOnServer),
                          Act(A::ftpPassive), Act(A::ftpASCIIMode), Act(A::ftpRequireTls)});
    tabs_[3] = add("tsFTP", tr("FTP"), ftpTab_);
    searchTab_ = new SearchTab;
    tabs_[4] = add("tsSearch", tr("Search"), searchTab_);
    framesTab_ = new FramesTab(
        {Act(A::frameUse), Act(A::frameNone), Act(A::frameRandomFrame), Act(A::frameRefresh)},
        *session_);
    tabs_[5] = add("tsFrames", tr("Frames"), framesTab_);
    // Icons are looked up by page name, for example "tsCrop", after every tab exists.
    for (int i = 0; i < pgMain_->count(); ++i)
        pgMain_->setTabIcon(i, ActionIcon(pgMain_->widget(i)->objectName()));
    setCentralWidget(pgMain_);
}

void MainWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Statusbar"));
    // The kind of object under the mouse, before what the first panel says.
    statusObjectIcon_ = Label("StatusObjectIcon", {});
    statusObjectIcon_->setFixedSize(18, 16);
    bar->addWidget(statusObjectIcon_);
    // There are four panels, named StatusPanel0 to StatusPanel3. Only panel 0 stretches, taking
    // the spare width.
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = Label(nullptr, {});
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(statusPanels_[i], i == 0 ? 1 : 0);
    }
    btnCancel_ = Named(new QPushButton(tr("Cancel (ESC)")), "btnCancel");
    {
        // Bold red is set through the font, the palette and a style sheet together, so the look
        // holds under styles that ignore one of them.
        QFont bold = btnCancel_->font();
        bold.setBold(true);
        btnCancel_->setFont(bold);
        QPalette red = btnCancel_->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        btnCancel_->setPalette(red);
        btnCancel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    }
    pBar_ = Named(new QProgressBar, "pBar");
    // During a run the cancel button takes the place of the size panels and the progress bar
    // that of the path panel.
    bar->insertWidget(1, btnCancel_);
    bar->addWidget(pBar_, 1);
    // Both stay hidden until a run shows them.
    btnCancel_->hide();
    pBar_->hide();
    // Clicking Cancel stops the current run through StopRun.
    connect(btnCancel_, &QPushButton::clicked, this, &MainWindow::StopRun);
}

void MainWindow::FillFixedChoices() {
    // Four groups of the metadata tree: file, image, EXIF and IPTC fields.
    vExif_->clear();
    // Each label list pairs with the group caption at the same index; the IPTC caption is not
    // translated.
    const QStringList labels[4] = {FileLabels(), ImageLabels(), ExifLabels(), IptcLabels()};
    const QString groups[4] = {LangText("strFile"), LangText("strImage"), LangText("strEXIF"),
                               QStringLiteral("IPTC")};
    for (int g = 0; g < 4; ++g) {
        auto* top = new QTreeWidgetItem(vExif_, {groups[g]});
        for (const QString& label : labels[g])
            new QTreeWidgetItem(top, {label});
    }
}

} // namespace tess
