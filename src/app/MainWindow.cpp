// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window: start-up, closing, settings and the command-line run.
#include "MainWindow.h"
#include "HelpController.h"
#include "Session.h"
#include "WatermarkController.h"
#include "output/BatchSettings.h"
#include "panels/CanvasToolbar.h"
#include "panels/FileBrowser.h"
#include "panels/FramesTab.h"
#include "panels/ImageToolbar.h"
#include "panels/SidePanel.h"
#include "shell/ChangeGuard.h"

#include "about/VerInfo.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "editor/VectorViewWidget.h"
#include "ftp/FtpSession.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/MsgDlg.h"
#include "lang/ReadableCaption.h"
#include "lang/StringTables.h"
#include "output/AviWriter.h"
#include "output/BatchEngine.h"
#include "settings/AppPaths.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"
#include "shell/ActionCatalogue.h"
#include "shell/ActionIcons.h"
#include "shell/BatchRun.h"
#include "shell/FormState.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cstdio>

namespace tess {

namespace {

const QString kStates = QStringLiteral("States");

QString WindowStates() {
    return QStringLiteral("FrmWatermarker.States");
}

QString ProgramVersion() {
    return VerInfo::Current().FileVersion;
}

// The version file the update check reads.
const QString kDefaultUpdateUrl = QStringLiteral("https://tessarine.example/pad.xml");

} // namespace

MainWindow::MainWindow(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options) {
    setObjectName(QStringLiteral("FrmWatermarker"));
    FormCreate();
}

MainWindow::~MainWindow() {
    // A run still going ends before anything it uses goes away.
    if (runs_)
        runs_->Abandon();
    disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
    qApp->removeEventFilter(this);
    if (!saved_)
        SaveOnClose();
    watermark_.reset();
    if (auto* iv = sidePanel_->ui().iv)
        iv->SetModel(nullptr);
    delete splash_;
    delete help_; // a check still going ends at once
    help_ = nullptr;
}

void MainWindow::BeginBusy() {
    session_->EnterBusy();
}

void MainWindow::EndBusy() {
    session_->LeaveBusy();
}

WatermarkEditor& MainWindow::Editor() {
    return session_->Editor();
}

WatermarkLibrary& MainWindow::Library() {
    return session_->Library();
}

ImageFileList& MainWindow::ImageFiles() {
    return session_->Files();
}

void MainWindow::FormCreate() {
    setWindowTitle(QString());
    session_ = std::make_unique<Session>();
    connect(session_.get(), &Session::BusyChanged, this, [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    runs_ = std::make_unique<RunController>(*session_, static_cast<RunHost&>(*this));
    UseBundledIcons();
    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreatePanels();
    CreatePages();
    CreateStatusBar();
    MakeReadableCaptions(this);
    for (QAction* a : actions_)
        a->setToolTip(WrapHintText(a->toolTip(), 80));

    const bool batch = AppPaths::Current().IsBatchEdition();
    if (!batch) {
        session_->sourceFolder = options_.sourceFolder;
        session_->destFolder = options_.destFolder;
        session_->watermarkFile = options_.watermarkFile;
        startHidden = options_.startHidden;
        session_->resume = options_.resumeBatch;
    }
    lang_ = new LanguageManager(
        this, languageMenu_, AppPaths::Current().SettingsFile(), [this] { TextRefresh(); },
        themeMenu_);
    lang_->Init();
    if (!options_.noFlash && !qEnvironmentVariableIsSet("TESSARINE_NO_SPLASH")) {
        splash_ = new AboutDialog(AboutDialog::Use::Splash);
        splash_->setObjectName(QStringLiteral("splashForm"));
        splash_->show();
        // Painted now, not once the window is ready.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ConnectCommands();
    ConnectFileBrowser();
    watermark_ = std::make_unique<WatermarkController>(*session_,
                                                       WatermarkParts{this, &actionById_, imv_,
                                                                      formatTool_, objectEditor_,
                                                                      editorDock_, sidePanel_},
                                                       changeLock);
    ConnectWorkingTab();
    ConnectRunCommands();
    ConnectTabs();
    using A = ActionId;
    help_ = new HelpController(this,
                               {Act(A::helpAbout), Act(A::helpContents), Act(A::helpWhatNew),
                                Act(A::helpFAQ), Act(A::helpTutorial), Act(A::helpSupport),
                                Act(A::helpCheckNewVersion), Act(A::optionsCheckForNewVersion)},
                               home_);
    FillFixedChoices();
    TextRefresh();
    LoadSettings();

    if (batch) {
        for (ActionId name :
             {ActionId::fileSaveCurrentImage, ActionId::fileBatchWatermark, ActionId::helpTutorial,
              ActionId::helpFAQ, ActionId::helpSupport, ActionId::viewShowWizard,
              ActionId::optionsCheckForNewVersion, ActionId::helpCheckNewVersion})
            Act(name)->setVisible(false);
        tipTool_->hide();
        veryBasicTool_->hide();
        for (QAction* a : {tipTool_->toggleViewAction(), hTips_, veryBasicTool_->toggleViewAction(),
                           basicTool_->toggleViewAction(), sidePanel_->TabItem(SideTab::Wizard)})
            a->setVisible(false);
        Act(ActionId::optionsLanguage)->setVisible(false);
    }
    if (auto* home = home_) {
        const QString url = batch ? QStringLiteral("https://kestrane.example")
                                  : QStringLiteral("https://tessarine.example");
        home->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url));
    }
    startTimer_ = new QTimer(this);
    startTimer_->setObjectName(QStringLiteral("StartTimer"));
    startTimer_->setSingleShot(true);
    startTimer_->setInterval(1000);
    connect(startTimer_, &QTimer::timeout, this, &MainWindow::StartTimerFired);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &MainWindow::UpdateCommandStates);
    qApp->installEventFilter(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (splash_)
        splash_->raise(); // stays in front until the start timer closes it
    // Without a window manager to maximise it, the window takes the screen's work area itself.
    if (const QScreen* s = screen(); s && windowState() == Qt::WindowNoState) {
        const QRect normal = geometry();
        setGeometry(s->availableGeometry());
        setWindowState(Qt::WindowMaximized);
        setProperty("normalBounds", normal); // what a restore would give back
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (versionChanged) {
        // The design sizes of the panels, once the window has its size; a saved layout
        // keeps its own.
        QTimer::singleShot(0, this, [this] {
            resizeDocks({foldersDock_, sideDock_}, {230, 300}, Qt::Horizontal);
            resizeDocks({filesDock_}, {190}, Qt::Vertical);
            // The object editor shows whole under the side panel when the screen allows.
            if (!editorDock_->isFloating() && !sideDock_->isFloating() &&
                dockWidgetArea(editorDock_) == dockWidgetArea(sideDock_)) {
                const int both = editorDock_->height() + sideDock_->height();
                const int editor = std::min(editorDock_->sizeHint().height(), both * 3 / 4);
                resizeDocks({sideDock_, editorDock_}, {both - editor, editor}, Qt::Vertical);
            }
        });
    }
    startTimer_->start();
}

// The user's pictures folder (the desktop's user folders name it), else the home folder.
QString MainWindow::PicturesFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void MainWindow::StartTimerFired() {
    startTimer_->stop();
    QString start;
    if (!session_->sourceFolder.isEmpty() && QFileInfo(session_->sourceFolder).isDir())
        start = session_->sourceFolder;
    else if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        start = lastFolder;
    else
        start = PicturesFolder();
    if (!options_.openFiles.isEmpty() && !WillRunFromCommandLine())
        fileBrowser_->Open(options_.openFiles);
    else if (QFileInfo(start).isDir() && !WillRunFromCommandLine())
        fileBrowser_->SelectFolder(start);
    else
        session_->folder = start;
    if (splash_) {
        splash_->close();
        splash_->deleteLater();
        splash_ = nullptr;
    }
    if (startHidden)
        hide();
    if (!damagedSettingsNotice_.isEmpty()) {
        // An unattended run is never held up by a question: its notice goes to stderr.
        std::fprintf(stderr, "tessarine: %s\n", qPrintable(damagedSettingsNotice_));
        if (!startHidden && !WillRunFromCommandLine())
            LangMessageBox(damagedSettingsNotice_, MsgDlgType::Warning, mbOK);
        damagedSettingsNotice_.clear();
    }
    if (WillRunFromCommandLine())
        StartCommandLineRun();
    if (AppPaths::Current().IsBatchEdition() || startCount != 0)
        ShowSidePage(SideTab::Watermark);
    else
        ShowWizard();
    // After a first start or an upgrade: what is new (not for an unattended run).
    if (versionChanged && !startHidden && !WillRunFromCommandLine())
        help_->ShowHelpTopic(30);
    if (!AppPaths::Current().IsBatchEdition() && !startHidden &&
        Act(ActionId::optionsCheckForNewVersion)->isChecked())
        help_->CheckForUpdate();
    ++startCount;
    emit Started();
}

bool MainWindow::WillRunFromCommandLine() const {
    // Photos named on the command line only open in the file list: a run needs its switches,
    // whatever destination an earlier batch saved.
    return !AppPaths::Current().IsBatchEdition() && options_.runSwitches &&
           options_.argumentCount > 1 && !session_->destFolder.isEmpty() &&
           QFileInfo(session_->destFolder).isDir();
}

void MainWindow::StartCommandLineRun() {
    BatchRequest request;
    request.source = session_->sourceFolder;
    request.dest = session_->destFolder;
    request.watermark = session_->watermarkFile;
    request.resume = session_->resume;
    request.switches = true;
    request.hidden = startHidden;
    runs_->StartFromCommandLine(request);
}

void MainWindow::CommandLineRunEnded(bool completed, const QString& errors) {
    // A command-line run that went to its end closes the program; a stopped one stays.
    if (completed) {
        close();
        return;
    }
    if (isHidden())
        show();
    if (!errors.isEmpty())
        ReportError(errors);
}

void MainWindow::setEnabledForRun(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(pgMain_), static_cast<QWidget*>(menuBar())})
        w->setEnabled(enabled);
    for (QToolBar* t : findChildren<QToolBar*>())
        t->setEnabled(enabled);
    for (QDockWidget* d : findChildren<QDockWidget*>())
        d->setEnabled(enabled);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_->running) {
        // The first request only stops the run.
        StopRun();
        event->ignore();
        return;
    }
    if (runs_->Active()) {
        event->ignore(); // the run is ending; it closes or stays open by itself
        return;
    }
    SaveOnClose();
    event->accept();
}

void MainWindow::SaveOnClose() {
    if (saved_)
        return;
    saved_ = true;
    closing_ = true; // the idle hook stops here
    startTimer_->stop();
    if (splash_)
        splash_->close();
    lang_->SaveChoice();
    // The last edits of the watermark reach its file (only while the file exists).
    if (watermark_->SnapshotPending())
        watermark_->TakeSnapshot();
    if (!session_->watermarkFile.isEmpty() &&
        session_->watermarkFile == session_->Library().CurrentPath())
        session_->Library().SaveCurrent(session_->Editor().View());
    ++changeLock; // closing: no handler acts on the controls any more
    ShowClosingNotice();
    try {
        SaveSettings();
    } catch (const std::exception&) {
        // The settings of this run are lost; the file keeps those of the last good save.
    }
    delete closingNotice_;
    closingNotice_ = nullptr;
}

void MainWindow::ShowClosingNotice() {
    if (QGuiApplication::platformName() == u"offscreen" && !isVisible())
        return;
    closingNotice_ =
        new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    closingNotice_->setObjectName(QStringLiteral("ClosingNotice"));
    closingNotice_->setWindowOpacity(128.0 / 255.0);
    auto* label = new QLabel(Tables().title + QStringLiteral("\n is closing. Please wait ..."),
                             closingNotice_);
    QFont f = label->font();
    f.setPointSize(30);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: green"));
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    closingNotice_->resize(label->size());
    if (const QScreen* s = screen())
        closingNotice_->move(s->geometry().center() - closingNotice_->rect().center());
    closingNotice_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Settings --------------------------------------------------------------------------------

void MainWindow::LoadSettings() {
    try {
        LoadSettingsFrom(AppPaths::Current().SettingsFile());
    } catch (const std::exception& e) {
        // A damaged settings file is set aside; the values read so far stay, the rest keep
        // their defaults, and the next save writes a sound file. The user is told once the
        // window is up.
        const QString file = AppPaths::Current().SettingsFile();
        damagedSettingsNotice_ =
            DamagedFileNotice(QString::fromUtf8(e.what()), file, SetDamagedFileAside(file));
        changeLock = 0;
        tipIndex = 11;
        ShowNextTip();
    }
    // The library opens on the current watermark; a run from the command line keeps the
    // watermark it named, found or not.
    const QString named = session_->watermarkFile;
    watermark_->StartLibrary(session_->watermarkFolder, session_->watermarkFile);
    if (WillRunFromCommandLine())
        session_->watermarkFile = named;
}

void MainWindow::LoadSettingsFrom(const QString& path) {
    const QString w = WindowStates();
    QString wmFolder;
    {
        std::unique_ptr<DataFile> f = std::make_unique<DataFile>(path);
        startCount = f->ReadInteger(w, QStringLiteral("Counter"), 0);
        const QString stored = f->ReadString(kStates, QStringLiteral("Version"), QString());
        if (stored != ProgramVersion()) {
            versionChanged = true;
            wmFolder = f->ReadString(w, QStringLiteral("CurWmFolder"), QString());
            session_->watermarkFile = f->ReadString(w, QStringLiteral("DefWatermark"), QString());
            // An upgrade starts from the defaults, keeping only the watermark and its folder,
            // the number of starts (the wizard greets a first start only), and the language
            // and theme (written again at exit).
            const bool autoSelect =
                f->ReadBool(QStringLiteral("Language"), QStringLiteral("AutoSelect"), true);
            const QString lastLang =
                f->ReadString(QStringLiteral("Language"), QStringLiteral("LastLangFile"),
                              QStringLiteral("Default"));
            const QString theme =
                f->ReadString(kStates, QStringLiteral("Theme"), QStringLiteral("Nexos5"));
            const QString update = f->ReadString(kStates, QStringLiteral("UpdateURL"), QString());
            f.reset();
            DataFileWriter fresh(path, true);
            fresh.File().WriteString(w, QStringLiteral("DefWatermark"), session_->watermarkFile);
            fresh.File().WriteString(w, QStringLiteral("CurWmFolder"), wmFolder);
            fresh.File().WriteInteger(w, QStringLiteral("Counter"), startCount);
            fresh.File().WriteBool(QStringLiteral("Language"), QStringLiteral("AutoSelect"),
                                   autoSelect);
            fresh.File().WriteString(QStringLiteral("Language"), QStringLiteral("LastLangFile"),
                                     lastLang);
            fresh.File().WriteString(kStates, QStringLiteral("Theme"), theme);
            if (!update.isEmpty()) // where the version file is, set for this installation
                fresh.File().WriteString(kStates, QStringLiteral("UpdateURL"), update);
            fresh.Commit();
            f = std::make_unique<DataFile>(path);
        }
        {
            const ChangeGuard change(changeLock);
            LoadFormState(this, *f);
            Act(ActionId::fileRecursive)->setChecked(false);
            // The size and canvas controls through the settings binding the command line reads
            // too: its ranges and defaults hold for a hand-edited file as well.
            const BatchSettings saved = LoadBatchSettings(*f);
            imageTool_->Apply(saved.render);
            canvasTool_->Apply(saved.render);
        }
        if (!QFileInfo(wmFolder).isDir())
            wmFolder = f->ReadString(w, QStringLiteral("CurWmFolder"), QString());
        if (wmFolder.isEmpty()) {
            const QString docs =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            wmFolder =
                (docs.isEmpty() ? QFileInfo(AppPaths::Current().executablePath).absolutePath()
                                : docs) +
                QStringLiteral("/My watermarks");
        }
        // The command line's watermark wins over the stored one, also on the first start.
        if (!options_.watermarkFile.isEmpty() && !AppPaths::Current().IsBatchEdition()) {
            session_->watermarkFile = FindWatermark(options_.watermarkFile, wmFolder);
            // A run from the command line never stamps another watermark than the one named:
            // kept as typed, the run refuses it when it cannot be found.
            if (session_->watermarkFile.isEmpty() && WillRunFromCommandLine())
                session_->watermarkFile = options_.watermarkFile;
        }
        if (!QFileInfo::exists(session_->watermarkFile))
            session_->watermarkFile = f->ReadString(w, QStringLiteral("DefWatermark"), QString());
        session_->watermarkFolder = wmFolder;
        watermark_->lastAngle = f->ReadString(w, QStringLiteral("LastAngle"), QStringLiteral("90"));
        if (session_->sourceFolder.isEmpty() || !QFileInfo(session_->sourceFolder).isDir()) {
            QByteArray stream;
            if (f->ReadStream(w, QStringLiteral("LastFolder"), stream) > 0)
                lastFolder = QString::fromUtf8(stream);
            session_->destFolder =
                f->ReadString(kStates, QStringLiteral("DestFolder"), session_->destFolder);
        }
        framesTab_->SetChosen(f->ReadString(w, QStringLiteral("DefFrame"), QString()));
        tipIndex = f->ReadInteger(kStates, QStringLiteral("Tip"), 11);
        help_->updateUrl = f->ReadString(kStates, QStringLiteral("UpdateURL"), kDefaultUpdateUrl);
        const char* flags[4] = {"FileExpanded", "ImageExpanded", "ExifExpanded", "IptcExpanded"};
        const bool defaults[4] = {false, false, true, true};
        for (int i = 0; i < 4 && i < vExif_->topLevelItemCount(); ++i)
            vExif_->topLevelItem(i)->setExpanded(
                f->ReadBool(kStates, QString::fromLatin1(flags[i]), defaults[i]));
        ShowNextTip();
    }
    ResetEnhancementControls();
    ApplyOptionEffects();
}

void MainWindow::ResetEnhancementControls() {
    const ChangeGuard change(changeLock);
    pgMain_->setCurrentIndex(0);
    imageTool_->ResetEnhancements();
    Act(ActionId::frameRandomFrame)->setChecked(false);
    if (auto* editor = editorDock_; editor && !editor->isFloating())
        editor->show();
    Act(ActionId::objSelect)->setChecked(true);
    Act(ActionId::editSetTransparentColor)->setChecked(false);
    Act(ActionId::fileRecursive)->setChecked(false);
    if (auto* sort = fileBrowser_->SortBy())
        sort->setCurrentIndex(2); // the list starts sorted by location
}

void MainWindow::SaveSettings() {
    DataFileWriter writer(AppPaths::Current().SettingsFile());
    DataFile& f = writer.File();
    const QString w = WindowStates();
    f.WriteInteger(w, QStringLiteral("Counter"), startCount);
    f.WriteString(kStates, QStringLiteral("Version"), ProgramVersion());
    f.WriteString(kStates, QStringLiteral("UpdateURL"), help_->updateUrl);
    SaveFormState(this, f);
    {
        // What a run reads goes through the binding too (the output options as the dialog has
        // them, or as they were saved when it was not opened in this session).
        BatchSettings st = LoadBatchSettings(f);
        st.render = GatherRenderSettings();
        if (const OutputOptionsDialog* output = runs_->OutputDialogIfMade())
            st.output = output->Settings();
        SaveBatchSettings(f, st);
    }
    f.WriteString(w, QStringLiteral("DefWatermark"),
                  QFileInfo::exists(session_->watermarkFile) ? session_->watermarkFile : QString());
    f.WriteString(w, QStringLiteral("DefFrame"),
                  QFileInfo::exists(framesTab_->Chosen()) ? framesTab_->Chosen() : QString());
    f.WriteString(w, QStringLiteral("CurWmFolder"), session_->watermarkFolder);
    f.WriteString(kStates, QStringLiteral("DestFolder"), session_->destFolder);
    if (!session_->folder.isEmpty())
        f.WriteStream(w, QStringLiteral("LastFolder"), session_->folder.toUtf8());
    f.WriteInteger(kStates, QStringLiteral("Tip"), tipIndex);
    const char* flags[4] = {"FileExpanded", "ImageExpanded", "ExifExpanded", "IptcExpanded"};
    for (int i = 0; i < 4 && i < vExif_->topLevelItemCount(); ++i)
        f.WriteBool(kStates, QString::fromLatin1(flags[i]), vExif_->topLevelItem(i)->isExpanded());
    f.WriteString(w, QStringLiteral("LastAngle"), watermark_->lastAngle);
    f.WriteBool(kStates, QStringLiteral("ErrorOccured"), false);
    writer.Commit();
}

} // namespace tess
