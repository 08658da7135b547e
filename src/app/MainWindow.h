// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window, the shell of the program. It owns the commands (a typed
// catalogue of actions), the menus, the basic and tips toolbars, the docks, the status bar and
// the settings, and composes the panels that own their controls and features (image, canvas
// and format toolbars, file browser, object editor, side panel, and the Working, Crop,
// Collage, FTP, Search and Frames tabs), the session (folder, photos, working photo,
// watermark, runs) and the controllers (watermark design, runs, help), and connects them in
// one place. Of its own it only chooses the working photo; the runs ask it for what it shows
// through RunHost.
#pragma once

#include "RunController.h"
#include "output/RenderSettings.h"
#include "shell/ActionCatalogue.h"
#include "shell/CommandStates.h"
#include "watermark/SmartText.h"
#include "watermark/VectorView.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QThread;
class QUrl;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QListView;
class QTreeView;

namespace tess {

class LanguageManager;
class ImageToolbar;
class Session;
class HelpController;
class CanvasToolbar;
class FormatToolbar;
class ObjectEditorPanel;
class SearchTab;
class CropTab;
class CollageTab;
class FtpTab;
class FramesTab;
class SidePanel;
class WatermarkController;
class WorkingTab;
class FileBrowser;
class AboutDialog;
class ImageFileList;
class FileListModel;
class ImageFile;
struct SearchCriteria;
class WatermarkEditor;
class WatermarkLibrary;
class VectorViewWidget;
class FtpSession;
struct FtpEntry;
struct FtpInput;
struct ObjectEditorState;

// What the command line asked of the window ("/s", "/d", "/w", "/h", "/noflash", "/resume").
struct StartOptions {
    QString sourceFolder, destFolder, watermarkFile;
    bool startHidden = false, noFlash = false, resumeBatch = false;
    int argumentCount = 0;    // arguments after the program name
    bool runSwitches = false; // "/s", "/d" or "/w" was given: only these start a run
    QStringList openFiles;    // photos named on the command line, shown in the file list
};

class MainWindow : public QMainWindow, private RunHost {
    Q_OBJECT
public:
    explicit MainWindow(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A command of the window.
    QAction* Act(ActionId id) const { return actionById_[static_cast<size_t>(id)]; }
    QList<QAction*> Actions() const { return actions_; }
    QMenu* LanguageMenu() const { return languageMenu_; }
    QMenu* ThemeMenu() const { return themeMenu_; }
    LanguageManager* Lang() const { return lang_; }

    // The busy cursor (held for a scope with the session's BusyScope).
    void BeginBusy();
    void EndBusy();

    // Stops a run or a scan after the photo in progress.
    void StopRun();

    void LoadSettings();
    void LoadSettingsFrom(const QString& path);
    void SaveSettings();
    // The closing steps: language choice, settings and layout saved (also run by closeEvent).
    void SaveOnClose();

    void ShowNextTip();
    void ShowTip(); // the current tip, without advancing
    int WizardStep() const;
    // The photos that come with the program; empty when they were not installed.
    static QString SamplesFolder();
    static QString PicturesFolder();
    void ShowWizard(); // the side panel's wizard page at step 1
    void ShowWizardStep(int step);
    void WizardNext();
    void WizardPrevious();
    // Shows a page of the side panel with its tab ticked.
    void ShowSidePage(SideTab tab);
    void RestoreLayout(bool oldInterface);
    // The main window's text refresh, run after a language has been applied.
    void TextRefresh();
    // Recomputes which commands are available; cheap when nothing changed.
    void UpdateCommandStates();
    // What the command-state rules read, gathered from the window.
    CommandInput GatherCommandInput() const;
    QString StatusText() const;
    // Shows an error, or drops it when error messages are turned off.
    void ReportError(const QString& message) override;
    // Esc: stops a run and returns to the select tool.
    void EscapePressed();

    // The photos: the folder tree and the file list, and the working photo chosen there.
    FileBrowser& Browser() const { return *fileBrowser_; }
    void SelectPhoto(int row);
    ImageFile* CurrentImage() const;
    ImageFileList& ImageFiles();

    // The watermark being edited, its library and the working view.
    WatermarkEditor& Editor();
    WatermarkLibrary& Library();
    // Designing the watermark: the editor's controls and commands, and the library.
    WatermarkController& Watermark() { return *watermark_; }
    // The state of the session: photos, working photo, watermark, busy.
    Session& GetSession() { return *session_; }
    VectorViewWidget* WorkingView() const { return imv_; }
    // The Collage tab and the page it built last.
    CollageTab& CollagePanel() const { return *collageTab_; }
    const QImage& CollageImage() const;
    // The runs (batch, process, rename, AVI, save current, print) and their dialogs.
    RunController& Runs() { return *runs_; }
    bool RunActive() const { return runs_->Active(); }
    // The dialogs with texts of their own, made when needed (the language file lists them).
    QList<QWidget*> Dialogs() { return runs_->Dialogs(); }
    // The Frames tab.
    FramesTab& FramesPanel() const { return *framesTab_; }

    // Help, web pages and the update check.
    HelpController& Help() { return *help_; }
    AboutDialog* Splash() const { return splash_; }

    // The FTP tab.
    FtpTab& FtpPage() const { return *ftpTab_; }

    // State fields of the window.
    int changeLock = 0;
    int startCount = 0;
    int tipIndex = 11;
    bool startHidden = false;
    QString lastFolder;          // the folder selected at the last exit
    bool versionChanged = false; // this start follows a first start or an upgrade
    quint16 selectionKinds = 0;
    bool hasWorkingPhoto = false; // a working photo is loaded (the file list brings it)
    bool errorsSilenced = false;

signals:
    // Emitted when the start timer has done its work.
    void Started();
    // The arrow keys with a modifier ask to move the selected objects by this step.
    void MoveObjectsRequested(QPoint step);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreatePanels();
    void CreatePages();
    void CreateStatusBar();
    void FillFixedChoices();
    void ConnectCommands();
    void ApplyOptionEffects();
    void ApplyToolbarStyle();
    void StartTimerFired();
    void StartCommandLineRun();
    bool WillRunFromCommandLine() const;
    void setEnabledForRun(bool enabled);
    void ResetEnhancementControls();
    void ShowClosingNotice();
    void ApplyCommandStates(const CommandStates& states);
    void SetHandler(ActionId id, std::function<void()> handler);
    void LayoutTipTool();
    void LayoutUpkeep(QObject* watched);
    void ConnectFileBrowser();
    void Search();
    void ShowAttributes();
    // The page chooser offers the pages of the working photo.
    void FillPageList();
    void ConnectWorkingTab();
    RenderSettings GatherRenderSettings() const;
    // The tab shown in the middle changed: the tabs that build on showing are told.
    void TabChanged();
    // The tab shown in the middle of the window.
    MainPage ActiveTab() const;
    void ActivateWorkingTab();
    void ConnectTabs();
    void ConnectRunCommands();
    // What the run controller asks of the window.
    QWidget* RunWindow() override { return this; }
    bool Ticked(ActionId id) const override;
    void SetTicked(ActionId id, bool on) override;
    QString CommandText(ActionId id) const override;
    QString TreeFolder() const override;
    bool ReadingList() const override;
    RenderSettings CurrentRender() const override { return GatherRenderSettings(); }
    SmartTextContext CurrentTextContext() const override;
    MainPage ShownPage() const override { return ActiveTab(); }
    QImage CollagePage() const override { return CollageImage(); }
    QImage CropOfPhoto() override;
    int& ControlsLock() override { return changeLock; }
    void ShowRunStarted(const QString& caption, int count) override;
    void ShowRunProgress(int position, int count, const QString& text) override;
    void ShowRunEnded() override;
    void ShowStatus(const QString& text) override;
    void ListTaken() override;
    void ListReturned() override;
    void AfterRun() override;
    void ShowPhotoAt(int row) override;
    void CommandLineRunEnded(bool completed, const QString& errors) override;
    // Whether a control uses the arrow keys itself (text boxes, spin boxes).
    static bool TakesTextKeys(QWidget* w);

    // Declared first: it outlives every other member (widgets still point into it).
    std::unique_ptr<Session> session_;
    StartOptions options_;
    QString damagedSettingsNotice_; // shown once the window is up
    QList<QAction*> actions_;
    std::array<QAction*, kActionCount> actionById_{};
    QObject* mainActions_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* themeMenu_ = nullptr;
    QMenu* taskMenu_ = nullptr;
    LanguageManager* lang_ = nullptr;
    AboutDialog* splash_ = nullptr;
    HelpController* help_ = nullptr;
    std::unique_ptr<RunController> runs_;
    std::unique_ptr<WatermarkController> watermark_;
    bool shownOnce_ = false;
    QTimer* startTimer_ = nullptr;
    ImageToolbar* imageTool_ = nullptr;
    FormatToolbar* formatTool_ = nullptr;
    ObjectEditorPanel* objectEditor_ = nullptr;
    SearchTab* searchTab_ = nullptr;
    CropTab* cropTab_ = nullptr;
    CollageTab* collageTab_ = nullptr;
    FtpTab* ftpTab_ = nullptr;
    FramesTab* framesTab_ = nullptr;
    SidePanel* sidePanel_ = nullptr;
    QToolBar *veryBasicTool_ = nullptr, *basicTool_ = nullptr, *tipTool_ = nullptr;
    FileBrowser* fileBrowser_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QScrollArea* tipBox_ = nullptr;
    QLabel* home_ = nullptr;
    QAction* hTips_ = nullptr;
    WorkingTab* workingTab_ = nullptr;
    std::array<QWidget*, 6> tabs_{}; // in the order of MainPage
    QDockWidget *foldersDock_ = nullptr, *filesDock_ = nullptr, *sideDock_ = nullptr,
                *editorDock_ = nullptr;
    CanvasToolbar* canvasTool_ = nullptr;
    QTabWidget* pgMain_ = nullptr;
    QLabel* exTip_ = nullptr;
    QLabel* statusPanels_[4] = {};
    QLabel* statusObjectIcon_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QProgressBar* pBar_ = nullptr;
    QTreeWidget* vExif_ = nullptr;
    QWidget* closingNotice_ = nullptr;
    std::unique_ptr<CommandInput> lastInput_;
    QHash<QString, QWidget*> controlIndex_;
    bool statesDirty_ = true;
    bool clipboardHasPaste_ = false;
    bool closing_ = false;
    bool saved_ = false;
    VectorViewWidget* imv_ = nullptr;
};

} // namespace tess
