// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the Working tab (offscreen): every group of controls, used through its
// widget, renders the working photo again, and the view then shows exactly what a run writes;
// a burst of steps renders once; the page chooser and the options that take effect at once.
#include "panels/WorkingTab.h"
#include "MainWindow.h"
#include "Session.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "editor/CropView.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFileList.h"
#include "imaging/ImageParams.h"
#include "output/WriteOutput.h"
#include "panels/FileBrowser.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A photo whose every pixel differs from its neighbours: a change of size, filter, colour or
// orientation shows in it.
QImage Pattern(int w, int h) {
    // The format matches the RGB32 conversions in Shown and Written, so the pattern is compared
    // pixel by pixel in a single format.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    return image;
}

// The fixture opens a fresh main window over a temporary home folder. Each test lists a photo from
// the photos folder below it, then compares what the Working view shows with what a run writes.
class WorkingTabTest : public ::testing::Test {
public: // the cases of a table use the helpers
    void SetUp() override {
        // The temporary home has to exist before the window is opened over its path and the photos
        // folder is made inside it.
        ASSERT_TRUE(home.isValid());
        source = home.filePath(QStringLiteral("photos"));
        ASSERT_TRUE(QDir().mkpath(source));
        w = test::OpenTestWindow(home.path());
        // Any call to open a folder becomes a no-op for the whole test.
        w->Runs().openFolder = [](const QString&) {};
    }
    // The window is destroyed here, while the temporary folders it uses still exist.
    void TearDown() override { w.reset(); }

    // Saves the photo into the source folder, points the session at it, rescans and selects entry
    // 0. Its ASSERTs end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void List(const QString& name, const QImage& photo) {
        ASSERT_TRUE(photo.save(QDir(source).filePath(name)));
        w->GetSession().folder = source;
        ASSERT_TRUE(w->Browser().Rescan(false));
        w->SelectPhoto(0);
        ASSERT_NE(w->GetSession().Photo(), nullptr);
    }
    // The first WorkingTab child is dereferenced without a check, so the window must contain one.
    WorkingTab& Working() { return *w->findChild<WorkingTab*>(); }
    QImage Shown() {
        // Waits up to 20 seconds for rendering to settle. A timeout records a failure but still
        // returns whatever the view shows.
        EXPECT_TRUE(Working().WaitIdle(20000));
        // Converting to RGB32 lets equality with Written, which is converted the same way, compare
        // pixels rather than formats.
        return w->WorkingView()->Photo().convertToFormat(QImage::Format_RGB32);
    }
    // Looks up a child by object name and type. A missing child records a non-fatal failure and
    // returns null, which the table cases then dereference.
    template <class T> T* Find(const char* name) {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* Action(const char* name) { return test::ActionOf(*w, QString::fromLatin1(name)); }
    // Presses the toolbar button of a command, as the user does.
    void Press(const char* name) {
        QAction* a = Action(name);
        // Clicks the first toolbar widget bound to the action. The action is triggered directly
        // only when no toolbar shows it.
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(a)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        a->trigger();
    }
    // What "Process images" writes for the photo, as PNG (no encoding loss), before encoding.
    QImage Written() {
        // Each call writes to its own out1, out2 and so on, so the one-file check below sees only
        // this run's output.
        const QString dest = home.filePath(QStringLiteral("out%1").arg(++runs));
        EXPECT_TRUE(QDir().mkpath(dest));
        // The format is forced to PNG so the written file carries no lossy encoding and can be
        // compared exactly with the view.
        OutputSettings s = w->Runs().OutputDialog()->Settings();
        s.format = OutputFormat::Png;
        w->Runs().OutputDialog()->SetSettings(s);
        // Answers the two modal dialogs by object name. The output dialog is accepted as set, and
        // the folder browser is pointed at dest and then accepted.
        test::ModalScript script(
            {{QStringLiteral("frmOutput"), [](QWidget* d) { static_cast<QDialog*>(d)->accept(); }},
             {QStringLiteral("FrmBrowseForFolder"), [dest](QWidget* d) {
                  static_cast<BrowseForFolderDialog*>(d)->SelectFolder(dest);
                  static_cast<QDialog*>(d)->accept();
              }}});
        w->UpdateCommandStates();
        Action("fileBatchProcessImages")->trigger();
        // Polls every 50 ms for at most 600 rounds, about 30 seconds, until no run is active.
        for (int i = 0; i < 600 && w->RunActive(); ++i)
            test::Wait(50);
        const QStringList out = QDir(dest).entryList(QDir::Files);
        // Exactly one output file is expected; on a mismatch the names found are printed.
        EXPECT_EQ(out.size(), 1) << out.join(u',').toStdString();
        // With no file written, out.value(0) gives an empty name, so a null image is returned
        // instead of indexing past the list.
        return QImage(QDir(dest).filePath(out.value(0))).convertToFormat(QImage::Format_RGB32);
    }

    // Holds the photos folder, the fixture window's settings and the output folder of each run.
    QTemporaryDir home;
    QString source;
    std::unique_ptr<MainWindow> w;
    // Numbers the output folders of Written.
    int runs = 0;
};

// Each case drives one control group through its widget. The view must then change, and it must
// equal in size and pixels the PNG that a run writes.
TEST_F(WorkingTabTest, everyControlGroupRendersThePhotoAsTheRunWritesIt) {
    struct Case {
        const char* name;
        std::function<void(WorkingTabTest&)> use;
    };
    const Case cases[] = {
        {"a size typed as a plain number",
         [](WorkingTabTest& t) {
             auto* size = t.Find<QComboBox>("exImageSize");
             size->lineEdit()->selectAll();
             QTest::keyClicks(size->lineEdit(), QStringLiteral("50"));
             QTest::keyClick(size->lineEdit(), Qt::Key_Return);
             // Typing 50 and pressing Return is expected to read back as a percentage.
             EXPECT_EQ(size->currentText(), QStringLiteral("50%"));
         }},
        {"a size chosen from the list",
         [](WorkingTabTest& t) {
             auto* size = t.Find<QComboBox>("exImageSize");
             size->setFocus();
             // Down from "640x480" to "320x240".
             QTest::keyClick(size, Qt::Key_Down);
             EXPECT_EQ(size->currentText(), QStringLiteral("320x240"));
         }},
        {"the resampling filter",
         [](WorkingTabTest& t) {
             auto* filter = t.Find<QComboBox>("exResampleFilter");
             filter->setFocus();
             // End picks the last entry of the filter list, whichever it is.
             QTest::keyClick(filter, Qt::Key_End); // the last filter
         }},
        {"large only off, then keep long side off",
         [](WorkingTabTest& t) {
             auto* size = t.Find<QComboBox>("exImageSize");
             size->lineEdit()->selectAll();
             // 900x900 exceeds both sides of the 800x600 pattern before the two toolbar options
             // are toggled.
             QTest::keyClicks(size->lineEdit(), QStringLiteral("900x900"));
             QTest::keyClick(size->lineEdit(), Qt::Key_Return);
             t.Press("imageLargeOnly");
             t.Press("imageMaintainAspectRatio");
         }},
        {"a canvas margin typed step by step",
         [](WorkingTabTest& t) {
             auto* left = t.Find<QSpinBox>("CanvasLeft");
             left->setFocus();
             left->selectAll();
             // Keys arrive one at a time, so the value moves to 4 and then to 40 in quick
             // succession.
             QTest::keyClicks(left, QStringLiteral("40"));
         }},
        {"the drop shadow", [](WorkingTabTest& t) { t.Press("imageDropShadow"); }},
        {"a margin, then Reset canvas",
         [](WorkingTabTest& t) {
             auto* top = t.Find<QSpinBox>("CanvasTop");
             top->setFocus();
             QTest::keyClick(top, Qt::Key_Up);
             // The reset follows a margin step. The shadow is pressed afterwards so the view
             // differs from the starting one, as EXPECT_NE below requires.
             t.Press("imageResetCanvas");
             t.Press("imageDropShadow");
         }},
        {"turned a quarter", [](WorkingTabTest& t) { t.Find<QRadioButton>("rb90")->click(); }},
        {"flipped", [](WorkingTabTest& t) { t.Find<QRadioButton>("rbFlipVertical")->click(); }},
        {"sharpened", [](WorkingTabTest& t) { t.Find<QSpinBox>("seDefinition")->stepBy(30); }},
        {"sepia", [](WorkingTabTest& t) { t.Find<QCheckBox>("cbSepia")->click(); }},
        {"negative", [](WorkingTabTest& t) { t.Find<QCheckBox>("cbNegative")->click(); }},
        {"colour balance", [](WorkingTabTest& t) { t.Find<QSpinBox>("seRed")->stepBy(60); }},
        {"hue", [](WorkingTabTest& t) { t.Find<QSpinBox>("seHue")->stepBy(90); }},
        {"automatic lighting", [](WorkingTabTest& t) { t.Find<QCheckBox>("cbAuto")->click(); }},
        {"gamma", [](WorkingTabTest& t) { t.Find<QSpinBox>("seGamma")->stepBy(8); }},
        {"a frame",
         [](WorkingTabTest& t) {
             auto* pages = t.Find<QTabWidget>("pgMain");
             // The Frames page must be current before a frame is picked from its list.
             pages->setCurrentWidget(t.Find<QWidget>("tsFrames"));
             auto* frames = t.Find<QListWidget>("lvFrames");
             ASSERT_GT(frames->count(), 0);
             frames->setCurrentRow(0);
             // Command states are refreshed after the selection, before frameUse is triggered.
             t.w->UpdateCommandStates();
             t.Action("frameUse")->trigger(); // back to the Working tab with the frame
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a first start: nothing the last case chose is kept.
        w.reset();
        QTemporaryDir settings;
        w = test::OpenTestWindow(settings.path());
        w->Runs().openFolder = [](const QString&) {};
        // The photos folder is emptied and recreated, so List finds only p.png at index 0.
        QDir(source).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_NO_FATAL_FAILURE(List(QStringLiteral("p.png"), Pattern(800, 600)));
        // The baseline is taken after the first render, so the comparison below isolates the
        // control's effect.
        const QImage before = Shown();
        c.use(*this);
        const QImage after = Shown();
        EXPECT_NE(after, before) << "the view did not change";
        const QImage written = Written();
        // The size is asserted first, so a mismatch stops this case before the pixel comparison.
        ASSERT_EQ(written.size(), after.size());
        EXPECT_EQ(written, after) << "the view differs from what the run writes";
    }
}

// Twenty margin steps sent without waiting must produce one Rendered signal and a view built from
// the final value.
TEST_F(WorkingTabTest, aBurstOfStepsRendersOnceWithTheLastValue) {
    ASSERT_NO_FATAL_FAILURE(List(QStringLiteral("p.png"), Pattern(800, 600)));
    // Waiting for the first render keeps it out of the spy's count.
    Shown();
    QSignalSpy rendered(&Working(), &WorkingTab::Rendered);
    auto* left = Find<QSpinBox>("CanvasLeft");
    for (int i = 0; i < 20; ++i)
        left->stepBy(1);
    const QImage shown = Shown();
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(left->value(), 100);
    EXPECT_EQ(shown.width(), 640);
    // The margin is the canvas colour (white by default), the photo lies right of it.
    EXPECT_EQ(shown.pixel(50, 200), qRgb(255, 255, 255));
    EXPECT_NE(shown.pixel(150, 200), qRgb(255, 255, 255));
}

// Writes a three-page TIFF of solid colours, then checks the chooser's page count, the page shown
// and the page saved.
TEST_F(WorkingTabTest, thePageChooserShowsThePagesOfATiffAndTheViewThePageChosen) {
    const QString path = QDir(source).filePath(QStringLiteral("pages.tif"));
    OutputSettings tiff;
    tiff.format = OutputFormat::Tiff;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // Pages are written from index 2 down to 0, each call given its index and a total of 3. The
    // checks below expect red on page 1 and blue on page 3.
    for (int i = 2; i >= 0; --i) { // the last page first
        QImage page(300, 200, QImage::Format_RGB32);
        page.fill(colours[i]);
        WriteImage(path, i, 3, page, ImageParams(), tiff);
    }
    w->GetSession().folder = source;
    ASSERT_TRUE(w->Browser().Rescan(false));
    w->SelectPhoto(0);
    auto* pages = Find<QComboBox>("Pages");
    EXPECT_EQ(pages->count(), 1) << "without multi-page support one page";
    // Turning multi-page support on updates the chooser at once, without reselecting the photo.
    Action("optionsMultipageSupport")->trigger();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentText(), QStringLiteral("1"));
    EXPECT_EQ(QColor(Shown().pixel(20, 20)), QColor(Qt::red));
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Down);
    // Two steps down from page 1 reach page 3.
    QTest::keyClick(pages, Qt::Key_Down);
    EXPECT_EQ(pages->currentText(), QStringLiteral("3"));
    EXPECT_EQ(QColor(Shown().pixel(20, 20)), QColor(Qt::blue));
    // Saving the current photo writes the page shown.
    const QString saved = home.filePath(QStringLiteral("shown.png"));
    // The saved PNG is checked at the same pixel as the view.
    ASSERT_TRUE(w->Runs().SaveCurrentImageTo(saved));
    EXPECT_EQ(QColor(QImage(saved).pixel(20, 20)), QColor(Qt::blue));
}

// EXIF orientation 6 means a quarter turn. The stored 320x200 photo is shown as 200x320 while auto
// orientation is on, and at its stored size once the option is turned off.
TEST_F(WorkingTabTest, optionsTakeEffectAtOnce) {
    // A photo stored sideways, to be turned upright by its EXIF orientation.
    test::WritePhoto(QDir(source).filePath(QStringLiteral("side.jpg")), 320, 200,
                     {{"Exif.Image.Orientation", "6"}});
    w->GetSession().folder = source;
    ASSERT_TRUE(w->Browser().Rescan(false));
    w->SelectPhoto(0);
    QAction* upright = Action("optionsAutoOrient");
    // Auto orientation starts checked, so triggering it once turns it off.
    ASSERT_TRUE(upright->isChecked());
    EXPECT_EQ(Shown().size(), QSize(200, 320));
    upright->trigger();
    EXPECT_EQ(Shown().size(), QSize(320, 200));
    // The zoom filter switches the views between smooth and nearest-pixel scaling.
    EXPECT_TRUE(w->WorkingView()->SmoothZoom());
    Action("optionsUseZoomFilter")->trigger();
    EXPECT_FALSE(w->WorkingView()->SmoothZoom());
}

TEST_F(WorkingTabTest, theTaskPagesKeepTheirRulesAndTheTaskMenuMarksTheActiveOnes) {
    auto* gray = Find<QCheckBox>("cbGrayScale");
    auto* sepia = Find<QCheckBox>("cbSepia");
    auto* amount = Find<QSpinBox>("seSepia");
    auto* automatic = Find<QCheckBox>("cbAuto");
    // The sepia amount follows the sepia check: it stays disabled until sepia is checked.
    EXPECT_FALSE(amount->isEnabled());
    sepia->click();
    EXPECT_TRUE(amount->isEnabled());
    gray->click(); // gray scale and sepia exclude each other
    EXPECT_FALSE(sepia->isChecked());
    EXPECT_FALSE(amount->isEnabled());
    // Checking sepia again clears gray scale, so the exclusion holds in both directions.
    sepia->click();
    EXPECT_FALSE(gray->isChecked());
    automatic->click();
    // Automatic lighting disables brightness and contrast but leaves gamma enabled.
    EXPECT_FALSE(Find<QSpinBox>("seBrightness")->isEnabled());
    EXPECT_FALSE(Find<QSpinBox>("seContrast")->isEnabled());
    EXPECT_TRUE(Find<QSpinBox>("seGamma")->isEnabled());
    // The Task menu lists the six pages; those that change the photo are marked (bold).
    auto* task = Find<QToolButton>("Task");
    ASSERT_NE(task->menu(), nullptr);
    // aboutToShow is emitted by hand, so the menu marks its entries without a popup being opened.
    emit task->menu()->aboutToShow();
    const QList<QAction*> pages = task->menu()->actions();
    ASSERT_EQ(pages.size(), 6);
    std::vector<bool> marked;
    for (QAction* page : pages)
        marked.push_back(page->font().bold());
    // Orientation, definition, colour functions, colour balance, hue and saturation, lighting.
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true, false, false, true}));
}

} // namespace
