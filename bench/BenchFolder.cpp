// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch benchmark's folder and watermark.
#include "BenchFolder.h"

#include "BenchSupport.h"
#include "imaging/ImageWriter.h"
#include "watermark/Attributes.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <exiv2/exiv2.hpp>

namespace tess::bench {

// The file is opened in place and its existing metadata is read first, so tags already there
// survive. The four tags are then set and written back into the same file.
void WriteCameraExif(const QString& path, const char* model, const QString& taken) {
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    Exiv2::ExifData& ex = image->exifData();
    ex["Exif.Image.Make"] = "Canon";
    ex["Exif.Image.Model"] = model;
    ex["Exif.Photo.DateTimeOriginal"] = taken.toStdString();
    ex["Exif.Photo.ExposureTime"] = "1/250";
    image->writeMetadata();
}

// A file that already exists is reused as is; its size and content are not checked. Adding more
// photos only writes the missing indices.
void WriteBenchPhotos(const QString& dir, int count) {
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QStringLiteral("/photo%1.jpg").arg(i);
        if (QFileInfo::exists(path))
            continue;
        WriteSettings s;
        s.jpeg.quality = 92;
        // The seed is i + 1, so every photo gets different pixels. Photo 0 uses seed 1, the same
        // as PhotoLikePicture's default.
        WriteImageFile(path, PhotoLikePicture(6000, 4000, static_cast<unsigned>(i) + 1),
                       ImageParams(), s);
        // The day is i % 28 + 1, padded to two digits. For example, photo 5 gets day 06, and photo
        // 28 wraps back to day 01.
        WriteCameraExif(
            path, "Canon EOS 5D Mark IV",
            QStringLiteral("2026:06:%1 10:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    }
}

// The disc is inset 8 px with a 144 px diameter, so its antialiased edge stays inside the 160 px
// square. Alpha 180 of 255 is the partial opacity.
QImage BenchLogo() {
    QImage logo(160, 160, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 180));
    p.drawEllipse(8, 8, 144, 144);
    return logo;
}

// The text object is added before the logo, so it sits at index 0; ViewBench's drag benchmark
// moves that index.
VectorView BenchWatermark() {
    VectorView view;
    VectorObject text;
    text.kind = ObjectKind::Text;
    text.rect = {0, 0, 399, 59};
    text.font.SetFaceName(QStringLiteral("Arial"));
    text.font.height = 36;
    text.brushColor = 0xFFFFFF;
    text.penColor = kNoColor;
    text.autoSize = true;
    text.shadow = {true, 3.0, 3, 3};
    SetObjId(text, idDateTime);
    SetObjTemplate(text, QStringLiteral("'(c) 'yyyy' Tessarine'"));
    SetObjAutoPosition(text, 9);
    view.AddObject(text);
    VectorObject logo;
    logo.kind = ObjectKind::Bitmap;
    logo.rect = {0, 0, 159, 159};
    logo.penColor = kNoColor;
    logo.picture = std::make_shared<Picture>();
    logo.picture->image = BenchLogo();
    logo.picture->alphaUsed = true;
    SetObjAutoPosition(logo, 1);
    view.AddObject(logo);
    return view;
}

} // namespace tess::bench
