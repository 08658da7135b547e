// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's runs: batch watermark, process and rename, the AVI slide show,
// saving the current photo, and printing. The batch itself runs off the window's thread.
#include "MainWindow.h"
#include "Session.h"
#include "shell/ChangeGuard.h"

#include "browse/FileListModel.h"
#include "common/Errors.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/CodecDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/MsgDlg.h"
#include "output/AviWriter.h"
#include "output/ImageSize.h"
#include "output/PrintLayout.h"
#include "output/RenameTemplate.h"
#include "output/RenderImage.h"
#include "output/WriteOutput.h"
#include "settings/AppPaths.h"
#include "shell/BatchRun.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace tess {

namespace {

// Print actions are sent to StartPrint by StartRun and are not counted as output runs in EndRun.
bool IsPrintAction(ActionId action) {
    return action == ActionId::fileBatchPrint || action == ActionId::filePrintCurrentImage;
}

// The writable formats of the save dialog, in the order of the output dialog's pages.
struct SaveFormat {
    const char* description; // a language key when it starts with "str"
    const char* patterns;
    OutputFormat page; // the output dialog's page of the format
};
// A save filter's index in SaveFilters is also its index here, because SaveFilters makes exactly
// one filter for each entry in this order. SaveCurrentImage uses that index to pick the output
// dialog's page.
constexpr SaveFormat kSaveFormats[] = {
    {"JPEG Bitmap", "*.jpg;*.jpeg;*.jpe", OutputFormat::Jpeg},
    {"TIFF Bitmap", "*.tif;*.tiff", OutputFormat::Tiff},
    {"strBitmap", "*.bmp;*.rle;*.dib", OutputFormat::Bitmap},
    {"CompuServe Bitmap", "*.gif", OutputFormat::Gif},
    {"Portable Network Graphics", "*.png", OutputFormat::Png},
    {"JPEG2000", "*.jp2;*.j2k;*.jpc;*.j2c", OutputFormat::Jpeg2000},
    {"WebP", "*.webp", OutputFormat::WebP},
    {"AVIF", "*.avif", OutputFormat::Avif},
};

// Builds one save-dialog filter per format. For example, {"TIFF Bitmap", "*.tif;*.tiff"} gives
// "TIFF Bitmap <strFiles text> (*.tif *.tiff)". Only descriptions that start with "str" go through
// LangText.
QStringList SaveFilters() {
    QStringList filters;
    for (const SaveFormat& f : kSaveFormats) {
        const QString d = QString::fromLatin1(f.description);
        const QString description = d.startsWith(u"str") ? LangText(f.description) : d;
        filters << QStringLiteral("%1 %2 (%3)")
                       .arg(description, LangText("strFiles"),
                            QString::fromLatin1(f.patterns).replace(u';', u' '));
    }
    return filters;
}

// The first extension of a filter ("jpg"), without dot.
QString FilterExtension(const QString& filter) {
    // For "TIFF Bitmap Files (*.tif *.tiff)", star points at "*.tif", mid gives "tif *.tiff)", and
    // truncating at the first space, ')' or ';' leaves "tif".
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    QString e = filter.mid(star + 2);
    e.truncate(e.indexOf(QRegularExpression(QStringLiteral("[ );]"))));
    return e;
}

// The print run's link to the window: it selects the photos, renders them and puts them on
// the printer's pages.
class WindowPrintTarget : public PrintRunTarget {
public:
    // Each PrintRunTarget call forwards to the matching callback. StartPrint builds the callbacks
    // over its own locals (painter, printer, a page lambda), so the target lives only inside that
    // function.
    WindowPrintTarget(std::function<bool()> keepRunning, std::function<bool(int)> printEntry,
                      std::function<void()> printCurrent, std::function<void()> newPage,
                      std::function<void(int)> progress)
        : keepRunning_(std::move(keepRunning)), printEntry_(std::move(printEntry)),
          printCurrent_(std::move(printCurrent)), newPage_(std::move(newPage)),
          progress_(std::move(progress)) {}
    bool KeepRunning() override { return keepRunning_(); }
    bool PrintEntry(int index) override { return printEntry_(index); }
    void PrintCurrent() override { printCurrent_(); }
    void NewPage() override { newPage_(); }
    void SetProgress(int position) override { progress_(position); }

private:
    std::function<bool()> keepRunning_;
    std::function<bool(int)> printEntry_;
    std::function<void()> printCurrent_;
    std::function<void()> newPage_;
    std::function<void(int)> progress_;
};

} // namespace

// The dialogs are windows of their own (not children of the main window, whose state and
// texts are kept by the names of its own components); they take the language on creation and
// at every change of it.
OutputOptionsDialog* MainWindow::OutputDialog() {
    // Created on first use; the saved state is loaded once, and the current language's texts are
    // applied to it.
    if (!frmOutput_) {
        frmOutput_ = std::make_unique<OutputOptionsDialog>();
        frmOutput_->LoadState();
        ApplyDialogTexts();
    }
    return frmOutput_.get();
}

PrintDialog* MainWindow::PrintOptions() {
    if (!frmPrint_) {
        frmPrint_ = std::make_unique<PrintDialog>();
        ApplyDialogTexts();
    }
    return frmPrint_.get();
}

BrowseForFolderDialog* MainWindow::FolderDialog() {
    if (!frmBrowse_) {
        frmBrowse_ = std::make_unique<BrowseForFolderDialog>();
        ApplyDialogTexts();
    }
    return frmBrowse_.get();
}

// Asking for the list creates any of the three dialogs that does not exist yet.
QList<QWidget*> MainWindow::Dialogs() {
    return {OutputDialog(), PrintOptions(), FolderDialog()};
}

// Without a current language file nothing changes. Dialogs not created yet are skipped and get
// their texts from the creating accessor.
void MainWindow::ApplyDialogTexts() {
    const auto file = CurrentLangFile();
    if (!file)
        return;
    for (QWidget* d :
         {static_cast<QWidget*>(frmOutput_.get()), static_cast<QWidget*>(frmPrint_.get()),
          static_cast<QWidget*>(frmBrowse_.get())})
        if (d)
            ApplyLanguage(d, file.get());
}

// True during a batch or print, or while a BatchRun object exists, which lasts until RunEnded.
bool MainWindow::RunActive() const {
    return batchRunning || run_ != nullptr || printing_;
}

// The photo's row is found by comparing pointers against the file list, one by one. The result is
// -1 when there is no photo or the photo is not in the list, as after PrepareWindowRun emptied it.
int MainWindow::CurrentRow() const {
    if (!session_->Photo())
        return -1;
    for (int i = 0; i < session_->Files().Count(); ++i)
        if (session_->Files().Items(i) == session_->Photo())
            return i;
    return -1;
}

// Does nothing while a run, a print or a folder scan is going on. Otherwise it sets sourceFolder,
// then either prints, or shows the output options and continues with a rename, an AVI run, or a
// batch into a chosen folder.
void MainWindow::StartRun(ActionId action) {
    if (RunActive() || scanning_)
        return;
    runAction_ = action;
    const bool overwrite = Act(ActionId::optionsOverwriteSource)->isChecked();
    // With overwriting on, the folder dialog is pointed at the current folder.
    const QString goTo = overwrite ? currentFolder : QString();
    if (Act(ActionId::fileRecursive)->isChecked()) {
        sourceFolder = currentFolder;
        // Trailing slashes are removed, but a lone "/" stays: "/photos//" becomes "/photos".
        while (sourceFolder.size() > 1 && sourceFolder.endsWith(u'/'))
            sourceFolder.chop(1);
    } else if (session_->Photo()) {
        sourceFolder = QFileInfo(session_->Photo()->FullPath()).absolutePath();
    }
    if (IsPrintAction(action)) {
        StartPrint(action);
        return;
    }
    // Each kind of run opens the output dialog in its own mode; only a result of 1 goes on.
    const int mode = action == ActionId::fileBatchRename      ? 1
                     : action == ActionId::fileBatchWatermark ? 3
                                                              : 4;
    if (OutputDialog()->ShowOutputOptions(mode) != 1)
        return;
    repaint();
    if (action == ActionId::fileBatchRename) {
        StartRename();
        return;
    }
    // AVI output has its own file dialog and needs no destination folder.
    if (OutputDialog()->Settings().format == OutputFormat::Avi) {
        StartAviRun(action);
        return;
    }
    QString folder = destFolder;
    const bool chosen = FolderDialog()->Browse(folder, AppPaths::Current().Title(),
                                               LangText("strSelNewFolder"), QString(), goTo);
    destFolder = folder; // kept also when the choice was cancelled
    if (!chosen)
        return;
    // Different folders start with caNo. In the same folder with overwriting on, any answer but No
    // starts with caYes. Without overwriting, only a warning is shown and no run starts.
    if (!SameFolder(destFolder, sourceFolder)) {
        StartBatch(action, caNo);
    } else if (overwrite) {
        if (LangMessageBox(LangText("strSameFolderOverwrite"), MsgDlgType::Error, mbYes | mbNo) !=
            mrNo)
            StartBatch(action, caYes);
    } else {
        LangMessageBox(LangText("strSameFolder"), MsgDlgType::Warning, mbOK);
    }
}

// Takes a snapshot of the run's settings and moves the photo records out of the session into the
// run, leaving the window with no photo and an empty list. CurrentRow is read before the photo is
// cleared, because it returns -1 afterwards.
std::shared_ptr<PreparedRun> MainWindow::PrepareWindowRun() {
    auto run = std::make_shared<PreparedRun>();
    BatchJob& job = run->job;
    job.treeFolder = currentFolder;
    const int row = CurrentRow();
    // For example, with "start at" checked and the photo at row 7, the run starts at 7; otherwise
    // it starts at 0.
    job.startIndex = Act(ActionId::optionsStartAt)->isChecked() && row >= 0 ? row : 0;
    job.resume = resumeBatch;
    job.processOnly = processOnly;
    job.saveCropWindows = Act(ActionId::optionsSaveCropWindows)->isChecked();
    job.hideErrorObjects = Act(ActionId::optionsHideErrorObjects)->isChecked();
    job.render = GatherRenderSettings();
    job.render.cropToSelection = true;
    job.output = OutputFor(job.render);
    job.placement = session_->Editor().placement;
    job.smartText = EditorContext();
    // The run's text context does not point at the window's photo, which is cleared below.
    job.smartText.currentImage = nullptr;
    // At least one worker, whatever the thread count reports.
    job.jobs = std::max(1, QThread::idealThreadCount());
    session_->Editor().SelectNone();
    run->watermark = session_->Editor().View();
    // The run takes the records: the list is empty until the folder is read again at the end.
    for (auto& record : session_->Files().Records())
        if (record)
            run->files.Add(std::move(record));
    // The count is taken after the move; null records were skipped.
    run->count = run->files.Count();
    session_->SetPhoto(nullptr);
    session_->Files().Clear();
    fileModel_->Reset();
    fileCount = 0;
    return run;
}

// Switches the window into run mode. renderingOutput is true only for watermarking and printing
// runs. Every action is disabled, and the status bar shows the progress bar, the Cancel button and
// the run's name.
void MainWindow::BeginRun(ActionId runKind, int count) {
    renderingOutput = runKind == ActionId::Watermarking || runKind == ActionId::Printing;
    session_->Editor().SelectNone();
    if (imv_)
        imv_->update();
    setEnabledForRun(false);
    // No command reaches the window during a run, shortcuts included; the command states are
    // computed again at its end.
    for (QAction* a : actions_)
        a->setEnabled(false);
    // max(1, count) keeps an empty run at a range of 0..1, because a 0..0 range would make
    // QProgressBar show its busy indicator.
    pBar_->setRange(0, std::max(1, count));
    pBar_->setValue(0);
    statusPanels_[1]->hide();
    statusPanels_[3]->hide();
    pBar_->show();
    btnCancel_->setEnabled(true);
    btnCancel_->show();
    statusPanels_[2]->setText(Act(runKind)->text() + QStringLiteral("..."));
    batchRunning = true;
    workDone = false;
}

// Leaves run mode. The destination folder is opened only after an output run that did some work,
// with the option checked and the folder present; the openFolder hook, when set, takes the place
// of the desktop service.
void MainWindow::EndRun() {
    btnCancel_->hide();
    pBar_->hide();
    statusPanels_[1]->show();
    statusPanels_[3]->show();
    statusPanels_[2]->clear();
    const bool wasOutputRun = runAction_ != ActionId::fileBatchRename && !IsPrintAction(runAction_);
    if (workDone && wasOutputRun && Act(ActionId::optionsOpenDestinationFolder)->isChecked() &&
        QFileInfo(destFolder).isDir()) {
        if (openFolder)
            openFolder(destFolder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(destFolder));
    }
    setEnabledForRun(true);
    batchRunning = false;
    renderingOutput = false;
    processOnly = false;
    // PrepareWindowRun emptied the list, so it is read again unless records came back (a rename)
    // or the window is closing.
    if (session_->Files().Count() == 0 && !closing_)
        RescanFolder(Act(ActionId::fileRecursive)->isChecked());
    statesDirty_ = true;
    UpdateCommandStates();
}

void MainWindow::LaunchRun(std::shared_ptr<PreparedRun> run, bool rename) {
    // The window is the BatchRun's Qt parent; RunEnded schedules its deletion and clears run_.
    run_ = new BatchRun(this);
    run_->askReplace = [this](const QString& fileName) { return AskReplace(fileName); };
    run_->runError = [this](const QString& message) {
        LangMessageBox(message, MsgDlgType::Error, mbOK);
    };
    // Each progress report resets the range, because the run can report a count different from the
    // one BeginRun set.
    connect(run_, &BatchRun::Progress, this, [this](int position, int count, const QString& text) {
        pBar_->setRange(0, std::max(1, count));
        pBar_->setValue(position);
        statusPanels_[0]->setText(text);
    });
    connect(run_, &BatchRun::Finished, this, [this](bool) { RunEnded(); });
    run_->Start(std::move(run), rename ? BatchRun::Kind::Rename : BatchRun::Kind::Batch);
}

// Collects the finished run's result and errors. A rename gets its records back. It closes an AVI
// file and restores the size options, then leaves run mode, reselects the rename's row and reports
// the errors and failures in one message.
void MainWindow::RunEnded() {
    lastRun_ = run_->Result();
    const QString errors = run_->Errors().trimmed();
    if (runAction_ == ActionId::fileBatchRename) {
        // A rename keeps the list: the records come back, renamed, with what was set for them.
        if (std::shared_ptr<PreparedRun> prepared = run_->Prepared()) {
            for (auto& record : prepared->files.Records())
                if (record)
                    session_->Files().Add(std::move(record));
            prepared->files.Clear();
            fileModel_->Reset();
            fileCount = session_->Files().Count();
        }
    }
    run_->deleteLater();
    run_ = nullptr;
    if (avi_) {
        try {
            avi_->Close();
        } catch (const std::exception& e) {
            // A failure to close the AVI file is counted as a failure of that file.
            lastRun_.failures.push_back({aviFile_, QString::fromUtf8(e.what())});
        }
        avi_.reset();
        // The AVI's folder becomes the destination that EndRun may open.
        destFolder = QFileInfo(aviFile_).absolutePath();
        Act(ActionId::imageLargeOnly)->setChecked(aviLargeOnly_);
        Act(ActionId::imageKeepLongSide)->setChecked(aviKeepLongSide_);
    }
    workDone = lastRun_.workDone;
    EndRun();
    if (runAction_ == ActionId::fileBatchRename && session_->Files().Count() > 0) {
        // The stored row is kept within the list: row 12 in a list of 10 files gives 9.
        const int row = std::clamp(renameRow_, 0, session_->Files().Count() - 1);
        if (lFiles_)
            lFiles_->setCurrentIndex(fileModel_->index(row, 0));
        SelectPhoto(row);
    }
    QStringList problems;
    if (!errors.isEmpty())
        problems << errors;
    if (!lastRun_.failures.empty()) {
        // Photos that could not be processed are named at the end, not on the way.
        QStringList lines;
        // "%d" in the translated header takes the number of failures.
        lines << LangText("strRunFailures")
                     .replace(QStringLiteral("%d"), QString::number(lastRun_.failures.size()));
        // At most 20 failures are named: with 35, the message lists 20 and ends with "…".
        const int shown = std::min<int>(static_cast<int>(lastRun_.failures.size()), 20);
        for (int i = 0; i < shown; ++i)
            lines << QStringLiteral("%1: %2").arg(
                QFileInfo(lastRun_.failures[static_cast<size_t>(i)].path).fileName(),
                lastRun_.failures[static_cast<size_t>(i)].reason);
        if (shown < static_cast<int>(lastRun_.failures.size()))
            lines << QStringLiteral("…");
        problems << lines.join(u'\n');
    }
    // The summary goes to the status bar even when nothing failed.
    statusPanels_[0]->setText(QStringLiteral("%1 written, %2 failed")
                                  .arg(lastRun_.written)
                                  .arg(lastRun_.failures.size()));
    if (!problems.isEmpty())
        ReportError(problems.join(QStringLiteral("\n\n")));
    emit RunFinished();
}

// Asks whether an existing output file may be replaced. A result of 0 is turned into caCancel; any
// other result goes back to the run as it is.
int MainWindow::AskReplace(const QString& fileName) {
    MsgDlg dlg(LangText("strReplaceFile").replace(QStringLiteral("%s"), fileName),
               MsgDlgType::Warning, mbYes | mbNo | mbCancel | mbRetry | mbNoToAll | mbYesToAll,
               this);
    dlg.setObjectName(QStringLiteral("ReplaceQuestion"));
    // The Retry button asks for a free numbered name, for this one message.
    const QString retry = LangText("strMsgRetry");
    // The Retry button is found by its translated text and is relabelled as Rename.
    for (QPushButton* b : dlg.Buttons())
        if (b->text() == retry) {
            b->setText(LangText("strRename"));
            b->setObjectName(QStringLiteral("btnRename"));
        }
    const int answer = dlg.exec();
    return answer == 0 ? caCancel : answer;
}

void MainWindow::StartBatch(ActionId action, int startAnswer) {
    // processOnly must be set before PrepareWindowRun, which copies it into the job.
    processOnly = action == ActionId::fileBatchProcessImages;
    auto run = PrepareWindowRun();
    run->job.destFolder = destFolder;
    run->job.startAnswer = startAnswer;
    BeginRun(processOnly ? ActionId::Converting : ActionId::Watermarking, run->count);
    LaunchRun(std::move(run), false);
}

void MainWindow::StartRename() {
    // The row is read before PrepareWindowRun clears the photo; when there is no photo, max turns
    // -1 into 0.
    renameRow_ = std::max(0, CurrentRow());
    auto run = PrepareWindowRun();
    run->job.output.rename.enabled = true;
    BeginRun(ActionId::Renaming, run->count);
    LaunchRun(std::move(run), true);
}

// Writes the run's frames into one AVI file. A cancelled file or codec dialog, or a writer that
// cannot be created, restores the size options and processOnly. The writer stays in avi_ until
// RunEnded closes it.
void MainWindow::StartAviRun(ActionId action) {
    processOnly = action == ActionId::fileBatchProcessImages;
    const QString filter =
        QStringLiteral("%1 %2 (*.avi)").arg(LangText("strAVI"), LangText("strFiles"));
    QFileDialog dlg(this, AppPaths::Current().Title(), destFolder, filter);
    dlg.setObjectName(QStringLiteral("SaveDlg"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("avi"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        processOnly = false;
        return;
    }
    aviFile_ = dlg.selectedFiles().first();
    // Every frame gets exactly the target size.
    aviLargeOnly_ = Act(ActionId::imageLargeOnly)->isChecked();
    aviKeepLongSide_ = Act(ActionId::imageKeepLongSide)->isChecked();
    // These three size options are switched off for the run; RunEnded and restore put back only
    // the saved large-only and long-side states.
    for (ActionId n : {ActionId::imageMaintainAspectRatio, ActionId::imageLargeOnly,
                       ActionId::imageKeepLongSide})
        Act(n)->setChecked(false);
    auto restore = [this] {
        Act(ActionId::imageLargeOnly)->setChecked(aviLargeOnly_);
        Act(ActionId::imageKeepLongSide)->setChecked(aviKeepLongSide_);
        processOnly = false;
    };
    // 640×480 is used when there is no photo or its size reads as empty.
    QSize stored(640, 480);
    if (session_->Photo()) {
        session_->Photo()->EnsureParams();
        const QSize read(session_->Photo()->Params().width, session_->Photo()->Params().height);
        if (!read.isEmpty())
            stored = read;
    }
    // The frame is the configured image size applied to the photo's size; an empty result falls
    // back to the photo's size.
    QSize frame = ParseImageSize(stored, GatherRenderSettings().imageSize, false);
    if (frame.isEmpty())
        frame = stored;
    QString codec;
    // The chooseCodec hook, when set, takes the place of the codec dialog.
    const bool chosen = chooseCodec ? chooseCodec(codec) : CodecDialog::ChooseCodec(this, codec);
    if (!chosen) {
        restore();
        return;
    }
    try {
        avi_ = std::make_unique<AviWriter>(aviFile_, frame, codec);
    } catch (const std::exception& e) {
        restore();
        ReportError(QString::fromUtf8(e.what()));
        return;
    }
    auto run = PrepareWindowRun();
    run->job.destFolder.clear();
    run->job.startAnswer = caAsk;
    // A single worker feeds the one writer; with no destination folder, each frame goes to the
    // writer through aviFrame.
    run->job.jobs = 1;
    AviWriter* writer = avi_.get();
    run->job.aviFrame = [writer](const QImage& image, int repeat) {
        writer->AddFrame(image, repeat);
    };
    BeginRun(processOnly ? ActionId::Converting : ActionId::Watermarking, run->count);
    LaunchRun(std::move(run), false);
}

// --- Saving the current photo ----------------------------------------------------------------

QString MainWindow::ProposedSaveName(const QString& folder, const QString& extension) const {
    // The name is the photo's base name, or "collage" without a photo, with the filter's extension
    // in the given folder, passed through MakeUniqueName.
    QString base = QStringLiteral("collage");
    if (session_->Photo())
        base = QFileInfo(session_->Photo()->FullPath()).completeBaseName();
    const QString path = QDir(folder).filePath(base + u'.' + extension);
    return MakeUniqueName(path);
}

// Opens the save dialog with the output dialog's format page attached below it. The start folder
// is the last save folder, else the photo's folder, else the current folder.
void MainWindow::SaveCurrentImage() {
    if (RunActive())
        return;
    QString folder = lastSaveFolder_;
    if (folder.isEmpty() && session_->Photo())
        folder = QFileInfo(session_->Photo()->FullPath()).absolutePath();
    if (folder.isEmpty())
        folder = currentFolder;
    const QStringList filters = SaveFilters();
    QFileDialog dlg(this, AppPaths::Current().Title());
    dlg.setObjectName(QStringLiteral("SaveDlg"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(filters);
    dlg.setDirectory(folder);
    OutputOptionsDialog* page = OutputDialog();
    int filterIndex = 0;
    // filterIndex is captured by reference, so each proposal uses the extension of the filter
    // chosen last.
    auto proposeName = [this, &dlg, &filterIndex, filters](const QString& dir) {
        const QString unique = ProposedSaveName(dir, FilterExtension(filters.value(filterIndex)));
        const QString name = QFileInfo(unique).completeBaseName();
        // While the name box has the focus the dialog keeps its text: set it directly.
        if (auto* box = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            box->setText(name);
        else
            dlg.selectFile(name);
    };
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&, page, filters](const QString& filter) {
        // An unknown filter gives index 0, the first format; the index also picks the format page
        // from kSaveFormats.
        filterIndex = std::max(0, static_cast<int>(filters.indexOf(filter)));
        dlg.setDefaultSuffix(FilterExtension(filter));
        page->ShowFormatPage(static_cast<int>(kSaveFormats[filterIndex].page));
        page->PlaceBelow(dlg.frameGeometry());
    });
    connect(&dlg, &QFileDialog::directoryEntered, &dlg,
            [&](const QString& dir) { proposeName(dir); });
    dlg.setDefaultSuffix(FilterExtension(filters.first()));
    proposeName(folder);
    // The format page of the chosen type sits below the save dialog.
    QTimer::singleShot(100, &dlg, [&, page] {
        page->ShowFormatPage(static_cast<int>(kSaveFormats[filterIndex].page));
        page->PlaceBelow(dlg.frameGeometry());
    });
    // The page belongs to the save dialog while it is open, so that it takes input beside it.
    const Qt::WindowFlags flags = page->windowFlags();
    // The page is reparented with its own window flags kept; after exec it is told its format page
    // closed and is detached again.
    page->setParent(&dlg, flags);
    const bool accepted = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    page->FormatPageClosed();
    page->setParent(nullptr, flags);
    if (!accepted)
        return;
    const QString target = dlg.selectedFiles().first();
    // The folder is remembered only after an accepted save.
    lastSaveFolder_ = QFileInfo(target).absolutePath();
    SaveCurrentImageTo(target);
}

// The output dialog's settings, with the application title and the sepia amount added from the
// render settings.
OutputSettings MainWindow::OutputFor(const RenderSettings& render) {
    OutputSettings settings = OutputDialog()->Settings();
    settings.writer.appTitle = AppPaths::Current().Title();
    // The output-only sepia tints by the amount of the colour functions page.
    settings.sepiaAmount = render.enhancements.sepiaAmount;
    return settings;
}

// Writes what the active page shows. The collage page and the crop page are written as a plain
// image; otherwise every page of the current photo is saved with the watermark. Errors are caught,
// reported and turned into false.
bool MainWindow::SaveCurrentImageTo(const QString& target) {
    const MainPage tab = ActiveTab();
    const RenderSettings render = GatherRenderSettings();
    const OutputSettings settings = OutputFor(render);
    QString error;
    {
        const Busy busy(*this);
        try {
            if (tab == MainPage::Collage || tab == MainPage::Crop) {
                // The page or the crop is written as it is, in the format its extension names.
                QImage image = tab == MainPage::Collage ? collageImage_ : CroppedPhoto();
                if (image.isNull())
                    throw ImageError(LangText("strSelImage").toStdString());
                ImageParams params;
                if (tab == MainPage::Crop && session_->Photo())
                    params = session_->Photo()->Params();
                WriteImage(target, 0, 1, image, params, settings);
            } else if (session_->Photo()) {
                // batchRunning is set for the save and cleared after the try block too, so it is
                // false even when the save throws.
                batchRunning = true;
                BatchJob job;
                job.render = render;
                job.output = settings;
                job.placement = session_->Editor().placement;
                job.smartText = EditorContext();
                job.hideErrorObjects = Act(ActionId::optionsHideErrorObjects)->isChecked();
                SaveImagePages(*session_->Photo(), target, job, session_->Editor().View());
                batchRunning = false;
            } else {
                throw ImageError(LangText("strSelImage").toStdString());
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        batchRunning = false;
    }
    // The current photo is selected again after a normal save.
    if (session_->Photo() && tab != MainPage::Collage && tab != MainPage::Crop)
        SelectPhoto(CurrentRow());
    if (!error.isEmpty()) {
        ReportError(error);
        return false;
    }
    return true;
}

// --- Printing --------------------------------------------------------------------------------

QImage MainWindow::RenderMerged(ImageFile& record, int page, double* dpiX, double* dpiY) {
    // Renders one page of the record with the current settings on a local VectorView with nothing
    // selected, then merges the watermark into it. The DPI outputs are written only when their
    // pointers are non-null. Both change locks are held while RenderImage runs.
    RenderSettings settings = GatherRenderSettings();
    settings.page = page;
    VectorView objects = session_->Editor().View();
    objects.DeselectAll();
    SmartTextContext ctx = EditorContext();
    ctx.currentImage = &record;
    RenderOutput out;
    {
        const ChangeGuard change(changeLock), editorChange(session_->Editor().changeLock);
        out = RenderImage(record, settings, &objects, ctx, session_->Editor().placement);
    }
    MergeWatermark(out.image, objects, ctx, session_->Editor().placement, false);
    if (dpiX)
        *dpiX = out.params.dpiX;
    if (dpiY)
        *dpiY = out.params.dpiY;
    return out.image;
}

// The collage page prints its image copy after copy, without entering run mode. Photos are
// previewed with the current photo rendered first, then printed through PrintRun in run mode. The
// photo that was current when printing started is restored afterwards.
void MainWindow::StartPrint(ActionId action) {
    session_->Editor().SelectNone();
    PrintDialog* dlg = PrintOptions();
    if (CollageTabActive()) {
        if (collageImage_.isNull())
            return;
        dlg->SetImage(collageImage_, 0, 0);
        if (dlg->ShowModal() != QDialog::Accepted)
            return;
        repaint();
        QPrinter* printer = dlg->Printer();
        printer->setDocName(AppPaths::Current().Title());
        QPainter painter;
        if (!painter.begin(printer)) {
            ReportError(QStringLiteral("The printer cannot be started."));
            return;
        }
        // At least one copy; pages come between copies, so 3 copies add 2 new pages.
        const int copies = std::max(1, dlg->Settings().Copies);
        printing_ = true;
        for (int c = 0; c < copies; ++c) {
            if (c > 0)
                printer->newPage();
            dlg->PrintImage(painter);
        }
        painter.end();
        printing_ = false;
        return;
    }
    if (!session_->Photo())
        return;
    double dpiX = 0, dpiY = 0;
    try {
        dlg->SetImage(RenderMerged(*session_->Photo(), 0, &dpiX, &dpiY), dpiX, dpiY);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        return;
    }
    if (dlg->ShowModal() != QDialog::Accepted)
        return;
    repaint();
    const bool currentOnly = action == ActionId::filePrintCurrentImage;
    // The progress range is 1 for the current photo only, and the file count otherwise.
    BeginRun(ActionId::Printing, currentOnly ? 1 : session_->Files().Count());
    printing_ = true;
    QPrinter* printer = dlg->Printer();
    printer->setDocName(AppPaths::Current().Title());
    QPainter painter;
    bool started = painter.begin(printer);
    if (started) {
        auto printPages = [this, dlg, printer, &painter](ImageFile& record) {
            record.EnsureParams();
            // Multi-page photos print every page only when multipage support is checked; a new
            // page follows each page but the last.
            const bool paged = record.Params().pageCount > 1 &&
                               Act(ActionId::optionsMultipageSupport)->isChecked();
            const int pages = paged ? record.Params().pageCount : 1;
            for (int i = 0; i < pages; ++i) {
                // Events are handled between pages so the Cancel button stays responsive.
                QCoreApplication::processEvents();
                double x = 0, y = 0;
                const QImage image = RenderMerged(record, i, &x, &y);
                dlg->SetImage(image, x, y);
                dlg->PrintImage(painter);
                if (i + 1 < pages)
                    printer->newPage();
            }
        };
        PrintRunOptions options;
        options.count = session_->Files().Count();
        const int row = CurrentRow();
        options.start = Act(ActionId::optionsStartAt)->isChecked() && row >= 0 ? row : 0;
        options.copies = std::max(1, dlg->Settings().Copies);
        options.currentOnly = currentOnly;
        ImageFile* current = session_->Photo();
        WindowPrintTarget target(
            [this] {
                QCoreApplication::processEvents();
                return batchRunning;
            },
            [this, &printPages](int index) {
                // A missing record reports false to the run.
                ImageFile* record = session_->Files().Items(index);
                if (!record)
                    return false;
                session_->SetPhoto(record); // selected without rendering while the run goes on
                try {
                    statusPanels_[0]->setText(record->FullPath());
                    printPages(*record);
                    workDone = true;
                    return true;
                } catch (const std::exception&) {
                    return false; // the photo is skipped
                }
            },
            [current, &printPages, this] {
                try {
                    printPages(*current);
                    workDone = true;
                } catch (const std::exception&) {
                }
            },
            [printer] { printer->newPage(); }, [this](int position) { pBar_->setValue(position); });
        PrintRun(target, options);
        painter.end();
        // PrintEntry switched the session's photo during the run; the one from before is put back.
        session_->SetPhoto(current);
    } else {
        ReportError(QStringLiteral("The printer cannot be started."));
    }
    // printing_ is cleared before EndRun, which computes the command states again.
    printing_ = false;
    EndRun();
    if (session_->Photo())
        SelectPhoto(CurrentRow());
    emit RunFinished();
}

void MainWindow::ConnectRunCommands() {
    for (ActionId name :
         {ActionId::fileBatchWatermark, ActionId::fileBatchProcessImages, ActionId::fileBatchRename,
          ActionId::fileBatchPrint, ActionId::filePrintCurrentImage}) {
        // Every batch, rename and print command goes through StartRun, which refuses while another
        // run or a scan is active.
        SetHandler(name, [this, name] { StartRun(name); });
    }
    SetHandler(ActionId::fileSaveCurrentImage, [this] { SaveCurrentImage(); });
    // Opens the output dialog on its own, outside any run; its result is not used.
    SetHandler(ActionId::optionsConvertAndRenameOptions,
               [this] { OutputDialog()->ShowOutputOptions(2); });
}

} // namespace tess
