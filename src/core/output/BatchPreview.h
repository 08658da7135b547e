// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — checks before a batch: every photo rendered small with its watermark as the
// batch would make it, the problems the watermark has on it (texts that came out empty or as
// an error, objects off the photo, texts too close to the photo's colours), and the contact
// sheet that shows them.
#pragma once

#include "images/ImageFileList.h"
#include "output/BatchEngine.h"
#include "watermark/Legibility.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace tess {

struct PhotoProblem {
    enum class Kind {
        Unreadable,  // the photo could not be rendered
        EmptyText,   // a text whose template came out empty
        ErrorText,   // a smart text that shows (or hides) an error for this photo
        Outside,     // an object lies partly or wholly off the photo
        LowContrast, // a text reads poorly on the photo under it
    };
    Kind kind = Kind::Unreadable;
    int object = -1;     // in the watermark, −1 for the photo itself
    QString detail;      // the error, or the object's own words
    double contrast = 0; // LowContrast: the ratio; Outside: 1 when wholly off the photo
};

struct PhotoCheck {
    int position = 0; // in the list
    QString path;
    QSize output;     // the size the batch makes
    QImage thumbnail; // the preview with its watermark; null when not asked for or unreadable
    std::vector<PhotoProblem> problems;
    std::vector<LegibleSwitch> switches;           // texts that kept themselves legible
    std::vector<std::pair<int, double>> contrasts; // each measured text and its contrast
    QStringList names; // each object in words, as it came out on this photo

    bool Flagged() const { return !problems.empty(); }
};

// What a problem or a switch says, in one line.
QString ProblemText(const PhotoProblem& problem);
QString SwitchText(const LegibleSwitch& change, const PhotoCheck& check);

// "2 of 12 photos have problems; on 1 a text took its other colour to stay legible".
QString CheckSummary(const std::vector<PhotoCheck>& checks);

// Checks one photo of a job: rendered small (at most `longSide` pixels; 0 makes no picture
// and renders at a size just large enough to measure) with the watermark placed as the batch
// places it.
PhotoCheck CheckPhoto(ImageFile& record, const BatchJob& job, const VectorView& watermark,
                      int longSide);

struct PreviewRun {
    int longSide = 0; // of each picture; 0 for the checks alone
    int jobs = 1;     // photos at once
    // Called as each photo ends, one at a time (from the thread that did it).
    std::function<void(const PhotoCheck&, int ended, int count)> photoChecked;
    const std::atomic<bool>* stop = nullptr; // set to end early; the photos done are returned
};

// Checks every photo of the list (from the job's start index), in list order.
std::vector<PhotoCheck> CheckPhotos(ImageFileList& files, const BatchJob& job,
                                    const VectorView& watermark, const PreviewRun& run);

// The contact sheet: each photo's picture with its name under it, flagged photos framed red
// with their problems, switched ones noted; `flaggedOnly` leaves the others out.
QImage ContactSheet(const std::vector<PhotoCheck>& checks, bool flaggedOnly, int longSide);
// Writes the sheet as PNG, or as PDF (one or more pages) when the name ends in ".pdf".
// Throws ImageError when it cannot be written.
void WriteContactSheet(const QString& path, const std::vector<PhotoCheck>& checks, bool flaggedOnly,
                       int longSide);

} // namespace tess
