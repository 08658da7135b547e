// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working photo rendered off the caller's thread.
#include "output/LiveRender.h"

#include "images/ImageFile.h"
#include "output/RenderImage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

namespace tess {

LiveRender::Photo LiveRender::Photo::Of(const ImageFile& record) {
    Photo p;
    p.path = record.FullPath();
    p.params = record.Params();
    p.cropWindow = record.CropWindow;
    p.cropAspect = record.CropAspect;
    p.autoOrient = record.AutoOrient;
    return p;
}

LiveRender::LiveRender(QObject* parent) : QObject(parent) {
    // A single worker thread, together with running_, keeps at most one render in flight.
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("LiveRender"));
}

LiveRender::~LiveRender() {
    pending_.reset();
    // Bumping newest_ makes any running result stale. waitForDone is needed because the worker
    // lambda captures `this`.
    ++newest_;
    pool_.waitForDone();
}

quint64 LiveRender::Request(const Photo& photo, const RenderSettings& settings) {
    Job job{++newest_, photo, settings};
    // While a render runs, a new request replaces the waiting one. If requests 5, 6 and 7 come
    // during job 4, only 7 runs afterwards.
    if (running_)
        pending_ = std::move(job);
    else
        Start(std::move(job));
    return newest_;
}

void LiveRender::Invalidate() {
    pending_.reset();
    // The running job keeps going, but its number no longer equals newest_, so Done drops its
    // result.
    ++newest_;
}

bool LiveRender::WaitIdle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !Busy();
}

void LiveRender::Start(Job job) {
    running_ = true;
    pool_.start([this, job = std::move(job)]() mutable {
        QImage image;
        QString error;
        try {
            // A record of its own: the caller's record is not touched from this thread, and the
            // folder's crop-window store is neither read nor written.
            ImageFile record(job.photo.path, false);
            record.AutoOrient = job.photo.autoOrient;
            record.SetParams(job.photo.params);
            record.CropWindow = job.photo.cropWindow;
            record.CropAspect = job.photo.cropAspect;
            image = RenderImage(record, job.settings).image;
        } catch (const std::exception& e) {
            // The exception text becomes the Failed message instead of leaving the worker thread.
            error = QString::fromUtf8(e.what());
        }
        // The result is queued to this object's thread, so running_, pending_ and the signals are
        // only touched there, never on the pool thread.
        QMetaObject::invokeMethod(
            this,
            [this, number = job.number, image = std::move(image), error] {
                Done(number, image, error);
            },
            Qt::QueuedConnection);
    });
}

void LiveRender::Done(quint64 number, const QImage& image, const QString& error) {
    running_ = false;
    // A stale result is dropped without a signal, but the waiting job still starts below.
    if (number == newest_) {
        if (error.isEmpty())
            emit Rendered(number, image);
        else
            emit Failed(number, error);
    }
    if (pending_) {
        Job next = std::move(*pending_);
        pending_.reset();
        Start(std::move(next));
    }
}

} // namespace tess
