// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — plumbing shared by the image operations.
#include "imaging/ops/OpSupport.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace tess::detail {

namespace {

// Below this much work per band a thread costs more than it saves.
constexpr qint64 kMinCostPerBand = 1 << 18;

} // namespace

bool ResultSizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxResultSide && height <= kMaxResultSide &&
           width * height <= kMaxResultPixels;
}

QImage WorkingImage(const QImage& src) {
    if (src.isNull() || src.width() <= 0 || src.height() <= 0)
        return {};
    switch (src.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return src;
    default:
        break;
    }
    // Palette images count as having alpha only when their colour table has transparent entries.
    const QImage::Format target =
        src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return src.convertToFormat(target);
}

QImage NewImage(qint64 width, qint64 height, QImage::Format format) {
    if (!ResultSizeAllowed(width, height))
        return {};
    QImage img(int(width), int(height), format);
    if (img.isNull() || img.width() != int(width) || img.height() != int(height))
        return {};
    return img;
}

namespace {
thread_local int tBandLimit = 0; // 0: one band per core
} // namespace

ScopedBandLimit::ScopedBandLimit(int maxBands) : previous_(tBandLimit) {
    tBandLimit = std::max(1, maxBands);
}

ScopedBandLimit::~ScopedBandLimit() {
    tBandLimit = previous_;
}

bool ForRowBands(int rows, qint64 costPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0)
        return true;
    const qint64 total = qint64(rows) * std::max<qint64>(costPerRow, 1);
    qint64 bands = std::max(1u, std::thread::hardware_concurrency());
    if (tBandLimit > 0)
        bands = std::min<qint64>(bands, tBandLimit);
    bands = std::min({bands, qint64(rows), std::max<qint64>(1, total / kMinCostPerBand)});

    std::atomic<bool> failed{false};
    auto run = [&](int y0, int y1) {
        try {
            work(y0, y1);
        } catch (...) {
            failed = true;
        }
    };
    std::vector<std::thread> threads;
    const int firstEnd = int(qint64(rows) / bands);
    int leftFrom = rows; // rows from here on found no thread and run on the calling thread
    for (qint64 b = 1; b < bands; ++b) {
        const int y0 = int(qint64(rows) * b / bands);
        const int y1 = int(qint64(rows) * (b + 1) / bands);
        try {
            threads.emplace_back(run, y0, y1);
        } catch (...) {
            leftFrom = y0;
            break;
        }
    }
    run(0, firstEnd);
    if (leftFrom < rows)
        run(leftFrom, rows);
    for (std::thread& t : threads)
        t.join();
    return !failed;
}

QImage MapChannels(const QImage& src, const uchar (&table)[256]) {
    return MapPixels(src, [&table](QRgb p) {
        return qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
    });
}

} // namespace tess::detail
