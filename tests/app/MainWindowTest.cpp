// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the main window (offscreen): its commands, start and close, tips, the
// wizard, settings and layout kept between runs, and the English language file.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "browse/FileListModel.h"
#include "dialogs/CodecDialog.h"
#include "editor/PositionPalette.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/StringTables.h"
#include "output/BatchSettings.h"
#include "panels/FileBrowser.h"
#include "settings/AppPaths.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"
#include "shell/ActionCatalogue.h"
#include "shell/ActionIcons.h"
#include "shell/FormState.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WmkFormat.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Fixture for the main window tests. Each test runs with its settings and home folders in a fresh
// temporary directory and a fixed language id. A window made later in the same test reads what an
// earlier window saved on close; nothing carries over to another test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("TESSARINE_HOME", home.path().toUtf8());
        qputenv("HOME", home.path().toUtf8()); // the watermark library lives in the documents
        qputenv("TESSARINE_LANGID", "1033");
        AppPaths::Init(QCoreApplication::applicationFilePath());
    }
    void TearDown() override {
        // SetLangFile(nullptr) drops any language file a test applied. The file is process-wide
        // and would otherwise translate the next test's windows.
        SetLangFile(nullptr);
        // Resets the paths because one test initialises them with an edition argument.
        AppPaths::Init(QCoreApplication::applicationFilePath());
    }
    std::unique_ptr<MainWindow> Make(StartOptions o = {}) {
        // Make always forces noFlash, so no splash appears even when the caller's options would
        // ask for one.
        o.noFlash = true;
        return std::make_unique<MainWindow>(o);
    }
    // Follows AppPaths::Current, so the path lies in the temporary home set in SetUp.
    QString Settings() const { return AppPaths::Current().SettingsFile(); }
    // Shows the window and lets its start timer run.
    static void ShowAndStart(MainWindow& w) {
        QEventLoop loop;
        // The connection is made before show, so a Started signal emitted early is not missed.
        QObject::connect(&w, &MainWindow::Started, &loop, &QEventLoop::quit);
        // A 5 s cap keeps a window that never signals from hanging the test; the test's own checks
        // then fail instead.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        w.show();
        loop.exec();
    }

    QTemporaryDir home;
};

// Every command of the main window by name, as the menus list them.
const char* const kCommands[] = {"fileFile",
                                 "fileOpen",
                                 "fileRefresh",
                                 "fileRecursive",
                                 "fileFileFilter",
                                 "fileSort",
                                 "fileSortDirection",
                                 "fileSortBy",
                                 "fileSaveAttributes",
                                 "fileSaveAsText",
                                 "fileSaveAsCSV",
                                 "fileAppendToCSV",
                                 "fileBatchSaveToCSV",
                                 "fileSaveCurrentImage",
                                 "fileBatchWatermark",
                                 "fileBatchProcessImages",
                                 "fileBatchRename",
                                 "filePrintCurrentImage",
                                 "fileBatchPrint",
                                 "fileExit",
                                 "wmWatermark",
                                 "wmNewWatermark",
                                 "wmDeleteWatermark",
                                 "wmSelectWatermark",
                                 "wmRenameWatermark",
                                 "wmImport",
                                 "wmExport",
                                 "exwmFolder",
                                 "edit",
                                 "editUndo",
                                 "editRedo",
                                 "editCopy",
                                 "editCut",
                                 "editPaste",
                                 "editDelete",
                                 "editGroup",
                                 "editUngroup",
                                 "editSelectObject",
                                 "editSelectAll",
                                 "editSelectNone",
                                 "editSelectInvert",
                                 "editOrder",
                                 "editBringToTop",
                                 "editSendToBottom",
                                 "editSize",
                                 "editShrink",
                                 "editGrow",
                                 "editMove",
                                 "editMoveInBound",
                                 "editMoveLeft",
                                 "editMoveRight",
                                 "editMoveUp",
                                 "editMoveDown",
                                 "editAlignOrDistribute",
                                 "editAlignLeft",
                                 "editAlignCenter",
                                 "editAlignRight",
                                 "editAlignTop",
                                 "editAlignMiddle",
                                 "editAlignBottom",
                                 "editDistributeHorizontally",
                                 "editDistributeVertically",
                                 "editResetImageSize",
                                 "editMakeImageCurrentSize",
                                 "editCrop",
                                 "editClearSelection",
                                 "editTileObjects",
                                 "editSetImageTransparent",
                                 "editSetTransparentColor",
                                 "editImageEffect",
                                 "editCreateImageFromSelectedObjects",
                                 "editAddNoise",
                                 "editAntiAlias",
                                 "editBlur",
                                 "editCircle",
                                 "editEmboss",
                                 "editMosaic",
                                 "editTile",
                                 "editTrace",
                                 "editTwist",
                                 "editGrayScale",
                                 "editRotate",
                                 "editFlipHorizontally",
                                 "editFlipVertically",
                                 "objObject",
                                 "objShape",
                                 "objSelect",
                                 "objText",
                                 "objImage",
                                 "objLine",
                                 "objBox",
                                 "objEllipse",
                                 "objPolygon",
                                 "objImageFileInfo",
                                 "objAge",
                                 "objExifTable",
                                 "objDateTime",
                                 "objCameraSetting",
                                 "objCameraModel",
                                 "objLastWatermarked",
                                 "objAutoNumber",
                                 "objFrame",
                                 "objSymbol",
                                 "objInsert",
                                 "formatFormat",
                                 "formatFont",
                                 "formatFontBold",
                                 "formatFontItalic",
                                 "formatFontUnderline",
                                 "formatFontStrikeout",
                                 "formatFill",
                                 "formatStroke",
                                 "formatStrokeWidth",
                                 "formatShadow",
                                 "formatSmooth",
                                 "formatTextAutoSize",
                                 "formatEmboss",
                                 "formatEngrave",
                                 "formatEnableShadow",
                                 "formatShadow3D",
                                 "formatShadowRadius",
                                 "formatShadowXOffset",
                                 "formatShadowYOffset",
                                 "formatFontSize",
                                 "formatFontAngle",
                                 "formatFontName",
                                 "formatFontColor",
                                 "formatTransparency",
                                 "formatSizeInPercent",
                                 "formatAlignLeft",
                                 "formatAlignRight",
                                 "formatAlignCenter",
                                 "formatNone",
                                 "formatMoreColor",
                                 "imageImage",
                                 "imageSize",
                                 "imageResampleFilter",
                                 "imageMaintainAspectRatio",
                                 "imageLargeOnly",
                                 "imageKeepLongSide",
                                 "imageFitWatermark",
                                 "imagePage",
                                 "imageEnhance",
                                 "imageCanvas",
                                 "imageCanvasColor",
                                 "imageResetCanvas",
                                 "imageDropShadow",
                                 "View",
                                 "viewShowWizard",
                                 "viewToolbars",
                                 "viewTextBesideIcons",
                                 "viewRestoreAll",
                                 "viewOldInterface",
                                 "viewZoom",
                                 "viewTheme",
                                 "Options",
                                 "optionsCheckForNewVersion",
                                 "optionsStartAt",
                                 "optionsMultipageSupport",
                                 "optionsOverwriteSource",
                                 "optionsConvertAndRenameOptions",
                                 "optionsUseFileDate",
                                 "optionsHideExifTitles",
                                 "optionsHideEmptyEntries",
                                 "optionsHideErrorObjects",
                                 "optionsOpenDestinationFolder",
                                 "optionsSaveCropWindows",
                                 "optionsTurnOffErrorMessages",
                                 "optionsUseZoomFilter",
                                 "optionsUseRelativeMargin",
                                 "helpHelp",
                                 "helpNextTip",
                                 "helpWhatNew",
                                 "helpTutorial",
                                 "helpContents",
                                 "helpFAQ",
                                 "helpSupport",
                                 "helpCheckNewVersion",
                                 "helpAbout",
                                 "Watermarking",
                                 "Converting",
                                 "Renaming",
                                 "Printing",
                                 "colCollage",
                                 "colRepeat",
                                 "cropCrop",
                                 "cropLoad4x3",
                                 "cropLoad3x2",
                                 "cropClearSelection",
                                 "cropApplyToAll",
                                 "frameFrames",
                                 "frameRefresh",
                                 "frameUse",
                                 "frameNone",
                                 "frameRandomFrame",
                                 "ftpFTP",
                                 "ftpConnect",
                                 "ftpDisconnect",
                                 "ftpAnonymousConnect",
                                 "ftpUpload",
                                 "ftpDownload",
                                 "ftpNewFolder",
                                 "ftpRename",
                                 "ftpDelete",
                                 "ftpParentDir",
                                 "ftpRefresh",
                                 "ftpStop",
                                 "ftpShowAllFilesOnServer",
                                 "ftpPassive",
                                 "ftpASCIIMode",
                                 "ftpUserName1",
                                 "ftpServer1",
                                 "ftpPassword1",
                                 "ftpPort1"};

TEST_F(MainWindowTest, hasEveryCommandWithItsShortcutCheckGroupAndDesignTick) {
    auto w = Make();
    // Each name must resolve through ActionOf. Menu headers such as fileFile and View are in the
    // list, so they must exist as actions too.
    for (const char* name : kCommands)
        EXPECT_NE(test::ActionOf(*w, QString::fromLatin1(name)), nullptr) << name;

    const std::pair<const char*, const char*> shortcuts[] = {{"fileOpen", "Ctrl+O"},
                                                             {"fileSaveCurrentImage", "Ctrl+S"},
                                                             {"fileRefresh", "F5"},
                                                             {"fileBatchWatermark", "Ctrl+W"},
                                                             {"fileBatchProcessImages", "F3"},
                                                             {"fileBatchRename", "F2"},
                                                             {"fileBatchPrint", "Ctrl+P"},
                                                             {"fileExit", "Alt+X"},
                                                             {"wmNewWatermark", "Ctrl+N"},
                                                             {"wmDeleteWatermark", "Ctrl+Del"},
                                                             {"wmRenameWatermark", "Ctrl+F2"},
                                                             {"formatFontBold", "Ctrl+B"},
                                                             {"formatFontItalic", "Ctrl+I"},
                                                             {"formatFontUnderline", "Ctrl+U"},
                                                             {"formatFontStrikeout", "Ctrl+K"},
                                                             {"editUndo", "Ctrl+Z"},
                                                             {"editRedo", "Ctrl+Y"},
                                                             {"editCopy", "Ctrl+C"},
                                                             {"editCut", "Ctrl+X"},
                                                             {"editPaste", "Ctrl+V"},
                                                             {"editDelete", "Del"},
                                                             {"editSelectAll", "Ctrl+A"},
                                                             {"editGroup", "Ctrl+G"},
                                                             {"editUngroup", "Ctrl+Alt+G"},
                                                             {"editResetImageSize", "Ctrl+R"},
                                                             {"editBringToTop", "Ctrl+T"},
                                                             {"editSendToBottom", "Ctrl+M"},
                                                             {"editMoveLeft", "Left"},
                                                             {"editMoveRight", "Right"},
                                                             {"editMoveUp", "Up"},
                                                             {"editMoveDown", "Down"},
                                                             {"helpContents", "F1"}};
    // Both sides are QKeySequence, so textual forms like "Del" or "Ctrl+Alt+G" are parsed the same
    // way on both sides.
    for (auto [name, key] : shortcuts)
        EXPECT_EQ(test::ActionOf(*w, QString::fromLatin1(name))->shortcut(),
                  QKeySequence(QString::fromLatin1(key)))
            << name;

    const std::pair<const char*, int> groups[] = {{"objSelect", 1},
                                                  {"objLine", 1},
                                                  {"objBox", 1},
                                                  {"objEllipse", 1},
                                                  {"objPolygon", 1},
                                                  {"formatAlignLeft", 11},
                                                  {"formatAlignRight", 11},
                                                  {"formatAlignCenter", 11},
                                                  {"formatEmboss", 887},
                                                  {"formatEngrave", 887}};
    // Each grouped action carries its number in the group property and sits in an exclusive
    // QActionGroup, so ticking one unticks the others of its group.
    for (auto [name, group] : groups) {
        QAction* a = test::ActionOf(*w, QString::fromLatin1(name));
        EXPECT_EQ(a->property("group").toInt(), group) << name;
        ASSERT_NE(a->actionGroup(), nullptr) << name;
        EXPECT_TRUE(a->actionGroup()->isExclusive()) << name;
    }
    // The drawing tools share one QActionGroup object, not only the same number.
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("objSelect"))->actionGroup(),
              test::ActionOf(*w, QStringLiteral("objPolygon"))->actionGroup());

    // These actions start ticked in a fresh window with no saved settings.
    for (const char* name :
         {"optionsCheckForNewVersion", "optionsUseFileDate", "optionsHideErrorObjects",
          "optionsOpenDestinationFolder", "optionsUseZoomFilter", "objSelect", "formatSmooth",
          "formatTextAutoSize", "imageMaintainAspectRatio", "imageLargeOnly", "imageKeepLongSide",
          "formatEnableShadow", "formatShadow3D", "ftpShowAllFilesOnServer"})
        EXPECT_TRUE(test::ActionOf(*w, QString::fromLatin1(name))->isChecked()) << name;

    // Pins the tag property: 111 on these actions, 100 on the three that pick values from a list,
    // and a value of their own on objAutoNumber and objFrame.
    for (const char* name :
         {"fileOpen", "fileRefresh", "fileRecursive", "fileExit", "fileFile", "edit", "helpHelp"})
        EXPECT_EQ(test::ActionOf(*w, QString::fromLatin1(name))->property("tag").toInt(), 111)
            << name;
    for (const char* name : {"formatFontSize", "formatTransparency", "viewZoom"})
        EXPECT_EQ(test::ActionOf(*w, QString::fromLatin1(name))->property("tag").toInt(), 100)
            << name;
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("objAutoNumber"))->property("tag").toInt(), 8);
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("objFrame"))->property("tag").toInt(), -3);
}

TEST_F(MainWindowTest, showsDesignCaptionsAsWordsAndKeepsWrittenCaptions) {
    auto w = Make();
    // Design names are turned into words: the caption of optionsUseFileDate reads "Use file date".
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("optionsUseFileDate"))->text(),
              QStringLiteral("Use file date"));
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("optionsOpenDestinationFolder"))->text(),
              QStringLiteral("Open destination folder when processing is complete"));
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileSaveAsCSV"))->text(),
              QStringLiteral("Save as CSV"));
    // A caption written out in full is kept as written, punctuation and all.
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("optionsOverwriteSource"))->text(),
              QStringLiteral("Allow me to overwrite source image files (IRREVERSIBLE! You are "
                             "100% responsible)"));
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("helpNextTip"))->text(),
              QStringLiteral("Did you know?"));
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("edit"))->text(), QStringLiteral("Edit"));
}

TEST_F(MainWindowTest, namesEveryControlTheCommandRulesAndSettingsUse) {
    auto w = Make();
    // findChild searches the whole tree under the window, so docks, toolbars and pages all count.
    for (const char* name :
         {"MainActions", "pnFiles",       "pnFolders",   "pnWWA",          "nbWWA",
          "pnObjEditor", "TipTool",       "ImageTool",   "TaskBook",       "CanvasTool",
          "CanvasLeft",  "CanvasTop",     "CanvasRight", "CanvasBottom",   "pgMain",
          "tsWorking",   "tsCrop",        "tsCollage",   "tsFTP",          "tsSearch",
          "tsFrames",    "Statusbar",     "btnCancel",   "pBar",           "exFontName",
          "exFontSize",  "exStrokeWidth", "exFontAngle", "exTransparency", "exSizeInPercent",
          "exCollageNo", "exColMargin",   "exExif",      "vExif",          "hcExif",
          "exTip",       "exWizardTitle", "exlbWizard",  "btnNext",        "btnPrevious",
          "vWMList",     "AutoPositions", "MarginX",     "MarginY",        "ToolFillPattern",
          "Memo",        "rb0",           "cbAuto",      "seBrightness",   "seGamma",
          "rbSharpen"})
        EXPECT_NE(w->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The task book has six pages.
    EXPECT_EQ(w->findChild<QStackedWidget*>(QStringLiteral("TaskBook"))->count(), 6);
    // isVisibleTo checks against the window's own hierarchy, so it works although the window is
    // never shown.
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("btnCancel"))->isVisibleTo(w.get()));
}

// Only two parts of the program walk the window by object name: the language texts and the
// settings file (layout and control values, which the command line reads too). Every name
// they use must be one the window builds, or a text or a setting is silently lost.
TEST_F(MainWindowTest, everyNameTheLanguageAndSettingsFilesUseExistsInTheWindow) {
    auto w = Make();
    // The shipped language file lists every text of the window and of its dialogs.
    QFile lan(QStringLiteral(TESSARINE_SOURCE_DIR "/data/Languages/custom.lan"));
    ASSERT_TRUE(lan.open(QIODevice::ReadOnly | QIODevice::Text));
    // Maps the object names of the window and of its dialogs, so each [Section] header of the
    // language file selects the form whose children are searched.
    QHash<QString, QWidget*> forms = {{w->objectName(), w.get()}};
    for (QWidget* d : w->Dialogs())
        forms.insert(d->objectName(), d);
    QWidget* form = nullptr;
    int checked = 0;
    for (const QString& line : QString::fromUtf8(lan.readAll()).split(u'\n')) {
        if (line.startsWith(u'[')) {
            // For example, "[FrmWatermarker]" gives "FrmWatermarker". A section that names no
            // known form sets form to null, and its lines are skipped until the next header.
            form = forms.value(line.mid(1, line.indexOf(u']') - 1));
            continue;
        }
        const qsizetype dot = line.indexOf(u'.'), eq = line.indexOf(u'=');
        // Lines have the form "name.property=value". A line with no dot, or whose first dot comes
        // after '=' (so the dot is only in the value), names no control; "LangID=1031" is skipped
        // this way.
        if (!form || dot < 0 || (eq >= 0 && dot > eq))
            continue;
        const QString name = line.left(dot);
        // The name may belong to a child object or to an action.
        EXPECT_TRUE(form->findChild<QObject*>(name) || test::ActionOf(*w, name))
            << form->objectName().toStdString() << ": " << name.toStdString();
        ++checked;
    }
    // More than 300 checked lines guards against the loop passing by checking almost nothing, for
    // instance if section names stopped matching.
    EXPECT_GT(checked, 300);

    // The keys the command line reads from the window's saved state are all written.
    const QString path = QDir(home.path()).filePath(QStringLiteral("state.dat"));
    {
        // The inner scope closes this DataFile before a second DataFile opens the same path to
        // read it.
        DataFile f(path);
        SaveFormState(w.get(), f);
    }
    QFile binding(QStringLiteral(TESSARINE_SOURCE_DIR "/src/core/output/BatchSettings.cpp"));
    ASSERT_TRUE(binding.open(QIODevice::ReadOnly | QIODevice::Text));
    // Matches calls such as b.Something(kMain, "exImageSize.Text" in the binding source and
    // captures the quoted "control.property" key.
    static const QRegularExpression mainKey(
        QStringLiteral("b\\.\\w+\\(kMain, \"([A-Za-z0-9]+\\.[A-Za-z]+)\""));
    DataFile f(path);
    int keys = 0;
    // keys counts every match, the skipped one included, so the final bound covers all the keys
    // found.
    for (auto m = mainKey.globalMatch(QString::fromUtf8(binding.readAll())); m.hasNext(); ++keys) {
        const QString key = m.next().captured(1);
        if (key == u"optionsAutoOrient.Checked")
            continue; // a setting of hand-made settings files only: the window always turns
                      // photos upright
        EXPECT_TRUE(f.FindRecord(QStringLiteral("FrmWatermarker.States"), key))
            << key.toStdString();
    }
    // More than 20 keys guards against the regex silently matching nothing.
    EXPECT_GT(keys, 20);
}

// The window and the command line read the same settings through one binding: the same
// defaults on a first start, the same clamping of a hand-edited file.
TEST_F(MainWindowTest, theWindowAndTheCommandLineReadTheSettingsAlike) {
    // Returns what the window shows for two settings: the image size text and the left canvas
    // margin.
    auto shown = [](MainWindow& w) {
        return std::pair{w.findChild<QComboBox*>(QStringLiteral("exImageSize"))->currentText(),
                         w.findChild<QSpinBox*>(QStringLiteral("CanvasLeft"))->value()};
    };
    {
        auto w = Make();
        // A default-constructed RenderSettings holds the command line's defaults, which the window
        // must show on a first start.
        const RenderSettings defaults;
        EXPECT_EQ(shown(*w), std::pair(defaults.imageSize, defaults.canvasLeft));
        EXPECT_EQ(w->findChild<QSpinBox*>(QStringLiteral("CanvasLeft"))->maximum(),
                  kCanvasMarginRange.max);
    }
    {
        // DataFileWriter writes through File() and stores the result on Commit.
        DataFileWriter writer(Settings());
        writer.File().WriteString(QStringLiteral("FrmWatermarker.States"),
                                  QStringLiteral("exImageSize.Text"), QStringLiteral("800x600"));
        // 900 lies above the margin range, so both readers must clamp it to
        // kCanvasMarginRange.max.
        writer.File().WriteInteger(QStringLiteral("FrmWatermarker.States"),
                                   QStringLiteral("CanvasLeft.Value"), 900);
        writer.Commit();
    }
    // Reads the file the way the command line does, before a window touches it.
    const RenderSettings read = LoadBatchSettingsFrom(Settings()).render;
    EXPECT_EQ(read.imageSize, QStringLiteral("800x600"));
    EXPECT_EQ(read.canvasLeft, kCanvasMarginRange.max);
    // The window made afterwards must show the same clamped values.
    auto w = Make();
    EXPECT_EQ(shown(*w), std::pair(read.imageSize, read.canvasLeft));
}

TEST_F(MainWindowTest, fillsTheFixedChoicesOfTheToolbars) {
    auto w = Make();
    struct Choice {
        const char* combo;
        int count;
        const char* selected;
    };
    // The item counts and default selections of each fixed list. exExif has no fixed default text,
    // so for it only index 0 is checked.
    for (const Choice& c : {Choice{"exFontSize", 97, "40"}, Choice{"exStrokeWidth", 100, "1"},
                            Choice{"exFontAngle", 73, "0"}, Choice{"exTransparency", 21, "50"},
                            Choice{"exSizeInPercent", 21, "0"}, Choice{"exCollageNo", 3, "2"},
                            Choice{"exColMargin", 11, "10"}, Choice{"exExif", 42, nullptr}}) {
        auto* box = w->findChild<QComboBox*>(QString::fromLatin1(c.combo));
        ASSERT_NE(box, nullptr) << c.combo;
        EXPECT_EQ(box->count(), c.count) << c.combo;
        if (c.selected)
            EXPECT_EQ(box->currentText(), QString::fromLatin1(c.selected)) << c.combo;
        else
            EXPECT_EQ(box->currentIndex(), 0) << c.combo;
    }
    auto* exif = w->findChild<QTreeWidget*>(QStringLiteral("vExif"));
    // The attribute tree has four groups, with 7, 7, 42 and 31 rows.
    ASSERT_EQ(exif->topLevelItemCount(), 4);
    const int rows[4] = {7, 7, 42, 31};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(exif->topLevelItem(i)->childCount(), rows[i]);
}

TEST_F(MainWindowTest, withoutAPhotoOnlyTheAlwaysAvailableCommandsAreEnabled) {
    auto w = Make();
    // States are recomputed before the checks, because a new window's actions have not been
    // updated yet.
    w->UpdateCommandStates();
    for (const char* name : {"fileOpen", "fileExit", "optionsUseFileDate", "helpNextTip"})
        EXPECT_TRUE(test::ActionOf(*w, QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"editUndo", "fileBatchWatermark", "imageSize", "objText"})
        EXPECT_FALSE(test::ActionOf(*w, QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("exImageSize"))->isEnabled());
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("TaskBook"))->isEnabled());

    // Three list entries and the working-photo flag are enough to enable the per-photo controls;
    // the paths need not exist.
    w->hasWorkingPhoto = true;
    for (int i = 0; i < 3; ++i)
        w->ImageFiles().Add(std::make_unique<ImageFile>(QStringLiteral("/photos/p%1.jpg").arg(i)));
    // Reset rebuilds the browser's view from the image list just filled.
    w->Browser().Reset();
    w->UpdateCommandStates();
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("exImageSize"))->isEnabled());
    EXPECT_TRUE(test::ActionOf(*w, QStringLiteral("fileBatchProcessImages"))->isEnabled());
    // Undo stays off because nothing has been edited.
    EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("editUndo"))->isEnabled());
}

TEST_F(MainWindowTest, tipsRunRoundTheTwelveWithTheirCounter) {
    auto w = Make();
    auto* tip = w->findChild<QLabel*>(QStringLiteral("exTip"));
    // The first tip begins with the text of strTip0 and ends with its counter "(1/12)".
    EXPECT_TRUE(tip->text().startsWith(LangText("strTip0")));
    EXPECT_TRUE(tip->text().endsWith(QStringLiteral("(1/12)"))) << tip->text().toStdString();
    const QString first = tip->text();
    // Eleven triggers step the counter from 2 to 12.
    for (int i = 2; i <= 12; ++i) {
        test::ActionOf(*w, QStringLiteral("helpNextTip"))->trigger();
        EXPECT_TRUE(tip->text().endsWith(QStringLiteral("(%1/12)").arg(i)));
    }
    test::ActionOf(*w, QStringLiteral("helpNextTip"))->trigger();
    // The twelfth trigger wraps around to the first tip, and its whole text matches.
    EXPECT_EQ(tip->text(), first);
}

TEST_F(MainWindowTest, theFirstStartShowsTheWizardAndLaterStartsTheWatermarkPage) {
    {
        auto w = Make();
        ShowAndStart(*w);
        EXPECT_EQ(w->WizardStep(), 1);
        EXPECT_EQ(
            w->findChild<QStackedWidget*>(QStringLiteral("nbWWA"))->currentWidget()->objectName(),
            QStringLiteral("Wizard"));
        // Closing saves settings, so the second window below starts with a saved start count.
        w->close();
    }
    auto w = Make();
    ShowAndStart(*w);
    // After two shown starts the count is 2, and the second start opens the watermark page with
    // its button ticked.
    EXPECT_EQ(w->startCount, 2);
    EXPECT_EQ(w->findChild<QStackedWidget*>(QStringLiteral("nbWWA"))->currentWidget()->objectName(),
              QStringLiteral("Watermark"));
    EXPECT_TRUE(w->findChild<QAction*>(QStringLiteral("exWatermark"))->isChecked());
}

// A first start opens the folder tree at the user's pictures folder (the home folder when
// there is none), and the wizard's first step offers the sample photos.
TEST_F(MainWindowTest, theFirstStartOpensThePicturesFolderAndOffersTheSamples) {
    const QString fotos = home.filePath(QStringLiteral("Fotos"));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString expected;
    };
    const Case cases[] = {
        {"no pictures folder", [] {}, home.path()},
        {"the folder the user's folders name",
         [&] {
             QDir().mkpath(fotos);
             QDir().mkpath(home.filePath(QStringLiteral(".config")));
             QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
             ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
             // The user-dirs file names $HOME/Fotos. HOME was pointed at the temporary directory
             // in SetUp, so the tree must open at fotos.
             dirs.write("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
         },
         fotos},
    };
    // The cases run in order; the second case's prepare adds the pictures folder on top of the
    // first case's state.
    for (const Case& c : cases) {
        c.prepare();
        // Removing the settings file makes each window a first start.
        QFile::remove(Settings());
        auto w = Make();
        ShowAndStart(*w);
        EXPECT_EQ(w->GetSession().folder, c.expected) << c.what;
        auto* samples = w->findChild<QPushButton*>(QStringLiteral("btnSamples"));
        ASSERT_NE(samples, nullptr);
        EXPECT_TRUE(samples->isVisible()) << c.what;
        samples->click();
        // Loading the samples takes events, hence the wait before counting them.
        test::Wait(300);
        EXPECT_EQ(w->ImageFiles().Count(), 3) << c.what; // the three sample photos
        w->WizardNext();
        // The samples button belongs to the first wizard step and is hidden after Next.
        EXPECT_FALSE(samples->isVisible());
        w->close();
    }
}

TEST_F(MainWindowTest, theWizardStepsForwardAndBack) {
    auto w = Make();
    w->ShowWizard();
    auto* title = w->findChild<QLabel*>(QStringLiteral("exWizardTitle"));
    EXPECT_EQ(w->WizardStep(), 1);
    EXPECT_EQ(title->text(), QStringLiteral("Step 1: Open a folder or photo files"));
    // Three Next calls go from step 1 to step 4, the last step.
    w->WizardNext();
    w->WizardNext();
    w->WizardNext();
    EXPECT_EQ(title->text(), QStringLiteral("Step 4: Batch watermark your images"));
    w->UpdateCommandStates();
    // On the last step Next is disabled and Previous is enabled.
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("btnNext"))->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("btnPrevious"))->isEnabled());
    // Previous goes back one step, to 3.
    w->WizardPrevious();
    EXPECT_EQ(w->WizardStep(), 3);
}

TEST_F(MainWindowTest, theStatusBarCountsTheSelectedPhotos) {
    auto w = Make();
    for (int i = 0; i < 12; ++i)
        w->ImageFiles().Add(std::make_unique<ImageFile>(QStringLiteral("/photos/p%1.jpg").arg(i)));
    w->Browser().Reset();
    // The status bar counts every listed photo; all twelve count as selected.
    EXPECT_EQ(w->StatusText(), QStringLiteral("12 files have been selected for watermarking"));
}

TEST_F(MainWindowTest, aCloseRequestDuringARunOnlyStopsIt) {
    auto w = Make();
    w->GetSession().running = true;
    QCloseEvent first;
    // The first close during a run is refused, and it only stops the run.
    QApplication::sendEvent(w.get(), &first);
    EXPECT_FALSE(first.isAccepted());
    EXPECT_FALSE(w->GetSession().running);
    // No ".saving" file appears, so a refused close does not start writing settings.
    EXPECT_FALSE(QFile::exists(Settings() + QStringLiteral(".saving")));
    QCloseEvent second;
    QApplication::sendEvent(w.get(), &second);
    // With no run going, the second close is accepted.
    EXPECT_TRUE(second.isAccepted());
}

TEST_F(MainWindowTest, escapeStopsARunAndReturnsToTheSelectTool) {
    auto w = Make();
    w->GetSession().running = true;
    test::ActionOf(*w, QStringLiteral("objLine"))->setChecked(true);
    test::ActionOf(*w, QStringLiteral("editSetTransparentColor"))->setChecked(true);
    // Escape stops the run. Ticking objSelect unticks objLine through their exclusive group, and
    // the transparent-colour picker is unticked.
    w->EscapePressed();
    EXPECT_FALSE(w->GetSession().running);
    EXPECT_TRUE(test::ActionOf(*w, QStringLiteral("objSelect"))->isChecked());
    EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("editSetTransparentColor"))->isChecked());
}

TEST_F(MainWindowTest, theLayoutAndTicksComeBackAtTheNextStart) {
    {
        auto w = Make();
        ShowAndStart(*w);
        // Changes layout and ticks before closing: a floating dock, a toolbar moved to the left, a
        // floating tip bar, two options and a brightness value.
        w->findChild<QDockWidget*>(QStringLiteral("pnObjEditor"))->setFloating(true);
        w->addToolBar(Qt::LeftToolBarArea, w->findChild<QToolBar*>(QStringLiteral("CanvasTool")));
        FloatToolBar(w->findChild<QToolBar*>(QStringLiteral("TipTool")), QRect(120, 140, 500, 40));
        test::ActionOf(*w, QStringLiteral("optionsOpenDestinationFolder"))->setChecked(false);
        test::ActionOf(*w, QStringLiteral("optionsStartAt"))->setChecked(true);
        w->findChild<QSpinBox*>(QStringLiteral("seBrightness"))->setValue(40);
        // Closing saves all of this to the settings file that the second window reads below.
        w->close();
    }
    DataFile f(Settings());
    // An action that does not tick itself keeps nothing; the 36-character key is whole.
    EXPECT_FALSE(
        f.FindRecord(QStringLiteral("FrmWatermarker.States"), QStringLiteral("fileExit.Checked")));
    // The key has 36 characters. The record header's key must equal it byte for byte, so it is
    // stored without truncation.
    const QString longKey = QStringLiteral("optionsOpenDestinationFolder.Checked");
    ASSERT_EQ(longKey.size(), 36);
    DataFile::Header header;
    ASSERT_TRUE(f.FindRecord(QStringLiteral("FrmWatermarker.States"), longKey, &header));
    EXPECT_EQ(header.key, longKey.toUtf8());
    // The start counter is 1 after one shown start.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("FrmWatermarker.States"), QStringLiteral("Counter"), -1),
              1);

    auto w = Make();
    EXPECT_TRUE(w->findChild<QDockWidget*>(QStringLiteral("pnObjEditor"))->isFloating());
    EXPECT_EQ(w->toolBarArea(w->findChild<QToolBar*>(QStringLiteral("CanvasTool"))),
              Qt::LeftToolBarArea);
    EXPECT_TRUE(w->findChild<QToolBar*>(QStringLiteral("TipTool"))->isFloating());
    EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("ImageTool"))->isFloating());
    EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("optionsOpenDestinationFolder"))->isChecked());
    EXPECT_TRUE(test::ActionOf(*w, QStringLiteral("optionsStartAt"))->isChecked());
    // The enhancement controls start neutral whatever was saved.
    EXPECT_EQ(w->findChild<QSpinBox*>(QStringLiteral("seBrightness"))->value(), 0);
    // This window is not started, so its count is still the saved 1; the count rises only on a
    // start, as the wizard test shows.
    EXPECT_EQ(w->startCount, 1);
}

TEST_F(MainWindowTest, windowBoundsOffTheScreenAreCentred) {
    {
        // A first window makes sure the settings file exists before its bounds are overwritten.
        auto w = Make();
        w->close();
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    {
        DataFile f(Settings());
        const QString s = QStringLiteral("FrmWatermarker.WindowState");
        f.WriteInteger(s, QStringLiteral("Width"), 600);
        f.WriteInteger(s, QStringLiteral("Height"), 400);
        // The left edge lies 50 pixels beyond the screen's right side.
        f.WriteInteger(s, QStringLiteral("Left"), screen.width() + 50);
        f.WriteInteger(s, QStringLiteral("Top"), 10);
        f.WriteInteger(s, QStringLiteral("WindowState"), 0);
    }
    auto w = Make();
    // The window is centred horizontally: on a 1920-pixel screen, (1920 - 600) / 2 = 660. The top
    // and the width are kept.
    EXPECT_EQ(w->geometry().x(), (screen.width() - 600) / 2);
    EXPECT_EQ(w->geometry().y(), 10);
    EXPECT_EQ(w->geometry().width(), 600);
}

// The window fits the screen's work area, at the first start (maximised) and with bounds
// stored for a larger screen.
TEST_F(MainWindowTest, theWindowFitsTheScreenItStartsOn) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto w = Make();
        ShowAndStart(*w);
        // The first start is maximised within the screen's work area.
        EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().height();
        // The minimum size must fit a 1366 x 768 screen.
        EXPECT_LE(w->minimumSizeHint().height(), 768);
        EXPECT_LE(w->minimumSizeHint().width(), 1366);
        w->close();
    }
    {
        DataFile f(Settings());
        const QString s = QStringLiteral("FrmWatermarker.WindowState");
        // Stored bounds 400 x 300 larger than the work area must be shrunk so that the window fits
        // it.
        f.WriteInteger(s, QStringLiteral("Width"), area.width() + 400);
        f.WriteInteger(s, QStringLiteral("Height"), area.height() + 300);
        f.WriteInteger(s, QStringLiteral("Left"), 0);
        f.WriteInteger(s, QStringLiteral("Top"), 0);
        f.WriteInteger(s, QStringLiteral("WindowState"), 0);
    }
    auto w = Make();
    EXPECT_TRUE(area.contains(w->geometry()))
        << w->geometry().width() << "x" << w->geometry().height();
}

// On a 1366 x 768 screen every toolbar of the window shows all its commands (icons, their
// captions as hints); the captions beside them are an option of the View menu.
TEST_F(MainWindowTest, theToolbarsShowEveryCommandOnA1366PixelScreen) {
    auto w = Make();
    w->show();
    test::Wait(100);
    // Leaves the maximised state first, so the fixed 1366 x 768 geometry takes effect.
    w->setWindowState(Qt::WindowNoState);
    w->setGeometry(0, 0, 1366, 768);
    test::Wait(200);
    ASSERT_EQ(w->width(), 1366);
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        if (!bar->isVisible() || w->toolBarArea(bar) != Qt::TopToolBarArea)
            continue;
        // Qt shows this extension (chevron) button when a toolbar cannot fit all of its actions.
        auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible())
            << bar->objectName().toStdString() << " hides commands behind its chevron ("
            << bar->width() << " of " << bar->sizeHint().width() << " pixels)";
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly)
            << bar->objectName().toStdString();
    }
    // Every action for which the icon catalogue names an icon must have loaded that icon.
    for (QAction* a : w->findChildren<QAction*>()) {
        if (!a->objectName().isEmpty() && !ActionIconName(a->objectName()).isEmpty()) {
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString() << " has no icon";
        }
    }
    // The View option switches toolbars to captions beside their icons.
    test::ActionOf(*w, QStringLiteral("viewTextBesideIcons"))->trigger();
    EXPECT_EQ(w->findChild<QToolBar*>(QStringLiteral("BasicTool"))->toolButtonStyle(),
              Qt::ToolButtonTextBesideIcon);
}

TEST_F(MainWindowTest, aNewVersionKeepsOnlyTheWatermarkItsFolderAndTheStartCount) {
    QTemporaryDir library;
    const QString wmk = library.filePath(QStringLiteral("Logo.wmk"));
    {
        QFile file(wmk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An empty watermark file that the old settings point at.
        file.write(WriteWmk({}));
    }
    {
        DataFile f(Settings());
        // Version "0.0.1" differs from the running version, so the window treats these settings as
        // left by an older version.
        f.WriteString(QStringLiteral("States"), QStringLiteral("Version"), QStringLiteral("0.0.1"));
        f.WriteString(QStringLiteral("FrmWatermarker.States"), QStringLiteral("DefWatermark"), wmk);
        f.WriteString(QStringLiteral("FrmWatermarker.States"), QStringLiteral("CurWmFolder"),
                      library.path());
        f.WriteInteger(QStringLiteral("States"), QStringLiteral("Tip"), 5);
        f.WriteBool(QStringLiteral("FrmWatermarker.States"),
                    QStringLiteral("optionsStartAt.Checked"), true);
        f.WriteInteger(QStringLiteral("FrmWatermarker.States"), QStringLiteral("Counter"), 9);
    }
    auto w = Make();
    // On a version change the window keeps the watermark, its folder and the start count; the tip
    // and the start option are reset.
    EXPECT_TRUE(w->versionChanged);
    EXPECT_EQ(w->GetSession().watermarkFile, wmk);
    EXPECT_EQ(w->GetSession().watermarkFolder, library.path());
    EXPECT_EQ(w->startCount, 9); // no first start again: the wizard stays away
    EXPECT_EQ(w->tipIndex, 0);   // the default 11, then the next tip
    EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("optionsStartAt"))->isChecked());
    DataFile f(Settings());
    // The Tip record is gone from the saved file, so the default -7 comes back.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("States"), QStringLiteral("Tip"), -7), -7);
    EXPECT_EQ(
        f.ReadString(QStringLiteral("FrmWatermarker.States"), QStringLiteral("CurWmFolder"), {}),
        library.path());
}

TEST_F(MainWindowTest, theBatchEditionHidesTheWatermarkOnlyCommands) {
    // Initialises the paths with an edition name, which changes the title and hides the
    // watermark-only commands.
    AppPaths::Init(QCoreApplication::applicationFilePath(), QStringLiteral("brightloom"));
    auto w = Make();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Kestrane Brightloom")));
    for (const char* name :
         {"fileSaveCurrentImage", "fileBatchWatermark", "helpTutorial", "viewShowWizard",
          "optionsCheckForNewVersion", "helpCheckNewVersion", "optionsLanguage"})
        EXPECT_FALSE(test::ActionOf(*w, QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(test::ActionOf(*w, QStringLiteral("fileBatchProcessImages"))->isVisible());
}

TEST_F(MainWindowTest, theShippedEnglishFileHoldsEveryTextOfTheWindow) {
    auto w = Make();
    QList<QWidget*> forms{w.get()};
    // The window's dialogs are added to the forms, and a codec dialog is added as well.
    forms << w->Dialogs();
    CodecDialog codec(QStringList{});
    forms << &codec;
    const QString text = EnglishLanguageFile(forms);
    const QString path = QStringLiteral(TESSARINE_SOURCE_DIR "/data/Languages/custom.lan");
    // With the variable set, the shipped file is rewritten first, so the comparison then passes.
    // Without it, the file must match exactly.
    if (qEnvironmentVariableIsSet("TESSARINE_UPDATE_SAMPLES")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "run with TESSARINE_UPDATE_SAMPLES=1";
    // Compared with == rather than EXPECT_EQ, so a mismatch prints one short line instead of both
    // whole files.
    EXPECT_TRUE(QString::fromUtf8(in.readAll()) == text)
        << "data/Languages/custom.lan is out of date; run with TESSARINE_UPDATE_SAMPLES=1";
}

TEST_F(MainWindowTest, aLanguageFileTranslatesTheWindowAndTheTexts) {
    QTemporaryDir languages;
    const QString path = languages.filePath(QStringLiteral("German.lan"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The hint holds the escape "\r\n" and the tip holds "\R\n" as literal backslash sequences;
    // both are expected to come out as one newline.
    f.write("[General]\nLangID=1031\nLanguage=German\nTranslator=Test\n"
            "[FrmWatermarker]\nfileOpen.Caption=\xC3\x96"
            "ffnen\nfileOpen.Hint=Ordner\\r\\noder Fotos\n"
            "pgMain.items[1]=Zuschneiden\n"
            "Pages.EditCaption=Seite\n"
            "fileRefresh.Hint=Liest den Ordner neu ein, mit allen Fotos, die seit dem letzten "
            "Lesen hinzugekommen sind, und zeigt sie in der Liste\n"
            "[StrLiterals]\nstrWatermarkStatus=Dateien gew\xC3\xA4hlt\nstrTip0=Erster\\R\\nTipp\n");
    f.close();
    auto w = Make();
    auto file = std::make_shared<LangFile>(LangFile::FromFile(path));
    // The language file is set for the process, applied to the window's widgets, and TextRefresh
    // rebuilds the texts derived from it, such as the status and the tip.
    SetLangFile(file);
    ApplyLanguage(w.get(), file.get());
    w->TextRefresh();
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileOpen"))->text(),
              QStringLiteral("\u00D6ffnen"));
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileOpen"))->toolTip(),
              QStringLiteral("Ordner\noder Fotos"));
    EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("pgMain"))->tabText(1),
              QStringLiteral("Zuschneiden"));
    // Only tab 1 is translated; tab 0 keeps its English caption.
    EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("pgMain"))->tabText(0),
              QStringLiteral("Working"));
    // The page chooser's label is its edit caption; a long hint is broken between words for
    // the hint window and kept whole for the status bar.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbPage"))->text(), QStringLiteral("Seite"));
    QAction* refresh = test::ActionOf(*w, QStringLiteral("fileRefresh"));
    const QStringList lines = refresh->toolTip().split(u'\n');
    EXPECT_GT(lines.size(), 1);
    // The long hint is wrapped into lines of at most 81 characters.
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 81) << line.toStdString();
    // Removing the newlines gives back the status tip, so wrapping only inserts line breaks and
    // drops no characters.
    EXPECT_EQ(refresh->toolTip().remove(u'\n'), refresh->statusTip());
    EXPECT_TRUE(refresh->statusTip().endsWith(QStringLiteral("zeigt sie in der Liste")));
    // The status text is the photo count, 0, followed by the translated literal.
    EXPECT_EQ(w->StatusText(), QStringLiteral("0 Dateien gew\u00E4hlt"));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("exTip"))
                    ->text()
                    .startsWith(QStringLiteral("Erster\nTipp")));
}

} // namespace

namespace {

TEST_F(MainWindowTest, theShippedGermanTranslationIsChosenAndComesBackAtTheNextStart) {
    // The shipped German file is read directly to get the expected texts.
    const LangFile german =
        LangFile::FromFile(QStringLiteral(TESSARINE_SOURCE_DIR "/data/Languages/German.lan"));
    const QString exitText =
        german.Value(QStringLiteral("FrmWatermarker"), QStringLiteral("fileExit.Caption"));
    ASSERT_FALSE(exitText.isEmpty());
    {
        auto w = Make();
        EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileExit"))->text(), QStringLiteral("Exit"));
        QAction* item = nullptr;
        // The last item whose text starts with "German" is chosen.
        for (QAction* a : w->LanguageMenu()->actions())
            if (a->text().startsWith(QStringLiteral("German")))
                item = a;
        ASSERT_NE(item, nullptr) << "no German item in the Language menu";
        item->trigger();
        EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileExit"))->text(), exitText);
        EXPECT_EQ(w->StatusText(),
                  QStringLiteral("0 ") + german.Value(QStringLiteral("StrLiterals"),
                                                      QStringLiteral("strWatermarkStatus")));
        w->close();
    }
    // Clears the process-wide language file, so the German texts of the next window can only come
    // from the saved choice.
    SetLangFile(nullptr);
    auto w = Make();
    EXPECT_EQ(test::ActionOf(*w, QStringLiteral("fileExit"))->text(), exitText);
    // A language chosen by hand leaves the auto-detect item unticked.
    EXPECT_FALSE(w->Lang()->AutoItem()->isChecked());
}

} // namespace

namespace {

TEST_F(MainWindowTest, restoringTheLayoutBringsEveryPanelBack) {
    auto w = Make();
    auto* files = w->findChild<QDockWidget*>(QStringLiteral("pnFiles"));
    auto* side = w->findChild<QDockWidget*>(QStringLiteral("pnWWA"));
    auto* editor = w->findChild<QDockWidget*>(QStringLiteral("pnObjEditor"));
    auto* tips = w->findChild<QToolBar*>(QStringLiteral("TipTool"));
    files->hide();
    side->setFloating(true);
    tips->hide();
    // Restore brings the file dock back at the bottom, re-docks the side panel and shows the tips
    // again.
    test::ActionOf(*w, QStringLiteral("viewRestoreAll"))->trigger();
    EXPECT_FALSE(files->isHidden());
    EXPECT_EQ(w->dockWidgetArea(files), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(side->isFloating());
    EXPECT_FALSE(tips->isHidden());

    // The old interface layout hides the side panel, floats the editor and moves the file dock to
    // the left.
    test::ActionOf(*w, QStringLiteral("viewOldInterface"))->trigger();
    EXPECT_TRUE(side->isHidden());
    EXPECT_TRUE(editor->isFloating());
    EXPECT_EQ(w->dockWidgetArea(files), Qt::LeftDockWidgetArea);
}

TEST_F(MainWindowTest, theThemeMenuOffersNexos5FirstAndTicksItByDefault) {
    auto w = Make();
    const QList<QAction*> themes = w->ThemeMenu()->actions();
    ASSERT_FALSE(themes.isEmpty());
    // The first theme item, named by its tooltip, is ticked and is the current theme.
    EXPECT_EQ(themes.first()->toolTip(), QStringLiteral("Nexos5"));
    EXPECT_TRUE(themes.first()->isChecked());
    EXPECT_EQ(w->Lang()->CurrentTheme(), QStringLiteral("Nexos5"));
}

// A disabled command must look disabled whatever the theme: the same button, enabled and
// disabled, is drawn differently.
TEST_F(MainWindowTest, everyThemeDrawsDisabledCommandsDifferently) {
    // ApplyTheme changes the application-wide palette, so each theme is checked on the palette and
    // on two fresh buttons.
    for (const QString& theme : ThemeNames()) {
        ApplyTheme(theme);
        const QPalette p = QApplication::palette();
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            EXPECT_NE(p.color(QPalette::Disabled, role), p.color(QPalette::Active, role))
                << theme.toStdString() << " role " << role;
        QPushButton enabled(QStringLiteral("Batch watermark"));
        QPushButton disabled(QStringLiteral("Batch watermark"));
        disabled.setEnabled(false);
        enabled.resize(160, 30);
        disabled.resize(160, 30);
        // The same button is grabbed enabled and disabled; the two images must differ.
        EXPECT_NE(enabled.grab().toImage(), disabled.grab().toImage()) << theme.toStdString();
    }
    // Puts the default theme back so later tests draw with it.
    ApplyTheme(QStringLiteral("Nexos5"));
}

// The dark theme takes the light icons; the light themes the dark ones.
TEST_F(MainWindowTest, theDarkThemeShowsLightIcons) {
    auto w = Make();
    QAction* open = test::ActionOf(*w, QStringLiteral("fileOpen"));
    // The average gray of the pixels with alpha above 128 in a 22 x 22 rendering of the icon. With
    // no such pixel it returns -1, which fails the dark check.
    auto lightness = [open] {
        const QImage img = open->icon().pixmap(QSize(22, 22)).toImage();
        double sum = 0;
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 128) {
                    sum += qGray(img.pixel(x, y));
                    ++count;
                }
        return count ? sum / count : -1.0;
    };
    ApplyTheme(QStringLiteral("Dark"));
    // Above 150 counts as a light icon, below 100 as a dark one.
    EXPECT_GT(lightness(), 150);
    ApplyTheme(QStringLiteral("Nexos5"));
    EXPECT_LT(lightness(), 100);
}

// "Auto language detect" chooses the system's language, stays the ticked item once the menu
// is rebuilt, and is saved ticked.
TEST_F(MainWindowTest, autoLanguageDetectStaysTickedAndIsSaved) {
    struct Case {
        const char* langId;
        const char* translateItem;
    };
    // English has no translation file, so an English system is offered the template; the
    // shipped German file makes the item edit it ("Edit current language file", in German).
    for (const Case& c : {Case{"1033", "Translate into English (United States)"},
                          Case{"1031", "strEditTranslation"}}) {
        // The system language id for this case, which auto-detect follows.
        qputenv("TESSARINE_LANGID", c.langId);
        // Removing the settings makes auto-detect the starting choice.
        QFile::remove(Settings());
        {
            auto w = Make();
            QCoreApplication::processEvents(); // the menu rebuilt after the language was applied
            EXPECT_TRUE(w->Lang()->AutoItem()->isChecked()) << c.langId;
            const QList<QAction*> items = w->LanguageMenu()->actions();
            ASSERT_FALSE(items.isEmpty());
            // In the language just applied.
            const QString expected = c.translateItem[0] == 's'
                                         ? LangText(c.translateItem)
                                         : QString::fromLatin1(c.translateItem);
            EXPECT_EQ(items.first()->text(), expected) << c.langId;
            w->close();
        }
        DataFile saved(Settings());
        // Auto-detect is saved as chosen.
        EXPECT_TRUE(saved.ReadBool(QStringLiteral("Language"), QStringLiteral("AutoSelect"), false))
            << c.langId;
        // Drops the language file and reloads the built-in texts, so the next case starts
        // untranslated.
        SetLangFile(nullptr);
        LoadLanguageTexts(false);
    }
    // Restores the id set in SetUp for the tests that follow.
    qputenv("TESSARINE_LANGID", "1033");
}

// Paste follows what the clipboard holds, including what was copied before the start and a
// drawing offered only as SVG.
TEST_F(MainWindowTest, pasteIsOfferedForWhatTheClipboardHolds) {
    struct Case {
        const char* what;
        const char* format; // empty: a picture
        bool pastes;
    };
    QTemporaryDir work;
    StartOptions photo;
    // One photo is opened at start, so the editor can paste.
    photo.openFiles << work.filePath(QStringLiteral("a.jpg"));
    photo.argumentCount = 1;
    test::WritePhoto(photo.openFiles.first(), 40, 30);
    for (const Case& c : {Case{"an SVG drawing only", "image/svg+xml", true},
                          Case{"a picture", "", true}, Case{"plain text", "text/plain", false}}) {
        // The clipboard takes ownership of the QMimeData object given to setMimeData.
        auto* mime = new QMimeData;
        // The SVG and plain-text cases carry the same bytes under different formats; only the
        // format decides whether paste is offered.
        if (*c.format)
            mime->setData(QString::fromLatin1(c.format), QByteArrayLiteral("<svg/>"));
        else
            mime->setImageData(QImage(8, 8, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(mime);
        // The window is made after the clipboard is filled, so this checks content copied before
        // the start.
        auto w = Make(photo);
        ShowAndStart(*w);
        test::Wait(300);
        w->UpdateCommandStates();
        EXPECT_EQ(test::ActionOf(*w, QStringLiteral("editPaste"))->isEnabled(), c.pastes)
            << c.what << " before the start";
        // Once the clipboard is cleared, paste must turn off.
        QGuiApplication::clipboard()->clear();
        w->UpdateCommandStates();
        EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("editPaste"))->isEnabled()) << c.what;
    }
}

TEST_F(MainWindowTest, relativeMarginsChangeTheMarginBoxes) {
    auto w = Make();
    auto* margin = w->findChild<QSpinBox*>(QStringLiteral("MarginX"));
    // Absolute margins step by 5.
    EXPECT_EQ(margin->singleStep(), 5);
    test::ActionOf(*w, QStringLiteral("optionsUseRelativeMargin"))->trigger();
    // Relative margins step by 1 and show a percent suffix.
    EXPECT_EQ(margin->singleStep(), 1);
    EXPECT_TRUE(margin->suffix().contains(u'%'));
}

// Photos for a command-line run in the window.
// "/s photos /d out /w sample.wmk" over `count` photos written into `dir`.
StartOptions CommandLineRun(const QTemporaryDir& dir, int count) {
    StartOptions o;
    o.sourceFolder = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(o.sourceFolder);
    for (int i = 0; i < count; ++i)
        test::WritePhoto(
            o.sourceFolder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 1200, 900);
    o.destFolder = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(o.destFolder);
    // The sample watermark shipped in the source tree.
    o.watermarkFile = QStringLiteral(TESSARINE_SOURCE_DIR "/data/samples/sample.wmk");
    // Six arguments: three switches, each with a value. runSwitches starts the batch run.
    o.argumentCount = 6;
    o.runSwitches = true;
    return o;
}

TEST_F(MainWindowTest, aCommandLineRunThatGoesToItsEndClosesTheWindow) {
    QTemporaryDir work;
    const StartOptions o = CommandLineRun(work, 3);
    auto w = Make(o);
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Polls every 20 ms. The startCount check rules out the window's hidden state before show.
        if (w->isHidden() && w->startCount > 0)
            loop.quit();
    });
    poll.start(20);
    w->show();
    loop.exec();
    EXPECT_TRUE(w->isHidden()) << "the window did not close after the run";
    // All three photos were written, and the settings were saved on the way out.
    EXPECT_EQ(QDir(o.destFolder).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QFile::exists(Settings()));
}

TEST_F(MainWindowTest, aStoppedCommandLineRunLeavesTheWindowOpen) {
    QTemporaryDir work;
    // 24 photos make the run last long enough to be stopped part way.
    const StartOptions o = CommandLineRun(work, 24);
    auto w = Make(o);
    bool pressed = false;
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Escape is pressed once, at the first poll that sees the run going.
        if (w->GetSession().running && !pressed) {
            pressed = true;
            w->EscapePressed();
        }
        // The run is over once the progress bar is hidden again.
        if (pressed && !w->findChild<QWidget*>(QStringLiteral("pBar"))->isVisibleTo(w.get()))
            loop.quit();
    });
    poll.start(5);
    w->show();
    loop.exec();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(w->isHidden());
    // Fewer than 24 outputs show that the run stopped early, and the window stays open.
    EXPECT_LT(QDir(o.destFolder).entryList(QDir::Files).size(), 24);
}

} // namespace

namespace {

// Photos handed to the program (the file manager's "Open with") open in the file list, also
// after an earlier batch saved its destination folder: only "/s", "/d" and "/w" start a run.
TEST_F(MainWindowTest, photosNamedOnTheCommandLineOpenInTheListAndStartNoRun) {
    QTemporaryDir work;
    const QString dest = work.filePath(QStringLiteral("out"));
    QDir().mkpath(dest);
    {
        auto first = Make();
        // Leaves a destination folder in the saved settings, as a finished batch would.
        first->GetSession().destFolder = dest; // as a batch leaves it
        first->close();
    }
    StartOptions o;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const QString photo = work.filePath(QString::fromLatin1(name));
        test::WritePhoto(photo, 40, 30);
        o.openFiles << photo;
    }
    // Two photo arguments and no switches: they only open in the list.
    o.argumentCount = 2;
    auto w = Make(o);
    ShowAndStart(*w);
    test::Wait(300);
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(w->ImageFiles().Count(), 2);
    // Nothing is written to the saved destination folder.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList());
}

// The user is told once that the settings file was damaged and where its copy was kept.
TEST_F(MainWindowTest, aDamagedSettingsFileIsReportedOnceWhenTheWindowComesUp) {
    {
        QFile f(Settings());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 200 identical bytes that do not form a valid settings file.
        f.write(QByteArray(200, '\x5a'));
    }
    QString shown;
    // Accepts the message box and keeps its text.
    test::ModalScript script({{QStringLiteral("MsgDlg"), [&](QWidget* box) {
                                   if (auto* text =
                                           box->findChild<QLabel*>(QStringLiteral("Message")))
                                       shown = text->text();
                                   static_cast<QDialog*>(box)->accept();
                               }}});
    {
        auto w = Make();
        ShowAndStart(*w);
        test::Wait(200);
        w->close();
    }
    // The message is shown once, during the start.
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Invalid file format."))) << shown.toStdString();
    // The message includes the path of the ".damaged" copy beside the settings file.
    EXPECT_TRUE(shown.contains(Settings() + QStringLiteral(".damaged"))) << shown.toStdString();
    // The next start reads the file the window saved, and says nothing.
    test::ModalScript none({});
    auto again = Make();
    ShowAndStart(*again);
    test::Wait(200);
    // The second start shows no message box.
    EXPECT_FALSE(none.seen.contains(QStringLiteral("MsgDlg")));
}

TEST_F(MainWindowTest, aDamagedSettingsFileIsSetAsideAndTheWindowStartsFromDefaults) {
    {
        QFile f(Settings());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, '\x5a'));
    }
    auto w = Make();
    // The copy is set aside as soon as the window is constructed.
    EXPECT_TRUE(QFile::exists(Settings() + QStringLiteral(".damaged")));
    EXPECT_EQ(w->tipIndex, 0);
    w->close();
    DataFile f(Settings());
    // The window was never started, so the counter it saves is the default 0.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("FrmWatermarker.States"), QStringLiteral("Counter"), -1),
              0);
}

} // namespace

namespace {

// Every phone photo (HEIF) is listed, and each becomes the working photo the working view
// shows, upright.
TEST_F(MainWindowTest, listsAndShowsPhonePhotos) {
    auto w = Make();
    w->Browser().SelectFolder(test::PhotosDir() + QStringLiteral("/heic"));
    // Recursion adds the subfolder, giving five photos in all.
    test::ActionOf(*w, QStringLiteral("fileRecursive"))->trigger(); // with the subfolder
    ASSERT_EQ(w->ImageFiles().Count(), 5);
    auto* view = w->findChild<VectorViewWidget*>(QStringLiteral("imv"));
    ASSERT_NE(view, nullptr);
    auto* status = w->findChild<QLabel*>(QStringLiteral("StatusPanel3"));
    ASSERT_NE(status, nullptr);
    for (int row = 0; row < 5; ++row) {
        w->SelectPhoto(row);
        ASSERT_NE(w->CurrentImage(), nullptr);
        SCOPED_TRACE(w->CurrentImage()->FullPath().toStdString());
        const ImageParams& p = w->CurrentImage()->Params();
        EXPECT_EQ(p.fileType, FileType::Heif);
        EXPECT_FALSE(view->Photo().isNull());
        // Shown in the proportions of the upright photo; the status bar names it (not an error).
        EXPECT_EQ(view->Photo().width() > view->Photo().height(), p.width > p.height);
        EXPECT_EQ(status->text(), w->CurrentImage()->FullPath());
    }
}

TEST_F(MainWindowTest, switchingFolderTurnsRecursionOffAndListsThatFolderOnly) {
    QTemporaryDir tree;
    // One photo at the top and one in each of two subfolders.
    for (const char* name : {"top.jpg", "sub/inner.jpg", "other/else.jpg"}) {
        const QString path = tree.filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::WritePhoto(path, 40, 30);
    }
    auto w = Make();
    w->Browser().SelectFolder(tree.path());
    // Without recursion only the top photo is listed.
    EXPECT_EQ(w->ImageFiles().Count(), 1);
    test::ActionOf(*w, QStringLiteral("fileRecursive"))->trigger(); // on: the subfolders too
    EXPECT_EQ(w->ImageFiles().Count(), 3);
    // Turning recursion on also sets sort criterion 2.
    EXPECT_EQ(w->Browser().SortCriterion(), 2);
    w->Browser().SelectFolder(tree.filePath(QStringLiteral("sub")));
    // Selecting another folder turns recursion off, so only that folder's photo is listed.
    EXPECT_FALSE(test::ActionOf(*w, QStringLiteral("fileRecursive"))->isChecked());
    ASSERT_EQ(w->ImageFiles().Count(), 1);
    EXPECT_TRUE(w->ImageFiles().Items(0)->FullPath().endsWith(QStringLiteral("inner.jpg")));
    // The first photo becomes the working photo, and the attribute tree shows it.
    ASSERT_NE(w->CurrentImage(), nullptr);
    auto* exif = w->findChild<QTreeWidget*>(QStringLiteral("vExif"));
    EXPECT_EQ(exif->topLevelItem(0)->child(0)->text(1), QStringLiteral("inner.jpg"));
    // The tree's first group shows the file name, and the second shows the photo's 40-pixel width
    // written above.
    EXPECT_EQ(exif->topLevelItem(1)->child(0)->text(1), QStringLiteral("40"));
}

// What later panels follow instead of asking each other: the session says when the working
// photo changes and when the window is busy, once per change.
TEST_F(MainWindowTest, theSessionTellsTheWorkingPhotoAndTheBusySpells) {
    QTemporaryDir folder;
    for (const char* name : {"a.jpg", "b.jpg"})
        test::WritePhoto(folder.filePath(QString::fromLatin1(name)), 40, 30);
    auto w = Make();
    Session& session = w->GetSession();
    QList<ImageFile*> photos;
    QList<bool> busy;
    // Records every signal the session emits while the folder is selected and photos are chosen.
    QObject::connect(&session, &Session::PhotoChanged, [&](ImageFile* p) { photos << p; });
    QObject::connect(&session, &Session::BusyChanged, [&](bool b) { busy << b; });
    w->Browser().SelectFolder(folder.path());
    ASSERT_EQ(w->ImageFiles().Count(), 2);
    EXPECT_EQ(session.Photo(), w->CurrentImage());
    ASSERT_FALSE(photos.isEmpty());
    EXPECT_EQ(photos.last(), w->ImageFiles().Items(0));
    EXPECT_FALSE(busy.isEmpty());
    // Each busy true is matched by a false.
    EXPECT_EQ(busy.count(true), busy.count(false)); // every busy spell ends
    EXPECT_FALSE(session.Busy());
    photos.clear();
    w->SelectPhoto(1);
    // Selecting the same photo a second time emits nothing, so only one entry is recorded.
    w->SelectPhoto(1); // the same photo again says nothing
    EXPECT_EQ(photos, QList<ImageFile*>{w->ImageFiles().Items(1)});
}

TEST_F(MainWindowTest, makesThumbnailsOnlyForThePhotosOnScreen) {
    QTemporaryDir folder;
    // 150 small photos with zero-padded names.
    for (int i = 0; i < 150; ++i)
        test::WritePhoto(folder.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
                         32, 24);
    auto w = Make();
    // The folder the start shows a second after the window (slower than the test under the
    // sanitizers) is this one too.
    w->GetSession().sourceFolder = folder.path();
    // At this size only part of the 150-item list is on screen.
    w->resize(1000, 700);
    w->show();
    w->Browser().SelectFolder(folder.path());
    // The list fills and the visible thumbnails are made as events come (slowly under the
    // sanitizers): wait for both, a few seconds at most.
    QElapsedTimer waited;
    waited.start();
    // Waits until all 150 photos are listed and at least one thumbnail exists, for at most 10 s.
    while ((w->ImageFiles().Count() < 150 || w->Browser().Model()->ThumbnailsMade() == 0) &&
           waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // A few more event rounds let pending thumbnails of the visible rows finish.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w->ImageFiles().Count(), 150);
    EXPECT_GT(w->Browser().Model()->ThumbnailsMade(), 0);
    // Fewer than 150 thumbnails: the rows off screen got none.
    EXPECT_LT(w->Browser().Model()->ThumbnailsMade(), 150);
}

TEST_F(MainWindowTest, searchesTheFolderWithTheTabsCriteria) {
    QTemporaryDir folder;
    // Two photos that differ only in the camera make written to their Exif data.
    test::WritePhoto(folder.filePath(QStringLiteral("canon.jpg")), 32, 24,
                     {{"Exif.Image.Make", "Canon"}});
    test::WritePhoto(folder.filePath(QStringLiteral("nikon.jpg")), 32, 24,
                     {{"Exif.Image.Make", "Nikon"}});
    auto w = Make();
    w->Browser().SelectFolder(folder.path());
    EXPECT_EQ(w->ImageFiles().Count(), 2);
    w->findChild<QComboBox*>(QStringLiteral("exExif"))->setCurrentIndex(1);
    w->findChild<QComboBox*>(QStringLiteral("cbExifOperator"))->setCurrentIndex(3); // similar to
    // The misspelled "Cannon" is near "Canon" but not "Nikon", so the similarity search keeps only
    // one photo.
    w->findChild<QLineEdit*>(QStringLiteral("edExifValue"))->setText(QStringLiteral("Cannon"));
    w->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    ASSERT_EQ(w->ImageFiles().Count(), 1);
    EXPECT_TRUE(w->ImageFiles().Items(0)->FullPath().endsWith(QStringLiteral("canon.jpg")));
    const QString csv = folder.filePath(QStringLiteral("out.csv"));
    // An empty string means the export reported no error.
    EXPECT_EQ(w->Browser().Export(FileBrowser::ExportKind::BatchCsv, csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exported file has exactly two CRLF line ends.
    EXPECT_EQ(f.readAll().count("\r\n"), 2);
}

} // namespace

namespace {

// The position menu beside the palette names every position and shows the current one in its
// icon; with the mouse over an object, the status bar shows the kind of object.
TEST_F(MainWindowTest, thePositionMenuAndTheStatusBarShowWhatTheObjectIs) {
    QTemporaryDir work;
    StartOptions photo;
    photo.openFiles << work.filePath(QStringLiteral("a.jpg"));
    photo.argumentCount = 1;
    test::WritePhoto(photo.openFiles.first(), 640, 480);
    auto w = Make(photo);
    ShowAndStart(*w);
    test::Wait(300);
    // Triggering the text tool adds a text object to the working photo.
    test::ActionOf(*w, QStringLiteral("objText"))->trigger();
    test::Wait(200);
    auto* none = w->findChild<QToolButton*>(QStringLiteral("AutoPositionNone"));
    auto* menu = w->findChild<QMenu*>(QStringLiteral("PositionMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    QAction* bottomRight = nullptr;
    for (QAction* a : menu->actions()) {
        names << a->text();
        // The action whose data is 9, the value later expected as the object's auto position.
        if (a->data().toInt() == 9)
            bottomRight = a;
    }
    EXPECT_EQ(names.first(), QStringLiteral("No auto position"));
    EXPECT_EQ(names.last(), QStringLiteral("Bottom right"));
    // Choosing the item sets the current object's auto position and ticks the item.
    bottomRight->trigger();
    test::Wait(100);
    VectorView& view = w->GetSession().Editor().View();
    EXPECT_EQ(GetObjAutoPosition(view.At(view.Current())), 9);
    EXPECT_TRUE(bottomRight->isChecked());
    // The button beside the palette takes the grid icon of the chosen position.
    EXPECT_EQ(none->icon().pixmap(15, 15).toImage(),
              PositionPalette::GridIcon(9).pixmap(15, 15).toImage());

    auto* icon = w->findChild<QLabel*>(QStringLiteral("StatusObjectIcon"));
    auto* canvas = w->findChild<VectorViewWidget*>(QStringLiteral("imv"));
    const Rect r = view.At(view.Current()).rect;
    // The centre of the object's rectangle is mapped from photo coordinates to widget coordinates.
    const QPoint over =
        canvas->FromPhoto(QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0)).toPoint();
    QTest::mouseMove(canvas->viewport(), over);
    test::Wait(100);
    ASSERT_FALSE(icon->pixmap().isNull());
    // Over the object, the status bar shows the text tool's icon at 16 pixels.
    EXPECT_EQ(icon->pixmap().toImage(),
              test::ActionOf(*w, QStringLiteral("objText"))->icon().pixmap(16, 16).toImage());
    // Moving to a corner away from the object clears the icon.
    QTest::mouseMove(canvas->viewport(), QPoint(2, 2));
    test::Wait(100);
    EXPECT_TRUE(icon->pixmap().isNull());
}

} // namespace
