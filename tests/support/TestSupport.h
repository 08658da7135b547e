// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — helpers shared by the tests: fixtures made in code, sample photos, processes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

// Readable values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}

namespace tess::test {

// Folder of the real camera photos shipped beside the project.
QString PhotosDir();
// Folder of the built programs (tessarine, brightloom).
QString BinDir();
// The built command-line program and the sample watermark shipped with the project.
QString TessarineProgram();
QString SampleWatermark();
// An image encoded in a format Qt writes ("PNG", "BMP", ...), as the bytes of a file.
QByteArray EncodeImage(const QImage& image, const char* format);

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Writes a small JPEG (plain grey) of the given size and adds EXIF and IPTC entries given as
// Exiv2 keys with their values in Exiv2's text form ("1/250", "0 200", "2005:03:10 14:05:09").
// Entries with the same IPTC key are added in order (repeatable datasets).
void WritePhoto(const QString& path, int width, int height, const KeyValues& exif = {},
                const KeyValues& iptc = {});
// The same with the photo's own picture.
void WritePhoto(const QString& path, const QImage& picture, const KeyValues& exif = {},
                const KeyValues& iptc = {});

// Writes a small camera RAW file in the DNG form: a Bayer (RGGB) sensor image of 16 bits in
// which the left half of the photo is red and the right half neutral grey, and, in the main
// directory, an uncompressed 8-bit preview of the same size filled with `previewColour`, so a
// reader shows which of the two it took. Orientation 1, camera "Tessarine Test".
void WriteTestDng(const QString& path, int width, int height, QRgb previewColour);

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// Runs a program with a time limit of 120 s.
ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const QStringList& extraEnv = {});
bool HaveProgram(const QString& name);

// SHA-256 over the names and contents of every file below a folder (hidden ones too).
QByteArray TreeDigest(const QString& root);

// Names parameterised cases by their position in the table ("case0", "case1", ...).
struct CaseIndexName {
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return "case" + std::to_string(info.index);
    }
};

// The extent of the pixels that pass (right and bottom exclusive); empty when none does.
QRectF PixelExtent(const QImage& image, const std::function<bool(QRgb)>& pass);
// Each edge of `actual` within `tolerance` of the same edge of `expected`.
void ExpectEdgesNear(const QRectF& actual, const QRectF& expected, double tolerance);

} // namespace tess::test
