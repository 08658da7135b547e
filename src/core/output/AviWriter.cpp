// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the AVI slide show: one video stream at one frame per second (FFmpeg).
#include "output/AviWriter.h"

#include "common/Errors.h"
#include "imaging/AtomicFile.h"

#include <QFile>
#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tess {

namespace {

const char* const kPreferred[] = {"mjpeg", "mpeg4", "ffv1", "rawvideo"};

[[noreturn]] void Fail(const char* what, int code = 0) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0)
        av_strerror(code, buf, sizeof buf);
    throw ImageError(std::string("AVI: ") + what + (code < 0 ? std::string(": ") + buf : ""));
}

AVPixelFormat PixelFormatFor(const AVCodec* codec) {
    if (codec->id == AV_CODEC_ID_MJPEG)
        return AV_PIX_FMT_YUVJ420P;
    if (codec->id == AV_CODEC_ID_RAWVIDEO)
        return AV_PIX_FMT_BGR24;
    if (codec->id == AV_CODEC_ID_FFV1)
        return AV_PIX_FMT_YUV420P;
    return AV_PIX_FMT_YUV420P;
}

} // namespace

struct AviWriter::Impl {
    std::unique_ptr<AtomicFile> file;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* enc = nullptr;
    AVStream* stream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    QSize size;
    qint64 pts = 0;
    bool closed = false;

    void Drain(bool flush) {
        if (flush)
            avcodec_send_frame(enc, nullptr);
        while (true) {
            const int r = avcodec_receive_packet(enc, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r < 0)
                Fail("cannot encode a frame", r);
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int w = av_interleaved_write_frame(fmt, packet);
            av_packet_unref(packet);
            if (w < 0)
                Fail("cannot write a frame", w);
        }
    }

    ~Impl() {
        if (frame)
            av_frame_free(&frame);
        if (packet)
            av_packet_free(&packet);
        if (sws)
            sws_freeContext(sws);
        if (enc)
            avcodec_free_context(&enc);
        if (fmt) {
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }
};

QStringList AviWriter::AvailableCodecs() {
    QStringList out;
    for (const char* name : kPreferred)
        if (avcodec_find_encoder_by_name(name))
            out << QString::fromLatin1(name);
    return out;
}

AviWriter::AviWriter(const QString& path, QSize frameSize, const QString& codecName)
    : d_(std::make_unique<Impl>()) {
    if (frameSize.isEmpty() || frameSize.width() > 16384 || frameSize.height() > 16384)
        throw ImageError("AVI: bad frame size");
    d_->size = QSize((frameSize.width() + 1) & ~1, (frameSize.height() + 1) & ~1);
    d_->file = std::make_unique<AtomicFile>(path);
    const AVCodec* codec = nullptr;
    if (!codecName.isEmpty())
        codec = avcodec_find_encoder_by_name(codecName.toLatin1().constData());
    for (const char* name : kPreferred)
        if (!codec)
            codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        Fail("no video encoder is available");
    const QByteArray temp = QFile::encodeName(d_->file->TempPath());
    int r = avformat_alloc_output_context2(&d_->fmt, nullptr, "avi", temp.constData());
    if (r < 0 || !d_->fmt)
        Fail("cannot create the movie", r);
    d_->stream = avformat_new_stream(d_->fmt, nullptr);
    d_->enc = avcodec_alloc_context3(codec);
    if (!d_->stream || !d_->enc)
        Fail("out of memory");
    d_->enc->width = d_->size.width();
    d_->enc->height = d_->size.height();
    d_->enc->time_base = AVRational{1, 1};
    d_->enc->framerate = AVRational{1, 1};
    d_->enc->pix_fmt = PixelFormatFor(codec);
    d_->enc->gop_size = 1;
    if (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_MPEG4) {
        d_->enc->flags |= AV_CODEC_FLAG_QSCALE;
        d_->enc->global_quality = FF_QP2LAMBDA * 3;
    }
    if (d_->fmt->oformat->flags & AVFMT_GLOBALHEADER)
        d_->enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(d_->enc, codec, nullptr)) < 0)
        Fail("cannot open the video encoder", r);
    if ((r = avcodec_parameters_from_context(d_->stream->codecpar, d_->enc)) < 0)
        Fail("cannot set up the video stream", r);
    d_->stream->time_base = d_->enc->time_base;
    if ((r = avio_open(&d_->fmt->pb, temp.constData(), AVIO_FLAG_WRITE)) < 0)
        Fail("cannot create the movie file", r);
    if ((r = avformat_write_header(d_->fmt, nullptr)) < 0)
        Fail("cannot write the movie header", r);
    d_->frame = av_frame_alloc();
    d_->packet = av_packet_alloc();
    if (!d_->frame || !d_->packet)
        Fail("out of memory");
    d_->frame->format = d_->enc->pix_fmt;
    d_->frame->width = d_->size.width();
    d_->frame->height = d_->size.height();
    if ((r = av_frame_get_buffer(d_->frame, 0)) < 0)
        Fail("out of memory", r);
    d_->sws =
        sws_getContext(d_->size.width(), d_->size.height(), AV_PIX_FMT_BGRA, d_->size.width(),
                       d_->size.height(), d_->enc->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!d_->sws)
        Fail("cannot convert the frames");
}

AviWriter::~AviWriter() = default;

void AviWriter::AddFrame(const QImage& image, int repeat) {
    if (d_->closed || image.isNull())
        return;
    // Fitted into the frame, centred on black.
    QImage canvas(d_->size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSize fitted = image.size();
        if (fitted != d_->size)
            fitted.scale(d_->size, Qt::KeepAspectRatio);
        const QRect target(QPoint((d_->size.width() - fitted.width()) / 2,
                                  (d_->size.height() - fitted.height()) / 2),
                           fitted);
        p.drawImage(target, image);
    }
    if (av_frame_make_writable(d_->frame) < 0)
        Fail("out of memory");
    const uint8_t* src[1] = {canvas.constBits()};
    const int stride[1] = {static_cast<int>(canvas.bytesPerLine())};
    sws_scale(d_->sws, src, stride, 0, d_->size.height(), d_->frame->data, d_->frame->linesize);
    for (int i = 0; i < std::max(1, repeat); ++i) {
        d_->frame->pts = d_->pts++;
        const int r = avcodec_send_frame(d_->enc, d_->frame);
        if (r < 0)
            Fail("cannot encode a frame", r);
        d_->Drain(false);
    }
}

void AviWriter::Close() {
    if (d_->closed)
        return;
    d_->Drain(true);
    const int r = av_write_trailer(d_->fmt);
    avio_closep(&d_->fmt->pb);
    d_->closed = true;
    if (r < 0)
        Fail("cannot finish the movie", r);
    d_->file->Commit();
}

QString AviWriter::CodecName() const {
    return QString::fromLatin1(d_->enc->codec->name);
}
int AviWriter::FramesWritten() const {
    return static_cast<int>(d_->pts);
}

} // namespace tess
