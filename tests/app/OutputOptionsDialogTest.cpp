// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the convert and rename options dialog (offscreen): enabling rules, the
// rename example, the modes and the format page beside the save dialog, and the settings the
// controls stand for.
#include "dialogs/OutputOptionsDialog.h"
#include "lang/LangText.h"
#include "lang/MessageBoxLayout.h"
#include "settings/AppPaths.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <climits>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace tess;

namespace {

// Looks a child up by object name and throws rather than returning null, so a renamed or missing
// control fails the test with its name instead of crashing on a null pointer.
template <class T> T* Get(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("no control named ") + name);
    return w;
}

// Tick, Pick, Type and SetValue change a control through its own setter, as a user's change would,
// so the dialog's reaction to that control can be checked afterwards.
void Tick(QWidget& d, const char* name, bool on = true) {
    Get<QAbstractButton>(d, name)->setChecked(on);
}
void Pick(QWidget& d, const char* name, int index) {
    Get<QComboBox>(d, name)->setCurrentIndex(index);
}
void Type(QWidget& d, const char* name, const QString& text) {
    Get<QLineEdit>(d, name)->setText(text);
}
void SetValue(QWidget& d, const char* name, int value) {
    Get<QSpinBox>(d, name)->setValue(value);
}
// Relies on each tab's index being the integer value of its OutputFormat; the ranges test checks
// that page order.
void Page(QWidget& d, OutputFormat page) {
    Get<QTabWidget>(d, "pcFormat")->setCurrentIndex(static_cast<int>(page));
}
bool Enabled(QWidget& d, const char* name) {
    return Get<QWidget>(d, name)->isEnabled();
}
// isVisibleTo(&d) judges visibility relative to the dialog, so it works while the dialog itself is
// never shown offscreen.
bool Shown(QWidget& d, const char* name) {
    return Get<QWidget>(d, name)->isVisibleTo(&d);
}

// Compares every field one by one so that a failure names the field. The PNG background is
// compared by rgb() alone, and the JPEG 2000 rate as a double.
void ExpectSame(const OutputSettings& a, const OutputSettings& b) {
    EXPECT_EQ(a.format, b.format);
    const WriteSettings& x = a.writer;
    const WriteSettings& y = b.writer;
    EXPECT_EQ(x.jpeg.quality, y.jpeg.quality);
    EXPECT_EQ(x.jpeg.smoothing, y.jpeg.smoothing);
    EXPECT_EQ(x.jpeg.colorSpace, y.jpeg.colorSpace);
    EXPECT_EQ(x.jpeg.dctMethod, y.jpeg.dctMethod);
    EXPECT_EQ(x.jpeg.progressive, y.jpeg.progressive);
    EXPECT_EQ(x.jpeg.optimizeHuffman, y.jpeg.optimizeHuffman);
    EXPECT_EQ(x.tiff.compression, y.tiff.compression);
    EXPECT_EQ(x.tiff.photometric, y.tiff.photometric);
    EXPECT_EQ(x.tiff.colorBits, y.tiff.colorBits);
    EXPECT_EQ(x.tiff.jpegQuality, y.tiff.jpegQuality);
    EXPECT_EQ(x.bmp.compressed, y.bmp.compressed);
    EXPECT_EQ(x.gif.bitsPerPixel, y.gif.bitsPerPixel);
    EXPECT_EQ(x.gif.interlaced, y.gif.interlaced);
    EXPECT_EQ(x.png.colorBits, y.png.colorBits);
    EXPECT_EQ(x.png.compression, y.png.compression);
    EXPECT_EQ(x.png.filter, y.png.filter);
    EXPECT_EQ(x.png.interlaced, y.png.interlaced);
    EXPECT_EQ(x.png.background.rgb(), y.png.background.rgb());
    EXPECT_DOUBLE_EQ(x.jp2.rate, y.jp2.rate);
    EXPECT_EQ(x.jp2.colorSpace, y.jp2.colorSpace);
    EXPECT_EQ(x.webp.quality, y.webp.quality);
    EXPECT_EQ(x.webp.lossless, y.webp.lossless);
    EXPECT_EQ(x.webp.method, y.webp.method);
    EXPECT_EQ(x.avif.quality, y.avif.quality);
    EXPECT_EQ(x.avif.lossless, y.avif.lossless);
    EXPECT_EQ(x.avif.speed, y.avif.speed);
    EXPECT_EQ(x.dpi, y.dpi);
    EXPECT_EQ(x.keepExif, y.keepExif);
    EXPECT_EQ(x.keepIptc, y.keepIptc);
    EXPECT_EQ(x.appTitle, y.appTitle);
    EXPECT_EQ(a.limitFileSize, b.limitFileSize);
    EXPECT_EQ(a.fileSizeLimit, b.fileSizeLimit);
    EXPECT_EQ(a.useResolution, b.useResolution);
    EXPECT_EQ(a.resolution, b.resolution);
    EXPECT_EQ(a.grayScale, b.grayScale);
    EXPECT_EQ(a.sepia, b.sepia);
    EXPECT_EQ(a.sepiaAmount, b.sepiaAmount);
    EXPECT_EQ(a.aviInterval, b.aviInterval);
    const RenameSettings& r = a.rename;
    const RenameSettings& s = b.rename;
    EXPECT_EQ(r.enabled, s.enabled);
    EXPECT_EQ(r.tmpl, s.tmpl);
    EXPECT_EQ(r.start, s.start);
    EXPECT_EQ(r.increment, s.increment);
    EXPECT_EQ(r.webSafe, s.webSafe);
    EXPECT_EQ(r.nameCase, s.nameCase);
    EXPECT_EQ(r.extCase, s.extCase);
    EXPECT_EQ(r.renameExtension, s.renameExtension);
    EXPECT_EQ(r.newExtension, s.newExtension);
    EXPECT_EQ(r.restoreExtension, s.restoreExtension);
}

// A dialog of its own per test, without a language file and without touching the settings file.
class TheOutputOptionsDialog : public ::testing::Test {
protected:
    // The current language file is saved and cleared so each test sees the built-in English texts.
    // The save hook only counts calls, so a test can tell whether the dialog asked to save its
    // state.
    void SetUp() override {
        language_ = CurrentLangFile();
        SetLangFile(nullptr);
        dlg = std::make_unique<OutputOptionsDialog>();
        dlg->onSaveState = [this] { ++saves; };
    }
    // The dialog is destroyed before the language file is restored, so it never outlives the state
    // it was built under.
    void TearDown() override {
        dlg.reset();
        SetLangFile(language_);
    }

    std::unique_ptr<OutputOptionsDialog> dlg;
    int saves = 0;

private:
    std::shared_ptr<const LangFile> language_;
};

// --- Defaults and settings -----------------------------------------------------------------

TEST_F(TheOutputOptionsDialog, startsWithTheDefaultSettings) {
    // A default OutputSettings matches the fresh dialog except for the application title, which
    // the dialog fills from the current AppPaths.
    OutputSettings expected;
    expected.writer.appTitle = AppPaths::Current().Title();
    ExpectSame(dlg->Settings(), expected);
}

TEST_F(TheOutputOptionsDialog, offersTheRangesAndItemsTheWriterSettingsStandFor) {
    struct Range {
        const char* name;
        int min, max, value;
    };
    // Each row holds a spin box name, its minimum and maximum, and its starting value; seStart
    // allows any int, so negative start numbers are allowed.
    const std::vector<Range> spins = {
        {"seJpgQuality", 1, 99, 85},      {"seJpgSmoothFactor", 0, 100, 0},
        {"seTifJpgQuality", 1, 99, 75},   {"sePngCompression", 1, 9, 9},
        {"seJ2kCompression", 0, 100, 75}, {"seInterval", 1, 30, 3},
        {"seResolution", 1, 6400, 300},   {"seStart", INT_MIN, INT_MAX, 1},
        {"seIncrement", 1, 1000, 1},
    };
    for (const Range& r : spins) {
        SCOPED_TRACE(r.name);
        auto* s = Get<QSpinBox>(*dlg, r.name);
        EXPECT_EQ(s->minimum(), r.min);
        EXPECT_EQ(s->maximum(), r.max);
        EXPECT_EQ(s->value(), r.value);
    }
    // The item index is what the writer gets: the order of the items matters.
    struct Items {
        const char* name;
        const char* items;
        int index;
    };
    // Each row lists the expected item texts, separated by spaces, or by '|' where the items
    // themselves contain spaces such as "As is", followed by the index selected at start.
    const std::vector<Items> combos = {
        {"excbJPEGColorSpace", "RGB GRAY YCbCr CMYK YCbCrK", 2},
        {"excbDCT", "SLOW FAST FLOAT", 0},
        {"excbTiffCompression",
         "UNCOMPRESSED CCITT1D G3FAX1D G3FAX2D G4FAX LZW OLDJPEG JPEG PACKBITS", 5},
        {"excbTiffPhotometric",
         "WHITEISZERO BLACKISZERO RGB RGBPALETTE TRANSPMASK CMYK YCBCR CIELAB", 2},
        {"excbTiffColors", "1 4 8 16 24", 4},
        {"excbGifColor", "1 2 3 4 5 6 7 8", 7},
        {"excbPngColor", "1 8 24", 2},
        {"excbPngFilter", "NONE SUB PAETH", 0},
        {"excbJ2kColorSpace", "GRAY RGB YCbCr", 1},
        {"cbCase", "As is|Lower|Upper", 0},
        {"cbExtCase", "As is|Lower|Upper", 0},
    };
    for (const Items& c : combos) {
        SCOPED_TRACE(c.name);
        auto* combo = Get<QComboBox>(*dlg, c.name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        const QString expected = QString::fromLatin1(c.items);
        // The items are joined with the same separator the expected string uses, so both forms of
        // row can be compared as one string.
        EXPECT_EQ(items.join(expected.contains(u'|') ? u'|' : u' '), expected);
        EXPECT_EQ(combo->currentIndex(), c.index);
    }
    auto* pages = Get<QTabWidget>(*dlg, "pcFormat");
    // There are ten format pages, one per OutputFormat value, in the order that Page() and the
    // format index depend on.
    ASSERT_EQ(pages->count(), 10);
    const char* pageNames[10] = {"tsJPEG",     "tsTIFF", "tsBitmap", "tsGIF",  "tsPNG",
                                 "tsJPEG2000", "tsAsIs", "tsAVI",    "tsWebP", "tsAVIF"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pages->widget(i)->objectName(), QString::fromLatin1(pageNames[i]));
}

TEST_F(TheOutputOptionsDialog, givesBackTheSettingsItWasGiven) {
    OutputSettings s;
    s.format = OutputFormat::Png;
    WriteSettings& w = s.writer;
    // The braces fill the fields in declaration order, here quality 60, smoothing 20, CMYK, the
    // float DCT method, progressive on and Huffman optimisation off.
    w.jpeg = {60, 20, JpegColorSpace::CMYK, JpegDctMethod::Float, true, false};
    w.tiff = {TiffCompression::Jpeg, TiffPhotometric::CMYK, 8, 40};
    w.bmp.compressed = true;
    w.gif = {4, true};
    w.png = {8, 3, PngFilter::Paeth, true, QColor(10, 20, 200)};
    w.jp2 = {0.4, Jp2ColorSpace::YCbCr};
    w.webp = {55, true, 6};
    w.avif = {35, true, 9};
    w.keepExif = false; // kept although the PNG page disables its box
    w.keepIptc = false;
    w.appTitle = QStringLiteral("Some Title");
    s.limitFileSize = true;
    s.fileSizeLimit = QStringLiteral("50k");
    s.useResolution = true;
    s.resolution = 600;
    w.dpi = 600;
    s.grayScale = true;
    s.sepiaAmount = 40;
    s.aviInterval = 12;
    // Start is -5 and increment 3, with upper case for the name, lower case for the extension and
    // "tif" as the new extension; every value differs from its default, so a field that is not
    // carried over shows up.
    s.rename = {true, QStringLiteral("'x'##"), -5,   3, false, NameCase::Upper, NameCase::Lower,
                true, QStringLiteral("tif"),   false};
    dlg->SetSettings(s);
    ExpectSame(dlg->Settings(), s);
}

// The resolution value is kept in Settings().resolution either way, but it is passed on as the
// writer's dpi only while cbResolution is ticked; until then dpi stays 0.
TEST_F(TheOutputOptionsDialog, writesTheResolutionAsTheWritersDpiOnlyWhileItsBoxIsOn) {
    SetValue(*dlg, "seResolution", 720);
    EXPECT_EQ(dlg->Settings().writer.dpi, 0);
    Tick(*dlg, "cbResolution");
    EXPECT_EQ(dlg->Settings().writer.dpi, 720);
    EXPECT_EQ(dlg->Settings().resolution, 720);
}

TEST_F(TheOutputOptionsDialog, keepsThePngBackgroundAsAWindowsColour) {
    // 0x00BBGGRR, the value the settings file holds: 0x0000FF is red.
    auto* swatch = Get<QPushButton>(*dlg, "pngBackground");
    // Setting the swatch property to 0x0000FF must read back as red, because the low byte is the
    // red channel.
    swatch->setProperty("swatchColor", 0x0000FF);
    EXPECT_EQ(dlg->Settings().writer.png.background.rgb(), QColor(255, 0, 0).rgb());
    OutputSettings s;
    s.writer.png.background = QColor(0, 0, 255);
    dlg->SetSettings(s);
    // Pure blue, QColor(0, 0, 255), goes back into the property as 0xFF0000, with blue in the high
    // byte.
    EXPECT_EQ(swatch->property("swatchColor").toInt(), 0xFF0000);
}

// Ticking one of the two boxes unticks the other. Unticking gray scale afterwards leaves neither
// on; it does not bring sepia back.
TEST_F(TheOutputOptionsDialog, allowsGrayScaleOrSepiaButNotBoth) {
    Tick(*dlg, "cbGrayScale");
    Tick(*dlg, "cbSepia");
    EXPECT_FALSE(dlg->Settings().grayScale);
    EXPECT_TRUE(dlg->Settings().sepia);
    Tick(*dlg, "cbGrayScale");
    EXPECT_TRUE(dlg->Settings().grayScale);
    EXPECT_FALSE(dlg->Settings().sepia);
    Tick(*dlg, "cbGrayScale", false);
    EXPECT_FALSE(dlg->Settings().grayScale);
    EXPECT_FALSE(dlg->Settings().sepia);
}

TEST_F(TheOutputOptionsDialog, readsTheSizeLimitFromItsBox) {
    // The suffix 'k' multiplies by 1024 (100k gives 102400) and 'm' or 'M' by 1024000 (2m gives
    // 2048000). Bare digits are taken as bytes, and text without a number, even an empty box,
    // gives -1.
    const std::vector<std::pair<const char*, qint64>> cases = {
        {"100k", 102400}, {"2m", 2048000}, {"2M", 2048000}, {"50000", 50000}, {"k", -1}, {"", -1},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        Type(*dlg, "edFileSizeLimit", QString::fromLatin1(text));
        EXPECT_EQ(dlg->FileSizeLimit(), bytes);
    }
}

// The typed extension is ignored until cbRenameExt is ticked. A missing leading dot is added
// ("png" becomes ".png"), and a typed dot is not doubled.
TEST_F(TheOutputOptionsDialog, givesTheNewExtensionOnlyWhileItsBoxIsChecked) {
    Tick(*dlg, "cbRename");
    Type(*dlg, "edNewExt", QStringLiteral("png"));
    EXPECT_EQ(dlg->NewExtension(), QString());
    Tick(*dlg, "cbRenameExt");
    EXPECT_EQ(dlg->NewExtension(), QStringLiteral(".png"));
    Type(*dlg, "edNewExt", QStringLiteral(".tif"));
    EXPECT_EQ(dlg->NewExtension(), QStringLiteral(".tif"));
}

// The AVI page disables cbRename without unticking it, so both RenameActive() and the saved
// rename.enabled follow the enabled state. Going back to the GIF page makes them true again.
TEST_F(TheOutputOptionsDialog, countsRenamingOnlyWhileItsBoxIsCheckedAndEnabled) {
    EXPECT_FALSE(dlg->RenameActive());
    Tick(*dlg, "cbRename");
    EXPECT_TRUE(dlg->RenameActive());
    Page(*dlg, OutputFormat::Avi);
    EXPECT_FALSE(dlg->RenameActive());
    EXPECT_FALSE(dlg->Settings().rename.enabled);
    Page(*dlg, OutputFormat::Gif);
    EXPECT_TRUE(dlg->RenameActive());
    EXPECT_TRUE(dlg->Settings().rename.enabled);
}

// --- Enabling rules ------------------------------------------------------------------------

struct EnablingCase {
    // Names a case for the trace, sets up a fresh dialog, and lists each control's expected
    // enabled state.
    const char* what;
    std::function<void(QWidget&)> set;
    std::vector<std::pair<const char*, bool>> enabled;
};

TEST_F(TheOutputOptionsDialog, enablesEachControlByTheOthers) {
    // The cases show that a new extension and restoring the real extension exclude each other. The
    // TIFF JPEG quality is enabled only for OLDJPEG (index 6) and JPEG (index 7), and a size limit
    // disables the JPEG quality.
    const std::vector<EnablingCase> cases = {
        {"renaming off",
         [](QWidget&) {},
         {{"edTemplate", false},
          {"lbTemplate", false},
          {"seStart", false},
          {"seIncrement", false},
          {"cbWebsafe", false},
          {"cbCase", false},
          {"cbExtCase", false},
          {"cbRenameExt", false},
          {"cbRestoreExtension", false},
          {"edNewExt", false},
          {"cbRename", true}}},
        {"renaming on",
         [](QWidget& d) { Tick(d, "cbRename"); },
         {{"edTemplate", true},
          {"lbTemplate", true},
          {"seStart", true},
          {"seIncrement", true},
          {"cbWebsafe", true},
          {"cbCase", true},
          {"cbExtCase", true},
          {"cbRenameExt", true},
          {"cbRestoreExtension", true},
          {"edNewExt", false}}},
        {"a new extension",
         [](QWidget& d) {
             Tick(d, "cbRename");
             Tick(d, "cbRenameExt");
         },
         {{"cbRenameExt", true}, {"edNewExt", true}, {"cbRestoreExtension", false}}},
        {"the real extension restored",
         [](QWidget& d) {
             Tick(d, "cbRename");
             Tick(d, "cbRestoreExtension");
         },
         {{"cbRestoreExtension", true}, {"cbRenameExt", false}, {"edNewExt", false}}},
        {"renaming switched off again",
         [](QWidget& d) {
             Tick(d, "cbRename");
             Tick(d, "cbRenameExt");
             Tick(d, "cbRename", false);
         },
         {{"cbRenameExt", false}, {"cbRestoreExtension", false}, {"edTemplate", false}}},
        {"TIFF with LZW",
         [](QWidget& d) { Pick(d, "excbTiffCompression", 5); },
         {{"seTifJpgQuality", false}}},
        {"TIFF with OLDJPEG",
         [](QWidget& d) { Pick(d, "excbTiffCompression", 6); },
         {{"seTifJpgQuality", true}}},
        {"TIFF with JPEG",
         [](QWidget& d) { Pick(d, "excbTiffCompression", 7); },
         {{"seTifJpgQuality", true}}},
        {"TIFF with PACKBITS",
         [](QWidget& d) { Pick(d, "excbTiffCompression", 8); },
         {{"seTifJpgQuality", false}}},
        {"the JPEG page",
         [](QWidget& d) { Page(d, OutputFormat::Jpeg); },
         {{"cbKeepEXIF", true}, {"cbRename", true}}},
        {"the TIFF page", [](QWidget& d) { Page(d, OutputFormat::Tiff); }, {{"cbKeepEXIF", true}}},
        {"the PNG page", [](QWidget& d) { Page(d, OutputFormat::Png); }, {{"cbKeepEXIF", false}}},
        {"the WebP page", [](QWidget& d) { Page(d, OutputFormat::WebP); }, {{"cbKeepEXIF", true}}},
        {"the AVIF page", [](QWidget& d) { Page(d, OutputFormat::Avif); }, {{"cbKeepEXIF", true}}},
        {"the As-is page",
         [](QWidget& d) { Page(d, OutputFormat::AsIs); },
         {{"cbKeepEXIF", false}, {"cbRename", true}}},
        {"the AVI page",
         [](QWidget& d) { Page(d, OutputFormat::Avi); },
         {{"cbRename", false}, {"cbKeepEXIF", false}}},
        {"back from the AVI page",
         [](QWidget& d) {
             Page(d, OutputFormat::Avi);
             Page(d, OutputFormat::Gif);
         },
         {{"cbRename", true}}},
        {"no size limit", [](QWidget&) {}, {{"seJpgQuality", true}, {"edFileSizeLimit", false}}},
        {"a size limit",
         [](QWidget& d) { Tick(d, "cbLimitFileSize"); },
         {{"seJpgQuality", false}, {"lbJpgQuality", false}, {"edFileSizeLimit", true}}},
        {"no resolution", [](QWidget&) {}, {{"seResolution", false}}},
        {"a resolution", [](QWidget& d) { Tick(d, "cbResolution"); }, {{"seResolution", true}}},
    };
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a dialog of its own rather than the fixture's, so no setting carries over
        // from one case to the next.
        OutputOptionsDialog d;
        c.set(d);
        for (const auto& [name, on] : c.enabled)
            EXPECT_EQ(Enabled(d, name), on) << name;
    }
}

// --- The rename example --------------------------------------------------------------------

TEST_F(TheOutputOptionsDialog, showsTheDefaultTemplateAppliedToNow) {
    // The time is taken before the example is built, and the shown time must lie within five
    // seconds of it. That allows for a clock second passing and for the seconds being cut off in
    // the shown name.
    const QDateTime before = QDateTime::currentDateTime();
    dlg->UpdateOutputControls();
    const QString text = Get<QLabel>(*dlg, "exExample")->text();
    // With the default template the example renames watermark.jpg to a date in yyyyMMdd form, an
    // underscore, the time in HHmmss form, and the original .jpg extension.
    const QRegularExpression pattern(QStringLiteral(R"(^watermark\.jpg -> (\d{8})_(\d{6})\.jpg$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    const QDateTime shown =
        QDateTime::fromString(m.captured(1) + m.captured(2), QStringLiteral("yyyyMMddHHmmss"));
    ASSERT_TRUE(shown.isValid());
    EXPECT_LE(std::abs(before.secsTo(shown)), 5);
}

TEST_F(TheOutputOptionsDialog, updatesTheExampleWithEveryRenameControl) {
    struct ExampleCase {
        const char* what;
        std::function<void(QWidget&)> set;
        const char* pattern;
    };
    // With web safe off the separator stays a space, while "Holiday " with ### and start 7 becomes
    // Holiday_007 under the default web safe setting. * takes the own name, upper-cased by cbCase
    // index 2, and the extension keeps its own case until cbExtCase is set to upper.
    const std::vector<ExampleCase> cases = {
        {"web safe off", [](QWidget& d) { Tick(d, "cbWebsafe", false); },
         R"(^watermark\.jpg -> \d{8} \d{6}\.jpg$)"},
        {"a quoted word and a number from the start value",
         [](QWidget& d) {
             Type(d, "edTemplate", QStringLiteral("\"Holiday \"###"));
             SetValue(d, "seStart", 7);
         },
         R"(^watermark\.jpg -> Holiday_007\.jpg$)"},
        {"the own name in upper case, the extension in its own case",
         [](QWidget& d) {
             Type(d, "edTemplate", QStringLiteral("*'_small'"));
             Pick(d, "cbCase", 2);
         },
         R"(^watermark\.jpg -> WATERMARK_SMALL\.jpg$)"},
        {"a new extension in upper case",
         [](QWidget& d) {
             Tick(d, "cbRename");
             Tick(d, "cbRenameExt");
             Type(d, "edNewExt", QStringLiteral("png"));
             Pick(d, "cbExtCase", 2);
         },
         R"(^watermark\.jpg -> \d{8}_\d{6}\.PNG$)"},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        OutputOptionsDialog d;
        c.set(d);
        const QString text = Get<QLabel>(d, "exExample")->text();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(text).hasMatch())
            << text.toStdString();
    }
}

// --- Showing -------------------------------------------------------------------------------

TEST_F(TheOutputOptionsDialog, setsPanelsAndRenameBoxByMode) {
    // Gives the mode, then whether the convert panel shows, whether cbRename ends up checked,
    // whether cbRename itself shows, and whether the extension controls show.
    struct ModeCase {
        int mode;
        bool convert;
        bool renameChecked;
        bool renameShown;
        bool extensionShown;
    };
    // In mode 1 there is no convert panel, and renaming is forced on with its box hidden and the
    // extension controls shown. Mode 2 converts with renaming forced on and the extension controls
    // hidden, while modes 3 and 4 leave renaming to a visible, unticked box.
    const std::vector<ModeCase> cases = {
        {1, false, true, false, true},
        {2, true, true, false, false},
        {3, true, false, true, false},
        {4, true, false, true, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // The box is first set to the opposite of the expected state, so the test passes only if
        // PrepareMode sets it.
        Tick(*dlg, "cbRename", !c.renameChecked);
        dlg->PrepareMode(c.mode);
        EXPECT_EQ(Shown(*dlg, "pnConvert"), c.convert);
        EXPECT_TRUE(Shown(*dlg, "pnRename"));
        EXPECT_TRUE(Shown(*dlg, "pnButtons"));
        EXPECT_EQ(Get<QAbstractButton>(*dlg, "cbRename")->isChecked(), c.renameChecked);
        EXPECT_EQ(Shown(*dlg, "cbRename"), c.renameShown);
        for (const char* name : {"cbRenameExt", "cbRestoreExtension", "edNewExt"})
            EXPECT_EQ(Shown(*dlg, name), c.extensionShown) << name;
        EXPECT_EQ(dlg->RenameActive(), c.renameChecked);
    }
}

TEST_F(TheOutputOptionsDialog, startsEveryShowingWithTheOneRunChoicesOff) {
    Tick(*dlg, "cbRename");
    Tick(*dlg, "cbGrayScale");
    Tick(*dlg, "cbRenameExt");
    Tick(*dlg, "cbRestoreExtension");
    Get<QLabel>(*dlg, "exRenameGuide")->clear();
    // PrepareMode unticks gray scale and both extension choices and puts the guide text back. Mode
    // 1 ticks cbRename, so cbRenameExt is enabled again only if the enabling rules ran after the
    // reset.
    dlg->PrepareMode(1);
    for (const char* name : {"cbGrayScale", "cbRenameExt", "cbRestoreExtension"})
        EXPECT_FALSE(Get<QAbstractButton>(*dlg, name)->isChecked()) << name;
    EXPECT_TRUE(Enabled(*dlg, "cbRenameExt")); // the rules ran after the reset
    EXPECT_EQ(Get<QLabel>(*dlg, "exRenameGuide")->text(), LangText("strRenameGuide"));
    Tick(*dlg, "cbSepia");
    // Sepia is reset in mode 3 as well, and the title is the built-in English caption because the
    // fixture cleared the language file.
    dlg->PrepareMode(3);
    EXPECT_FALSE(Get<QAbstractButton>(*dlg, "cbSepia")->isChecked());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Convert and rename options"));
}

TEST_F(TheOutputOptionsDialog, takesItsTextsFromTheCurrentLanguage) {
    // The frmOutput section gives the dialog caption and a control caption, and StrLiterals gives
    // the guide text. They show up once PrepareMode applies the texts, and the fixture restores
    // the language afterwards.
    SetLangFile(std::make_shared<const LangFile>(LangFile::FromText(
        QStringLiteral("[frmOutput]\nCaption=Optionen\ncbWebsafe.Caption=Websicher\n"
                       "[StrLiterals]\nstrRenameGuide=Anleitung\n"))));
    dlg->PrepareMode(3);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(Get<QAbstractButton>(*dlg, "cbWebsafe")->text(), QStringLiteral("Websicher"));
    EXPECT_EQ(Get<QLabel>(*dlg, "exRenameGuide")->text(), QStringLiteral("Anleitung"));
}

TEST_F(TheOutputOptionsDialog, isPlacedByTheMainWindowsSize) {
    QWidget owner;
    owner.resize(1600, 1200);
    OutputOptionsDialog d(&owner);
    for (int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        d.PrepareMode(mode);
        ASSERT_LT(d.width(), 1600);
        ASSERT_LT(d.height(), 1200);
        // The dialog is centred on the owner in both modes; for example, a dialog 600 wide on the
        // 1600-wide owner lands at x = 500.
        EXPECT_EQ(d.pos(), QPoint((1600 - d.width()) / 2, (1200 - d.height()) / 2));
    }
}

TEST_F(TheOutputOptionsDialog, showsOneFormatPageAloneBesideTheSaveDialog) {
    dlg->PrepareMode(1);
    // Page 4 is PNG, the only tab left visible and the selected one, so the format reads as Png.
    // The dialog shows modelessly with only the convert panel; the rename panel and the buttons
    // are hidden.
    dlg->ShowFormatPage(4);
    auto* pages = Get<QTabWidget>(*dlg, "pcFormat");
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->isTabVisible(i), i == 4) << i;
    EXPECT_EQ(pages->currentIndex(), 4);
    EXPECT_EQ(dlg->Settings().format, OutputFormat::Png);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_TRUE(Get<QWidget>(*dlg, "pnConvert")->isVisible());
    EXPECT_FALSE(Get<QWidget>(*dlg, "pnRename")->isVisible());
    EXPECT_FALSE(Get<QWidget>(*dlg, "pnButtons")->isVisible());

    // Closing the format page saves the state once through onSaveState and hides the dialog.
    dlg->FormatPageClosed();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(dlg->isVisible());

    // The next modal showing has every page and the buttons again.
    dlg->PrepareMode(3);
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_TRUE(pages->isTabVisible(i)) << i;
    EXPECT_TRUE(Shown(*dlg, "pnRename"));
    EXPECT_TRUE(Shown(*dlg, "pnButtons"));
}

TEST_F(TheOutputOptionsDialog, movesItsTopLeftCornerToTheBottomLeftOfAWindow) {
    // The top left corner moves to the window's left edge and its bottom, 80 + 480 = 560.
    dlg->PlaceBelow(QRect(120, 80, 640, 480));
    EXPECT_EQ(dlg->pos(), QPoint(120, 560));
}

TEST_F(TheOutputOptionsDialog, savesItsStateOnOkOnly) {
    // Cancel rejects without saving, while OK saves once and then accepts.
    Get<QPushButton>(*dlg, "btnCancel")->click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    Get<QPushButton>(*dlg, "btnOK")->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

} // namespace
