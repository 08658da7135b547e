// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the AVI slide show: one video stream at one frame per second (FFmpeg, through the
// module libtessarine-avi.so, see AviEncoder.h).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace tess {

class AviWriter {
public:
    // Opens the movie for frames of `frameSize` (even sizes; odd ones are rounded up).
    // `codec` names an FFmpeg encoder; empty picks the first available of MJPEG, MPEG-4,
    // FFV1 and raw video. Throws ImageError, also when the encoder module cannot be loaded.
    // The file appears under its name on Close().
    AviWriter(const QString& path, QSize frameSize, const QString& codec = {});
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Adds the picture `repeat` times (one second each); a picture of another size is fitted
    // into the frame, centred on black.
    void AddFrame(const QImage& image, int repeat = 1);
    // Finishes the movie and renames it into place.
    void Close();

    QString CodecName() const;
    int FramesWritten() const;

    // The encoders this FFmpeg offers for AVI, in order of preference (none without the module).
    static QStringList AvailableCodecs();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace tess
