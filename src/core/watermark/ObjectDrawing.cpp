// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — drawing watermark objects into a photo, and which object a click hits.
#include "watermark/ObjectDrawing.h"

#include "images/TaggedText.h"
#include "imaging/SmallPicture.h"
#include "imaging/ops/Blur.h"
#include "imaging/ops/Resample.h"
#include "watermark/Attributes.h"
#include "watermark/FillPainter.h"
#include "watermark/PictureSource.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <cmath>

namespace tess {

namespace {

QFont ObjectFont(const VectorObject& o, int scale) {
    QFont f(o.font.FaceName().isEmpty() ? QStringLiteral("Arial") : o.font.FaceName());
    f.setPixelSize(std::max(1, std::abs(o.font.height) * scale));
    f.setBold(o.font.Bold());
    f.setItalic(o.font.italic);
    f.setUnderline(o.font.underline);
    f.setStrikeOut(o.font.strikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The text of an object as a path, in object-local coordinates at the given scale, with the
// object's rectangle scaled to (0, 0, w·s, h·s).
QPainterPath TextPath(const VectorObject& o, int scale) {
    QPainterPath path;
    const QFont font = ObjectFont(o, scale);
    const QFontMetrics fm(font);
    const QStringList lines = o.Text().split(u'\n');
    // The unturned block with its padding, centred on the rectangle's centre.
    int blockW = 0;
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter measure(&scratch);
    measure.setFont(font);
    for (const QString& line : lines)
        blockW = std::max(blockW, DrawTaggedLine(&measure, line, 0, 0, 0, true));
    measure.end();
    const int pad = std::max(std::abs(o.font.height) * scale / 3, 10 * scale);
    const int lineH = fm.height();
    blockW += 2 * pad;
    const int blockH = lineH * static_cast<int>(lines.size()) + 4 * scale;
    const double cx = o.Width() * scale / 2.0, cy = o.Height() * scale / 2.0;
    const double left = cx - blockW / 2.0, top = cy - blockH / 2.0 + 2 * scale;
    for (int i = 0; i < lines.size(); ++i) {
        int x = 0;
        QPainterPath linePath;
        for (const QString& piece : TaggedLinePieces(lines[i])) {
            linePath.addText(x, fm.ascent(), font, piece);
            x += fm.horizontalAdvance(piece);
        }
        double lx;
        switch (o.alignment) {
        case TextAlign::Right:
            lx = left + blockW - pad - x;
            break;
        case TextAlign::Center:
            lx = left + (blockW - x) / 2.0;
            break;
        default:
            lx = left + pad;
            break;
        }
        path.addPath(linePath.translated(lx, top + i * lineH));
    }
    const double angle = o.font.AngleDegrees();
    if (angle != 0) {
        QTransform t;
        t.translate(cx, cy);
        t.rotate(-angle);
        t.translate(-cx, -cy);
        path = t.map(path);
    }
    return path;
}

// The shape of an object in local coordinates at a scale (rectangle at the origin).
QPainterPath ShapePath(const VectorObject& o, int scale) {
    QPainterPath path;
    const QRectF r(0, 0, o.Width() * scale, o.Height() * scale);
    switch (o.kind) {
    case ObjectKind::Box:
    case ObjectKind::Bitmap:
        path.addRect(r);
        break;
    case ObjectKind::Ellipse:
        path.addEllipse(r);
        break;
    case ObjectKind::Polyline: {
        if (o.points.empty())
            break;
        const Rect& pr = o.pointsRect;
        const double sx = pr.right > pr.left ? r.width() / (pr.right - pr.left) : scale;
        const double sy = pr.bottom > pr.top ? r.height() / (pr.bottom - pr.top) : scale;
        QPolygonF poly;
        for (const QPoint& p : o.points)
            poly << QPointF((p.x() - pr.left) * sx, (p.y() - pr.top) * sy);
        path.addPolygon(poly);
        if (o.closed)
            path.closeSubpath();
        break;
    }
    case ObjectKind::Line: {
        // A line runs from (x1, y1) to (x2, y2) of the rectangle.
        path.moveTo(0, 0);
        path.lineTo(r.width() - scale, r.height() - scale);
        break;
    }
    case ObjectKind::Text:
        path = TextPath(o, scale);
        break;
    default:
        break;
    }
    return path;
}

bool HasPen(const VectorObject& o) {
    return o.penColor != kNoColor && o.penStyle != kPenClear && o.penWidth > 0;
}

QPen ObjectPen(const VectorObject& o, int scale) {
    QPen pen(ToQColor(o.penColor), std::max(1, o.penWidth) * scale);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// One-pixel bevel of a silhouette (alpha): light on one side, dark on the other.
QImage Bevel(const QImage& silhouette, int emboss) {
    const int w = silhouette.width(), h = silhouette.height();
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    auto alpha = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return qAlpha(reinterpret_cast<const QRgb*>(silhouette.constScanLine(y))[x]);
    };
    const QRgb light = qRgba(255, 255, 255, 255), dark = qRgba(0, 0, 0, 255);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha(x, y);
            if (a < 128)
                continue;
            const bool topLeftEdge = alpha(x - 1, y) < 128 || alpha(x, y - 1) < 128;
            const bool bottomRightEdge = alpha(x + 1, y) < 128 || alpha(x, y + 1) < 128;
            if (topLeftEdge)
                px[x] = emboss > 0 ? light : dark;
            else if (bottomRightEdge)
                px[x] = emboss > 0 ? dark : light;
        }
    }
    return out;
}

// A shadow of a silhouette: its alpha blurred, in one colour.
QImage ShadowOf(const QImage& silhouette, double radius, QColor color) {
    QImage mask = silhouette.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            px[x] = qRgba(color.red(), color.green(), color.blue(), qAlpha(px[x]));
    }
    return radius > 0 ? Blur(mask, radius) : mask;
}

} // namespace

int DrawingScale(const VectorObject& o) {
    return (!GetObjSmooth(o) || GetObjEmboss(o) != 0) ? 1 : 2;
}

QPainterPath ObjectSilhouette(const VectorObject& o) {
    QPainterPath p = ShapePath(o, 1);
    if (o.kind == ObjectKind::Line) {
        QPainterPathStroker s;
        s.setWidth(std::max(1, o.penWidth));
        p = s.createStroke(p);
    }
    return p.translated(o.rect.left, o.rect.top);
}

namespace {

// An object drawn for a photo of some size, ready to be laid over it.
struct DrawnLayer {
    QPoint at;
    QImage image; // null: nothing to lay
    double opacity = 1.0;
};

// The object as laid over a photo; with `shadowOnly`, only the shadow it casts around itself
// (nothing when it casts none).
DrawnLayer RenderObject(QSize photoSize, const VectorObject& o, bool shadowOnly = false) {
    if (!o.IsVisible() || o.transparency <= 0 || photoSize.isEmpty())
        return {};
    if (shadowOnly && (!o.shadow.enabled || GetObjInnerShadow(o) || GetObjEmboss(o) != 0))
        return {};
    const int s = DrawingScale(o);
    const int emboss = GetObjEmboss(o);
    // A line keeps the direction it was drawn in: its rectangle may run right to left or
    // bottom to top.
    const bool line = o.kind == ObjectKind::Line;
    const int left = line ? std::min(o.rect.left, o.rect.right) : o.rect.left;
    const int top = line ? std::min(o.rect.top, o.rect.bottom) : o.rect.top;
    const int w = line ? std::abs(o.rect.right - o.rect.left) + 1 : o.Width();
    const int h = line ? std::abs(o.rect.bottom - o.rect.top) + 1 : o.Height();
    if (w <= 0 || h <= 0 || static_cast<qint64>(w) * h > 400'000'000)
        return {};

    // Room around the rectangle for the pen, turned text and shadows (scale-1 pixels).
    int margin = std::max(0, o.penWidth) + 2;
    if (o.shadow.enabled)
        margin += static_cast<int>(std::ceil(std::fabs(o.shadow.radius) * 3)) + 3 +
                  std::max(std::abs(o.shadow.offsetX), std::abs(o.shadow.offsetY));
    QRect reach(left, top, w, h);
    if (o.kind == ObjectKind::Text) {
        // Text may run beyond its rectangle (a long line, a turned text): the text's own
        // outline says how far.
        reach |= ShapePath(o, 1).boundingRect().translated(o.rect.left, o.rect.top).toAlignedRect();
    }
    // Only the part that can touch the photo is drawn.
    const QRect area = reach.adjusted(-margin, -margin, margin, margin)
                           .intersected(QRect(QPoint(0, 0), photoSize));
    if (area.isEmpty())
        return {};
    const QPoint origin(o.rect.left, o.rect.top); // of the object's local coordinates

    QImage layer(area.width() * s, area.height() * s, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return {};
    layer.fill(Qt::transparent);
    const QPointF shift((origin.x() - area.left()) * s, (origin.y() - area.top()) * s);
    const QPainterPath shape = ShapePath(o, s).translated(shift);

    // The silhouette (alpha) of everything but pictures.
    QImage silhouette(layer.size(), QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing, s == 2);
        if (o.kind == ObjectKind::Line) {
            p.strokePath(shape, QPen(Qt::black, std::max(1, o.penWidth) * s));
        } else if (o.kind == ObjectKind::Bitmap) {
            p.fillPath(shape, Qt::black);
        } else {
            p.fillPath(shape, Qt::black);
            if (HasPen(o))
                p.strokePath(shape, ObjectPen(o, s));
        }
    }

    if (emboss == 0 || o.kind == ObjectKind::Bitmap) {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, s == 2);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRectF local(shift, QSizeF(w * s, h * s));
        switch (o.kind) {
        case ObjectKind::Bitmap: {
            // A vector source is drawn afresh at the object's size, so it stays sharp; other
            // stored sources (Windows metafiles) fall back to the stored picture.
            const QByteArray meta = GetObjMeta(o);
            const QImage vector = IsSvg(meta) ? RenderSvg(meta, QSize(w * s, h * s)) : QImage();
            if (!vector.isNull()) {
                p.drawImage(shift, vector);
            } else if (o.picture && !o.picture->image.isNull()) {
                if (o.picture->alphaUsed)
                    p.drawImage(local, o.picture->image);
                else
                    p.drawImage(local, o.picture->image.convertToFormat(QImage::Format_RGB32));
            }
            break;
        }
        case ObjectKind::Line:
            if (HasPen(o))
                p.strokePath(shape, ObjectPen(o, s));
            break;
        default: {
            const int style = GetObjFillStyle(o);
            // Only the part of the object inside the layer is filled (none when only its
            // pen or shadow reaches the photo).
            const QPoint at = shift.toPoint();
            const QRect part = layer.rect().translated(-at).intersected(QRect(0, 0, w * s, h * s));
            if (style != 0 && !part.isEmpty()) {
                // A fill picture is a small texture; a huge one (from a damaged file) is left
                // out rather than made and doubled for smooth drawing.
                const QImage picture =
                    style == 29 ? DecodeSmallPicture(GetObjFillPicture(o), "PNG") : QImage();
                const QImage fill = FillImage(style, o.brushColor, GetObjEndColor(o),
                                              QSize(w * s, h * s), s, &picture, part);
                p.save();
                p.setClipPath(shape);
                p.drawImage(at + part.topLeft(), fill);
                p.restore();
            }
            if (HasPen(o))
                p.strokePath(shape, ObjectPen(o, s));
            break;
        }
        }
    }

    // Reduce from the drawing scale.
    auto reduce = [&](const QImage& img) {
        if (s == 1)
            return img;
        return Resample(img.convertToFormat(QImage::Format_ARGB32), area.width(), area.height(),
                        ResampleFilter::FastLinear)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    if (emboss != 0 && o.kind != ObjectKind::Bitmap) {
        // The bevel blended over the photo with weight transparency div 2, where it is set.
        const QImage bevel =
            Bevel(reduce(silhouette).convertToFormat(QImage::Format_ARGB32), emboss);
        return {area.topLeft(), bevel, (o.transparency / 2) / 255.0};
    }
    const QImage small = reduce(layer);
    if (o.shadow.enabled) {
        // The shadow is cast into a scratch image with the object on top of it, and the two
        // are merged with the photo once, at the object's opacity: a half-transparent object
        // shows the photo through it, not its own shadow.
        const QImage sil = reduce(silhouette);
        const double radius = o.shadow.radius;
        const QPoint offset(o.shadow.offsetX, o.shadow.offsetY);
        const bool inner = GetObjInnerShadow(o);
        const bool lit = !inner && GetObjShadow3D(o);
        QRect box = area;
        if (!inner) {
            box |= area.translated(offset);
            if (lit)
                box |= area.translated(-offset);
        }
        QImage scratch(box.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        const QPoint at = area.topLeft() - box.topLeft();
        if (inner) {
            // Shadow inside the shape: the blurred outside, offset, kept within the silhouette.
            QImage inverse(sil.size(), QImage::Format_ARGB32_Premultiplied);
            inverse.fill(Qt::black);
            {
                QPainter q(&inverse);
                q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                q.drawImage(0, 0, sil);
            }
            QImage blurred = ShadowOf(inverse, radius + 3, Qt::black)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage shifted(sil.size(), QImage::Format_ARGB32_Premultiplied);
            shifted.fill(Qt::transparent);
            {
                QPainter q(&shifted);
                q.drawImage(offset - QPoint(3, 3), blurred);
                q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                q.drawImage(0, 0, sil);
            }
            p.drawImage(at, small);
            p.drawImage(at, shifted);
        } else {
            p.drawImage(at + offset, ShadowOf(sil, radius, Qt::black));
            if (lit)
                p.drawImage(at - offset, ShadowOf(sil, radius, Qt::white));
            if (!shadowOnly)
                p.drawImage(at, small);
        }
        p.end();
        return {box.topLeft(), scratch, o.transparency / 255.0};
    }
    return {area.topLeft(), small, o.transparency / 255.0};
}

void Lay(QImage& photo, const DrawnLayer& layer) {
    if (layer.image.isNull())
        return;
    QPainter out(&photo);
    out.setCompositionMode(QPainter::CompositionMode_SourceOver);
    out.setOpacity(layer.opacity);
    out.drawImage(layer.at, layer.image);
}

} // namespace

void DrawObject(QImage& photo, const VectorObject& o) {
    if (!photo.isNull())
        Lay(photo, RenderObject(photo.size(), o));
}

void DrawObjectShadow(QImage& photo, const VectorObject& o) {
    if (!photo.isNull())
        Lay(photo, RenderObject(photo.size(), o, true));
}

void DrawObjects(QImage& photo, const VectorView& view) {
    for (const VectorObject& o : view.Objects())
        DrawObject(photo, o);
}

struct DrawnObjects::Entry {
    VectorObject object;
    QSize photoSize;
    DrawnLayer layer;
};

DrawnObjects::DrawnObjects() = default;
DrawnObjects::~DrawnObjects() = default;

void DrawnObjects::Draw(QImage& photo, const VectorView& view) {
    if (photo.isNull())
        return;
    const auto& objects = view.Objects();
    entries_.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        std::unique_ptr<Entry>& e = entries_[i];
        if (!e || e->photoSize != photo.size() || !(e->object == objects[i])) {
            e = std::make_unique<Entry>();
            e->object = objects[i];
            e->photoSize = photo.size();
            e->layer = RenderObject(photo.size(), objects[i]);
        }
        Lay(photo, e->layer);
    }
}

bool HitTest(const VectorObject& o, QPointF point) {
    const QRectF rect(o.rect.left, o.rect.top, o.Width(), o.Height());
    if (o.kind == ObjectKind::Bitmap || o.kind == ObjectKind::Text)
        return rect.contains(point);
    QPainterPath shape = ShapePath(o, 1).translated(o.rect.left, o.rect.top);
    const bool frame = GetObjId(o) == idFrame;
    if (!frame && o.kind != ObjectKind::Line && GetObjFillStyle(o) != 0 && shape.contains(point))
        return true;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, o.penWidth) + 4);
    return stroker.createStroke(shape).contains(point);
}

int HitTestAll(const VectorView& view, QPointF point) {
    for (int i = view.Count() - 1; i >= 0; --i)
        if (view.At(i).IsVisible() && HitTest(view.At(i), point))
            return i;
    return -1;
}

} // namespace tess
