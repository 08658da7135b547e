// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the thumbnails of the file list.
#include "browse/Thumbnail.h"

#include "images/ImageFile.h"
#include "imaging/ImageReader.h"
#include "imaging/SmallPicture.h"

#include <QPainter>
#include <cmath>

namespace tess {

namespace {

int RoundDiv(qint64 a, qint64 b) {
    return b == 0 ? 0 : int((2 * a + b) / (2 * b));
}

QImage PictureOf(ImageFile& photo, int size) {
    photo.EnsureParams();
    const ImageParams& p = photo.Params();
    if (!p.exifThumbnail.isEmpty()) {
        // A camera's EXIF thumbnail is a few hundred pixels wide; one that claims more is not
        // trusted and the photo is decoded instead.
        QImage thumb = DecodeSmallPicture(p.exifThumbnail, "JPEG");
        if (thumb.width() > 0)
            return p.orientation > 1 ? OrientImage(thumb, p.orientation) : thumb;
    }
    try {
        ReadOptions options;
        options.requestWidth = size;
        options.requestHeight = size;
        return ReadImage(photo.FullPath(), options).image;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QSize FitThumbnail(QSize picture, QSize box) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return picture;
    const int W = box.width(), H = box.height();
    // H / h > W / w, compared without division.
    if (qint64(H) * w > qint64(W) * h)
        return {W, RoundDiv(qint64(h) * W, w)};
    return {RoundDiv(qint64(w) * H, h), H};
}

constexpr int kCaptionHeight = 12;

QImage MakeThumbnail(ImageFile& photo, const QString& caption, const QImage& icon, int size) {
    QImage thumb(size, size, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    QPainter painter(&thumb);
    // The caption has a line of its own above the picture, so that it never hides a part of it.
    const int band = caption.isEmpty() ? 0 : kCaptionHeight;
    const QImage picture = PictureOf(photo, size);
    if (!picture.isNull()) {
        const QSize fitted = FitThumbnail(picture.size(), QSize(size, size - band));
        const QImage scaled =
            picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((size - scaled.width()) / 2, band + (size - band - scaled.height()) / 2,
                          scaled);
    }
    if (!icon.isNull())
        painter.drawImage(0, size - icon.height(), icon);
    if (!caption.isEmpty()) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        painter.setFont(font);
        // Light text on a dark edge reads on any picture.
        painter.setPen(QColor(0, 0, 0, 160));
        painter.drawText(QRect(2, 1, size - 2, band), Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter.setPen(Qt::white);
        painter.drawText(QRect(1, 0, size - 2, band), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    return thumb;
}

} // namespace tess
