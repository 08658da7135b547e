// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file list's thumbnails: the picture and its caption side by side, never on
// top of each other.
#include "browse/Thumbnail.h"
#include "images/ImageFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

bool IsRed(QRgb p) {
    return qAlpha(p) > 200 && qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80;
}

// The rows of a thumbnail the picture covers.
std::pair<int, int> PictureRows(const QImage& thumb) {
    int first = -1, last = -1;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            if (IsRed(thumb.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(TheThumbnail, keepsItsCaptionOnALineAboveThePicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QImage photo(400, 400, QImage::Format_RGB32); // a square photo fills the whole height
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(path));
    ImageFile file(path, false);

    const QImage plain = MakeThumbnail(file, QString(), QImage(), 88);
    EXPECT_EQ(PictureRows(plain), std::make_pair(0, 87));

    const QImage captioned =
        MakeThumbnail(file, QStringLiteral("/photos/2026/summer"), QImage(), 88);
    const auto [top, bottom] = PictureRows(captioned);
    EXPECT_GE(top, 12) << "the caption lies over the picture";
    EXPECT_EQ(bottom, 87);
    // The caption's ink is there, above the picture.
    bool ink = false;
    for (int y = 0; y < top && !ink; ++y)
        for (int x = 0; x < captioned.width(); ++x)
            if (qAlpha(captioned.pixel(x, y)) > 100)
                ink = true;
    EXPECT_TRUE(ink);
}

} // namespace
