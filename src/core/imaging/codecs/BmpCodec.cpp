// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — BMP pixels: reading through Qt's reader, writing 24-bit or 8-bit RLE8 ourselves.
#include "common/Errors.h"
#include "imaging/AtomicFile.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/FileOutput.h"
#include "imaging/codecs/HeaderReaders.h"

#include <QImageReader>
#include <QtEndian>

namespace tess::codecs {

namespace {

// BMP stores its header fields little-endian, whatever the host order.
void Put16(QByteArray& b, quint16 v) {
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void Put32(QByteArray& b, quint32 v) {
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

// One row of palette indexes in RLE8: runs of equal bytes, literal groups otherwise.
void EncodeRle8Row(QByteArray& out, const uchar* row, int width) {
    // Each pass emits either an encoded run or a literal group, and the row ends with 00 00. Bytes
    // 5 5 5 7 8 9 become 03 05, then 00 03 07 08 09 00 (padded), then 00 00.
    int x = 0;
    while (x < width) {
        int run = 1;
        // A run is capped at 255 because its count is one byte.
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out.append(static_cast<char>(run));
            out.append(static_cast<char>(row[x]));
            x += run;
            continue;
        }
        // Literal group: until the next run of 2 or more (at least 3 bytes, else encoded runs).
        int lit = 1;
        // A literal group stops before a pair of equal bytes so that the pair can start the next
        // run.
        while (x + lit < width && lit < 255 &&
               !(x + lit + 1 < width && row[x + lit] == row[x + lit + 1]))
            ++lit;
        // Absolute mode needs a count of at least 3, since 00 00, 00 01 and 00 02 are escape
        // codes. Groups of one or two go out as runs of length one.
        if (lit < 3) {
            for (int i = 0; i < lit; ++i) {
                out.append('\1');
                out.append(static_cast<char>(row[x + i]));
            }
        } else {
            out.append('\0');
            out.append(static_cast<char>(lit));
            out.append(reinterpret_cast<const char*>(row + x), lit);
            // Absolute data is padded to an even length.
            if (lit & 1)
                out.append('\0');
        }
        x += lit;
    }
    out.append('\0'); // end of line
    out.append('\0');
}

} // namespace

// Rejects bad dimensions from the header before any pixels are decoded. An unreadable size skips
// that check and leaves the limit to the allocation cap, which is kMaxPixels at 4 bytes a pixel,
// in MiB.
QImage ReadBmp(const QString& path) {
    QImageReader reader(path, "bmp");
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.isValid() && !SaneDimensions(size.width(), size.height()))
        throw ImageError("Image dimensions out of range");
    QImage image = reader.read();
    if (image.isNull())
        throw ImageError("BMP error: " + reader.errorString().toStdString());
    // The result is always 32-bit, ARGB only when the image has alpha.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

void WriteBmp(const QString& path, const QImage& source, const BmpWriteOptions& o, int dpiX,
              int dpiY) {
    if (source.isNull())
        throw ImageError("No image to write");
    const int w = source.width(), h = source.height();
    // BMP stores pixels per metre: 300 dpi gives qRound(300 / 0.0254) = 11811. Without a dpi, 2835
    // per metre (about 72 dpi) is written.
    const quint32 xppm = dpiX > 0 ? static_cast<quint32>(qRound(dpiX / 0.0254)) : 2835;
    const quint32 yppm = dpiY > 0 ? static_cast<quint32>(qRound(dpiY / 0.0254)) : 2835;
    QByteArray pixels;
    QList<QRgb> palette;
    int bitCount = 24;
    quint32 compression = 0;
    if (o.compressed) {
        const QImage indexed = QuantizeImage(source, 256, false);
        palette = indexed.colorTable();
        bitCount = 8;
        compression = 1; // BI_RLE8
        // Rows are written bottom-up, as a positive height requires.
        for (int y = h - 1; y >= 0; --y)
            EncodeRle8Row(pixels, indexed.constScanLine(y), w);
        // 00 01 ends the bitmap after the last row's end-of-line.
        pixels.append('\0');
        pixels.append('\1'); // end of bitmap
    } else {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
        // Rows are padded to multiples of 4 bytes: a width of 5 gives 15 bytes, rounded to 16.
        const int stride = (w * 3 + 3) & ~3;
        pixels.resize(static_cast<qsizetype>(stride) * h);
        pixels.fill('\0');
        for (int y = 0; y < h; ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            char* d = pixels.data() + static_cast<qsizetype>(h - 1 - y) * stride;
            for (int x = 0; x < w; ++x) {
                // BMP stores blue, green, red.
                d[3 * x] = static_cast<char>(qBlue(s[x]));
                d[3 * x + 1] = static_cast<char>(qGreen(s[x]));
                d[3 * x + 2] = static_cast<char>(qRed(s[x]));
            }
        }
    }
    const quint32 paletteBytes = static_cast<quint32>(palette.size()) * 4;
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry.
    const quint32 offset = 14 + 40 + paletteBytes;
    QByteArray out;
    out.append("BM", 2);
    Put32(out, offset + static_cast<quint32>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<quint32>(w));
    Put32(out, static_cast<quint32>(h));
    Put16(out, 1);
    Put16(out, static_cast<quint16>(bitCount));
    Put32(out, compression);
    Put32(out, static_cast<quint32>(pixels.size()));
    Put32(out, xppm);
    Put32(out, yppm);
    // The colours-used count, 0 for 24-bit. The following 0 marks every colour as important.
    Put32(out, static_cast<quint32>(palette.size()));
    Put32(out, 0);
    for (QRgb c : palette) {
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    out.append(pixels);
    // A nonzero result from WriteFileContents is handed to WriteFailed.
    if (const int e = WriteFileContents(path, out); e != 0)
        WriteFailed(e);
}

} // namespace tess::codecs
