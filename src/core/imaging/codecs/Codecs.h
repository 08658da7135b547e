// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — pixel readers and writers of every format, each over its own C library.
#pragma once

#include "imaging/ImageParams.h"
#include "imaging/ReadOptions.h"
#include "imaging/WriteOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdio>
#include <vector>

namespace tess::codecs {

// Readers: the pixels of one page as stored (not yet turned upright), as Format_RGB32 or,
// when the file has transparency, Format_ARGB32. Throw ImageError on any failure.
// With `fitted`, options.fit is done while decoding where it can be, and *fitted says so.
QImage ReadJpeg(const QString& path, const ReadOptions& options, const ImageParams& params,
                bool* fitted = nullptr);
QImage ReadPng(const QString& path);
QImage ReadTiff(const QString& path, int page);
QImage ReadBmp(const QString& path);
QImage ReadGif(const QString& path, int frame);
QImage ReadJp2(const QString& path);
// A JPEG from an open stream (an embedded preview), read as ReadJpeg reads a file.
QImage ReadJpegStream(FILE* stream, const ReadOptions& options, const ImageParams& params,
                      bool* fitted = nullptr);
// HEIF/HEIC and AVIF: upright already (the file's own rotation and mirror applied); a small
// request is served from the file's thumbnail when that is large enough.
QImage ReadHeif(const QString& path, const ReadOptions& options, const ImageParams& params);
// WebP: a still image or the first frame of an animation, scaled by the request.
QImage ReadWebp(const QString& path, const ReadOptions& options, const ImageParams& params);
// Camera RAW: the embedded JPEG preview when it holds the requested size, else the sensor data
// demosaiced (camera white balance, sRGB, 8 bits); `fromPreview` tells which.
QImage ReadRaw(const QString& path, const ReadOptions& options, const ImageParams& params,
               bool* fromPreview = nullptr);

// The reduction denominator (1, 2, 4 or 8) JPEG scaled decoding uses for a stored size and a
// requested size: the largest reduction whose result still covers the request.
int JpegScaleDenominator(int width, int height, int requestWidth, int requestHeight);

// Writers: encode into memory or straight into `path` (a temporary name chosen by the caller).
// `app1` and `app13` are complete marker payloads to embed (EXIF, IPTC), empty for none.
QByteArray EncodeJpeg(const QImage& image, const JpegWriteOptions& options, int dpiX, int dpiY,
                      const QByteArray& iccProfile, const QByteArray& app1,
                      const QByteArray& app13);
void WritePng(const QString& path, const QImage& image, const PngWriteOptions& options, int dpiX,
              int dpiY, const QByteArray& iccProfile);
void WriteBmp(const QString& path, const QImage& image, const BmpWriteOptions& options, int dpiX,
              int dpiY);
// Frames are written in order; delays in hundredths of a second (0 when none).
void WriteGif(const QString& path, const std::vector<QImage>& frames,
              const std::vector<int>& delays, const GifWriteOptions& options);
void WriteTiff(const QString& path, const std::vector<QImage>& pages,
               const TiffWriteOptions& options, int dpiX, int dpiY, const QByteArray& iccProfile);
void WriteJp2(const QString& path, const QImage& image, const Jp2WriteOptions& options,
              bool codestreamOnly);
// `exifApp1` is an EXIF marker payload ("Exif\0\0" and the TIFF data), empty for none.
QByteArray EncodeWebp(const QImage& image, const WebpWriteOptions& options,
                      const QByteArray& iccProfile, const QByteArray& exifApp1);
QByteArray EncodeAvif(const QImage& image, const AvifWriteOptions& options,
                      const QByteArray& iccProfile, const QByteArray& exifApp1);

// A palette of at most `maxColors` colours for an image (libimagequant), and the image mapped
// onto it as Format_Indexed8; pixels with alpha below 128 map to a transparent entry when
// `keepTransparency` is set (that entry is then the last one).
QImage QuantizeImage(const QImage& image, int maxColors, bool keepTransparency);

} // namespace tess::codecs
