// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch's settings as the window saves them in the settings file.
#include "output/BatchSettings.h"

#include "settings/DataFile.h"

#include <QFileInfo>
#include <algorithm>

namespace tess {

namespace {

// Most keys are in kMain and the output dialog's keys are in kOutput. The canvas colour and
// destination folder are in kStates.
const QString kMain = QStringLiteral("FrmWatermarker.States");
const QString kOutput = QStringLiteral("frmOutput.States");
const QString kStates = QStringLiteral("States");

// Filter names in index order. ResampleFilterIndex matches a name against them.
const char* const kFilters[12] = {"None",    "Triangle",   "Hermite",  "Bell",
                                  "BSpline", "Lanczos3",   "Mitchell", "Nearest",
                                  "Linear",  "FastLinear", "Bilinear", "Bicubic"};

// One key of a section: reads into or writes from a value, by its kind.
class Binder {
public:
    // One binder serves both directions. Bind lists each key once, so loading and saving read and
    // write the same keys.
    Binder(DataFile& f, bool saving) : f_(f), saving_(saving) {}
    void Bool(const QString& s, const char* key, bool& v) {
        if (saving_)
            f_.WriteBool(s, QString::fromLatin1(key), v);
        else
            v = f_.ReadBool(s, QString::fromLatin1(key), v);
    }
    void Int(const QString& s, const char* key, int& v) {
        if (saving_)
            f_.WriteInteger(s, QString::fromLatin1(key), v);
        else
            v = f_.ReadInteger(s, QString::fromLatin1(key), v);
    }
    // A number the window only offers within [lo, hi]; a hand-edited file may hold anything.
    void IntIn(const QString& s, const char* key, int& v, int lo, int hi) {
        Int(s, key, v);
        // On loading, 250 for a [0, 100] key becomes 100. On saving, the value is written before
        // the clamp, which then changes only Bind's copy.
        v = std::clamp(v, lo, hi);
    }
    void IntIn(const QString& s, const char* key, int& v, const IntRange& range) {
        IntIn(s, key, v, range.min, range.max);
    }
    void Color(const QString& s, const char* key, WinColor& v) {
        // A colour is stored as its integer value.
        int i = static_cast<int>(v);
        Int(s, key, i);
        v = static_cast<WinColor>(i);
    }
    void Text(const QString& s, const char* key, QString& v) {
        if (saving_)
            f_.WriteString(s, QString::fromLatin1(key), v);
        else
            v = f_.ReadString(s, QString::fromLatin1(key), v);
    }
    void Float(const QString& s, const char* key, double& v) {
        if (saving_)
            f_.WriteFloat(s, QString::fromLatin1(key), v);
        else
            v = f_.ReadFloat(s, QString::fromLatin1(key), v);
    }
    template <class E> void Index(const QString& s, const char* key, E& v, int count) {
        int i = static_cast<int>(v);
        Int(s, key, i);
        // An index outside [0, count) is ignored, and the enum keeps its previous value rather
        // than being clamped.
        if (i >= 0 && i < count)
            v = static_cast<E>(i);
    }

private:
    DataFile& f_;
    bool saving_;
};

void Bind(Binder& b, BatchSettings& st) {
    RenderSettings& r = st.render;
    b.Text(kMain, "exImageSize.Text", r.imageSize);
    b.Int(kMain, "exResampleFilter.ItemIndex", r.resampleFilter);
    b.Bool(kMain, "imageMaintainAspectRatio.Checked", r.maintainAspectRatio);
    b.Bool(kMain, "imageLargeOnly.Checked", r.largeOnly);
    b.Bool(kMain, "imageKeepLongSide.Checked", r.keepLongSide);
    b.Bool(kMain, "imageFitWatermark.Checked", r.fitWatermark);
    b.Bool(kMain, "imageDropShadow.Checked", r.dropShadow);
    b.IntIn(kMain, "CanvasLeft.Value", r.canvasLeft, kCanvasMarginRange);
    b.IntIn(kMain, "CanvasTop.Value", r.canvasTop, kCanvasMarginRange);
    b.IntIn(kMain, "CanvasRight.Value", r.canvasRight, kCanvasMarginRange);
    b.IntIn(kMain, "CanvasBottom.Value", r.canvasBottom, kCanvasMarginRange);
    b.Color(kStates, "CanvasColor", r.canvasColor);
    b.Bool(kMain, "optionsMultipageSupport.Checked", r.multipageSupport);
    b.Bool(kMain, "frameRandomFrame.Checked", r.randomFrame);
    b.Text(kMain, "DefFrame", r.frameFile);
    b.Bool(kMain, "optionsAutoOrient.Checked", r.autoOrient);

    RunOptions& o = st.options;
    b.Bool(kMain, "optionsStartAt.Checked", o.startAt);
    b.Bool(kMain, "optionsOverwriteSource.Checked", o.overwriteSource);
    b.Bool(kMain, "optionsOpenDestinationFolder.Checked", o.openDestinationFolder);
    b.Bool(kMain, "optionsSaveCropWindows.Checked", o.saveCropWindows);
    b.Bool(kMain, "optionsHideErrorObjects.Checked", o.hideErrorObjects);
    b.Bool(kMain, "optionsHideExifTitles.Checked", o.hideExifTitles);
    b.Bool(kMain, "optionsHideEmptyEntries.Checked", o.hideEmptyEntries);
    b.Bool(kMain, "optionsUseFileDate.Checked", o.useFileDate);
    b.Bool(kMain, "optionsUseRelativeMargin.Checked", o.useRelativeMargin);
    b.Bool(kMain, "fileRecursive.Checked", o.recursive);
    b.Float(kMain, "Birthday.DateTime", o.birthday);
    b.Text(kStates, "DestFolder", o.destFolder);
    b.Text(kMain, "DefWatermark", o.watermarkFile);
    b.Text(kMain, "CurWmFolder", o.watermarkFolder);

    OutputSettings& out = st.output;
    WriteSettings& w = out.writer;
    b.Index(kOutput, "pcFormat.TabIndex", out.format, kOutputFormatCount);
    b.Int(kOutput, "seJpgQuality.Value", w.jpeg.quality);
    b.Int(kOutput, "seJpgSmoothFactor.Value", w.jpeg.smoothing);
    b.Index(kOutput, "excbJPEGColorSpace.ItemIndex", w.jpeg.colorSpace, 5);
    b.Index(kOutput, "excbDCT.ItemIndex", w.jpeg.dctMethod, 3);
    b.Bool(kOutput, "jpgProgressive.Checked", w.jpeg.progressive);
    b.Bool(kOutput, "cbOptimizing.Checked", w.jpeg.optimizeHuffman);
    b.Bool(kOutput, "cbLimitFileSize.Checked", out.limitFileSize);
    b.Text(kOutput, "edFileSizeLimit.Text", out.fileSizeLimit);
    b.Bool(kOutput, "cbKeepIPTC.Checked", w.keepIptc);
    b.Index(kOutput, "excbTiffCompression.ItemIndex", w.tiff.compression, 9);
    b.Index(kOutput, "excbTiffPhotometric.ItemIndex", w.tiff.photometric, 8);
    // The TIFF colours are stored as a list index: 1, 4, 8 and 16 bits become 0 to 3, and anything
    // else becomes 4. The index maps back through kTiffBits after clamping, so a loaded 7 gives 24
    // bits.
    int colorsIndex = w.tiff.colorBits == 1    ? 0
                      : w.tiff.colorBits == 4  ? 1
                      : w.tiff.colorBits == 8  ? 2
                      : w.tiff.colorBits == 16 ? 3
                                               : 4;
    b.Int(kOutput, "excbTiffColors.ItemIndex", colorsIndex);
    static const int kTiffBits[5] = {1, 4, 8, 16, 24};
    w.tiff.colorBits = kTiffBits[std::clamp(colorsIndex, 0, 4)];
    b.Int(kOutput, "seTifJpgQuality.Value", w.tiff.jpegQuality);
    b.Bool(kOutput, "bmpCompressed.Checked", w.bmp.compressed);
    // The GIF index is bits − 1. A loaded index of 9 gives clamp(10, 1, 8) = 8 bits.
    int gifIndex = w.gif.bitsPerPixel - 1;
    b.Int(kOutput, "excbGifColor.ItemIndex", gifIndex);
    w.gif.bitsPerPixel = std::clamp(gifIndex + 1, 1, 8);
    b.Bool(kOutput, "gifInterlaced.Checked", w.gif.interlaced);
    // For PNG, 1 bit becomes index 0, 8 bits index 1, and any other depth index 2, which reads
    // back as 24.
    int pngIndex = w.png.colorBits == 1 ? 0 : w.png.colorBits == 8 ? 1 : 2;
    b.Int(kOutput, "excbPngColor.ItemIndex", pngIndex);
    static const int kPngBits[3] = {1, 8, 24};
    w.png.colorBits = kPngBits[std::clamp(pngIndex, 0, 2)];
    b.Int(kOutput, "sePngCompression.Value", w.png.compression);
    b.Index(kOutput, "excbPngFilter.ItemIndex", w.png.filter, 3);
    b.Bool(kOutput, "pngInterlaced.Checked", w.png.interlaced);
    // The PNG background goes through WinColor, so it is stored as an integer like the other
    // colours.
    WinColor bg = FromQColor(w.png.background);
    b.Color(kOutput, "pngBackground.Color", bg);
    w.png.background = ToQColor(bg);
    // The rate is stored as a percent: 0.35 is saved as 35. A loaded 120 is clamped to 100 and
    // gives a rate of 1.0.
    int j2k = static_cast<int>(std::lround(w.jp2.rate * 100));
    b.Int(kOutput, "seJ2kCompression.Value", j2k);
    w.jp2.rate = std::clamp(j2k, 0, 100) / 100.0;
    b.Index(kOutput, "excbJ2kColorSpace.ItemIndex", w.jp2.colorSpace, 3);
    b.IntIn(kOutput, "seWebpQuality.Value", w.webp.quality, 0, 100);
    b.Bool(kOutput, "cbWebpLossless.Checked", w.webp.lossless);
    b.IntIn(kOutput, "seWebpMethod.Value", w.webp.method, 0, 6);
    b.IntIn(kOutput, "seAvifQuality.Value", w.avif.quality, 0, 100);
    b.Bool(kOutput, "cbAvifLossless.Checked", w.avif.lossless);
    b.IntIn(kOutput, "seAvifSpeed.Value", w.avif.speed, 0, 9);
    b.Int(kOutput, "seInterval.Value", out.aviInterval);
    b.Bool(kOutput, "cbResolution.Checked", out.useResolution);
    b.Int(kOutput, "seResolution.Value", out.resolution);
    b.Bool(kOutput, "cbKeepEXIF.Checked", w.keepExif);
    RenameSettings& rn = out.rename;
    b.Bool(kOutput, "cbRename.Checked", rn.enabled);
    b.Text(kOutput, "edTemplate.Text", rn.tmpl);
    b.Int(kOutput, "seStart.Value", rn.start);
    b.Int(kOutput, "seIncrement.Value", rn.increment);
    b.Bool(kOutput, "cbWebsafe.Checked", rn.webSafe);
    b.Index(kOutput, "cbCase.ItemIndex", rn.nameCase, 3);
    b.Index(kOutput, "cbExtCase.ItemIndex", rn.extCase, 3);
}

} // namespace

// Case-insensitive, so "lanczos3" gives 5. An unknown name gives −1.
int ResampleFilterIndex(const QString& name) {
    for (int i = 0; i < 12; ++i)
        if (name.compare(QString::fromLatin1(kFilters[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

BatchSettings LoadBatchSettings(DataFile& file) {
    BatchSettings s;
    Binder b(file, false);
    Bind(b, s);
    return s;
}

void SaveBatchSettings(DataFile& file, const BatchSettings& settings) {
    // Bind needs a non-const reference because it may clamp or remap values. A copy is bound so
    // the caller's settings stay as given.
    BatchSettings copy = settings;
    Binder b(file, true);
    Bind(b, copy);
}

BatchSettings LoadBatchSettingsFrom(const QString& path, QString* error) {
    // An empty path or a missing file gives the defaults without setting `error`.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return BatchSettings();
    try {
        DataFile file(path);
        return LoadBatchSettings(file);
    } catch (const std::exception& e) {
        // `error` is set only when a pointer was given. Anything read before the failure is
        // dropped for the defaults.
        if (error)
            *error = QString::fromUtf8(e.what());
        return BatchSettings(); // settings reads never fail: the defaults stand
    }
}

} // namespace tess
