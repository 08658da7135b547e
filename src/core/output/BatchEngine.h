// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch runner: every photo of the list rendered, watermarked and written,
// or renamed in place. The window and the command line drive it through BatchHost.
#pragma once

#include "images/ImageFileList.h"
#include "output/OutputSettings.h"
#include "output/RenderSettings.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/Placement.h"
#include "watermark/SmartText.h"
#include "watermark/VectorView.h"

#include <QString>
#include <functional>
#include <vector>

namespace tess {

// The answers of the collision question (modal results of the message box).
enum CollisionAnswer : int {
    caAsk = 0,
    caCancel = 2,
    caRename = 4,
    caYes = 6,
    caNo = 7,
    caNoToAll = 9,
    caYesToAll = 10,
};

// How one photo of a run ended.
struct PhotoOutcome {
    enum class Status { Written, Skipped, Failed };
    int position = 0; // in the whole list
    QString source;
    QString output; // empty when no output was named
    Status status = Status::Failed;
    QString error;
    qint64 size = -1;   // of the output file, when the job hashes outputs
    QByteArray sha256;  // hex, likewise
    double seconds = 0; // rendering and writing
};

// Whether a resumed run counts a photo as done already (a journal knows).
enum class ResumeState {
    Unknown, // the collision rules decide
    Done,    // left out
    Redo,    // done again, replacing what its output holds
};

// What a run asks of the window or the command line.
class BatchHost {
public:
    virtual ~BatchHost() = default;
    // "%s already exists …": answers caYes, caNo, caCancel, caRename, caNoToAll, caYesToAll.
    virtual int AskReplace(const QString& fileName) = 0;
    // Before each photo: its 1-based position, the count, and the status text.
    virtual void Progress(int position, int count, const QString& status) = 0;
    // Tested before each photo; true ends the run after the photo in progress.
    virtual bool StopRequested() = 0;
    // A message that ends the run (the destination folder cannot be created).
    virtual void RunError(const QString& message) = 0;
    // Each photo as it ends (written, left alone or failed); called one at a time, from the
    // thread that finished the photo.
    virtual void PhotoEnded(const PhotoOutcome&) {}
    // A resumed run asks this before a photo's output meets the collision rules.
    virtual ResumeState Resume(const QString& source, const QString& output) {
        return ResumeState::Unknown;
    }
};

struct BatchFailure {
    QString path;
    QString reason;
};

struct BatchResult {
    int photos = 0;        // the photos this run had to do (its part, from the start index)
    bool workDone = false; // at least one photo was finished
    int written = 0;
    int skipped = 0;      // left alone by the collision answer
    bool stopped = false; // stopped by the user, a cancel or an error that ends the run
    std::vector<BatchFailure> failures; // photos that could not be read, rendered or written
};

struct BatchJob {
    QString destFolder;     // empty for an AVI run
    QString treeFolder;     // the folder selected in the tree; subfolders are mirrored under dest
    int startIndex = 0;     // optionsStartAt: the current photo's position
    int startAnswer = caNo; // 7 ordinary, 6 same folder allowed, 10 command line
    bool resume = false;    // "/resume": existing outputs are left alone
    int onlyPage = -1;      // saving the photo shown: only this page is written (−1: every page)
    bool processOnly = false;
    bool saveCropWindows = false;
    bool hideErrorObjects = false; // optionsHideErrorObjects
    RenderSettings render;
    OutputSettings output;
    PlacementOptions placement;
    SmartTextContext smartText; // options of the smart texts; the photo is set per photo
    // Photos processed at once (decode, render, merge, encode, metadata); output names,
    // questions, numbering, progress and the failure list stay in one coordinator, so the
    // files written are the same whatever the number. An AVI run always uses one.
    int jobs = 1;
    // This process does part `shardIndex` of `shardCount` of the list: names, numbers and the
    // collision rules come from the whole list, and photos that name the same output always
    // fall into the same part, so the parts together are exactly one run.
    int shardIndex = 0;
    int shardCount = 1;
    // Each output written or left alone is measured (size, SHA-256) for PhotoEnded.
    bool hashOutputs = false;
    // An AVI run: each page is handed here the given number of times instead of being written.
    std::function<void(const QImage& frame, int repeat)> aviFrame;
};

// Transparency flattened over white (formats without alpha, the preview); RGB32 when flattened.
QImage FlattenOnWhite(const QImage& image);

// The extension of a photo's real file type (".jpg", ".tif", ...); empty for an unknown type.
QString RealTypeExtension(FileType type);

// The output path of a photo: the destination, the photo's folder relative to the tree folder,
// and its name (renamed by the template when renaming is on) with the format's extension.
// A renamed output avoids the paths `taken` names (the outputs of earlier photos of the same
// run); files on disk play no part here: they are collisions for the run to answer.
QString OutputPathFor(const ImageFile& record, int position, const BatchJob& job,
                      const std::function<bool(const QString&)>& taken = {});

// The part (0 .. count − 1) a photo belongs to, by its output name relative to the destination
// (or its own path when it names no output): the same in every process.
int ShardOf(const QString& key, int count);

// The size and SHA-256 (hex) of a file; size −1 when it cannot be read.
std::pair<qint64, QByteArray> FileDigest(const QString& path);

// Renders and writes every page of one photo (to `target`, or to the AVI sink when empty).
// With `drawn`, watermark objects drawn alike for the previous photo are reused.
void SaveImagePages(ImageFile& record, const QString& target, const BatchJob& job,
                    const VectorView& watermark, DrawnObjects* drawn = nullptr);

// Walks the list from the start index; finished records are released. The list is empty at
// the end.
BatchResult RunBatch(ImageFileList& files, const BatchJob& job, const VectorView& watermark,
                     BatchHost& host);

// Whether two folder names name the same folder, compared as the file system does here and
// without regard to case (a destination "Photos" is the source "photos").
bool SameFolder(const QString& a, const QString& b);

// Renames the photos in place by the template (rename runs).
BatchResult RunRename(ImageFileList& files, const BatchJob& job, BatchHost& host);

} // namespace tess
