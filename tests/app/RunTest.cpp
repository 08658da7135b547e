// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the runs started from the main window (offscreen): the batch through
// its dialogs with the collision question, the same-folder rules, renaming, the AVI slide
// show, saving the current photo, printing to PDF, and the Frames and Crop tabs.
#include "MainWindow.h"
#include "Session.h"
#include "dialogs/BatchPreviewDialog.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "editor/ColorSwatch.h"
#include "editor/CropView.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "imaging/ImageReader.h"
#include "imaging/ops/ConvertToGray.h"
#include "imaging/ops/HSLvar.h"
#include "lang/LangText.h"
#include "lang/MessageBoxLayout.h"
#include "panels/FileBrowser.h"
#include "panels/FramesTab.h"
#include "settings/AppPaths.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/Legibility.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace tess;

namespace {

using test::ModalScript;
using test::Wait;

// Types a path into a file dialog and presses Save, as the user does.
void SaveAs(QFileDialog* dlg, const QString& path) {
    // Fills in the folder and then the name field of the widget-based file dialog, whose name
    // field carries the object name fileNameEdit, then calls accept through the meta-object just
    // as pressing Save would.
    dlg->setDirectory(QFileInfo(path).absolutePath());
    dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
    QMetaObject::invokeMethod(dlg, "accept");
}

// The step used for dialogs that should be accepted exactly as they open.
void Accept(QWidget* w) {
    static_cast<QDialog*>(w)->accept();
}

class RunWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        w = test::OpenTestWindow(home.path());
        // Finished runs call openFolder with their destination. Replacing it records that folder
        // in opened, so tests can check which runs would open a folder without opening one.
        w->Runs().openFolder = [this](const QString& folder) { opened << folder; };
        source = home.filePath(QStringLiteral("photos"));
        dest = home.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_TRUE(QDir().mkpath(dest));
    }
    void TearDown() override {
        // The window is released before the language setting is reset, so it never runs with the
        // setting it was built under removed.
        w.reset();
        SetLangFile(nullptr);
    }
    // Writes one flat-colour JPEG at quality 95 for each colour, named by offset from 'a'; three
    // colours give a.jpg, b.jpg and c.jpg. It then points the session at the folder, rescans it
    // and selects the first photo. A text object is inserted only when the editor has none.
    void Photos(const QList<QColor>& colours, QSize size = QSize(400, 300)) {
        int i = 0;
        for (const QColor& c : colours) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(c);
            ASSERT_TRUE(
                image.save(QDir(source).filePath(QString(QChar(u'a' + i++)) + ".jpg"), "JPG", 95));
        }
        w->GetSession().folder = source;
        ASSERT_TRUE(w->Browser().Rescan(false));
        w->SelectPhoto(0);
        if (w->Editor().View().Count() == 0)
            w->Editor().InsertObject(idText); // batch watermarking needs a watermark
    }
    QAction* Action(const char* name) { return test::ActionOf(*w, QString::fromLatin1(name)); }
    void Trigger(const char* name) {
        // Command states are refreshed first, so an action's enabled flag reflects the current
        // selection. A disabled action is a fatal failure that returns from Trigger.
        w->UpdateCommandStates();
        ASSERT_TRUE(Action(name)->isEnabled()) << name;
        Action(name)->trigger();
    }
    // The output dialog accepted as it is, the folder dialog on `folder`.
    std::deque<ModalScript::Step> ToFolder(const QString& folder) {
        return {{QStringLiteral("frmOutput"), Accept},
                {QStringLiteral("FrmBrowseForFolder"), [folder](QWidget* d) {
                     static_cast<BrowseForFolderDialog*>(d)->SelectFolder(folder);
                     static_cast<QDialog*>(d)->accept();
                 }}};
    }
    bool WaitForRun() {
        // Returns at once when no run is active. Otherwise it spins a local loop until Finished
        // arrives or 60 seconds pass, and answers whether Finished came.
        if (!w->RunActive())
            return true;
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&w->Runs(), &RunController::Finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        return finished;
    }
    QStringList Files(const QString& folder) {
        // Files only, sorted by name, so the output comparisons ignore subfolders.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    template <class T> T* Find(const char* name) {
        // Searches the whole window and, unlike the dialog tests' Find, records no failure when
        // the name is missing.
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> w;
    QString source, dest;
    QStringList opened;
};

TEST_F(RunWindowTest, aBatchRunsThroughItsDialogsAndASecondRunAsksBeforeReplacing) {
    Photos({Qt::red, Qt::green, Qt::blue});
    int progressSeen = 0;
    // Keeps the highest value the progress bar reaches; three photos are expected to drive it to
    // 3.
    QObject::connect(Find<QProgressBar>("pBar"), &QProgressBar::valueChanged, w.get(),
                     [&](int v) { progressSeen = std::max(progressSeen, v); });
    {
        ModalScript script(ToFolder(dest));
        Trigger("fileBatchWatermark");
        // The run goes on off the window's thread: the window is in its run state meanwhile.
        ASSERT_TRUE(WaitForRun());
        // On failure, prints the names of the dialogs the script actually met.
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_EQ(Files(dest), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(progressSeen, 3);
    EXPECT_EQ(w->Runs().LastResult().written, 3);
    // The finished run opened its destination exactly once.
    EXPECT_EQ(opened, QStringList{dest});
    EXPECT_EQ(w->GetSession().destFolder, dest);
    EXPECT_FALSE(Find<QPushButton>("btnCancel")->isVisible());
    // The list was read again.
    EXPECT_EQ(w->ImageFiles().Count(), 3);

    // Again into the same folder: the question comes once, "Rename" silences it for the run.
    w->SelectPhoto(0);
    {
        // The second run writes into the same folder, so every photo collides. An extra step
        // answers the replace question with Rename.
        auto steps = ToFolder(dest);
        steps.push_back({QStringLiteral("ReplaceQuestion"), [](QWidget* d) {
                             auto* rename = d->findChild<QPushButton*>(QStringLiteral("btnRename"));
                             ASSERT_NE(rename, nullptr);
                             EXPECT_EQ(rename->text(), LangText("strRename"));
                             rename->click();
                         }});
        ModalScript script(std::move(steps));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
        // Although all three photos collide, the question appears only once; the Rename answer
        // covers the rest of the run.
        EXPECT_EQ(script.seen.count(QStringLiteral("ReplaceQuestion")), 1);
    }
    // The renamed outputs gain the suffix _01 beside the untouched originals, for example a.jpg
    // and a_01.jpg.
    EXPECT_EQ(Files(dest),
              (QStringList{"a.jpg", "a_01.jpg", "b.jpg", "b_01.jpg", "c.jpg", "c_01.jpg"}));
}

// The colour of a flat area of a written photo, within a few levels of JPEG noise.
bool Near(QRgb got, QRgb want, int tolerance = 8) {
    // Compares each channel on its own. Against want (255, 0, 0) at the default tolerance of 8, a
    // pixel of (250, 3, 5) passes, with differences of 5, 3 and 5.
    return std::abs(qRed(got) - qRed(want)) <= tolerance &&
           std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(got) - qBlue(want)) <= tolerance;
}

TEST_F(RunWindowTest, theOrientationPageFlipsTheWrittenPhotos) {
    // Left half red, right half blue.
    QImage halves(400, 300, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // Only the left-right split matters, so the top and bottom halves look alike. A vertical flip
    // therefore leaves both sample points as they were, which tells it apart from the other two
    // choices.
    QPainter(&halves).fillRect(200, 0, 200, 300, Qt::blue);
    ASSERT_TRUE(halves.save(QDir(source).filePath(QStringLiteral("a.jpg")), "JPG", 95));
    w->GetSession().folder = source;
    ASSERT_TRUE(w->Browser().Rescan(false));
    w->SelectPhoto(0);
    w->Editor().InsertObject(idText);
    struct Case {
        const char* choice;
        QRgb topLeft, bottomRight;
    } cases[] = {{"rbFlipHorizontal", qRgb(0, 0, 255), qRgb(255, 0, 0)},
                 {"rbFlipVertical", qRgb(255, 0, 0), qRgb(0, 0, 255)},
                 {"rb180", qRgb(0, 0, 255), qRgb(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        auto* choice = Find<QRadioButton>(c.choice);
        ASSERT_TRUE(choice);
        choice->click();
        // Each choice writes into its own folder, named after the radio button, so no run meets
        // the collision question.
        const QString out = home.filePath(QString::fromLatin1(c.choice));
        ASSERT_TRUE(QDir().mkpath(out));
        ModalScript script(ToFolder(out));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        const QImage written(QDir(out).filePath(QStringLiteral("a.jpg")));
        // Flips keep the dimensions, so the output stays 400 by 300.
        ASSERT_EQ(written.size(), QSize(400, 300));
        EXPECT_TRUE(Near(written.pixel(10, 10), c.topLeft)) << Qt::hex << written.pixel(10, 10);
        EXPECT_TRUE(Near(written.pixel(390, 290), c.bottomRight))
            << Qt::hex << written.pixel(390, 290);
        // The first photo is selected again before the next case's run.
        w->SelectPhoto(0);
    }
}

TEST_F(RunWindowTest, sepiaHasItsRangeAndTheOutputOnlySepiaUsesIt) {
    auto* amount = Find<QSpinBox>("seSepia");
    auto* sepia = Find<QCheckBox>("cbSepia");
    auto* gray = Find<QCheckBox>("cbGrayScale");
    ASSERT_TRUE(amount && sepia && gray);
    EXPECT_EQ(amount->minimum(), 0);
    EXPECT_EQ(amount->maximum(), 100);
    EXPECT_EQ(amount->value(), 15);
    // The amount is offered only with sepia ticked; gray scale and sepia exclude each other.
    EXPECT_FALSE(amount->isEnabled());
    sepia->click();
    EXPECT_TRUE(amount->isEnabled());
    // Ticking gray scale clears sepia and disables the amount; the second click clears gray scale
    // again, so neither box in the window is ticked for the run below.
    gray->click();
    EXPECT_FALSE(sepia->isChecked());
    EXPECT_FALSE(amount->isEnabled());
    gray->click();

    // Output-only sepia (ticked in the output options) takes the window's amount.
    const QColor base(90, 140, 200);
    Photos({base});
    amount->setValue(80);
    auto steps = ToFolder(dest);
    // The first step now ticks the output dialog's own sepia box before accepting, so sepia comes
    // only from the output options.
    steps.front().act = [](QWidget* d) {
        d->findChild<QCheckBox*>(QStringLiteral("cbSepia"))->setChecked(true);
        static_cast<QDialog*>(d)->accept();
    };
    ModalScript script(std::move(steps));
    // The run uses fileBatchProcessImages rather than watermarking.
    Trigger("fileBatchProcessImages");
    ASSERT_TRUE(WaitForRun());
    const QImage written(QDir(dest).filePath(QStringLiteral("a.jpg")));
    ASSERT_FALSE(written.isNull());
    QImage flat(8, 8, QImage::Format_RGB32);
    flat.fill(base);
    // The expected colour comes from the same operations applied to a flat 8 by 8 image:
    // conversion to gray, then HSLvar with its middle argument set to the amount.
    const QRgb want = HSLvar(ConvertToGray(flat), 0, 80, 0).pixel(4, 4);
    const QRgb weak = HSLvar(ConvertToGray(flat), 0, 15, 0).pixel(4, 4);
    // The results for 80 and for the default 15 must differ by more than the tolerance; otherwise
    // the check below could not tell which amount the run used.
    ASSERT_FALSE(Near(want, weak)); // the amounts tell apart
    EXPECT_TRUE(Near(written.pixel(10, 10), want)) << Qt::hex << written.pixel(10, 10);
}

TEST_F(RunWindowTest, escStopsARunAfterThePhotosInProgress) {
    // The run is held at a known photo: the fourth photo's output is in the way, and Esc is
    // pressed while the run asks whether to replace it. The photos before it are in progress or
    // done; the one asked about goes ahead when the answer is Yes; none after it is started.
    constexpr int kPhotos = 12;
    QList<QColor> colours;
    for (int i = 0; i < kPhotos; ++i)
        colours << QColor::fromHsv(i * 7, 200, 200);
    Photos(colours, QSize(1600, 1200));
    QDir().mkpath(dest);
    // An empty d.jpg in the destination makes the fourth photo, in name order, collide and so
    // raise the question.
    QFile inTheWay(QDir(dest).filePath(QStringLiteral("d.jpg")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    bool pressed = false;
    {
        auto steps = ToFolder(dest);
        // Esc is pressed while the question is open, and then Yes is clicked, so the fourth photo
        // still goes ahead.
        steps.push_back({QStringLiteral("ReplaceQuestion"), [&](QWidget* d) {
                             w->EscapePressed();
                             pressed = true;
                             for (QPushButton* b : d->findChildren<QPushButton*>())
                                 if (b->text() == LangText("strMsgYes"))
                                     b->click();
                         }});
        ModalScript script(std::move(steps));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(w->Runs().LastResult().stopped);
    // Exactly a to d are written; with Esc pressed, no photo after the fourth is started.
    EXPECT_EQ(Files(dest), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(w->Runs().LastResult().written, 4);
    // A size above zero shows that the run replaced the empty file with the fourth photo.
    EXPECT_GT(QFileInfo(QDir(dest).filePath(QStringLiteral("d.jpg"))).size(), 0);
    // The window is back: controls enabled, the list read again.
    EXPECT_FALSE(w->RunActive());
    EXPECT_TRUE(Find<QTabWidget>("pgMain")->isEnabled());
    EXPECT_EQ(w->ImageFiles().Count(), kPhotos);
}

TEST_F(RunWindowTest, theSourceFolderIsRefusedAsDestinationUnlessOverwritingIsAllowed) {
    Photos({Qt::red});
    const QStringList before = Files(source);
    {
        auto steps = ToFolder(source);
        // Choosing the source folder brings up a message with the same-folder text, which is
        // closed with mrOk; nothing is written and no run is active afterwards.
        steps.push_back({QStringLiteral("MsgDlg"), [](QWidget* d) {
                             auto* text = d->findChild<QLabel*>(QStringLiteral("Message"));
                             EXPECT_EQ(text->text(), LangText("strSameFolder"));
                             static_cast<QDialog*>(d)->done(mrOk);
                         }});
        ModalScript script(std::move(steps));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_EQ(Files(source), before);
    EXPECT_FALSE(w->RunActive());

    // Allowed: the warning asks, and No leaves the photos alone.
    Action("optionsOverwriteSource")->setChecked(true);
    {
        auto steps = ToFolder(source);
        steps.push_back({QStringLiteral("MsgDlg"), [](QWidget* d) {
                             auto* text = d->findChild<QLabel*>(QStringLiteral("Message"));
                             EXPECT_EQ(text->text(), LangText("strSameFolderOverwrite"));
                             static_cast<QDialog*>(d)->done(mrNo);
                         }});
        ModalScript script(std::move(steps));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_EQ(Files(source), before);
    // Neither refused run opened a folder.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RunWindowTest, cancellingADialogRunsNothing) {
    Photos({Qt::red});
    {
        // Rejecting the output dialog ends the command before any run starts, so a short Wait lets
        // the queued events run instead of waiting for Finished.
        ModalScript script({{QStringLiteral("frmOutput"),
                             [](QWidget* d) { static_cast<QDialog*>(d)->reject(); }}});
        Trigger("fileBatchWatermark");
        Wait(100);
        EXPECT_TRUE(script.Done());
    }
    {
        ModalScript script({{QStringLiteral("frmOutput"), Accept},
                            {QStringLiteral("FrmBrowseForFolder"), [this](QWidget* d) {
                                 static_cast<BrowseForFolderDialog*>(d)->SelectFolder(dest);
                                 static_cast<QDialog*>(d)->reject();
                             }}});
        Trigger("fileBatchProcessImages");
        Wait(100);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(Files(dest).isEmpty());
    EXPECT_FALSE(w->RunActive());
    // A cancelled folder choice is still remembered.
    EXPECT_EQ(w->GetSession().destFolder, dest);
    // The list was not rescanned away: the single photo is still there.
    EXPECT_EQ(w->ImageFiles().Count(), 1);
}

TEST_F(RunWindowTest, aRenameRunRenamesInPlaceByTheTemplate) {
    Photos({Qt::red, Qt::green});
    OutputSettings s = w->Runs().OutputDialog()->Settings();
    // With start 1, the quoted text is kept as it stands and ### becomes a three-digit counter, so
    // a.jpg becomes "Holiday 001.jpg" and b.jpg becomes "Holiday 002.jpg".
    s.rename.tmpl = QStringLiteral("'Holiday '###");
    s.rename.start = 1;
    s.rename.webSafe = false;
    w->Runs().OutputDialog()->SetSettings(s);
    {
        // A rename run meets only the output dialog; it shows no folder dialog.
        ModalScript script({{QStringLiteral("frmOutput"), Accept}});
        Trigger("fileBatchRename");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_EQ(Files(source), (QStringList{"Holiday 001.jpg", "Holiday 002.jpg"}));
    // Rename runs do not open a folder.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->ImageFiles().Count(), 2);
}

TEST_F(RunWindowTest, anAviRunAddsEveryPhotoToTheMovie) {
    Photos({Qt::red, Qt::green});
    OutputSettings s = w->Runs().OutputDialog()->Settings();
    s.format = OutputFormat::Avi;
    s.aviInterval = 2;
    w->Runs().OutputDialog()->SetSettings(s);
    QString codecOffered;
    // Replaces the codec question: the codec is cleared and true is answered, and codecOffered
    // records that the question was asked.
    w->Runs().chooseCodec = [&](QString& codec) {
        codec.clear(); // the first available
        codecOffered = QStringLiteral("asked");
        return true;
    };
    const QString movie = QDir(dest).filePath(QStringLiteral("show.avi"));
    Action("imageLargeOnly")->setChecked(true);
    {
        ModalScript script({{QStringLiteral("frmOutput"), Accept},
                            {QStringLiteral("SaveDlg"), [movie](QWidget* d) {
                                 auto* dlg = static_cast<QFileDialog*>(d);
                                 SaveAs(dlg, movie);
                             }}});
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    EXPECT_EQ(codecOffered, QStringLiteral("asked"));
    ASSERT_TRUE(QFileInfo(movie).isFile());
    EXPECT_GT(QFileInfo(movie).size(), 1000);
    EXPECT_EQ(w->GetSession().destFolder, dest);
    // Two photos, two seconds each.
    EXPECT_EQ(w->Runs().LastResult().written, 2);
    // The size options come back; keeping proportions stays off.
    EXPECT_TRUE(Action("imageLargeOnly")->isChecked());
    EXPECT_FALSE(Action("imageMaintainAspectRatio")->isChecked());
    // ffprobe is optional. When it is found, it counts the decoded frames of the first video
    // stream; two photos times an interval of 2 gives 4.
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (!ffprobe.isEmpty()) {
        QProcess p;
        p.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", movie});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), QByteArray("4"));
    }
}

TEST_F(RunWindowTest, savingTheCurrentPhotoWritesWhatTheActiveTabShows) {
    Photos({Qt::red, Qt::blue}, QSize(800, 600));
    const QString working = QDir(dest).filePath(QStringLiteral("working.png"));
    // On the working tab the saved image matches the working view's photo in size.
    ASSERT_TRUE(w->Runs().SaveCurrentImageTo(working));
    const QImage saved(working);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), w->WorkingView()->Photo().size());

    // The crop tab writes the crop.
    w->GetSession().folder = source;
    ImageFile* record = w->ImageFiles().Items(0);
    record->CropWindow = Rect{100, 100, 299, 199};
    auto* pages = Find<QTabWidget>("pgMain");
    pages->setCurrentWidget(Find<QWidget>("tsCrop"));
    const QString crop = QDir(dest).filePath(QStringLiteral("crop.png"));
    ASSERT_TRUE(w->Runs().SaveCurrentImageTo(crop));
    EXPECT_EQ(QImage(crop).size(), QSize(200, 100));

    // The collage tab writes the page.
    pages->setCurrentWidget(Find<QWidget>("tsCollage"));
    // The collage tab's page must already exist, because its size is the expected size of the
    // saved file.
    ASSERT_FALSE(w->CollageImage().isNull());
    const QString collage = QDir(dest).filePath(QStringLiteral("collage.jpg"));
    ASSERT_TRUE(w->Runs().SaveCurrentImageTo(collage));
    EXPECT_EQ(QImage(collage).size(), w->CollageImage().size());
}

TEST_F(RunWindowTest, theSaveDialogProposesAFreeNameAndShowsTheFormatPageBesideIt) {
    Photos({Qt::red});
    const QString target = QDir(dest).filePath(QStringLiteral("saved.jpg"));
    QString proposed;
    bool pageShown = false, onlyJpeg = false;
    {
        // The step reads the proposed name first. It then waits 300 ms, past the 100 ms delay for
        // the format page, before checking the page and saving.
        ModalScript script({{QStringLiteral("SaveDlg"), [&](QWidget* d) {
                                 auto* dlg = static_cast<QFileDialog*>(d);
                                 if (auto* name = dlg->findChild<QLineEdit*>("fileNameEdit"))
                                     proposed = name->text();
                                 // The format page follows 100 ms after the dialog shows.
                                 QTimer::singleShot(300, dlg, [&, dlg] {
                                     OutputOptionsDialog* page = w->Runs().OutputDialog();
                                     pageShown = page->isVisible();
                                     auto* tabs = page->findChild<QTabWidget*>("pcFormat");
                                     // Only the first format tab may be visible and current for a
                                     // .jpg target.
                                     onlyJpeg = tabs && tabs->currentIndex() == 0 &&
                                                tabs->isTabVisible(0) && !tabs->isTabVisible(1);
                                     SaveAs(dlg, target);
                                 });
                             }}});
        Trigger("fileSaveCurrentImage");
        // Done being true right after Trigger shows the save dialog was handled while the action
        // ran.
        EXPECT_TRUE(script.Done());
    }
    // a.jpg exists in the photo's folder: the proposal is the next free name, without extension.
    EXPECT_EQ(proposed, QStringLiteral("a (1)"));
    EXPECT_TRUE(pageShown);
    EXPECT_TRUE(onlyJpeg);
    // The format page closes with the save dialog.
    EXPECT_FALSE(w->Runs().OutputDialog()->isVisible());
    EXPECT_FALSE(QImage(target).isNull());
}

TEST_F(RunWindowTest, photosThatFailAreSkippedAndNamedAtTheEnd) {
    Photos({Qt::red, Qt::green});
    QFile broken(QDir(source).filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a photo");
    broken.close();
    // Reads the broken file's bytes before the run, to compare them afterwards.
    const QByteArray before = [&] {
        QFile f(broken.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A rescan after the file is added puts it in the list beside a.jpg and b.jpg.
    ASSERT_TRUE(w->Browser().Rescan(false));
    w->SelectPhoto(0);
    {
        ModalScript script(ToFolder(dest));
        Trigger("fileBatchWatermark");
        ASSERT_TRUE(WaitForRun());
    }
    EXPECT_EQ(Files(dest), (QStringList{"a.jpg", "b.jpg"}));
    ASSERT_EQ(w->Runs().LastResult().failures.size(), 1u);
    EXPECT_TRUE(w->Runs().LastResult().failures[0].path.endsWith(QStringLiteral("broken.jpg")));
    // The status panel sums up the run as written count and failed count.
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QStringLiteral("2 written, 1 failed"));
    // The source is left as it was.
    QFile after(broken.fileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// Prints through the dialog into a PDF and returns the mean colour of every page.
QList<QColor> PageColours(const QString& pdf, const QString& work) {
    QList<QColor> colours;
    QProcess p;
    // Renders each page at 10 dpi into numbered PNG files under the work folder; on a timeout the
    // list comes back empty.
    p.start(QStringLiteral("pdftoppm"), {"-r", "10", "-png", pdf, QDir(work).filePath("page")});
    if (!p.waitForFinished(60000))
        return colours;
    // Sorting by name keeps the rendered pages in page order for the six pages here.
    const QStringList pages = QDir(work).entryList({"page*.png"}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        const QImage image(QDir(work).filePath(page));
        // The photo sits in the middle of the page.
        colours << image.pixelColor(image.width() / 2, image.height() / 2);
    }
    return colours;
}

TEST_F(RunWindowTest, aPrintRunPrintsTheCopiesListAfterList) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    Photos({Qt::red, Qt::blue});
    PrintDialog* print = w->Runs().PrintOptions();
    QPrinter* printer = print->Printer();
    const QString pdf = QDir(dest).filePath(QStringLiteral("print.pdf"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    PrintSettings settings = print->Settings();
    settings.Copies = 3;
    print->SetSettings(settings);
    // The print dialog's state-loading hook is replaced by a no-op, leaving the PDF output set
    // above in place.
    print->onLoadState = [] {};
    {
        ModalScript script({{QStringLiteral("FrmPrint"), Accept}});
        Trigger("fileBatchPrint");
        ASSERT_TRUE(WaitForRun());
        EXPECT_TRUE(script.Done()) << script.seen.join(u',').toStdString();
    }
    QTemporaryDir work;
    const QList<QColor> pages = PageColours(pdf, work.path());
    // Two photos times 3 copies gives 6 pages. The whole list prints once per copy, so pages
    // alternate red and blue, with red on the even indexes.
    ASSERT_EQ(pages.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const bool red = i % 2 == 0;
        EXPECT_GT(red ? pages[i].red() : pages[i].blue(), 200) << "page " << i + 1;
        EXPECT_LT(red ? pages[i].blue() : pages[i].red(), 60) << "page " << i + 1;
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->ImageFiles().Count(), 2);
}

TEST_F(RunWindowTest, theFramesTabListsBothFramesFoldersAndUsesTheChosenFrame) {
    Photos({Qt::red});
    // The library's own frames folder is created under the library folder, beside the frames
    // folder that ships in the data folder.
    const QString own = QDir(w->Library().Folder()).filePath(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(own));
    QImage frame(200, 100, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        QPainter p(&frame);
        // The frame is transparent except for a 10-pixel black band along its top, so the framed
        // photo shows black at the top centre and red in the middle.
        p.fillRect(QRect(0, 0, 200, 10), Qt::black); // a black band along the top
    }
    ASSERT_TRUE(frame.save(QDir(own).filePath(QStringLiteral("0 band.png"))));
    auto* pages = Find<QTabWidget>("pgMain");
    pages->setCurrentWidget(Find<QWidget>("tsFrames"));
    auto* list = Find<QListWidget>("lvFrames");
    // Counts the shipped PNG frames; the list must hold all of them plus the one written here.
    const int shipped = static_cast<int>(
        QDir(QDir(AppPaths::Current().dataFolder).filePath("frames")).entryList({"*.png"}).size());
    ASSERT_EQ(list->count(), shipped + 1);
    EXPECT_EQ(
        list->statusTip(),
        LangText("strTotalFrames").replace(QStringLiteral("%d"), QString::number(shipped + 1)));
    EXPECT_EQ(list->iconSize(), QSize(128, 128));
    // Sorted by path: the library's frames come after the shipped ones here; find ours.
    QListWidgetItem* band =
        list->findItems(QStringLiteral("0 band.png"), Qt::MatchExactly).value(0);
    ASSERT_NE(band, nullptr);
    list->setCurrentItem(band);
    // Using a frame switches to the working tab, where the photo shows the band.
    Trigger("frameUse");
    EXPECT_EQ(w->FramesPanel().Chosen(), QDir(own).filePath(QStringLiteral("0 band.png")));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsWorking"));
    const QImage photo = w->WorkingView()->Photo();
    EXPECT_EQ(photo.pixelColor(photo.width() / 2, 2), QColor(Qt::black));
    EXPECT_GT(photo.pixelColor(photo.width() / 2, photo.height() / 2).red(), 200);
    Trigger("frameNone");
    EXPECT_TRUE(w->FramesPanel().Chosen().isEmpty());
    // With no frame, the top centre of the photo is red again.
    EXPECT_GT(w->WorkingView()->Photo().pixelColor(photo.width() / 2, 2).red(), 200);
}

TEST_F(RunWindowTest, theCropTabStoresTheDraggedWindowAndPresetsKeepIt) {
    Photos({Qt::red, Qt::green}, QSize(800, 600));
    // A third, smaller photo.
    QImage small(640, 480, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(QDir(source).filePath("c.jpg"), "JPG", 95));
    ASSERT_TRUE(w->Browser().Rescan(false));
    w->SelectPhoto(0);
    auto* pages = Find<QTabWidget>("pgMain");
    pages->setCurrentWidget(Find<QWidget>("tsCrop"));
    auto* crop = Find<CropView>("ivCrop");
    // The selection runs past the 800 by 600 photo to (899, 699). Emitting SelectionChanged by
    // hand stores it in the photo's record unchanged, with aspect 0.
    crop->SetSelection(QRect(QPoint(100, 100), QPoint(899, 699)));
    emit crop->SelectionChanged(crop->Selection());
    ImageFile* first = w->ImageFiles().Items(0);
    EXPECT_EQ(first->CropWindow, (Rect{100, 100, 899, 699}));
    EXPECT_EQ(first->CropAspect, 0);

    // The 3:2 preset goes to the photos without a window only (it is offered while the current
    // photo has none).
    w->SelectPhoto(1);
    // On photo 1, which has no window, the 3:2 preset sets an aspect of 1.5 there. Photo 0 keeps
    // its window and its aspect of 0.
    Trigger("cropLoad3x2");
    EXPECT_EQ(first->CropWindow, (Rect{100, 100, 899, 699}));
    EXPECT_EQ(first->CropAspect, 0);
    EXPECT_DOUBLE_EQ(w->ImageFiles().Items(1)->CropAspect, 1.5);

    // Apply to all: the same pixels for every photo, beyond the edges of the smaller one.
    w->SelectPhoto(0);
    EXPECT_EQ(crop->Selection(), QRect(QPoint(100, 100), QPoint(899, 699)));
    // Every photo gets the same pixel window, including the 640 by 480 photo it extends past.
    Trigger("cropApplyToAll");
    for (int i = 0; i < w->ImageFiles().Count(); ++i) {
        EXPECT_EQ(w->ImageFiles().Items(i)->CropWindow, (Rect{100, 100, 899, 699})) << i;
        EXPECT_EQ(w->ImageFiles().Items(i)->CropAspect, 0) << i;
    }
    // The working tab shows the crop; on the small photo it is what the window covers.
    w->SelectPhoto(2);
    pages->setCurrentWidget(Find<QWidget>("tsWorking"));
    // Photo 2 is selected again once the working tab is active.
    w->SelectPhoto(2);
    // On the 640 by 480 photo, the window starting at (100, 100) covers 640 - 100 = 540 by 480 -
    // 100 = 380 pixels.
    EXPECT_EQ(w->WorkingView()->Photo().size(), QSize(540, 380));

    // Clearing acts on the current photo, photo 2, and leaves its crop window empty.
    Trigger("cropClearSelection");
    EXPECT_TRUE(w->ImageFiles().Items(2)->CropWindow.IsEmpty());
}

} // namespace

TEST_F(RunWindowTest, theBatchPreviewFlagsPoorlyReadTextsAndKeepLegibleMendsThemUndoably) {
    // A pale sky colour and a near-black night colour, each at 800 by 600.
    Photos({QColor(200, 225, 255), QColor(12, 14, 30)}, QSize(800, 600));
    // A big, opaque white text without outline or shadow: it reads on the night photo, not on
    // the sky.
    VectorObject& text = w->Editor().View().At(0);
    text.brushColor = 0xFFFFFF;
    text.penStyle = kPenClear;
    text.transparency = 255;
    text.shadow.enabled = false;
    text.font.height = 60;
    text.SetText(QStringLiteral("Studio"));
    SetObjTemplate(text, QStringLiteral("Studio"));

    auto* dialog = w->Runs().PreviewDialog();
    auto waitForChecks = [&] {
        QEventLoop loop;
        // Connected before Working() is read, so a finish signalled after that check still ends
        // the loop. The lambda gives up after 60 seconds and answers whether the checks have
        // stopped.
        QObject::connect(dialog, &BatchPreviewDialog::ChecksFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (dialog->Working())
            loop.exec();
        return !dialog->Working();
    };
    auto items = [&] {
        QStringList texts;
        for (int i = 0; i < dialog->PhotoList()->count(); ++i)
            texts << dialog->PhotoList()->item(i)->data(Qt::AccessibleTextRole).toString();
        return texts;
    };
    Trigger("fileBatchPreview");
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitForChecks());
    EXPECT_EQ(dialog->Summary()->text(), QStringLiteral("1 of 2 photos have problems"));
    ASSERT_EQ(items().size(), 2);
    EXPECT_TRUE(items()[0].startsWith(QStringLiteral("a.jpg, has problems: Low contrast")))
        << items()[0].toStdString();
    EXPECT_EQ(items()[1], QStringLiteral("b.jpg, no problems")) << items()[1].toStdString();
    // FlaggedOnly hides the photos without problems, leaving only a.jpg.
    dialog->FlaggedOnly()->click();
    ASSERT_EQ(items().size(), 1);
    EXPECT_TRUE(items()[0].startsWith(QStringLiteral("a.jpg")));

    // The button mends the watermark (one step of the history) and checks again.
    ASSERT_TRUE(dialog->KeepLegibleButton()->isEnabled());
    // The button sets keep legible on the watermark and starts the checks again.
    dialog->KeepLegibleButton()->click();
    ASSERT_TRUE(waitForChecks());
    EXPECT_TRUE(GetObjKeepLegible(w->Editor().View().At(0)));
    EXPECT_EQ(dialog->Summary()->text(),
              QStringLiteral("0 of 2 photos have problems; on 1 a text took its other colour to "
                             "stay legible"));
    // The filter is still on and no photo is flagged now, so the list is empty until the filter is
    // switched off again.
    EXPECT_TRUE(items().isEmpty()); // only flagged photos shown, and none is
    dialog->FlaggedOnly()->click();
    ASSERT_EQ(items().size(), 2);
    EXPECT_TRUE(items()[0].startsWith(QStringLiteral("a.jpg, kept legible: Switched to #000000")))
        << items()[0].toStdString();
    // Once the text is kept legible, the button is disabled.
    EXPECT_FALSE(dialog->KeepLegibleButton()->isEnabled());

    w->Editor().SelectAll();
    w->UpdateCommandStates();
    // A single undo clears keep legible again, so the button's change was one step of the history.
    Trigger("editUndo");
    EXPECT_FALSE(GetObjKeepLegible(w->Editor().View().At(0)));
    // The same option by hand: Format > Keep legible on the selected text, ticked while it is
    // selected.
    Trigger("editSelectAll");
    EXPECT_FALSE(Action("formatKeepLegible")->isChecked());
    Trigger("formatKeepLegible");
    EXPECT_TRUE(GetObjKeepLegible(w->Editor().View().At(0)));
    EXPECT_TRUE(Action("formatKeepLegible")->isChecked());
    // A colour of its own: navy wherever white reads poorly.
    auto* swatch = Find<ColorSwatch>("LegibleColor");
    ASSERT_NE(swatch, nullptr);
    // The swatch starts with no colour of its own, and choosing one stores it on the text while
    // keep legible stays on.
    EXPECT_EQ(swatch->Color(), kNoColor);
    swatch->Choose(0x800000);
    EXPECT_EQ(GetObjLegibleColor(w->Editor().View().At(0)), 0x800000u);
    EXPECT_TRUE(GetObjKeepLegible(w->Editor().View().At(0)));
    Trigger("fileBatchPreview");
    ASSERT_TRUE(waitForChecks());
    ASSERT_EQ(items().size(), 2);
    // Running the preview again reports the chosen colour as the one switched to on the sky photo.
    EXPECT_TRUE(items()[0].startsWith(QStringLiteral("a.jpg, kept legible: Switched to #000080")))
        << items()[0].toStdString();
    dialog->close();
    // Closing the dialog leaves no checks running.
    EXPECT_FALSE(dialog->Working());
}
