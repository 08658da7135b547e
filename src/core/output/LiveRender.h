// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the working photo rendered again off the caller's thread whenever a setting
// changes. One render runs at a time and only the newest request waits behind it, so a burst
// of changes (a dragged slider) never builds a backlog, and a result older than the newest
// request is never delivered.
#pragma once

#include "common/Geometry.h"
#include "imaging/ImageParams.h"
#include "output/RenderSettings.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <optional>

namespace tess {

class ImageFile;

class LiveRender : public QObject {
    Q_OBJECT
public:
    // What a render needs of a photo record, copied so that the record may change meanwhile.
    struct Photo {
        QString path;
        ImageParams params;
        Rect cropWindow;
        double cropAspect = 0;
        bool autoOrient = true;
        static Photo Of(const ImageFile& record);
    };

    explicit LiveRender(QObject* parent = nullptr);
    // Waits for the render in progress (its result is dropped).
    ~LiveRender() override;

    // Asks for a render; returns its number. A request made while one runs replaces the one
    // waiting, if any.
    quint64 Request(const Photo& photo, const RenderSettings& settings);
    // Drops what waits and makes the running render's result stale (a photo was shown by
    // other means).
    void Invalidate();
    bool Busy() const { return running_ || pending_.has_value(); }
    // Runs the caller's event loop until no render runs or waits, at most `ms` milliseconds.
    bool WaitIdle(int ms);

signals:
    // The photo of the newest request, the watermark objects not yet placed on it.
    void Rendered(quint64 number, const QImage& image);
    void Failed(quint64 number, const QString& error);

private:
    struct Job {
        quint64 number;
        Photo photo;
        RenderSettings settings;
    };
    void Start(Job job);
    void Done(quint64 number, const QImage& image, const QString& error);

    QThreadPool pool_;
    quint64 newest_ = 0;
    bool running_ = false;
    std::optional<Job> pending_;
};

} // namespace tess
