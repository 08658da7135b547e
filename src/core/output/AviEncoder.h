// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the AVI slide show's encoder, a module of its own (FFmpeg).
//
// FFmpeg and the hundred-odd libraries it pulls in would add some 30 ms to every start of the
// program, movie or not: a headless batch started per folder pays that again and again. So the
// encoder is built as a module (libtessarine-avi.so) that AviWriter loads the first time a
// movie is made, through this plain C table.
#pragma once

extern "C" {

struct TessAviEncoder;

#define TESS_AVI_ENCODER_VERSION 1

struct TessAviEncoderApi {
    int version; // TESS_AVI_ENCODER_VERSION
    // The encoders this FFmpeg offers for AVI, in order of preference, separated by spaces.
    const char* (*available)(void);
    // Opens a movie at `path` for frames of width x height (even numbers). `codec` names an
    // encoder; empty or unknown picks the first available. Null on failure, with the reason in
    // `error` (a buffer of errorSize bytes).
    TessAviEncoder* (*open)(const char* path, int width, int height, const char* codec, char* error,
                            int errorSize);
    const char* (*codecName)(const TessAviEncoder* encoder);
    // One frame of width x height pixels, 4 bytes each in the order b g r x, `repeat` times.
    // 0 on success.
    int (*addFrame)(TessAviEncoder* encoder, const unsigned char* bgrx, int bytesPerLine,
                    int repeat, char* error, int errorSize);
    // Writes what is left and the index. 0 on success.
    int (*finish)(TessAviEncoder* encoder, char* error, int errorSize);
    void (*close)(TessAviEncoder* encoder);
};

// The one symbol the module exports.
const TessAviEncoderApi* tessarine_avi_encoder(void);
typedef const TessAviEncoderApi* (*TessAviEncoderEntry)(void);
}
