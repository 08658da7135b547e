// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch settings read from and written to the settings file.
#include "output/BatchSettings.h"
#include "settings/DataFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Saving the settings through DataFile and loading them back must keep every field. The test also
// reads a few keys straight from the file under their section and key names.
TEST(BatchSettings, roundTripThroughTheSettingsFileUnderTheWindowsNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watermark.ini"));
    BatchSettings s;
    s.render.imageSize = QStringLiteral("1600x1200");
    // 5 is the index that ResampleFilterIndex gives for "lanczos3" in the defaults test.
    s.render.resampleFilter = 5;
    s.render.canvasLeft = 25;
    s.render.canvasColor = 0x123456;
    s.render.enhancements.negative = true; // never saved: starts anew every time
    s.output.format = OutputFormat::Png;
    s.output.writer.jpeg.quality = 77;
    // 16 colour bits are stored as item index 3 of excbTiffColors, as checked below.
    s.output.writer.tiff.colorBits = 16;
    s.output.writer.gif.bitsPerPixel = 4;
    s.output.writer.png.colorBits = 8;
    s.output.writer.jp2.rate = 0.5;
    s.output.writer.keepExif = false;
    s.output.rename.enabled = true;
    // The template must come back exactly as written, quotes and # signs included.
    s.output.rename.tmpl = QStringLiteral("'Holiday '###");
    s.output.rename.nameCase = NameCase::Upper;
    s.options.startAt = true;
    s.options.openDestinationFolder = false;
    {
        DataFile f(path);
        SaveBatchSettings(f, s);
        // Each fallback differs from the expected value, so a key that is missing fails the check.
        EXPECT_EQ(f.ReadInteger(QStringLiteral("frmOutput.States"),
                                QStringLiteral("seJpgQuality.Value"), 0),
                  77);
        EXPECT_FALSE(f.ReadBool(QStringLiteral("FrmWatermarker.States"),
                                QStringLiteral("optionsOpenDestinationFolder.Checked"), true));
        EXPECT_EQ(f.ReadInteger(QStringLiteral("frmOutput.States"),
                                QStringLiteral("excbTiffColors.ItemIndex"), -1),
                  3);
    }
    const BatchSettings back = LoadBatchSettingsFrom(path);
    EXPECT_EQ(back.render.imageSize, QStringLiteral("1600x1200"));
    EXPECT_EQ(back.render.resampleFilter, 5);
    EXPECT_EQ(back.render.canvasLeft, 25);
    EXPECT_EQ(back.render.canvasColor, 0x123456u);
    // Saved as true, it comes back false.
    EXPECT_FALSE(back.render.enhancements.negative);
    EXPECT_EQ(back.output.format, OutputFormat::Png);
    EXPECT_EQ(back.output.writer.jpeg.quality, 77);
    EXPECT_EQ(back.output.writer.tiff.colorBits, 16);
    EXPECT_EQ(back.output.writer.gif.bitsPerPixel, 4);
    EXPECT_EQ(back.output.writer.png.colorBits, 8);
    EXPECT_DOUBLE_EQ(back.output.writer.jp2.rate, 0.5);
    EXPECT_FALSE(back.output.writer.keepExif);
    EXPECT_TRUE(back.output.rename.enabled);
    EXPECT_EQ(back.output.rename.tmpl, QStringLiteral("'Holiday '###"));
    EXPECT_EQ(back.output.rename.nameCase, NameCase::Upper);
    EXPECT_TRUE(back.options.startAt);
    EXPECT_FALSE(back.options.openDestinationFolder);
}

// A hand-edited file may hold canvas margins no window would offer; they are kept to 0..500.
TEST(BatchSettings, keepCanvasMarginsWithinTheirRange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watermark.ini"));
    {
        DataFile f(path);
        const QString main = QStringLiteral("FrmWatermarker.States");
        // 2000000000 is clamped to 500 and -5 to 0, while 120 is within range and kept as it is.
        f.WriteInteger(main, QStringLiteral("CanvasLeft.Value"), 2'000'000'000);
        f.WriteInteger(main, QStringLiteral("CanvasTop.Value"), -5);
        f.WriteInteger(main, QStringLiteral("CanvasRight.Value"), 120);
    }
    const BatchSettings s = LoadBatchSettingsFrom(path);
    EXPECT_EQ(s.render.canvasLeft, 500);
    EXPECT_EQ(s.render.canvasTop, 0);
    EXPECT_EQ(s.render.canvasRight, 120);
}

TEST(BatchSettings, areTheDefaultsWithoutASettingsFile) {
    // A path that does not exist yields the defaults: JPEG quality 85, this rename template, and
    // largeOnly on.
    const BatchSettings s = LoadBatchSettingsFrom(QStringLiteral("/nonexistent/watermark.ini"));
    EXPECT_EQ(s.output.writer.jpeg.quality, 85);
    EXPECT_EQ(s.output.rename.tmpl, QStringLiteral("yyyymmdd hhnnss"));
    EXPECT_TRUE(s.render.largeOnly);
    // "lanczos3" maps to index 5; "Sinc" is not a known name and gives -1.
    EXPECT_EQ(ResampleFilterIndex(QStringLiteral("lanczos3")), 5);
    EXPECT_EQ(ResampleFilterIndex(QStringLiteral("Sinc")), -1);
}

} // namespace
