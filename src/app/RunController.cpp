// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the runs from the window: batch watermark, process and rename, the AVI slide show,
// saving the current photo, and printing. The batch itself runs off the window's thread.
#include "RunController.h"
#include "Session.h"
#include "shell/ChangeGuard.h"

#include "common/Errors.h"
#include "dialogs/BatchPreviewDialog.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/CodecDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"
#include "lang/LanguageManager.h"
#include "lang/MsgDlg.h"
#include "lang/StringTables.h"
#include "output/AviWriter.h"
#include "output/ImageSize.h"
#include "output/PrintLayout.h"
#include "output/RenameTemplate.h"
#include "output/RenderImage.h"
#include "output/WriteOutput.h"
#include "settings/AppPaths.h"
#include "shell/AccessibleNames.h"
#include "shell/BatchRun.h"
#include "watermark/WatermarkEditor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace tess {

namespace {

// True only for the two print commands. Start sends these to StartPrint before any output dialog
// is shown, and EndRun uses it to keep print runs from opening the destination folder.
bool IsPrintAction(ActionId action) {
    return action == ActionId::fileBatchPrint || action == ActionId::filePrintCurrentImage;
}

// The writable formats of the save dialog, in the order of the output dialog's pages.
struct SaveFormat {
    const char* description; // a language key when it starts with "str"
    const char* patterns;
    OutputFormat page; // the output dialog's page of the format
};
// The order here is the order of the filters from SaveFilters. SaveCurrentImage turns the index of
// the chosen filter back into an entry of this table to find its format page, so the two lists
// must stay the same length and in the same order. The first entry is the filter the save dialog
// starts with.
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

// Builds one filter per format as "description, the word for files, then the patterns in
// brackets". The semicolons become spaces so the dialog reads each pattern on its own. For
// example, the PNG entry gives "Portable Network Graphics <Files> (*.png)", and the "strBitmap"
// key is looked up in the language instead of being shown as it is.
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
    // Takes the text after the first "*." and cuts it at the first space, bracket or semicolon.
    // For example, "JPEG Bitmap Files (*.jpg *.jpeg *.jpe)" gives "jpg". A filter without "*."
    // gives an empty extension.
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
    // Adapts the print run's interface to five callbacks that StartPrint builds around its own
    // locals. The target lives on StartPrint's stack and must not be kept past that call.
    WindowPrintTarget(std::function<bool()> keepRunning, std::function<bool(int)> printEntry,
                      std::function<void()> printCurrent, std::function<void()> newPage,
                      std::function<void(int)> progress)
        : keepRunning_(std::move(keepRunning)), printEntry_(std::move(printEntry)),
          printCurrent_(std::move(printCurrent)), newPage_(std::move(newPage)),
          progress_(std::move(progress)) {}
    // Each override only forwards to its stored callback, so what a call does depends on the
    // lambda StartPrint supplied for it.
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
BatchPreviewDialog* RunController::PreviewDialog() {
    // Built on first use, so any caller of this getter (Dialogs included) creates it. A recheck
    // from the dialog runs ShowBatchPreview again, and "keep legible" is passed on as this
    // controller's own signal for the window to act on. The texts are applied after the
    // connections, and ApplyDialogTexts also reaches the dialogs that already exist.
    if (!frmPreview_) {
        // A window of its own (not a child of the main window, whose controls are walked by
        // name for the language and layout files).
        frmPreview_ = std::make_unique<BatchPreviewDialog>();
        connect(frmPreview_.get(), &BatchPreviewDialog::RecheckRequested, this,
                &RunController::ShowBatchPreview);
        connect(frmPreview_.get(), &BatchPreviewDialog::KeepLegibleRequested, this,
                &RunController::KeepLegibleRequested);
        ApplyDialogTexts();
    }
    return frmPreview_.get();
}

// Does nothing during a run or while the file browser is still reading the folder. Check gets a
// copy of the list (PrepareCheckRun), so the window keeps its records while the preview runs.
void RunController::ShowBatchPreview() {
    if (Active() || host_.ReadingList())
        return;
    BatchPreviewDialog* dialog = PreviewDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->Check(PrepareCheckRun());
}

// Built on first use. Its stored state is loaded before the language texts are applied. Start,
// OutputFor and SaveCurrentImage all go through this getter.
OutputOptionsDialog* RunController::OutputDialog() {
    if (!frmOutput_) {
        frmOutput_ = std::make_unique<OutputOptionsDialog>();
        frmOutput_->LoadState();
        ApplyDialogTexts();
    }
    return frmOutput_.get();
}

// Built on first use and kept afterwards, so the print settings chosen earlier are still set the
// next time it opens.
PrintDialog* RunController::PrintOptions() {
    if (!frmPrint_) {
        frmPrint_ = std::make_unique<PrintDialog>();
        ApplyDialogTexts();
    }
    return frmPrint_.get();
}

// Built on first use, like the other dialogs, and given the language texts when it is created.
BrowseForFolderDialog* RunController::FolderDialog() {
    if (!frmBrowse_) {
        frmBrowse_ = std::make_unique<BrowseForFolderDialog>();
        ApplyDialogTexts();
    }
    return frmBrowse_.get();
}

// Calling each getter creates any dialog that does not exist yet, so the list always holds all
// four windows.
QList<QWidget*> RunController::Dialogs() {
    return {OutputDialog(), PrintOptions(), FolderDialog(), PreviewDialog()};
}

// Dialogs not yet created are null and skipped; each getter calls this again once its dialog
// exists. The language is applied only when a language file is loaded, but the controls are named
// every time.
void RunController::ApplyDialogTexts() {
    const auto file = CurrentLangFile();
    for (QWidget* d :
         {static_cast<QWidget*>(frmOutput_.get()), static_cast<QWidget*>(frmPrint_.get()),
          static_cast<QWidget*>(frmBrowse_.get()), static_cast<QWidget*>(frmPreview_.get())}) {
        if (!d)
            continue;
        if (file)
            ApplyLanguage(d, file.get());
        NameControls(d);
    }
}

RunController::RunController(Session& session, RunHost& host, QObject* parent)
    : QObject(parent), session_(session), host_(host) {}

// Stops and deletes a run that is still going before the members it uses are destroyed.
RunController::~RunController() {
    Abandon();
}

// A run still going is cut off from this controller first, so its Finished no longer reaches
// RunEnded. Replace questions are then answered with Cancel and error messages are dropped, so
// stopping opens no dialog. The AVI writer is released only after the run is gone, because the
// run's frame callback holds a raw pointer to it.
void RunController::Abandon() {
    // A run still going ends before anything it uses goes away.
    if (run_) {
        run_->disconnect(this);
        run_->askReplace = [](const QString&) { return static_cast<int>(caCancel); };
        run_->runError = nullptr;
        run_->RequestStop();
        delete run_;
        run_ = nullptr;
    }
    avi_.reset();
}

// A run counts as active while the session flag is set, a batch object exists or a print loop is
// going. The session flag is also set briefly while SaveCurrentImageTo writes a photo.
bool RunController::Active() const {
    return session_.running || run_ != nullptr || printing_;
}

// Clearing the session flag is what ends a print run, whose KeepRunning callback returns that
// flag. A batch run also gets an explicit stop request.
void RunController::Stop() {
    session_.running = false;
    if (run_)
        run_->RequestStop();
}

// Makes no Active check. The empty caption makes ShowRunStarted leave the window's commands and
// status panels alone. No replace question or error callback is set here. Finished reads the
// result and the errors before the run is deleted later, and it clears run_ and the flag before
// CommandLineRunEnded, so the run is no longer active by the time the host handles the end.
void RunController::StartFromCommandLine(const BatchRequest& request) {
    fromCommandLine_ = true;
    run_ = new BatchRun(this);
    connect(run_, &BatchRun::Finished, this, [this](bool completed) {
        session_.running = false;
        const BatchResult& r = run_->Result();
        lastRun_ = r;
        host_.ShowRunEnded();
        host_.ShowStatus(
            QStringLiteral("%1 written, %2 failed").arg(r.written).arg(r.failures.size()));
        const QString errors = run_->Errors().trimmed();
        run_->deleteLater();
        run_ = nullptr;
        fromCommandLine_ = false;
        host_.CommandLineRunEnded(completed, errors);
    });
    connect(run_, &BatchRun::Progress, this, [this](int position, int count, const QString& text) {
        host_.ShowRunProgress(position, count, text);
    });
    session_.running = true;
    host_.ShowRunStarted(QString(), 0);
    run_->Start(request);
}

// Ignored while a run is active or the folder is still being read. goTo is handed to the folder
// dialog only when overwriting the source. With Recursive ticked, the source is the tree folder
// with its trailing slashes removed, though a lone "/" is kept: "/photos//" becomes "/photos".
// Otherwise the source is the current photo's folder, and without a photo it stays as it was.
void RunController::Start(ActionId action) {
    if (Active() || host_.ReadingList())
        return;
    runAction_ = action;
    const bool overwrite = host_.Ticked(ActionId::optionsOverwriteSource);
    const QString goTo = overwrite ? host_.TreeFolder() : QString();
    if (host_.Ticked(ActionId::fileRecursive)) {
        session_.sourceFolder = host_.TreeFolder();
        while (session_.sourceFolder.size() > 1 && session_.sourceFolder.endsWith(u'/'))
            session_.sourceFolder.chop(1);
    } else if (session_.Photo()) {
        session_.sourceFolder = QFileInfo(session_.Photo()->FullPath()).absolutePath();
    }
    if (IsPrintAction(action)) {
        StartPrint(action);
        return;
    }
    // The output dialog's mode: rename 1, watermark 3, process 4 (the options command opens it
    // with 2). Print actions have already returned. Any result other than 1 cancels the run.
    const int mode = action == ActionId::fileBatchRename      ? 1
                     : action == ActionId::fileBatchWatermark ? 3
                                                              : 4;
    if (OutputDialog()->ShowOutputOptions(mode) != 1)
        return;
    host_.RunWindow()->repaint();
    if (action == ActionId::fileBatchRename) {
        StartRename();
        return;
    }
    // An AVI output writes one video file, so it asks for a file name in StartAviRun instead of a
    // destination folder.
    if (OutputDialog()->Settings().format == OutputFormat::Avi) {
        StartAviRun(action);
        return;
    }
    QString folder = session_.destFolder;
    const bool chosen = FolderDialog()->Browse(folder, Tables().title, LangText("strSelNewFolder"),
                                               QString(), goTo);
    session_.destFolder = folder; // kept also when the choice was cancelled
    if (!chosen)
        return;
    // Different folders start at once with caNo. In the same folder, only Overwrite Source lets
    // the run go on, and any answer other than No to the confirmation starts it with caYes.
    // Without that option the user is warned and nothing runs.
    if (!SameFolder(session_.destFolder, session_.sourceFolder)) {
        StartBatch(action, caNo);
    } else if (overwrite) {
        if (LangMessageBox(LangText("strSameFolderOverwrite"), MsgDlgType::Error, mbYes | mbNo) !=
            mrNo)
            StartBatch(action, caYes);
    } else {
        LangMessageBox(LangText("strSameFolder"), MsgDlgType::Warning, mbOK);
    }
}

// The run starts at the current row only when Start At is ticked and a photo is selected;
// otherwise it starts at 0. Cropping to the selection is always on for runs. The text context is
// taken without the window's current photo. At least one worker is used, whatever the thread count
// reports.
void RunController::FillWindowJob(BatchJob& job) {
    job.treeFolder = host_.TreeFolder();
    const int row = session_.PhotoRow();
    job.startIndex = host_.Ticked(ActionId::optionsStartAt) && row >= 0 ? row : 0;
    job.resume = session_.resume;
    job.processOnly = processOnly_;
    job.saveCropWindows = host_.Ticked(ActionId::optionsSaveCropWindows);
    job.hideErrorObjects = host_.Ticked(ActionId::optionsHideErrorObjects);
    job.render = host_.CurrentRender();
    job.render.cropToSelection = true;
    job.output = OutputFor(job.render);
    job.placement = session_.Editor().placement;
    job.smartText = host_.CurrentTextContext();
    job.smartText.currentImage = nullptr;
    job.jobs = std::max(1, QThread::idealThreadCount());
}

// Each record is copied (item, crop window and crop aspect) instead of moved, so the window's list
// is left untouched. Empty slots are skipped, and count is the number of copies. processOnly is
// forced off so the check covers the watermark.
std::shared_ptr<PreparedRun> RunController::PrepareCheckRun() {
    auto run = std::make_shared<PreparedRun>();
    FillWindowJob(run->job);
    run->job.processOnly = false;
    run->watermark = session_.Editor().View();
    for (const auto& record : session_.Files().Records()) {
        if (!record)
            continue;
        auto copy = std::make_unique<ImageFile>(record->GetItem(), false);
        copy->CropWindow = record->CropWindow;
        copy->CropAspect = record->CropAspect;
        run->files.Add(std::move(copy));
    }
    run->count = run->files.Count();
    return run;
}

// The selection is cleared before the watermark is taken, so no selection state goes into the run.
// The records are moved out, and the photo pointer is cleared before the list is emptied, so the
// session keeps no pointer into records the run now owns. The browser is reset to match the empty
// list.
std::shared_ptr<PreparedRun> RunController::PrepareWindowRun() {
    auto run = std::make_shared<PreparedRun>();
    FillWindowJob(run->job);
    session_.Editor().SelectNone();
    run->watermark = session_.Editor().View();
    // The run takes the records: the list is empty until the folder is read again at the end.
    for (auto& record : session_.Files().Records())
        if (record)
            run->files.Add(std::move(record));
    run->count = run->files.Count();
    session_.SetPhoto(nullptr);
    session_.Files().Clear();
    host_.ListTaken();
    return run;
}

// The caption is the command's text with "..." added, and count sets the progress range. workDone_
// is reset so that only this run can open the destination folder in EndRun.
void RunController::BeginRun(ActionId runKind, int count) {
    session_.Editor().SelectNone();
    host_.ShowRunStarted(host_.CommandText(runKind) + QStringLiteral("..."), count);
    session_.running = true;
    workDone_ = false;
}

// The destination folder is opened only if this run wrote something, was an output run (not a
// rename or print), has Open Destination Folder ticked, and the folder exists. The openFolder hook
// replaces the desktop service when it is set. AfterRun comes last, after the flags are cleared,
// so the window reads the list again and recomputes its commands with no run active.
void RunController::EndRun() {
    host_.ShowRunEnded();
    const bool wasOutputRun = runAction_ != ActionId::fileBatchRename && !IsPrintAction(runAction_);
    if (workDone_ && wasOutputRun && host_.Ticked(ActionId::optionsOpenDestinationFolder) &&
        QFileInfo(session_.destFolder).isDir()) {
        if (openFolder)
            openFolder(session_.destFolder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(session_.destFolder));
    }
    session_.running = false;
    processOnly_ = false;
    host_.AfterRun();
}

// run_ is parented to this controller. Replace questions and run errors come back here as modal
// messages, and Finished leads to RunEnded.
void RunController::LaunchRun(std::shared_ptr<PreparedRun> run, bool rename) {
    run_ = new BatchRun(this);
    run_->askReplace = [this](const QString& fileName) { return AskReplace(fileName); };
    run_->runError = [this](const QString& message) {
        LangMessageBox(message, MsgDlgType::Error, mbOK);
    };
    connect(run_, &BatchRun::Progress, this, [this](int position, int count, const QString& text) {
        host_.ShowRunProgress(position, count, text);
    });
    connect(run_, &BatchRun::Finished, this, [this](bool) { RunEnded(); });
    run_->Start(std::move(run), rename ? BatchRun::Kind::Rename : BatchRun::Kind::Batch);
}

// The result and errors are read before the run is scheduled for deletion. For a rename, the
// prepared records are moved back into the session list and the prepared list is emptied. An error
// while closing the AVI file is added as a failure of that file; the destination then becomes the
// video's folder and the two size ticks are set back. workDone_ is taken from the result before
// EndRun checks it.
void RunController::RunEnded() {
    lastRun_ = run_->Result();
    const QString errors = run_->Errors().trimmed();
    if (runAction_ == ActionId::fileBatchRename) {
        // A rename keeps the list: the records come back, renamed, with what was set for them.
        if (std::shared_ptr<PreparedRun> prepared = run_->Prepared()) {
            for (auto& record : prepared->files.Records())
                if (record)
                    session_.Files().Add(std::move(record));
            prepared->files.Clear();
            host_.ListReturned();
        }
    }
    run_->deleteLater();
    run_ = nullptr;
    if (avi_) {
        try {
            avi_->Close();
        } catch (const std::exception& e) {
            lastRun_.failures.push_back({aviFile_, QString::fromUtf8(e.what())});
        }
        avi_.reset();
        session_.destFolder = QFileInfo(aviFile_).absolutePath();
        host_.SetTicked(ActionId::imageLargeOnly, aviLargeOnly_);
        host_.SetTicked(ActionId::imageKeepLongSide, aviKeepLongSide_);
    }
    workDone_ = lastRun_.workDone;
    EndRun();
    // Selects the row that was current before the rename, kept within the list: with renameRow_ 7
    // and 5 files it selects row 4.
    if (runAction_ == ActionId::fileBatchRename && session_.Files().Count() > 0) {
        host_.ShowPhotoAt(std::clamp(renameRow_, 0, session_.Files().Count() - 1));
    }
    QStringList problems;
    if (!errors.isEmpty())
        problems << errors;
    if (!lastRun_.failures.empty()) {
        // Photos that could not be processed are named at the end, not on the way.
        QStringList lines;
        lines << LangText("strRunFailures")
                     .replace(QStringLiteral("%d"), QString::number(lastRun_.failures.size()));
        // At most 20 failures are named. For example, 23 failures give the count line, 20 "name:
        // reason" lines and a final "…". The "%d" in the header text becomes the total.
        const int shown = std::min<int>(static_cast<int>(lastRun_.failures.size()), 20);
        for (int i = 0; i < shown; ++i)
            lines << QStringLiteral("%1: %2").arg(
                QFileInfo(lastRun_.failures[static_cast<size_t>(i)].path).fileName(),
                lastRun_.failures[static_cast<size_t>(i)].reason);
        if (shown < static_cast<int>(lastRun_.failures.size()))
            lines << QStringLiteral("…");
        problems << lines.join(u'\n');
    }
    // The count of written and failed photos always goes to the status bar. The run errors and the
    // failure list are reported together, with a blank line between them, and Finished is emitted
    // last.
    host_.ShowStatus(QStringLiteral("%1 written, %2 failed")
                         .arg(lastRun_.written)
                         .arg(lastRun_.failures.size()));
    if (!problems.isEmpty())
        host_.ReportError(problems.join(QStringLiteral("\n\n")));
    emit Finished();
}

// "%s" in the question becomes the file name. The Retry button is found by its translated text and
// relabelled Rename for this dialog only. A result of 0 is returned as caCancel, and every other
// answer goes back to the run as the dialog returned it.
int RunController::AskReplace(const QString& fileName) {
    MsgDlg dlg(LangText("strReplaceFile").replace(QStringLiteral("%s"), fileName),
               MsgDlgType::Warning, mbYes | mbNo | mbCancel | mbRetry | mbNoToAll | mbYesToAll,
               host_.RunWindow());
    dlg.setObjectName(QStringLiteral("ReplaceQuestion"));
    // The Retry button asks for a free numbered name, for this one message.
    const QString retry = LangText("strMsgRetry");
    for (QPushButton* b : dlg.Buttons())
        if (b->text() == retry) {
            b->setText(LangText("strRename"));
            b->setObjectName(QStringLiteral("btnRename"));
        }
    const int answer = dlg.exec();
    return answer == 0 ? caCancel : answer;
}

// processOnly_ must be set before PrepareWindowRun, because FillWindowJob copies it into the job.
// It also picks the caption, Converting or Watermarking.
void RunController::StartBatch(ActionId action, int startAnswer) {
    processOnly_ = action == ActionId::fileBatchProcessImages;
    auto run = PrepareWindowRun();
    run->job.destFolder = session_.destFolder;
    run->job.startAnswer = startAnswer;
    BeginRun(processOnly_ ? ActionId::Converting : ActionId::Watermarking, run->count);
    LaunchRun(std::move(run), false);
}

// The row is saved before PrepareWindowRun clears the photo, since PhotoRow would no longer find
// it afterwards. A missing photo gives row 0.
void RunController::StartRename() {
    renameRow_ = std::max(0, session_.PhotoRow());
    auto run = PrepareWindowRun();
    run->job.output.rename.enabled = true;
    BeginRun(ActionId::Renaming, run->count);
    LaunchRun(std::move(run), true);
}

// If the file dialog is cancelled, processOnly_ is reset and nothing else changes. Past that point
// the two size ticks are saved and all three size options are cleared, and restore sets them back
// on each early exit; after a launched run, RunEnded sets them back instead.
void RunController::StartAviRun(ActionId action) {
    processOnly_ = action == ActionId::fileBatchProcessImages;
    const QString filter =
        QStringLiteral("%1 %2 (*.avi)").arg(LangText("strAVI"), LangText("strFiles"));
    QFileDialog dlg(host_.RunWindow(), Tables().title, session_.destFolder, filter);
    dlg.setObjectName(QStringLiteral("SaveDlg"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("avi"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        processOnly_ = false;
        return;
    }
    aviFile_ = dlg.selectedFiles().first();
    // Every frame gets exactly the target size.
    aviLargeOnly_ = host_.Ticked(ActionId::imageLargeOnly);
    aviKeepLongSide_ = host_.Ticked(ActionId::imageKeepLongSide);
    for (ActionId n : {ActionId::imageMaintainAspectRatio, ActionId::imageLargeOnly,
                       ActionId::imageKeepLongSide})
        host_.SetTicked(n, false);
    auto restore = [this] {
        host_.SetTicked(ActionId::imageLargeOnly, aviLargeOnly_);
        host_.SetTicked(ActionId::imageKeepLongSide, aviKeepLongSide_);
        processOnly_ = false;
    };
    // The frame size starts at 640x480, or the current photo's stored size when that is not empty.
    // It is then passed through the render's image size; an empty result falls back to the stored
    // size. For example, with no photo and an empty parse, frames are 640x480.
    QSize stored(640, 480);
    if (session_.Photo()) {
        session_.Photo()->EnsureParams();
        const QSize read(session_.Photo()->Params().width, session_.Photo()->Params().height);
        if (!read.isEmpty())
            stored = read;
    }
    QSize frame = ParseImageSize(stored, host_.CurrentRender().imageSize, false);
    if (frame.isEmpty())
        frame = stored;
    QString codec;
    // The chooseCodec hook, when set, replaces the codec dialog.
    const bool chosen =
        chooseCodec ? chooseCodec(codec) : CodecDialog::ChooseCodec(host_.RunWindow(), codec);
    if (!chosen) {
        restore();
        return;
    }
    // Creating the writer can throw. In that case the ticks are restored and the error is reported
    // before any records are taken from the list.
    try {
        avi_ = std::make_unique<AviWriter>(aviFile_, frame, codec);
    } catch (const std::exception& e) {
        restore();
        host_.ReportError(QString::fromUtf8(e.what()));
        return;
    }
    // The job has no destination folder and a single worker. Each frame goes through the raw
    // writer pointer, which stays valid because avi_ is released only after the run has finished
    // (RunEnded) or been deleted (Abandon).
    auto run = PrepareWindowRun();
    run->job.destFolder.clear();
    run->job.startAnswer = caAsk;
    run->job.jobs = 1;
    AviWriter* writer = avi_.get();
    run->job.aviFrame = [writer](const QImage& image, int repeat) {
        writer->AddFrame(image, repeat);
    };
    BeginRun(processOnly_ ? ActionId::Converting : ActionId::Watermarking, run->count);
    LaunchRun(std::move(run), false);
}

// --- Saving the current photo ----------------------------------------------------------------

QString RunController::ProposedSaveName(const QString& folder, const QString& extension) const {
    // The name is "collage" when no photo is selected, otherwise the photo's base name, with the
    // extension added and then made unique in the folder. For example, "IMG_1.tiff" with "png"
    // proposes "IMG_1.png", or a free variant of it.
    QString base = QStringLiteral("collage");
    if (session_.Photo())
        base = QFileInfo(session_.Photo()->FullPath()).completeBaseName();
    const QString path = QDir(folder).filePath(base + u'.' + extension);
    return MakeUniqueName(path);
}

// Does nothing during a run. The start folder is the last folder saved to, then the current
// photo's folder, then the tree folder.
void RunController::SaveCurrentImage() {
    if (Active())
        return;
    QString folder = lastSaveFolder_;
    if (folder.isEmpty() && session_.Photo())
        folder = QFileInfo(session_.Photo()->FullPath()).absolutePath();
    if (folder.isEmpty())
        folder = host_.TreeFolder();
    const QStringList filters = SaveFilters();
    QFileDialog dlg(host_.RunWindow(), Tables().title);
    dlg.setObjectName(QStringLiteral("SaveDlg"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(filters);
    dlg.setDirectory(folder);
    OutputOptionsDialog* page = OutputDialog();
    int filterIndex = 0;
    // The name is recomputed for the current filter whenever the dialog enters another folder, so
    // it stays unique there.
    auto proposeName = [this, &dlg, &filterIndex, filters](const QString& dir) {
        const QString unique = ProposedSaveName(dir, FilterExtension(filters.value(filterIndex)));
        // The name is set without its extension; the dialog adds the default suffix of the chosen
        // filter.
        const QString name = QFileInfo(unique).completeBaseName();
        // While the name box has the focus the dialog keeps its text: set it directly.
        if (auto* box = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            box->setText(name);
        else
            dlg.selectFile(name);
    };
    // An unknown filter counts as index 0. The suffix, the output dialog's format page and its
    // position all follow the filter just chosen.
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&, page, filters](const QString& filter) {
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
    // The page is reparented with its own window flags so it stays a separate window. It is handed
    // back to no parent after the dialog closes, whatever the result, and FormatPageClosed is
    // called first.
    page->setParent(&dlg, flags);
    const bool accepted = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    page->FormatPageClosed();
    page->setParent(nullptr, flags);
    if (!accepted)
        return;
    const QString target = dlg.selectedFiles().first();
    // The folder is remembered only for an accepted save.
    lastSaveFolder_ = QFileInfo(target).absolutePath();
    SaveCurrentImageTo(target);
}

// The output dialog's settings with the application's title for the writer, and the sepia amount
// taken from the render's enhancements.
OutputSettings RunController::OutputFor(const RenderSettings& render) {
    OutputSettings settings = OutputDialog()->Settings();
    settings.writer.appTitle = AppPaths::Current().Title();
    // The output-only sepia tints by the amount of the colour functions page.
    settings.sepiaAmount = render.enhancements.sepiaAmount;
    return settings;
}

// On the collage or crop tab the shown image is written directly, and only a crop carries the
// photo's parameters. On any other tab the current photo's shown page is rendered and saved like
// one batch job. With nothing to save, an error is thrown. The running flag is cleared again after
// the try block, so a throw cannot leave it set.
bool RunController::SaveCurrentImageTo(const QString& target) {
    const MainPage tab = host_.ShownPage();
    const RenderSettings render = host_.CurrentRender();
    const OutputSettings settings = OutputFor(render);
    QString error;
    {
        const BusyScope busy(session_);
        try {
            if (tab == MainPage::Collage || tab == MainPage::Crop) {
                // The page or the crop is written as it is, in the format its extension names.
                QImage image = tab == MainPage::Collage ? host_.CollagePage() : host_.CropOfPhoto();
                if (image.isNull())
                    throw ImageError(LangText("strSelImage").toStdString());
                ImageParams params;
                if (tab == MainPage::Crop && session_.Photo())
                    params = session_.Photo()->Params();
                WriteImage(target, 0, 1, image, params, settings);
            } else if (session_.Photo()) {
                session_.running = true;
                BatchJob job;
                job.render = render;
                job.output = settings;
                job.placement = session_.Editor().placement;
                job.smartText = host_.CurrentTextContext();
                job.hideErrorObjects = host_.Ticked(ActionId::optionsHideErrorObjects);
                job.onlyPage = render.page; // the page shown
                SaveImagePages(*session_.Photo(), target, job, session_.Editor().View());
                session_.running = false;
            } else {
                throw ImageError(LangText("strSelImage").toStdString());
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        session_.running = false;
    }
    // On the working tabs the photo is selected again at its row so the view shows it afresh. A
    // failure is reported once and returns false.
    if (session_.Photo() && tab != MainPage::Collage && tab != MainPage::Crop)
        host_.ShowPhotoAt(session_.PhotoRow());
    if (!error.isEmpty()) {
        host_.ReportError(error);
        return false;
    }
    return true;
}

// --- Printing --------------------------------------------------------------------------------

QImage RunController::RenderMerged(ImageFile& record, int page, double* dpiX, double* dpiY) {
    // Renders one page of a record with the window's current settings. A copy of the watermark
    // objects is deselected first, so no selection marks are drawn. The render runs while both
    // change locks are held, and the watermark is merged afterwards. The DPI outputs are optional
    // and are skipped when null.
    RenderSettings settings = host_.CurrentRender();
    settings.page = page;
    VectorView objects = session_.Editor().View();
    objects.DeselectAll();
    SmartTextContext ctx = host_.CurrentTextContext();
    ctx.currentImage = &record;
    RenderOutput out;
    {
        const ChangeGuard change(host_.ControlsLock()), editorChange(session_.Editor().changeLock);
        out = RenderImage(record, settings, &objects, ctx, session_.Editor().placement);
    }
    MergeWatermark(out.image, objects, ctx, session_.Editor().placement, false);
    if (dpiX)
        *dpiX = out.params.dpiX;
    if (dpiY)
        *dpiY = out.params.dpiY;
    return out.image;
}

// On the collage tab the collage is printed, whatever the action. Otherwise a current photo is
// needed, and its shown page is rendered for the preview; a render error is reported and nothing
// prints.
void RunController::StartPrint(ActionId action) {
    session_.Editor().SelectNone();
    PrintDialog* dlg = PrintOptions();
    if (host_.ShownPage() == MainPage::Collage) {
        PrintCollage();
        return;
    }
    if (!session_.Photo())
        return;
    double dpiX = 0, dpiY = 0;
    try {
        // The preview shows the page the working view shows.
        dlg->SetImage(RenderMerged(*session_.Photo(), host_.CurrentRender().page, &dpiX, &dpiY),
                      dpiX, dpiY);
    } catch (const std::exception& e) {
        host_.ReportError(QString::fromUtf8(e.what()));
        return;
    }
    if (dlg->ShowModal() != QDialog::Accepted)
        return;
    host_.RunWindow()->repaint();
    const bool currentOnly = action == ActionId::filePrintCurrentImage;
    // The progress range is 1 for the current photo and the whole list otherwise. printing_ keeps
    // Active true from here to the end, even if the printer cannot be started.
    BeginRun(ActionId::Printing, currentOnly ? 1 : session_.Files().Count());
    printing_ = true;
    QPrinter* printer = dlg->Printer();
    printer->setDocName(Tables().title);
    QPainter painter;
    bool started = painter.begin(printer);
    if (started) {
        // A record prints all its pages only when it has more than one and Multipage Support is
        // ticked; otherwise it prints one. Events are processed before each page so the window can
        // redraw and take a Stop. A new sheet goes between pages, not after the last one.
        auto printPages = [this, dlg, printer, &painter](ImageFile& record) {
            record.EnsureParams();
            const bool paged =
                record.Params().pageCount > 1 && host_.Ticked(ActionId::optionsMultipageSupport);
            const int pages = paged ? record.Params().pageCount : 1;
            for (int i = 0; i < pages; ++i) {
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
        options.count = session_.Files().Count();
        const int row = session_.PhotoRow();
        // Start At works as it does for batch runs: the current row when ticked and a photo is
        // selected, otherwise 0. There is always at least one copy.
        options.start = host_.Ticked(ActionId::optionsStartAt) && row >= 0 ? row : 0;
        options.copies = std::max(1, dlg->Settings().Copies);
        options.currentOnly = currentOnly;
        ImageFile* current = session_.Photo();
        // KeepRunning processes events and then reads the session flag, which Stop clears. A
        // missing record or a failed render returns false, and that photo is skipped. Each printed
        // photo becomes the session's photo without being rendered in the window. Errors while
        // printing the current photo are dropped.
        WindowPrintTarget target(
            [this] {
                QCoreApplication::processEvents();
                return session_.running;
            },
            [this, &printPages](int index) {
                ImageFile* record = session_.Files().Items(index);
                if (!record)
                    return false;
                session_.SetPhoto(record); // selected without rendering while the run goes on
                try {
                    host_.ShowStatus(record->FullPath());
                    printPages(*record);
                    workDone_ = true;
                    return true;
                } catch (const std::exception&) {
                    return false; // the photo is skipped
                }
            },
            [current, &printPages, this] {
                try {
                    printPages(*current);
                    workDone_ = true;
                } catch (const std::exception&) {
                }
            },
            [printer] { printer->newPage(); },
            [this, &options](int position) {
                host_.ShowRunProgress(position, options.count, QString());
            });
        PrintRun(target, options);
        painter.end();
        // The photo selected before the run is selected again, and it is shown again after EndRun.
        session_.SetPhoto(current);
    } else {
        host_.ReportError(QStringLiteral("The printer cannot be started."));
    }
    printing_ = false;
    EndRun();
    if (session_.Photo())
        host_.ShowPhotoAt(session_.PhotoRow());
    emit Finished();
}

// Prints nothing when the collage page is empty. The preview gets no DPI values. Copies are
// separated by new sheets. printing_ is set only during the loop, and no run is begun or ended and
// Finished is not emitted.
void RunController::PrintCollage() {
    const QImage page = host_.CollagePage();
    if (page.isNull())
        return;
    PrintDialog* dlg = PrintOptions();
    dlg->SetImage(page, 0, 0);
    if (dlg->ShowModal() != QDialog::Accepted)
        return;
    host_.RunWindow()->repaint();
    QPrinter* printer = dlg->Printer();
    printer->setDocName(Tables().title);
    QPainter painter;
    if (!painter.begin(printer)) {
        host_.ReportError(QStringLiteral("The printer cannot be started."));
        return;
    }
    const int copies = std::max(1, dlg->Settings().Copies);
    printing_ = true;
    for (int c = 0; c < copies; ++c) {
        if (c > 0)
            printer->newPage();
        dlg->PrintImage(painter);
    }
    painter.end();
    printing_ = false;
}

} // namespace tess
