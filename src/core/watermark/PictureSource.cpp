// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — pictures of image objects: loading from files, and vector sources (SVG).
#include "watermark/PictureSource.h"

#include "common/Errors.h"
#include "imaging/ImageReader.h"
#include "watermark/Attributes.h"
#include "watermark/Placement.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace tess {

// Only the first 512 bytes, trimmed, may open with "<svg"; after an XML declaration the tag may
// lie anywhere in the first 4096 bytes.
bool IsSvg(const QByteArray& data) {
    const QByteArray head = data.left(512).trimmed();
    return head.startsWith("<svg") ||
           (head.startsWith("<?xml") && data.left(4096).contains("<svg"));
}

// Null for data that is not SVG, an empty size or more than 100 million pixels (10000 x 10000
// passes, 10001 x 10000 does not).
QImage RenderSvg(const QByteArray& svg, QSize size) {
    if (!IsSvg(svg) || size.isEmpty() || qint64(size.width()) * size.height() > 100'000'000)
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is stretched to fill the whole canvas, whatever its own proportions.
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter is ended before the canvas is converted to straight (not premultiplied) ARGB32.
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Throws ImageError for metafiles, an SVG that cannot be opened, is over 64 MiB or is invalid, and
// any file that yields no picture.
VectorObject NewImageObject(const QString& path, QSize photo) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"emf" || ext == u"wmf")
        throw ImageError("Windows metafiles (.emf, .wmf) cannot be drawn on this system; "
                         "use an SVG or a bitmap picture instead");
    VectorObject o;
    o.kind = ObjectKind::Bitmap;
    o.penColor = kNoColor;
    auto pic = std::make_shared<Picture>();
    QByteArray svg;
    if (ext == u"svg") {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024)
            throw ImageError("Cannot read \"" + path.toStdString() + "\"");
        svg = f.readAll();
        const QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            throw ImageError("\"" + path.toStdString() + "\" is not a readable SVG picture");
        QSize size = renderer.defaultSize();
        // An SVG without its own size is drawn at 256 x 256.
        if (size.isEmpty())
            size = QSize(256, 256);
        pic->image = RenderSvg(svg, size);
        pic->alphaUsed = true;
    } else {
        pic->image = ReadImage(path).image;
        pic->alphaUsed = pic->image.hasAlphaChannel();
    }
    if (pic->image.isNull())
        throw ImageError("Cannot read \"" + path.toStdString() + "\"");
    // Inclusive ends: a 300 x 200 picture gives {0, 0, 299, 199} before centring.
    o.rect = {0, 0, pic->image.width() - 1, pic->image.height() - 1};
    CentreOnPhoto(o, photo);
    o.picture = pic;
    SetObjId(o, idImage);
    // Only an SVG keeps its text as the object's meta source.
    if (!svg.isEmpty())
        SetObjMeta(o, svg);
    return o;
}

} // namespace tess
