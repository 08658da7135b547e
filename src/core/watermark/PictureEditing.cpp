// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — editing the picture of an image object, and pictures made of other objects.
#include "watermark/PictureEditing.h"

#include "imaging/Operations.h"
#include "watermark/Attributes.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/WmkFormat.h"

#include <QBuffer>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// The image object at `index` when it has a picture to edit.
VectorObject* PictureObject(VectorView& view, int index) {
    if (index < 0 || index >= view.Count())
        return nullptr;
    VectorObject& o = view.At(index);
    if (o.kind != ObjectKind::Bitmap || !o.picture || o.picture->image.isNull())
        return nullptr;
    return &o;
}

// Gives the object a picture of its own, so objects sharing the old one keep it.
void StorePicture(VectorObject& o, QImage image, bool alphaUsed) {
    auto pic = std::make_shared<Picture>();
    pic->image = std::move(image);
    pic->alphaUsed = alphaUsed;
    o.picture = std::move(pic);
}

// An edited picture replaces the vector source the object was drawn from.
void StoreEditedPicture(VectorObject& o, QImage image, bool alphaUsed) {
    StorePicture(o, std::move(image), alphaUsed);
    SetObjMeta(o, {});
}

// The reset picture size command, for one object whatever is selected.
void ResetSizeOf(VectorView& view, int index, const PlacementOptions& options) {
    const std::vector<int> selection = view.Selection();
    view.DeselectAll();
    view.Select(index);
    ResetPictureSize(view, options);
    view.DeselectAll();
    for (int i : selection)
        view.Select(i);
}

// A copy in which every pixel of exactly the colour of `colour` (alpha aside) has `alpha`.
QImage WithAlphaForColour(const QImage& src, QRgb colour, int alpha) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour & 0x00FFFFFFu;
    const QRgb keyed = key | (static_cast<QRgb>(alpha) << 24);
    for (int y = 0; y < img.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((px[x] & 0x00FFFFFFu) == key)
                px[x] = keyed;
    }
    return img;
}

// Every pixel equal to `pixel` in colour and alpha gets alpha 0.
QImage WithAlphaForPixel(const QImage& src, QRgb pixel) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyed = pixel & 0x00FFFFFFu;
    for (int y = 0; y < img.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (px[x] == pixel)
                px[x] = keyed;
    }
    return img;
}

QImage EffectOf(const Picture& pic, PictureEffect effect) {
    const QImage& img = pic.image;
    switch (effect) {
    case PictureEffect::AddNoise:
        return AddNoise(img, 20, QRandomGenerator::global()->generate());
    case PictureEffect::AntiAlias:
        return AntiAlias(img);
    case PictureEffect::Blur:
        return BlurEffect(img, 1);
    case PictureEffect::Circle:
        // The ellipse narrows an alpha in use; an unused one may hold leftovers and is replaced.
        return CircleMask(pic.alphaUsed ? img : img.convertToFormat(QImage::Format_RGB32));
    case PictureEffect::Emboss:
        return Emboss(img);
    case PictureEffect::Mosaic:
        return Mosaic(img, 5);
    case PictureEffect::Tile:
        return TileEffect(img, 2);
    case PictureEffect::Trace:
        return Trace(img, 1);
    case PictureEffect::Twist:
        return Twist(img, 100);
    case PictureEffect::GrayScale:
        return ConvertToGray(img);
    }
    return {};
}

// The number the user typed, in the C or the system notation; 0 when it is none.
double AngleFromText(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double angle = t.toDouble(&ok);
    if (!ok)
        angle = QLocale::system().toDouble(t, &ok);
    return ok && std::isfinite(angle) ? angle : 0.0;
}

int AddAsOnlySelected(VectorView& view, VectorObject o) {
    view.DeselectAll();
    const int index = view.AddObject(std::move(o));
    view.Select(index);
    return index;
}

QByteArray PngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

bool CropPicture(VectorView& view, int index, QRect selection, const PlacementOptions& options) {
    VectorObject* o = PictureObject(view, index);
    if (!o || selection.isEmpty())
        return false;
    QImage cut = CropSel(o->picture->image, selection);
    if (cut.isNull())
        return false;
    StoreEditedPicture(*o, std::move(cut), o->picture->alphaUsed);
    ResetSizeOf(view, index, options);
    return true;
}

void MakeBottomLeftTransparent(VectorObject& o, bool useAlpha) {
    if (!o.picture || o.picture->image.isNull())
        return;
    const QImage& img = o.picture->image;
    // A picture with an alpha channel of its own (a logo on a transparent ground) keys the
    // bottom-left pixel with its alpha: a transparent corner takes nothing opaque away, the
    // colour alone would hide a black logo on transparent black.
    QImage keyed =
        img.hasAlphaChannel()
            ? WithAlphaForPixel(
                  img, img.convertToFormat(QImage::Format_ARGB32).pixel(0, img.height() - 1))
            : WithAlphaForColour(img, img.pixel(0, img.height() - 1), 0);
    // Applied with every formatting: an unchanged picture stays shared.
    if (o.picture->alphaUsed == useAlpha && keyed == img)
        return;
    StorePicture(o, std::move(keyed), useAlpha);
}

void SetImageTransparent(VectorView& view, bool useAlpha) {
    for (int i : view.Selection())
        if (view.At(i).kind == ObjectKind::Bitmap)
            MakeBottomLeftTransparent(view.At(i), useAlpha);
}

QString PixelHint(const Picture& picture, QPoint at) {
    if (!picture.image.valid(at))
        return {};
    const QRgb c = picture.image.pixel(at);
    return QStringLiteral("X: %1, Y: %2\r\nR: %3, G: %4, B: %5")
        .arg(at.x())
        .arg(at.y())
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c));
}

bool SetTransparentColorAt(VectorObject& o, QPoint at) {
    if (!o.picture || !o.picture->image.valid(at))
        return false;
    const QImage& img = o.picture->image;
    StoreEditedPicture(o, WithAlphaForColour(img, img.pixel(at), 10), true);
    return true;
}

bool ApplyPictureEffect(VectorView& view, int index, PictureEffect effect,
                        const PlacementOptions& options) {
    VectorObject* o = PictureObject(view, index);
    if (!o)
        return false;
    QImage changed = EffectOf(*o->picture, effect);
    if (changed.isNull())
        return false;
    const bool alphaUsed = effect == PictureEffect::Circle || o->picture->alphaUsed;
    StoreEditedPicture(*o, std::move(changed), alphaUsed);
    ResetSizeOf(view, index, options);
    return true;
}

bool RotatePicture(VectorView& view, int index, const QString& angleText,
                   const PlacementOptions& options) {
    VectorObject* o = PictureObject(view, index);
    const double angle = AngleFromText(angleText);
    if (!o || angle == 0)
        return false;
    const Picture& pic = *o->picture;
    const QColor corners = pic.alphaUsed
                               ? QColor(Qt::transparent)
                               : QColor::fromRgb(pic.image.pixel(0, pic.image.height() - 1));
    QImage turned = Rotate(pic.image, angle, true, corners);
    if (turned.isNull())
        return false;
    StoreEditedPicture(*o, std::move(turned), pic.alphaUsed);
    ResetSizeOf(view, index, options);
    return true;
}

bool FlipPicture(VectorView& view, int index, bool horizontally) {
    VectorObject* o = PictureObject(view, index);
    if (!o)
        return false;
    QImage mirrored =
        Flip(o->picture->image, horizontally ? FlipDirection::Horizontal : FlipDirection::Vertical);
    if (mirrored.isNull())
        return false;
    StoreEditedPicture(*o, std::move(mirrored), o->picture->alphaUsed);
    return true;
}

QImage PictureOfSelectedObjects(const VectorView& view, QRect* bounds) {
    std::vector<int> order = view.Selection();
    if (order.empty())
        return {};
    std::sort(order.begin(), order.end()); // bottom to top
    Rect b = view.At(order.front()).rect;
    for (int i : order) {
        const Rect& r = view.At(i).rect;
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    // The result becomes a picture object: no larger than a watermark file can hold.
    if (b.right < b.left || b.bottom < b.top || qint64(b.Width()) * b.Height() > kWmkMaxOnePicture)
        return {};
    QImage canvas(b.Width(), b.Height(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    for (int i : order) {
        VectorObject o = view.At(i);
        o.rect = {o.rect.left - b.left, o.rect.top - b.top, o.rect.right - b.left,
                  o.rect.bottom - b.top};
        DrawObject(canvas, o);
    }
    if (bounds)
        *bounds = QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

int CreateImageFromSelectedObjects(VectorView& view) {
    QRect b;
    QImage canvas = PictureOfSelectedObjects(view, &b);
    if (canvas.isNull())
        return -1;
    VectorObject o;
    o.kind = ObjectKind::Bitmap;
    o.penColor = kNoColor;
    const int x1 = b.left() + 10, y1 = b.top() + 10;
    o.rect = {x1, y1, x1 + canvas.width() - 1, y1 + canvas.height() - 1};
    StorePicture(o, std::move(canvas), true);
    SetObjId(o, idImage);
    return AddAsOnlySelected(view, std::move(o));
}

int TileSelectedObjects(VectorView& view, const PlacementOptions& options) {
    const QImage canvas = PictureOfSelectedObjects(view);
    if (canvas.isNull())
        return -1;
    VectorObject o;
    o.kind = ObjectKind::Box;
    o.penStyle = kPenClear;
    SetObjId(o, idFrame);
    SetObjFillStyle(o, 29);
    SetObjFillPicture(o, PngOf(canvas));
    PlaceObject(o, view.Background(), options);
    return AddAsOnlySelected(view, std::move(o));
}

} // namespace tess
