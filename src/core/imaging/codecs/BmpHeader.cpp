// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — BMP header read (the format is simple enough to parse directly).
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>
#include <QtEndian>

namespace tess::codecs {

// Reads only the 54 bytes of the file and info headers. Accepts the 12-byte core header, which
// needs 26 bytes, or an info header of 40 bytes or more with all 54 present.
bool ReadBmpHeader(const QString& path, ImageParams& params) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        params.error = QStringLiteral("Cannot open file");
        return false;
    }
    const QByteArray head = f.read(14 + 40);
    if (head.size() < 14 + 12 || head[0] != 'B' || head[1] != 'M') {
        params.error = QStringLiteral("BMP error: truncated header");
        return false;
    }
    const auto* p = reinterpret_cast<const uchar*>(head.constData()) + 14;
    const quint32 infoSize = qFromLittleEndian<quint32>(p);
    qint64 w = 0, h = 0;
    int bitCount = 0;
    // The core header holds 16-bit unsigned width and height, so they can never be negative.
    if (infoSize == 12) { // OS/2 core header
        w = qFromLittleEndian<quint16>(p + 4);
        h = qFromLittleEndian<quint16>(p + 6);
        bitCount = qFromLittleEndian<quint16>(p + 10);
    } else if (infoSize >= 40 && head.size() >= 14 + 40) {
        w = qFromLittleEndian<qint32>(p + 4);
        h = qFromLittleEndian<qint32>(p + 8);
        bitCount = qFromLittleEndian<quint16>(p + 14);
        const qint32 xppm = qFromLittleEndian<qint32>(p + 24);
        const qint32 yppm = qFromLittleEndian<qint32>(p + 28);
        // Converts pixels per metre to dpi: 2835 gives qRound(72.009) = 72. A zero, negative or
        // huge value leaves dpi untouched.
        if (xppm > 0 && yppm > 0 && xppm < 10'000'000 && yppm < 10'000'000) {
            params.dpiX = qRound(xppm * 0.0254);
            params.dpiY = qRound(yppm * 0.0254);
        }
    } else {
        params.error = QStringLiteral("BMP error: unknown header");
        return false;
    }
    // A negative height marks top-down rows; only its size matters here.
    if (h < 0)
        h = -h; // top-down rows
    const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                            bitCount == 24 || bitCount == 32;
    // SaneDimensions also rejects a zero width or height.
    if (!SaneDimensions(w, h) || !knownDepth) {
        params.error = QStringLiteral("BMP error: bad dimensions or depth");
        return false;
    }
    params.width = static_cast<int>(w);
    params.height = static_cast<int>(h);
    // 24 bits give 3 samples of 8 and 32 bits give 4. 16 bits are taken as 3 samples of 5, and 1
    // to 8 bits as one palette sample.
    if (bitCount >= 24) {
        params.bitsPerSample = 8;
        params.samplesPerPixel = bitCount / 8;
    } else if (bitCount == 16) {
        params.bitsPerSample = 5;
        params.samplesPerPixel = 3;
    } else {
        params.bitsPerSample = bitCount;
        params.samplesPerPixel = 1;
    }
    return true;
}

} // namespace tess::codecs
