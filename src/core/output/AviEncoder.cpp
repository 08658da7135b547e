// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the AVI slide show's encoder module: one video stream at one frame per second
// (FFmpeg). Built on its own and loaded by AviWriter when a movie is made.
#include "output/AviEncoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The fallback order used when the requested encoder name is empty or unknown. Available() probes
// the same list.
const char* const kPreferred[] = {"mjpeg", "mpeg4", "ffv1", "rawvideo"};

// A failure with FFmpeg's reason, on its way to the caller's buffer.
struct Failure {
    // Thrown by Fail() and caught at each entry of the C table, where Tell() copies the message
    // into the caller's buffer. No C++ exception leaves the module.
    std::string message;
};

// A negative FFmpeg code adds FFmpeg's own reason after the text. For example, Fail("cannot open
// the video encoder", r) gives "AVI: cannot open the video encoder: <reason>". A code of 0 gives
// just "AVI: " plus `what`.
[[noreturn]] void Fail(const char* what, int code = 0) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0)
        av_strerror(code, buf, sizeof buf);
    throw Failure{std::string("AVI: ") + what + (code < 0 ? std::string(": ") + buf : "")};
}

// snprintf cuts a long message to errorSize − 1 bytes and always ends it with a null. A null
// buffer or a size of 0 or less drops the message.
void Tell(const Failure& f, char* error, int errorSize) {
    if (error && errorSize > 0)
        std::snprintf(error, size_t(errorSize), "%s", f.message.c_str());
}

// MJPEG gets full-range 4:2:0 YUV and raw video stores BGR24. Every other encoder gets 4:2:0 YUV,
// which halves the colour planes in both directions, so the frame sides must be even.
AVPixelFormat PixelFormatFor(const AVCodec* codec) {
    if (codec->id == AV_CODEC_ID_MJPEG)
        return AV_PIX_FMT_YUVJ420P;
    if (codec->id == AV_CODEC_ID_RAWVIDEO)
        return AV_PIX_FMT_BGR24;
    return AV_PIX_FMT_YUV420P;
}

} // namespace

// State shared by Open, AddFrame, Drain and Finish. width and height must be set before Open().
// pts counts frames sent, and each frame is one tick of the 1/1 time base, one second.
struct TessAviEncoder {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* enc = nullptr;
    AVStream* stream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int64_t pts = 0;

    // Writes every packet the encoder has ready. EAGAIN means it needs more frames, and EOF means
    // a flush has emptied it. flush = true first sends a null frame to put the encoder into
    // draining. Packets are rescaled because the muxer may change the stream's time base when the
    // header is written.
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

    // The order is: choose the encoder, create the AVI muxer, set up and open the encoder, copy
    // its settings to the stream, open the file, write the header, then allocate the frame and the
    // converter. Any step throws, and the destructor frees whatever had been made.
    void Open(const char* path, const char* codecName) {
        const AVCodec* codec = nullptr;
        if (codecName && *codecName)
            codec = avcodec_find_encoder_by_name(codecName);
        // Each preferred name is tried only while no encoder has been found, so a known requested
        // name always wins.
        for (const char* name : kPreferred)
            if (!codec)
                codec = avcodec_find_encoder_by_name(name);
        if (!codec)
            Fail("no video encoder is available");
        int r = avformat_alloc_output_context2(&fmt, nullptr, "avi", path);
        if (r < 0 || !fmt)
            Fail("cannot create the movie", r);
        stream = avformat_new_stream(fmt, nullptr);
        enc = avcodec_alloc_context3(codec);
        if (!stream || !enc)
            Fail("out of memory");
        enc->width = width;
        enc->height = height;
        enc->time_base = AVRational{1, 1};
        enc->framerate = AVRational{1, 1};
        enc->pix_fmt = PixelFormatFor(codec);
        // Every frame is a key frame.
        enc->gop_size = 1;
        if (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_MPEG4) {
            // Fixed quantiser 3 instead of a bit rate, for both MJPEG and MPEG-4.
            enc->flags |= AV_CODEC_FLAG_QSCALE;
            enc->global_quality = FF_QP2LAMBDA * 3;
        }
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(enc, codec, nullptr)) < 0)
            Fail("cannot open the video encoder", r);
        if ((r = avcodec_parameters_from_context(stream->codecpar, enc)) < 0)
            Fail("cannot set up the video stream", r);
        // Must be set before avformat_write_header, which may replace it.
        stream->time_base = enc->time_base;
        if ((r = avio_open(&fmt->pb, path, AVIO_FLAG_WRITE)) < 0)
            Fail("cannot create the movie file", r);
        if ((r = avformat_write_header(fmt, nullptr)) < 0)
            Fail("cannot write the movie header", r);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet)
            Fail("out of memory");
        frame->format = enc->pix_fmt;
        frame->width = width;
        frame->height = height;
        if ((r = av_frame_get_buffer(frame, 0)) < 0)
            Fail("out of memory", r);
        // Converts the caller's 4-byte BGRA pixels to the encoder's format at the same size. None
        // of the target formats keeps the fourth byte.
        sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, enc->pix_fmt,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws)
            Fail("cannot convert the frames");
    }

    // Frees whatever Open() got as far as making. pb is checked because Finish() has already
    // closed and nulled it.
    ~TessAviEncoder() {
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

namespace {

// Built once, on first call, as a space-separated list of the preferred encoders this FFmpeg has.
// For example, with only mjpeg and mpeg4 present it gives "mjpeg mpeg4". The pointer stays valid
// while the module is loaded.
const char* Available() {
    static const std::string names = [] {
        std::string out;
        for (const char* name : kPreferred)
            if (avcodec_find_encoder_by_name(name))
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }();
    return names.c_str();
}

// On failure the partly built encoder is deleted and null is returned, with the reason in `error`.
TessAviEncoder* Open(const char* path, int width, int height, const char* codec, char* error,
                     int errorSize) {
    auto* e = new TessAviEncoder;
    e->width = width;
    e->height = height;
    try {
        e->Open(path, codec);
        return e;
    } catch (const Failure& f) {
        Tell(f, error, errorSize);
        delete e;
        return nullptr;
    }
}

// Gives "" for a null encoder, so the caller always gets a string.
const char* CodecName(const TessAviEncoder* e) {
    return e && e->enc && e->enc->codec ? e->enc->codec->name : "";
}

// Converts the picture once, then sends the same frame max(1, repeat) times with consecutive
// timestamps. For example, repeat 3 with pts at 5 sends 5, 6 and 7, leaving pts at 8, so the
// picture shows for three seconds. av_frame_make_writable is needed because the encoder may still
// hold the previous frame's buffer.
int AddFrame(TessAviEncoder* e, const unsigned char* bgrx, int bytesPerLine, int repeat,
             char* error, int errorSize) {
    try {
        if (av_frame_make_writable(e->frame) < 0)
            Fail("out of memory");
        const uint8_t* src[1] = {bgrx};
        const int stride[1] = {bytesPerLine};
        sws_scale(e->sws, src, stride, 0, e->height, e->frame->data, e->frame->linesize);
        for (int i = 0; i < std::max(1, repeat); ++i) {
            e->frame->pts = e->pts++;
            const int r = avcodec_send_frame(e->enc, e->frame);
            if (r < 0)
                Fail("cannot encode a frame", r);
            e->Drain(false);
        }
        return 0;
    } catch (const Failure& f) {
        Tell(f, error, errorSize);
        return -1;
    }
}

// Flushes the encoder, writes the trailer (the AVI index) and closes the file. The file is closed
// even when the trailer fails. Close() is still needed afterwards to free the encoder.
int Finish(TessAviEncoder* e, char* error, int errorSize) {
    try {
        e->Drain(true);
        const int r = av_write_trailer(e->fmt);
        avio_closep(&e->fmt->pb);
        if (r < 0)
            Fail("cannot finish the movie", r);
        return 0;
    } catch (const Failure& f) {
        Tell(f, error, errorSize);
        return -1;
    }
}

void Close(TessAviEncoder* e) {
    delete e;
}

// The entries must stay in the field order of TessAviEncoderApi.
const TessAviEncoderApi kApi = {
    TESS_AVI_ENCODER_VERSION, Available, Open, CodecName, AddFrame, Finish, Close};

} // namespace

// extern "C" keeps the name unmangled and default visibility keeps it exported, so AviWriter's
// resolve("tessarine_avi_encoder") finds it.
extern "C" __attribute__((visibility("default"))) const TessAviEncoderApi* tessarine_avi_encoder() {
    return &kApi;
}
