// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the bundled sample watermark: made by our writer, and it must stay loadable.
#include "watermark/Attributes.h"
#include "watermark/WmkFormat.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// The sample's path inside the source tree, built from the TESSARINE_SOURCE_DIR macro. The test
// reads this file and, on request, rewrites it.
const QString kSample = QStringLiteral(TESSARINE_SOURCE_DIR "/data/samples/sample.wmk");

WatermarkDocument MakeSample() {
    WatermarkDocument doc;
    // A round logo with a transparent surround, top left.
    auto logo = std::make_shared<Picture>();
    logo->image = QImage(160, 160, QImage::Format_ARGB32);
    logo->image.fill(Qt::transparent);
    {
        QPainter p(&logo->image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(QPen(QColor(30, 60, 120), 8));
        p.drawEllipse(8, 8, 144, 144);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(64);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(30, 60, 120));
        p.drawText(QRect(0, 0, 160, 160), Qt::AlignCenter, QStringLiteral("T"));
    }
    logo->alphaUsed = true;
    VectorObject pic;
    pic.kind = ObjectKind::Bitmap;
    pic.rect = {20, 20, 179, 179};
    pic.picture = logo;
    pic.penColor = kNoColor;
    SetObjId(pic, idImage);
    SetObjAutoPosition(pic, 1);
    SetObjSizePercent(pic, 12);
    SetObjRelMarginX(pic, 3);
    SetObjRelMarginY(pic, 3);
    doc.objects.push_back(pic);

    // The date the photo was taken, bottom right, white letters with a soft shadow.
    VectorObject date;
    date.kind = ObjectKind::Text;
    date.rect = {0, 0, 399, 59};
    date.font.SetFaceName(QStringLiteral("Arial"));
    date.font.height = 40;
    date.font.weight = 700;
    date.brushColor = 0xFFFFFF;
    date.penColor = kNoColor;
    date.autoSize = true;
    date.shadow = {true, 3.0, 3, 3};
    SetObjId(date, idDateTime);
    // The quoted part is literal and yyyy-mm-dd are date codes, so the text set below is how this
    // template reads for a photo of 2005-03-10.
    SetObjTemplate(date, QStringLiteral("'Taken 'yyyy-mm-dd"));
    SetObjAutoPosition(date, 9);
    SetObjSizePercent(date, 30);
    date.SetText(QStringLiteral("Taken 2005-03-10"));
    doc.objects.push_back(date);

    // A plain copyright line, bottom left, half transparent.
    VectorObject copyright = date;
    copyright.shadow.enabled = false;
    copyright.transparency = 160;
    copyright.name.clear();
    copyright.SetText(QStringLiteral("\u00A9 Sample Photographer"));
    SetObjTemplate(copyright, copyright.Text());
    SetObjAutoPosition(copyright, 7);
    SetObjSizePercent(copyright, 25);
    doc.objects.push_back(copyright);
    return doc;
}

TEST(TheSampleWatermark, isWrittenByOurWriterAndReadsBack) {
    // When TESSARINE_UPDATE_SAMPLES is 1, the sample is first rewritten from MakeSample. Otherwise
    // the stored file is only read, so it must already exist.
    if (qEnvironmentVariableIntValue("TESSARINE_UPDATE_SAMPLES") == 1) {
        QFile f(kSample);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteWmk(MakeSample()));
    }
    QFile f(kSample);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing " << kSample.toStdString();
    const WatermarkDocument doc = ReadWmk(f.readAll());
    // These checks pin the object order: the picture comes first with its alpha flag, and the date
    // comes second.
    ASSERT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(GetObjId(doc.objects[1]), idDateTime);
    EXPECT_TRUE(doc.objects[0].picture && doc.objects[0].picture->alphaUsed);
}

} // namespace
