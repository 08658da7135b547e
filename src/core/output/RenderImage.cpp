// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the render pipeline: one photo read, cropped, resized, put on its canvas,
// enhanced and framed, with the watermark objects refreshed and placed for it.
#include "output/RenderImage.h"

#include "common/Errors.h"
#include "images/ImageFile.h"
#include "imaging/ImageReader.h"
#include "imaging/Operations.h"
#include "imaging/ops/OpSupport.h"
#include "output/ImageSize.h"
#include "watermark/Legibility.h"
#include "watermark/ObjectDrawing.h"

#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace tess {

// Gives a centred band across the whole short side, with length short side / r. For example,
// w=4000, h=3000 and r=2 give n=2000 and y1=500, so the rows are 500…2499. Right and bottom edges
// are inclusive.
QRect AspectSelection(int w, int h, double r) {
    if (w < h) {
        const int n = static_cast<int>(std::trunc(h / r));
        const int x1 = (w - n) / 2;
        return QRect(QPoint(x1, 0), QPoint(x1 + n - 1, h - 1));
    }
    const int n = static_cast<int>(std::trunc(w / r));
    const int y1 = (h - n) / 2;
    return QRect(QPoint(0, y1), QPoint(w - 1, y1 + n - 1));
}

QImage ApplyEnhancements(const QImage& source, const Enhancements& e) {
    // The steps always run in this order: orientation, definition, colour functions, colour
    // balance, hue, then lighting. Each one works on the result of the one before.
    QImage img = source;
    if (e.OrientationActive()) {
        switch (e.orientation) {
        case OrientationChoice::Rot90:
            // A right-angle rotation swaps width and height; white is given as the fill colour.
            img = Rotate(img, 90, false, Qt::white);
            break;
        case OrientationChoice::Rot180:
            img = Rotate(img, 180, false, Qt::white);
            break;
        case OrientationChoice::Rot270:
            img = Rotate(img, 270, false, Qt::white);
            break;
        case OrientationChoice::FlipHorizontal:
            img = Flip(img, FlipDirection::Horizontal);
            break;
        case OrientationChoice::FlipVertical:
            img = Flip(img, FlipDirection::Vertical);
            break;
        default:
            break;
        }
    }
    if (e.DefinitionActive())
        img = e.soften ? Blur(img, e.definition) : Sharpen(img, e.definition, 4);
    if (e.ColorFunctionsActive()) {
        // Grey scale takes precedence over sepia. Sepia is the grey image given a saturation of
        // `sepiaAmount` by HSLvar. The negative applies after either.
        if (e.grayScale) {
            img = ConvertToGray(img);
        } else if (e.sepia) {
            img = HSLvar(ConvertToGray(img), 0, e.sepiaAmount, 0);
        }
        if (e.negative)
            img = Negative(img);
    }
    if (e.ColorBalanceActive())
        img = IntensityRGBall(img, e.red, e.green, e.blue);
    if (e.HueActive())
        img = HSLvar(img, e.hue, e.saturation, e.luminosity);
    if (e.LightingActive()) {
        if (e.autoLighting) {
            img = WallisFilter(img, 2, 2, 50, 50, 50, 10, 50, false);
        } else {
            // Manual lighting applies one brightness to all three channels, then contrast, then
            // gamma. Gamma is held in tenths, so 10 means 1.0.
            img = IntensityRGBall(img, e.brightness, e.brightness, e.brightness);
            img = Contrast(img, e.contrast);
            img = GammaCorrect(img, e.gamma / 10.0);
        }
    }
    return img;
}

QImage ApplyCanvas(const QImage& source, const RenderSettings& s) {
    const int l = s.canvasLeft, t = s.canvasTop, r = s.canvasRight, b = s.canvasBottom;
    // Returns the photo unchanged when there is no shadow and no margin is positive.
    if (!s.dropShadow && l <= 0 && t <= 0 && r <= 0 && b <= 0)
        return source;
    QImage img = source;
    int shadow = 0;
    if (s.dropShadow) {
        // The shadowed image's first 14 rows and columns are left out when it is drawn, and the
        // canvas is shrunk by the same amount.
        img = AddSoftShadow(img, 4.0, 4, 4, Qt::black, true);
        shadow = 14;
    }
    const int w = img.width(), h = img.height();
    // The size is computed in 64 bits so that large margins cannot overflow before the check. For
    // example, a 1000×800 photo with margins of 20 gives a 1040×840 canvas with the photo at
    // (20,20); negative margins shrink the canvas.
    const qint64 cw = qint64(w) + l + r - shadow, ch = qint64(h) + t + b - shadow;
    // Margins that leave no area give back the photo as it was.
    if (cw <= 0 || ch <= 0)
        return source;
    QImage canvas = detail::NewImage(cw, ch, QImage::Format_RGB32);
    // A canvas that cannot be allocated is an error, not a silently skipped step.
    if (canvas.isNull())
        throw ImageError("The photo with its canvas is too large");
    canvas.fill(ToQColor(s.canvasColor));
    QPainter p(&canvas);
    p.drawImage(QPoint(l, t), img, QRect(shadow, shadow, w - shadow, h - shadow));
    p.end();
    return canvas;
}

void PlaceObjectsOn(QImage& img, VectorView& objects, const SmartTextContext& context,
                    const PlacementOptions& placement, bool fitWatermark) {
    // Objects are placed against the image's size, not its old background.
    objects.SetBackground(img.size());
    // A copy is taken so the caller's options never get the callback.
    PlacementOptions po = placement;
    if (fitWatermark) {
        // The callback captures `img` by reference, so the caller's image is replaced by a larger
        // one with the photo centred on white. The view's background follows the new size.
        po.fitCanvasToWatermark = [&img](VectorView& view) {
            const QSize fit = FitCanvasSize(view, img.size());
            if (fit == img.size())
                return;
            QImage bigger = detail::NewImage(fit.width(), fit.height(), QImage::Format_RGB32);
            if (bigger.isNull())
                throw ImageError("The canvas fitted to the watermark is too large");
            bigger.fill(Qt::white);
            QPainter p(&bigger);
            p.drawImage((fit.width() - img.width()) / 2, (fit.height() - img.height()) / 2, img);
            p.end();
            img = bigger;
            view.SetBackground(fit);
        };
    }
    RefreshAllSmartTexts(objects, context, po);
    PlaceAll(objects, po);
}

namespace {

// Places the objects for an output of `full` size on a preview `scale` times as large; with
// `fitWatermark` the canvas grows as the output's would, and the preview with it.
void PlaceObjectsForPreview(QImage& img, VectorView& objects, QSize& full, double scale,
                            const SmartTextContext& context, const PlacementOptions& placement,
                            bool fitWatermark) {
    // Placement works at the output's full size, not the preview's. `full` is written back when
    // the canvas grows, so the caller learns the output's new size.
    objects.SetBackground(full);
    PlacementOptions po = placement;
    if (fitWatermark) {
        // The preview grows to the fitted size times `scale`, never below its current size. For
        // example, full 2000×1000, scale 0.1 and fit 2400×1000 turn a 200×100 preview into 240×100
        // with the photo at x=20.
        po.fitCanvasToWatermark = [&](VectorView& view) {
            const QSize fit = FitCanvasSize(view, full);
            if (fit == full)
                return;
            const QSize small(
                std::max(img.width(), static_cast<int>(std::lround(fit.width() * scale))),
                std::max(img.height(), static_cast<int>(std::lround(fit.height() * scale))));
            QImage bigger = detail::NewImage(small.width(), small.height(), QImage::Format_RGB32);
            if (bigger.isNull())
                throw ImageError("The canvas fitted to the watermark is too large");
            bigger.fill(Qt::white);
            QPainter p(&bigger);
            p.drawImage((small.width() - img.width()) / 2, (small.height() - img.height()) / 2,
                        img);
            p.end();
            img = bigger;
            full = fit;
            view.SetBackground(fit);
        };
    }
    RefreshAllSmartTexts(objects, context, po);
    PlaceAll(objects, po);
}

// The render pipeline; with `previewLongSide` > 0 a small rendering of the same output (see
// RenderPreview).
RenderOutput Render(ImageFile& record, const RenderSettings& settings, VectorView* objects,
                    const SmartTextContext& context, const PlacementOptions& placement,
                    int previewLongSide) {
    RenderOutput out;
    RenderSettings s = settings;
    // The record's orientation flag follows the settings before its parameters are obtained and
    // read.
    record.AutoOrient = s.autoOrient;
    record.EnsureParams();
    const ImageParams& params = record.Params();
    if (!params.error.isEmpty())
        throw ImageError(params.error.toStdString());
    out.stored = QSize(params.width, params.height);
    const QSize target = ParseImageSize(out.stored, s.imageSize, s.keepLongSide);

    // Read hints: the page, and the size JPEG decoding may reduce to.
    ReadOptions ro;
    ro.autoOrient = s.autoOrient;
    ro.keepRawMetadata = true;
    const bool paged = params.fileType == FileType::Tiff || params.fileType == FileType::Gif;
    // Only TIFF and GIF with multipage support pick a page, clamped to the last one. Page 5 of 3
    // pages reads page 2, and a page count of 0 reads page 0.
    ro.page =
        paged && s.multipageSupport ? std::clamp(s.page, 0, std::max(0, params.pageCount - 1)) : 0;
    // A read hint is given only when both target sides are 0 or more.
    if (target.width() + 1 > 0 && target.height() + 1 > 0) {
        // A crop keeps only part of the photo: ask for enough pixels in that part.
        double fx = 1, fy = 1;
        if (record.HasCropWindow() && s.cropToSelection) {
            fx = static_cast<double>(params.width) / std::max(1, record.CropWindow.Width());
            fy = static_cast<double>(params.height) / std::max(1, record.CropWindow.Height());
        }
        // One pixel is added per side, then scaled by how much of the photo the crop keeps. A
        // 4000-wide photo with a 1000-wide window and a 500 target asks for ceil(501×4)=2004.
        ro.requestWidth = static_cast<int>(std::ceil((target.width() + 1) * fx));
        ro.requestHeight = static_cast<int>(std::ceil((target.height() + 1) * fy));
    }
    // The size the photo is fitted into, less the canvas margins.
    FitRequest fit;
    // Only a positive target width resizes. A 1000×800 target with 20-pixel margins fits the photo
    // into 960×760. The filter index is clamped to 0…11.
    if (target.width() > 0) {
        fit.wanted = true;
        fit.width = target.width() - s.canvasLeft - s.canvasRight;
        fit.height = target.height() - s.canvasTop - s.canvasBottom;
        fit.keepAspect = s.maintainAspectRatio;
        fit.largeOnly = s.largeOnly;
        fit.filter = static_cast<ResampleFilter>(std::clamp(s.resampleFilter, 0, 11));
    }
    // Without a crop, the photo may be resized as it is decoded.
    const bool crop = record.NeedsCrop() && s.cropToSelection;
    QSize full; // the output's size, without a watermark that widens it
    double scale = 1;
    // The preview first works out the full output size, then fits the photo to that size times
    // `scale`, exactly and without keeping the aspect. For example, full 4000×3000 and longSide
    // 800 give scale 0.2: a fitted 3960×2960 becomes 792×592 and margins of 20 become 4. Scale
    // never exceeds 1.
    if (previewLongSide > 0) {
        // The output's size from the part of the photo it shows, then the same output made
        // small: fitted to the scaled size exactly, with scaled margins.
        QSize region = out.stored;
        if (crop)
            region =
                record.CropAspect > 0
                    ? AspectSelection(region.width(), region.height(), record.CropAspect).size()
                    : QSize(record.CropWindow.Width(), record.CropWindow.Height());
        QSize fitted = fit.wanted ? FitTarget(region, fit) : QSize();
        if (fitted.isEmpty())
            fitted = region;
        // Only positive margins add to the full size.
        full = fitted + QSize(std::max(0, s.canvasLeft) + std::max(0, s.canvasRight),
                              std::max(0, s.canvasTop) + std::max(0, s.canvasBottom));
        scale = std::min(1.0, static_cast<double>(previewLongSide) /
                                  std::max({full.width(), full.height(), 1}));
        auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
        fit.wanted = true;
        fit.width = std::max(1, scaled(fitted.width()));
        fit.height = std::max(1, scaled(fitted.height()));
        fit.keepAspect = false;
        fit.largeOnly = false;
        s.canvasLeft = scaled(s.canvasLeft);
        s.canvasTop = scaled(s.canvasTop);
        s.canvasRight = scaled(s.canvasRight);
        s.canvasBottom = scaled(s.canvasBottom);
        const double fx = static_cast<double>(params.width) / std::max(1, region.width());
        const double fy = static_cast<double>(params.height) / std::max(1, region.height());
        ro.requestWidth = static_cast<int>(std::ceil((fit.width + 1) * fx));
        ro.requestHeight = static_cast<int>(std::ceil((fit.height + 1) * fy));
    }
    // With a crop the decoder must not resize, since it would shrink the whole photo before the
    // window is cut.
    if (!crop)
        ro.fit = fit;
    DecodedImage decoded = ReadImage(record.FullPath(), ro);
    out.params = decoded.params;
    QImage img = std::move(decoded.image);

    // Crop: a fixed ratio, else the stored window (in full-size coordinates).
    if (crop) {
        QRect sel;
        if (record.CropAspect > 0) {
            sel = AspectSelection(img.width(), img.height(), record.CropAspect);
        } else {
            // The window is in stored-size coordinates but the decoded image may be smaller. For
            // example, stored 4000, decoded 2000 and columns 1000…1999 give 500…999.
            const double sx = static_cast<double>(img.width()) / std::max(1, params.width);
            const double sy = static_cast<double>(img.height()) / std::max(1, params.height);
            const Rect& c = record.CropWindow;
            sel = QRect(QPoint(static_cast<int>(c.left * sx), static_cast<int>(c.top * sy)),
                        QPoint(static_cast<int>((c.right + 1) * sx) - 1,
                               static_cast<int>((c.bottom + 1) * sy) - 1));
        }
        const QImage cropped = CropSel(img, sel);
        // A failed crop keeps the whole image.
        if (!cropped.isNull())
            img = cropped;
    }

    // Resize against the target less the canvas margins (unless done while decoding).
    if (!decoded.fitted) {
        const QSize size = FitTarget(img.size(), fit);
        if (!size.isEmpty()) {
            const QImage resized = Resample(img, size.width(), size.height(), fit.filter);
            if (!resized.isNull())
                img = resized;
        }
    }

    // The canvas comes before the enhancements, so rotation, colour and lighting also act on the
    // margins.
    img = ApplyCanvas(img, s);
    img = ApplyEnhancements(img, s.enhancements);

    // Frame picture, stretched over the photo and blended by its alpha.
    QString frame = s.frameFile;
    // A random frame is drawn only when there is more than one to choose from.
    if (s.randomFrame && s.frameFiles.size() > 1)
        frame = s.frameFiles.at(QRandomGenerator::global()->bounded(s.frameFiles.size()));
    if (!frame.isEmpty() && QFileInfo::exists(frame)) {
        try {
            ReadOptions fo;
            fo.autoOrient = false;
            const QImage picture = ReadImage(frame, fo).image;
            // The frame picture is stretched to the image's exact size whatever its aspect. It is
            // converted to ARGB32 so its alpha blends over the photo.
            const QImage fitted = Resample(picture.convertToFormat(QImage::Format_ARGB32),
                                           img.width(), img.height(), ResampleFilter::Lanczos3);
            QPainter p(&img);
            p.drawImage(0, 0, fitted);
            // `frameUsed` is set only once the frame has been drawn. Errors other than ImageError
            // still propagate.
            out.frameUsed = frame;
        } catch (const ImageError&) {
            // An unreadable frame picture is skipped.
        }
    }

    if (previewLongSide > 0) {
        // Smart texts that name the output's size see the full size.
        record.OutputWidth = full.width();
        record.OutputHeight = full.height();
        if (objects)
            PlaceObjectsForPreview(img, *objects, full, scale, context, placement, s.fitWatermark);
        out.full = full;
    } else {
        if (objects)
            PlaceObjectsOn(img, *objects, context, placement, s.fitWatermark);
        // The full render takes the output size after placement, since fitting the watermark may
        // have enlarged the image.
        record.OutputWidth = img.width();
        record.OutputHeight = img.height();
        out.full = img.size();
    }
    out.image = std::move(img);
    return out;
}

} // namespace

RenderOutput RenderImage(ImageFile& record, const RenderSettings& s, VectorView* objects,
                         const SmartTextContext& context, const PlacementOptions& placement) {
    // A long side of 0 selects the full-size path; null objects skip placement.
    return Render(record, s, objects, context, placement, 0);
}

RenderOutput RenderPreview(ImageFile& record, const RenderSettings& s, int longSide,
                           VectorView& objects, const SmartTextContext& context,
                           const PlacementOptions& placement) {
    // A long side of 0 or less becomes 1, so a preview is always requested.
    return Render(record, s, &objects, context, placement, std::max(1, longSide));
}

void MergeWatermark(QImage& image, VectorView& objects, const SmartTextContext& context,
                    const PlacementOptions& placement, bool processOnly, DrawnObjects* drawn) {
    // `processOnly` leaves the image completely untouched.
    if (processOnly)
        return;
    // Other formats become ARGB32 when they have alpha, RGB32 otherwise.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    // The objects take this image's size before their smart texts are refreshed.
    objects.SetBackground(image.size());
    RefreshAllSmartTexts(objects, context, placement);
    // Texts that keep themselves legible take their other colour where this photo needs it.
    if (AnyKeepsLegible(objects))
        KeepTextsLegible(image, objects);
    // A given recorder draws the objects; otherwise they are drawn directly.
    if (drawn)
        drawn->Draw(image, objects);
    else
        DrawObjects(image, objects);
}

} // namespace tess
