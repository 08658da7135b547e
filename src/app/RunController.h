// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the runs started from the window: batch watermark, process and rename, the AVI
// slide show, saving the current photo, printing, and the run the command line asked for. It
// owns the output options, print and folder dialogs and the run thread; what it needs of the
// window it asks through RunHost.
#pragma once

#include "output/BatchEngine.h"
#include "output/RenderSettings.h"
#include "shell/ActionCatalogue.h"
#include "shell/CommandStates.h"
#include "watermark/SmartText.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QImage;
class QWidget;

namespace tess {

class AviWriter;
class BatchPreviewDialog;
class BatchRun;
class BrowseForFolderDialog;
class ImageFile;
class OutputOptionsDialog;
class PrintDialog;
class Session;
struct BatchRequest;
struct PreparedRun;

// What a run needs of the window it was started from.
class RunHost {
public:
    virtual ~RunHost() = default;
    // The parent of the run's questions and file dialogs.
    virtual QWidget* RunWindow() = 0;
    // A checkable command's state (the options, the size checks, Recursive).
    virtual bool Ticked(ActionId id) const = 0;
    virtual void SetTicked(ActionId id, bool on) = 0;
    virtual QString CommandText(ActionId id) const = 0;
    // The folder of the folder tree, and whether the list is being read.
    virtual QString TreeFolder() const = 0;
    virtual bool ReadingList() const = 0;
    // The render settings, smart-text context and tab the window shows now.
    virtual RenderSettings CurrentRender() const = 0;
    virtual SmartTextContext CurrentTextContext() const = 0;
    virtual MainPage ShownPage() const = 0;
    virtual QImage CollagePage() const = 0;
    virtual QImage CropOfPhoto() = 0;
    // Held while the run renders on the window's thread: the controls' handlers stay quiet.
    virtual int& ControlsLock() = 0;
    // The window during a run: locked, with the progress bar and the stop button.
    virtual void ShowRunStarted(const QString& caption, int count) = 0;
    virtual void ShowRunProgress(int position, int count, const QString& text) = 0;
    virtual void ShowRunEnded() = 0;
    virtual void ShowStatus(const QString& text) = 0;
    // The run took the records of the list (ListTaken) or gave them back (ListReturned).
    virtual void ListTaken() = 0;
    virtual void ListReturned() = 0;
    // After a run: the list is read again when the run took it, the commands are refreshed.
    virtual void AfterRun() = 0;
    // Selects a photo of the list (−1 for none) and shows it.
    virtual void ShowPhotoAt(int row) = 0;
    virtual void ReportError(const QString& message) = 0;
    // The command line's run ended (`completed`: it went to its end).
    virtual void CommandLineRunEnded(bool completed, const QString& errors) = 0;
};

class RunController : public QObject {
    Q_OBJECT
public:
    RunController(Session& session, RunHost& host, QObject* parent = nullptr);
    ~RunController() override;

    // The shared start handler of the batch, process, rename and print commands.
    void Start(ActionId action);
    // The run of the command line's switches ("/s", "/d", "/w").
    void StartFromCommandLine(const BatchRequest& request);
    // Asks a running batch or scan to stop after the photo in progress.
    void Stop();
    // Ends a run still going without asking anything (the window is closing).
    void Abandon();
    // A run (batch, rename, print or the command line's) is going.
    bool Active() const;
    // A run holds the list (the list cannot be read again until it ends).
    bool HoldsList() const { return run_ != nullptr || printing_; }
    const BatchResult& LastResult() const { return lastRun_; }

    // Saving the current photo: with the save dialog, or straight to `target` (the working
    // photo with its watermark, the collage page, or the crop). False when it failed (the error
    // is reported).
    void SaveCurrentImage();
    bool SaveCurrentImageTo(const QString& target);

    // The batch preview: shows the dialog and checks every photo of the list with the
    // watermark and the settings the window shows now (again when already shown).
    void ShowBatchPreview();
    // The dialogs, made on first use; they take the language on creation and at every change.
    BatchPreviewDialog* PreviewDialog();
    OutputOptionsDialog* OutputDialog();
    PrintDialog* PrintOptions();
    BrowseForFolderDialog* FolderDialog();
    QList<QWidget*> Dialogs();
    // The output dialog when it was made in this session, else nullptr.
    const OutputOptionsDialog* OutputDialogIfMade() const { return frmOutput_.get(); }
    void ApplyDialogTexts();
    // The photo of a record as a run renders it, with the watermark merged (`page`: the page of
    // a multi-page file); the resolution it has comes back in dpiX and dpiY when given. Throws
    // ImageError when the photo cannot be read.
    QImage RenderMerged(ImageFile& record, int page, double* dpiX = nullptr,
                        double* dpiY = nullptr);
    // The output options of the dialog, for a run rendered with `render`.
    OutputSettings OutputFor(const RenderSettings& render);

    // Opens the destination folder after a run (the desktop's file manager by default).
    std::function<void(const QString&)> openFolder;
    // Chooses the video encoder of an AVI run (the encoder dialog by default).
    std::function<bool(QString&)> chooseCodec;

signals:
    // A run from the window has ended.
    void Finished();
    // The batch preview asks for these texts to keep themselves legible.
    void KeepLegibleRequested(const std::vector<int>& objects);

private:
    // The job of a run from the window: its settings, the watermark and where it starts.
    void FillWindowJob(BatchJob& job);
    std::shared_ptr<PreparedRun> PrepareWindowRun();
    // A run to check: the same job and watermark, over copies of the list's records (the
    // list stays with the window).
    std::shared_ptr<PreparedRun> PrepareCheckRun();
    void BeginRun(ActionId runKind, int count);
    void EndRun();
    void LaunchRun(std::shared_ptr<PreparedRun> run, bool rename);
    void RunEnded();
    int AskReplace(const QString& fileName);
    void StartBatch(ActionId action, int startAnswer);
    void StartRename();
    void StartAviRun(ActionId action);
    void StartPrint(ActionId action);
    void PrintCollage();
    QString ProposedSaveName(const QString& folder, const QString& extension) const;

    Session& session_;
    RunHost& host_;
    BatchRun* run_ = nullptr;
    bool fromCommandLine_ = false;
    bool printing_ = false; // a print job is going (on the window's thread)
    bool processOnly_ = false;
    bool workDone_ = false;
    std::unique_ptr<BatchPreviewDialog> frmPreview_;
    std::unique_ptr<OutputOptionsDialog> frmOutput_;
    std::unique_ptr<PrintDialog> frmPrint_;
    std::unique_ptr<BrowseForFolderDialog> frmBrowse_;
    std::unique_ptr<AviWriter> avi_;
    QString aviFile_;
    bool aviLargeOnly_ = true, aviKeepLongSide_ = true;
    ActionId runAction_ = ActionId::fileBatchWatermark; // the command of the run going
    BatchResult lastRun_;
    QString lastSaveFolder_;
    int renameRow_ = 0; // the current photo's position when a rename run started
};

} // namespace tess
