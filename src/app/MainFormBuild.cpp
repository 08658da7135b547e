// Tessarine — the main window's construction: actions, menus, toolbars, panels and pages.
#include "MainForm.h"

#include "editor/ColorSwatch.h"
#include "editor/CropView.h"
#include "editor/VectorViewWidget.h"
#include "output/Collage.h"
#include "panels/CanvasToolbar.h"
#include "panels/ImageToolbar.h"

#include "images/MetadataCatalogue.h"
#include "lang/LangText.h"
#include "lang/ReadableCaption.h"
#include "shell/ActionCatalogue.h"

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

// Sets the object name and returns the same widget. The findChild lookups across the window depend
// on these names.
template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* Label(const char* name, const QString& text, QWidget* parent = nullptr) {
    return Named(new QLabel(text, parent), name);
}

QSpinBox* Spin(const char* name, int min, int max, int value) {
    auto* s = Named(new QSpinBox, name);
    // The range is set before the value, because a spin box clamps the value to its current range.
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// Items are added before the index is set, so the index refers to the new list. With no items,
// index 0 cannot be selected.
QComboBox* Combo(const char* name, const QStringList& items, int index = 0, bool editable = false) {
    auto* c = Named(new QComboBox, name);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

// Returns the numbers from `from` to `to` inclusive, in steps of `step`, which must be above zero
// for the loop to end. For example, Range(8, 200, 2) gives 8, 10, …, 200.
QStringList Range(int from, int to, int step) {
    QStringList list;
    for (int i = from; i <= to; i += step)
        list << QString::number(i);
    return list;
}

// A colour swatch (0xRRGGBB): its colour is kept with the window's state.
QToolButton* Swatch(const char* name, QRgb colour) {
    return Named(new ColorSwatch(FromQColor(QColor::fromRgb(colour)), false), name);
}

// The page's window title is also what TextRefresh copies onto its side tab.
QWidget* Page(const char* name, const QString& title, QLayout* layout) {
    auto* w = Named(new QWidget, name);
    w->setWindowTitle(title);
    w->setLayout(layout);
    return w;
}

} // namespace

// Builds one action for each definition, all owned by mainActions_. Each action is indexed three
// ways: in order in actions_, by object name in actionIndex_ and by its id in actionById_.
void TFrmWatermarker::CreateActions() {
    mainActions_ = new QObject(this);
    mainActions_->setObjectName(QStringLiteral("MainActions"));
    QHash<int, QActionGroup*> groups;
    for (const ActionDefinition& def : MainActionDefinitions()) {
        auto* a = new QAction(mainActions_);
        a->setObjectName(QString::fromLatin1(def.name));
        const QString caption = QString::fromUtf8(def.caption);
        // Captions that look like identifiers are turned into readable text.
        a->setText(IsIdentifierCaption(caption) ? MakeReadableCaption(caption) : caption);
        a->setToolTip(QString::fromUtf8(def.hint));
        a->setStatusTip(QString::fromUtf8(def.hint));
        // A shortcut is set only when the definition gives a non-empty one.
        if (*def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        a->setCheckable(def.autoCheck);
        a->setChecked(def.checked);
        // UpdateCommandStates reads back "tag" for the command rules.
        a->setProperty("tag", def.tag);
        a->setProperty("group", def.group);
        // Actions that share a non-zero group number share one action group, created the first
        // time that number appears and named "group<n>".
        if (def.group) {
            QActionGroup*& g = groups[def.group];
            if (!g) {
                g = new QActionGroup(mainActions_);
                g->setObjectName(QStringLiteral("group%1").arg(def.group));
            }
            g->addAction(a);
        }
        actions_ << a;
        actionIndex_.insert(a->objectName(), a);
        actionById_[static_cast<size_t>(def.id)] = a;
    }
    addActions(actions_); // shortcuts work wherever the focus is in the window
}

// Each menu belongs to its header action and is named "mn" plus the header's object name;
// ApplyCommandStates finds menus by these names. The task menu is created here, so this must run
// before CreateToolbars, which hands it to the image toolbar.
void TFrmWatermarker::CreateMenus() {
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
    // The menu bar is filled in this fixed order. `menus` maps each category name to its menu for
    // the loop below.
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
        menus.value(QString::fromLatin1(parentCategory))->addAction(header);
        return menu;
    };
    QMenu* shapes = submenu(A::objShape, "Object");
    QMenu* fonts = submenu(A::formatFont, "Format");
    QMenu* toolbars = submenu(A::viewToolbars, "View");
    themeMenu_ = submenu(A::viewTheme, "View");
    languageMenu_ = submenu(A::optionsLanguage, "Options");
    // The language and theme menus are renamed after creation, so they are found as "Language" and
    // "Theme" rather than by the "mn" prefix.
    languageMenu_->setObjectName(QStringLiteral("Language"));
    themeMenu_->setObjectName(QStringLiteral("Theme"));
    (void)toolbars;
    for (const ActionDefinition& def : MainActionDefinitions()) {
        // Headers, definitions without a category and value holders get no menu entry.
        if (def.header || !*def.category || def.tag == kTagValueHolder)
            continue;
        const A id = def.id;
        QMenu* menu = menus.value(QString::fromLatin1(def.category));
        // The four shape tools go to the shapes submenu. Font commands other than the font colour
        // go to the fonts submenu.
        if (id == A::objLine || id == A::objBox || id == A::objEllipse || id == A::objPolygon)
            menu = shapes;
        else if (std::string_view(def.name).starts_with("formatFont") && id != A::formatFontColor)
            menu = fonts;
        if (menu)
            menu->addAction(Act(id));
        // A separator follows the exit and batch-print commands in the File menu.
        if (id == A::fileExit || id == A::fileBatchPrint)
            menus.value(QStringLiteral("File"))->addSeparator();
    }
    taskMenu_ = new QMenu(tr("Task"), this);
    taskMenu_->setObjectName(QStringLiteral("mnTask"));
    menus.value(QStringLiteral("Image"))->addMenu(taskMenu_);
}

void TFrmWatermarker::CreateToolbars() {
    // Creates a named toolbar and docks it in the given area.
    auto toolbar = [this](const char* name, const QString& title, Qt::ToolBarArea area) {
        auto* t = Named(new QToolBar(title, this), name);
        addToolBar(area, t);
        return t;
    };
    QToolBar* veryBasic = toolbar("VeryBasicTool", tr("Batch"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::fileOpen, ActionId::fileSaveCurrentImage, ActionId::fileBatchWatermark,
          ActionId::fileBatchProcessImages, ActionId::fileBatchRename, ActionId::fileBatchPrint})
        veryBasic->addAction(Act(n));
    QToolBar* basic = toolbar("BasicTool", tr("Standard"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::editUndo, ActionId::editRedo, ActionId::editCut, ActionId::editCopy,
          ActionId::editPaste, ActionId::editDelete, ActionId::editGroup, ActionId::editUngroup,
          ActionId::editBringToTop, ActionId::editSendToBottom})
        basic->addAction(Act(n));
    basic->addWidget(Combo("exZoom", {}, 0, true));
    QToolBar* objects = toolbar("ObjectTool", tr("Objects"), Qt::TopToolBarArea);
    for (ActionId n :
         {ActionId::objSelect, ActionId::objText, ActionId::objImage, ActionId::objLine,
          ActionId::objBox, ActionId::objEllipse, ActionId::objPolygon, ActionId::objImageFileInfo,
          ActionId::objAge, ActionId::objExifTable, ActionId::objDateTime,
          ActionId::objCameraSetting, ActionId::objCameraModel, ActionId::objLastWatermarked,
          ActionId::objAutoNumber, ActionId::objFrame})
        objects->addAction(Act(n));
    // A toolbar break starts a new row of toolbars in the top area.
    addToolBarBreak(Qt::TopToolBarArea);

    QToolBar* format = toolbar("FormatTool", tr("Format"), Qt::TopToolBarArea);
    format->addWidget(Combo("exFontName", {}, 0, true));
    format->addWidget(Combo("exFontSize", {}, 0, true));
    for (ActionId n :
         {ActionId::formatFontBold, ActionId::formatFontItalic, ActionId::formatFontUnderline,
          ActionId::formatFontStrikeout, ActionId::formatAlignLeft, ActionId::formatAlignCenter,
          ActionId::formatAlignRight, ActionId::formatFontColor, ActionId::formatFill,
          ActionId::formatStroke})
        format->addAction(Act(n));
    format->addWidget(Combo("exStrokeWidth", {}, 0, true));
    format->addWidget(Combo("exFontAngle", {}, 0, true));
    format->addWidget(Combo("exTransparency", {}, 0, true));
    format->addWidget(Combo("exSizeInPercent", {}, 0, true));
    CreateFormatControls(format);

    using A = ActionId;
    // The image toolbar gets the task menu, so CreateMenus must have run before this.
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
    QToolBar* tips = toolbar("TipTool", tr("Tips"), Qt::TopToolBarArea);
    tips->addAction(Act(ActionId::helpNextTip));
    auto* scroll = Named(new QScrollArea, "ScrollBox1");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The tip box is 40 pixels high; LayoutTipTool sets its minimum width.
    scroll->setFixedHeight(40);
    exTip_ = Label("exTip", {});
    exTip_->setWordWrap(true);
    scroll->setWidget(exTip_);
    tips->addWidget(scroll);
    auto* home = Label("exHome", {});
    home->setOpenExternalLinks(true);
    tips->addWidget(home);

    // Visibility toggles of the toolbars.
    QMenu* toolbarMenu = Act(ActionId::viewToolbars)->menu();
    // Each toolbar's own show/hide action is listed in the toolbars menu and named "v" plus the
    // toolbar's name.
    for (QToolBar* t :
         std::initializer_list<QToolBar*>{veryBasic, basic, objects, format, image, canvas, tips}) {
        QAction* toggle = t->toggleViewAction();
        toggle->setObjectName(QStringLiteral("v") + t->objectName());
        toolbarMenu->addAction(toggle);
    }
    Act(ActionId::viewToolbars)->menu()->findChild<QAction*>(QStringLiteral("vTipTool"));
    tips->toggleViewAction()->setObjectName(QStringLiteral("vTips"));
    // The Help menu's "Tips" item mirrors the tips toolbar both ways: ticking it shows or hides
    // the bar, and toggling the bar updates the tick.
    auto* hTips = Named(new QAction(tr("Tips"), this), "hTips");
    hTips->setCheckable(true);
    connect(hTips, &QAction::triggered, tips, &QWidget::setVisible);
    connect(tips->toggleViewAction(), &QAction::toggled, hTips, &QAction::setChecked);
    Act(ActionId::helpHelp)->menu()->addAction(hTips);
}

void TFrmWatermarker::CreatePanels() {
    // Dock nesting lets RestoreLayout split the files dock under the folders dock.
    setDockNestingEnabled(true);
    auto dock = [this](const char* name, const QString& title, Qt::DockWidgetArea area,
                       QWidget* content) {
        auto* d = Named(new QDockWidget(title, this), name);
        d->setWidget(content);
        addDockWidget(area, d);
        return d;
    };
    // Folders
    dock("pnFolders", tr("Folders"), Qt::LeftDockWidgetArea, CreateFolderTree());

    // Files: the list toolbar and the list
    auto* files = new QWidget;
    auto* filesLayout = new QVBoxLayout(files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    auto* fileBar = Named(new QToolBar(tr("File list")), "ttFileList");
    fileBar->addWidget(Combo("exFileFilter", {}, 0, true));
    fileBar->addWidget(Combo("exSortByList", {}));
    fileBar->addAction(Act(ActionId::fileSortDirection));
    fileBar->addAction(Act(ActionId::fileRecursive));
    fileBar->addAction(Act(ActionId::fileRefresh));
    filesLayout->addWidget(fileBar);
    filesLayout->addWidget(CreateFileList());
    dock("pnFiles", tr("Files"), Qt::BottomDockWidgetArea, files);

    // Side panel: wizard, watermark library, attributes, objects
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = Named(new QToolBar(tr("Side panel")), "tbWWA");
    // The side tabs are exclusive, so only one tab is ticked at a time.
    auto* tabGroup = new QActionGroup(tabs);
    for (auto [name, caption] : {std::pair{"exWizard", tr("Wizard")},
                                 {"exWatermark", tr("Watermark")},
                                 {"exAttributes", tr("Attributes")},
                                 {"exObjects", tr("Objects")}}) {
        auto* item = Named(new QAction(caption, tabs), name);
        item->setCheckable(true);
        tabGroup->addAction(item);
        tabs->addAction(item);
        const QString itemName = QString::fromLatin1(name);
        // Each tab shows its page through ShowSidePage, which matches on the tab's name.
        connect(item, &QAction::triggered, this, [this, itemName] { ShowSidePage(itemName); });
    }
    auto* wwaItem = Named(new QToolButton, "wwaItem");
    // The drop-down button has no menu of its own until ApplyCommandStates gives it one.
    wwaItem->setPopupMode(QToolButton::InstantPopup);
    wwaItem->setText(QStringLiteral("\u25BE"));
    tabs->addWidget(wwaItem);
    sideLayout->addWidget(tabs);
    nbWWA_ = Named(new QStackedWidget, "nbWWA");
    {
        auto* wizard = new QVBoxLayout;
        auto* title = Label("exWizardTitle", {});
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setWordWrap(true);
        wizard->addWidget(title);
        auto* text = Label("exlbWizard", {});
        text->setWordWrap(true);
        // Step 0 means no wizard step is shown yet; WizardStep reads this property.
        text->setProperty("Tag", 0);
        wizard->addWidget(text, 1);
        auto* buttons = Named(new QWidget, "Panel4");
        auto* row = new QHBoxLayout(buttons);
        row->addWidget(Named(new QPushButton(tr("< Previous")), "btnPrevious"));
        row->addStretch();
        row->addWidget(Named(new QPushButton(tr("Next >")), "btnNext"));
        wizard->addWidget(buttons);
        // The page names given here are the names kSideItems uses to find them.
        nbWWA_->addWidget(Page("Wizard", tr("Wizard"), wizard));

        auto* library = new QVBoxLayout;
        auto* splitter = Named(new QSplitter(Qt::Vertical), "Splitter1");
        auto* wmList = Named(new QTreeWidget, "vWMList");
        wmList->setHeaderHidden(true);
        splitter->addWidget(wmList);
        splitter->addWidget(Named(new VectorViewWidget, "iv"));
        library->addWidget(splitter);
        nbWWA_->addWidget(Page("Watermark", tr("Watermark"), library));

        auto* attributes = new QVBoxLayout;
        vExif_ = Named(new QTreeWidget, "vExif");
        vExif_->setColumnCount(2);
        vExif_->header()->setObjectName(QStringLiteral("hcExif"));
        attributes->addWidget(vExif_);
        nbWWA_->addWidget(Page("Attributes", tr("Attributes"), attributes));

        auto* objectsPage = new QVBoxLayout;
        auto* lvObjects = Named(new QTreeWidget, "lvObjects");
        lvObjects->setHeaderLabels({tr("Object"), tr("Position")});
        objectsPage->addWidget(lvObjects);
        nbWWA_->addWidget(Page("Objects", tr("Objects"), objectsPage));
    }
    sideLayout->addWidget(nbWWA_);
    dock("pnWWA", tr("Side panel"), Qt::RightDockWidgetArea, side);

    // Object editor
    QWidget* editor = CreateObjectEditor();
    dock("pnObjEditor", tr("Object editor"), Qt::RightDockWidgetArea, editor);
    resize(1280, 860);
}

void TFrmWatermarker::CreatePages() {
    pgMain_ = Named(new QTabWidget, "pgMain");
    auto view = [](const char* name) {
        auto* area = Named(new QScrollArea, name);
        area->setAlignment(Qt::AlignCenter);
        area->setWidget(new QLabel);
        return area;
    };
    // Adds a named tab that holds `content`. The order of these calls sets the tab order that
    // GatherCommandInput maps to MainPage values.
    auto add = [this](const char* name, const QString& caption, QWidget* content) {
        auto* page = Named(new QWidget, name);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        pgMain_->addTab(page, caption);
        return page;
    };
    imv_ = Named(new VectorViewWidget, "imv");
    add("tsWorking", tr("Working"), imv_);
    {
        auto* crop = new QWidget;
        auto* layout = new QVBoxLayout(crop);
        auto* bar = Named(new QToolBar, "ttCrop");
        for (ActionId n : {ActionId::cropLoad4x3, ActionId::cropLoad3x2,
                           ActionId::cropClearSelection, ActionId::cropApplyToAll})
            bar->addAction(Act(n));
        layout->addWidget(bar);
        layout->addWidget(Named(new CropView, "ivCrop"), 1);
        add("tsCrop", tr("Crop"), crop);
    }
    {
        auto* collage = new QWidget;
        auto* layout = new QVBoxLayout(collage);
        auto* bar = Named(new QToolBar, "ttCollage");
        bar->addWidget(Combo("exCollageSize", {}, 0, true));
        bar->addWidget(Combo("exCollageNo", {}, 0, true));
        bar->addWidget(Combo("exColMargin", {}, 0, true));
        bar->addAction(Act(ActionId::colRepeat));
        layout->addWidget(bar);
        layout->addWidget(view("ivCollage"), 1);
        add("tsCollage", tr("Collage"), collage);
    }
    {
        auto* ftp = new QWidget;
        auto* grid = new QGridLayout(ftp);
        grid->addWidget(Label("lbFTPServer", tr("Server")), 0, 0);
        grid->addWidget(Named(new QLineEdit, "FTPServer"), 0, 1);
        grid->addWidget(Label("lbFTPUsername", tr("User name")), 0, 2);
        grid->addWidget(Named(new QLineEdit, "FTPUsername"), 0, 3);
        grid->addWidget(Label("lbftpPassword", tr("Password")), 0, 4);
        auto* password = Named(new QLineEdit, "ftpPassword");
        password->setEchoMode(QLineEdit::Password);
        grid->addWidget(password, 0, 5);
        // The FTP port ranges from 1 to 65535 and starts at 21.
        grid->addWidget(Spin("seFtpPort", 1, 65535, 21), 0, 6);
        auto* remoteBar = Named(new QToolBar, "ttFtpRemote");
        remoteBar->addWidget(Combo("exRemoteFolders", {}, 0, true));
        for (ActionId n : {ActionId::ftpConnect, ActionId::ftpAnonymousConnect,
                           ActionId::ftpDisconnect, ActionId::ftpParentDir, ActionId::ftpRefresh,
                           ActionId::ftpNewFolder, ActionId::ftpRename, ActionId::ftpDelete,
                           ActionId::ftpUpload, ActionId::ftpDownload, ActionId::ftpStop})
            remoteBar->addAction(Act(n));
        // The remote toolbar and the splitter span all 7 columns of the login row, and only the
        // splitter's row stretches.
        grid->addWidget(remoteBar, 1, 0, 1, 7);
        auto* split = Named(new QSplitter, "spFtp");
        split->addWidget(Named(new QTreeWidget, "ftpLocal"));
        split->addWidget(Named(new QTreeWidget, "ftpRemote"));
        grid->addWidget(split, 2, 0, 1, 7);
        grid->setRowStretch(2, 1);
        add("tsFTP", tr("FTP"), ftp);
    }
    {
        auto* search = new QWidget;
        auto* layout = new QVBoxLayout(search);
        auto group = [](const char* name, const QString& title) {
            auto* g = Named(new QGroupBox(title), name);
            g->setLayout(new QHBoxLayout);
            return g;
        };
        // Marks a combo whose item texts are translated, as opposed to the data lists filled
        // elsewhere.
        auto translatable = [](QComboBox* c) {
            c->setProperty("translatable", true);
            return c;
        };
        // The selected index of each operator combo in this group is read by GatherCommandInput.
        QGroupBox* exif = group("gbExif", tr("What other EXIF data does it match?"));
        exif->layout()->addWidget(Combo("exExif", {}));
        exif->layout()->addWidget(
            translatable(Combo("cbExifOperator", {tr("Don't care"), tr("Contains"), tr("Equal to"),
                                                  tr("Similar to"), tr("Contains any")})));
        exif->layout()->addWidget(Named(new QLineEdit, "edExifValue"));
        QGroupBox* size = group("gbSize", tr("How many mega pixels does it have?"));
        size->layout()->addWidget(
            translatable(Combo("cbSizeOperator", {tr("Don't care"), tr("Between"), tr("Less than"),
                                                  tr("More than"), tr("Around")})));
        size->layout()->addWidget(Spin("seSizeFrom", 1, 32, 1));
        size->layout()->addWidget(Spin("seSizeTo", 1, 32, 1));
        auto* date = Named(new QWidget, "pnDate");
        date->setLayout(new QHBoxLayout);
        date->layout()->setContentsMargins(0, 0, 0, 0);
        QGroupBox* taken = group("gbDate", tr("When was it taken?"));
        taken->layout()->addWidget(translatable(
            Combo("cbDateOperator", {tr("Don't care"), tr("Between"), tr("On or before"),
                                     tr("On or after"), tr("On")})));
        for (const char* name : {"DateFrom", "DateTo"}) {
            // Both date pickers start on today's date.
            auto* picker = Named(new QDateEdit(QDate::currentDate()), name);
            picker->setCalendarPopup(true);
            taken->layout()->addWidget(picker);
        }
        date->layout()->addWidget(taken);
        for (QWidget* w : {static_cast<QWidget*>(exif), static_cast<QWidget*>(size), date})
            layout->addWidget(w);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(Named(new QPushButton(tr("Search")), "btnSearch"));
        layout->addLayout(row);
        layout->addStretch();
        add("tsSearch", tr("Search"), search);
    }
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* bar = Named(new QToolBar, "ttFrames");
        for (ActionId n : {ActionId::frameUse, ActionId::frameNone, ActionId::frameRandomFrame,
                           ActionId::frameRefresh})
            bar->addAction(Act(n));
        layout->addWidget(bar);
        auto* frames = Named(new QListWidget, "lvFrames");
        frames->setViewMode(QListView::IconMode);
        frames->setResizeMode(QListView::Adjust);
        frames->setIconSize(QSize(128, 128));
        // Marks the frames list as filled with texts at run time.
        frames->setProperty("runtimeTexts", true);
        layout->addWidget(frames, 1);
        add("tsFrames", tr("Frames"), page);
    }
    setCentralWidget(pgMain_);
}

void TFrmWatermarker::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Statusbar"));
    // Four panels are added, and only the first stretches. The status-tip handling in event()
    // writes to panel 0.
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = Label(nullptr, {});
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(statusPanels_[i], i == 0 ? 1 : 0);
    }
    btnCancel_ = Named(new QPushButton(tr("Cancel (ESC)")), "btnCancel");
    {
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
    btnCancel_->hide();
    pBar_->hide();
    // Cancel stops a run the same way Escape does.
    connect(btnCancel_, &QPushButton::clicked, this, &TFrmWatermarker::StopRun);
}

void TFrmWatermarker::FillFixedChoices() {
    auto combo = [this](const char* name) {
        return findChild<QComboBox*>(QString::fromLatin1(name));
    };
    // Selects `selected` by its text. When the text is missing from the list, the index becomes
    // -1, and an editable combo still shows the text.
    auto fill = [](QComboBox* c, const QStringList& items, const QString& selected) {
        c->clear();
        c->addItems(items);
        const int i = c->findText(selected);
        c->setCurrentIndex(i);
        if (c->isEditable())
            c->setEditText(selected);
    };
    QStringList fonts;
    // Only scalable faces that are not scaled bitmaps are listed, and names starting with '@' are
    // skipped.
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(u'@') && !QFontDatabase::isBitmapScalable(family) &&
            QFontDatabase::isScalable(family))
            fonts << family;
    // "Arial", or the face the system gives for it (Liberation Sans on most Linux systems).
    const QString arial = fonts.contains(QStringLiteral("Arial"))
                              ? QStringLiteral("Arial")
                              : QFontInfo(QFont(QStringLiteral("Arial"))).family();
    fill(combo("exFontName"), fonts, arial);
    // Each face shows in itself; the first stroke widths show as lines of that width.
    QComboBox* faces = combo("exFontName");
    // Each face name is drawn in its own face at 12 points.
    for (int i = 0; i < faces->count(); ++i) {
        QFont face(faces->itemText(i));
        face.setPointSize(12);
        faces->setItemData(i, face, Qt::FontRole);
    }
    // The font sizes run from 8 to 200 in steps of 2, with 40 selected.
    fill(combo("exFontSize"), Range(8, 200, 2), QStringLiteral("40"));
    fill(combo("exStrokeWidth"), Range(1, 100, 1), QStringLiteral("1"));
    QComboBox* widths = combo("exStrokeWidth");
    widths->setIconSize(QSize(60, 12));
    // Only the first ten widths get an icon: a line i + 1 pixels thick, centred in a 60 by 12
    // image. For example, width 1 is drawn at y = 5, and width 10 at y = 1 with height 10.
    for (int i = 0; i < 10 && i < widths->count(); ++i) {
        QPixmap line(60, 12);
        line.fill(Qt::transparent);
        QPainter p(&line);
        p.fillRect(QRect(0, (12 - (i + 1)) / 2, 60, i + 1), Qt::black);
        widths->setItemIcon(i, QIcon(line));
    }
    fill(combo("exFontAngle"), Range(0, 360, 5), QStringLiteral("0"));
    // Transparency runs from 0 to 100 in steps of 5, starting at 50.
    fill(combo("exTransparency"), Range(0, 100, 5), QStringLiteral("50"));
    fill(combo("exSizeInPercent"), Range(0, 100, 5), QStringLiteral("0"));
    fill(combo("exCollageNo"), {"2", "4", "8"}, QStringLiteral("2"));
    fill(combo("exColMargin"), CollageMarginItems(), QStringLiteral("10"));
    const QStringList exif = ExifLabels();
    fill(combo("exExif"), exif, exif.value(0));
    fill(combo("exCollageSize"), CollageSizeItems(), QStringLiteral("1600x1200"));

    // Four groups of the metadata tree: file, image, EXIF and IPTC fields.
    vExif_->clear();
    const QStringList labels[4] = {FileLabels(), ImageLabels(), ExifLabels(), IptcLabels()};
    const QString groups[4] = {LangText("strFile"), LangText("strImage"), LangText("strEXIF"),
                               QStringLiteral("IPTC")};
    for (int g = 0; g < 4; ++g) {
        // Each group is a top-level item whose children are that group's field labels, with the
        // value column left empty.
        auto* top = new QTreeWidgetItem(vExif_, {groups[g]});
        for (const QString& label : labels[g])
            new QTreeWidgetItem(top, {label});
    }
}

} // namespace tess
