// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the print dialog (offscreen): units and presets in its boxes, the position
// grid, showing and closing it, the preview, and a photo printed through it into a PDF that
// poppler's pdftoppm renders back.
#include "dialogs/PrintDialog.h"
#include "settings/DataFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tess;
using tess::test::HaveProgram;
using tess::test::RunProcess;

namespace {

// The photo's colour; IsPhoto accepts a band around it (red above 120, green and blue below 90)
// rather than this exact value, so pixels shifted by preview scaling or PDF rendering still count
// as photo.
const QColor kPhotoColour(180, 30, 30);

QImage Photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kPhotoColour);
    return img;
}

bool IsPhoto(QRgb p) {
    return qRed(p) > 120 && qGreen(p) < 90 && qBlue(p) < 90;
}
// Only exact white counts, so the preview's sheet is the set of pure white pixels, and the photo's
// red and any gray surround fall outside it.
bool IsWhite(QRgb p) {
    return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}

// The page of the worked example: 8 x 10.5 inches, all of it printable, 600 dpi.
constexpr double kPageW = 8;
// With the dialog's default 1 inch margins, the area left for the photo is aw = 8 − 2 = 6 by ah =
// 10.5 − 2 = 8.5 inches, the figures Placements works from; at 50 dpi the page renders as 400 x
// 525 pixels.
constexpr double kPageH = 10.5;

// ExactMatch keeps the custom 8 x 10.5 inch size instead of letting Qt snap it to a nearby
// standard size, and zero margins with full page make the whole sheet drawable, so placements
// measured from the paper's corner match the PDF.
void UseLetterPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(600);
    printer.setColorMode(QPrinter::Color);
    printer.setPageSize(
        QPageSize(QSizeF(kPageW, kPageH), QPageSize::Inch, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    printer.setFullPage(true);
}

// Finds a descendant by object name; yields nullptr when no child has that name or it is not a T,
// which every lookup below checks or asserts against.
template <class T> T* Child(QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

// ---- controls ----

class PrintDialogTest : public ::testing::Test {
protected:
    // The two hooks only count calls, so the showing tests can tell how often the dialog loaded
    // and saved its state; a fatal assertion here keeps the test body from running with null
    // controls.
    void SetUp() override {
        dlg = std::make_unique<PrintDialog>();
        dlg->onLoadState = [this] { ++loads; };
        dlg->onSaveState = [this] { ++saves; };
        unit = Child<QComboBox>(*dlg, "excbUnit");
        sizeMode = Child<QComboBox>(*dlg, "exPrintSize");
        preset = Child<QComboBox>(*dlg, "excbPreSize");
        width = Child<LengthSpinBox>(*dlg, "ImageWidth");
        height = Child<LengthSpinBox>(*dlg, "ImageHeight");
        copies = Child<QSpinBox>(*dlg, "Copies");
        position = Child<PositionTool>(*dlg, "PositionTool");
        // Pushed in this order so margins[0..3] are left, right, top and bottom in every test
        // below.
        for (const char* name : {"MLeft", "MRight", "MTop", "MBottom"}) {
            margins.push_back(Child<LengthSpinBox>(*dlg, name));
            ASSERT_NE(margins.back(), nullptr) << name;
        }
        ASSERT_TRUE(unit && sizeMode && preset && width && height && copies && position);
    }

    std::unique_ptr<PrintDialog> dlg;
    int loads = 0, saves = 0;
    QComboBox* unit = nullptr;
    QComboBox* sizeMode = nullptr;
    QComboBox* preset = nullptr;
    LengthSpinBox* width = nullptr;
    LengthSpinBox* height = nullptr;
    QSpinBox* copies = nullptr;
    PositionTool* position = nullptr;
    std::vector<LengthSpinBox*> margins; // left, right, top, bottom
};

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Pins down the defaults the other tests rely on: inches, 1 inch margins, the centre cell (1, 1),
// Fit to page, and preset 1, which is 6 x 4 inches.
TEST_F(PrintDialogTest, startsInInchesWithTheCentreCellAndTheSecondPreset) {
    EXPECT_EQ(dlg->objectName(), QStringLiteral("FrmPrint"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Print"));
    auto* panel = Child<QGroupBox>(*dlg, "Printing");
    ASSERT_NE(panel, nullptr);
    // The dialog has no toolbar, and its preview widget is named iePrint, the widget whose size
    // PreviewImage must match.
    EXPECT_TRUE(dlg->findChildren<QToolBar*>().isEmpty());
    EXPECT_NE(Child<QWidget>(*dlg, "iePrint"), nullptr);

    EXPECT_EQ(Items(unit), QStringList({"in", "cm", "mm"}));
    EXPECT_EQ(unit->currentIndex(), 0);
    for (auto* m : margins) {
        EXPECT_DOUBLE_EQ(m->value(), 1) << m->objectName().toStdString();
        EXPECT_DOUBLE_EQ(m->maximum(), 24);
        EXPECT_EQ(m->suffix(), QStringLiteral("\""));
    }
    EXPECT_EQ(position->Column(), 1);
    EXPECT_EQ(position->Row(), 1);
    EXPECT_EQ(Items(sizeMode),
              QStringList({"Normal", "Fit to page", "Stretch to page", "Specified size"}));
    EXPECT_EQ(sizeMode->currentIndex(), 1);
    EXPECT_EQ(Items(preset), PrintPresetNames());
    EXPECT_EQ(preset->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(width->value(), 6);
    EXPECT_DOUBLE_EQ(height->value(), 4);
    EXPECT_DOUBLE_EQ(width->maximum(), 12);
    EXPECT_EQ(copies->value(), 1);
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 100000);

    auto* print = Child<QPushButton>(*dlg, "Print");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isDefault());
    ASSERT_NE(Child<QPushButton>(*dlg, "Cancel"), nullptr);
    auto* setup = Child<QPushButton>(*dlg, "PrinterSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), QStringLiteral("Printer setup"));
    QStringList labels;
    for (auto* l : panel->findChildren<QLabel*>())
        labels << l->text();
    for (const char* text :
         {"Unit", "Left", "Right", "Top", "Bottom", "Preset", "Width", "Height", "Copies"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
}

// Each step is a unit change traced from the one before it; the sequence covers every pair of
// units in both directions, so rounding that built up across conversions would show against the
// 1e-9 tolerance.
TEST_F(PrintDialogTest, aUnitChangeConvertsTheMarginsAndResetsTheSizeFromThePreset) {
    struct Step {
        int unit; // excbUnit item
        double left, top;
        double marginMax, sizeMax;
        double width, height; // the 6" x 4" preset
        const char* shown;    // MLeft as the box shows it
        double step;
    };
    // For example, inches to centimetres: left 1 → 2.54, top 0.5 → 1.27, margin maximum 24 →
    // 60.96, size maximum 12 → 30.48, and the size comes from the 6 x 4 preset as 15.24 x 10.16.
    const Step steps[] = {
        {1, 2.54, 1.27, 60.96, 30.48, 15.24, 10.16, "2.5 cm", 0.1},
        {2, 25.4, 12.7, 609.6, 304.8, 152.4, 101.6, "25 mm", 1},
        {0, 1, 0.5, 24, 12, 6, 4, "1.00\"", 0.01},
        {2, 25.4, 12.7, 609.6, 304.8, 152.4, 101.6, "25 mm", 1},
        {1, 2.54, 1.27, 60.96, 30.48, 15.24, 10.16, "2.5 cm", 0.1},
        {0, 1, 0.5, 24, 12, 6, 4, "1.00\"", 0.01},
    };
    // Top differs from the other three margins, so a conversion that mixed up the boxes would
    // show.
    margins[2]->setValue(0.5);
    width->setValue(3); // a size of the user's own: the preset replaces it
    for (const auto& st : steps) {
        SCOPED_TRACE(st.shown);
        unit->setCurrentIndex(st.unit);
        // The PrintUnit enum values are expected to line up with the combo's item order.
        EXPECT_EQ(static_cast<int>(dlg->Settings().unit), st.unit);
        EXPECT_NEAR(margins[0]->value(), st.left, 1e-9);
        EXPECT_NEAR(margins[1]->value(), st.left, 1e-9);
        EXPECT_NEAR(margins[2]->value(), st.top, 1e-9);
        EXPECT_NEAR(margins[3]->value(), st.left, 1e-9);
        for (auto* m : margins) {
            EXPECT_NEAR(m->maximum(), st.marginMax, 1e-9);
            EXPECT_DOUBLE_EQ(m->singleStep(), st.step);
        }
        EXPECT_NEAR(width->maximum(), st.sizeMax, 1e-9);
        EXPECT_NEAR(width->value(), st.width, 1e-9);
        EXPECT_NEAR(height->value(), st.height, 1e-9);
        // Shown with the unit's decimals, with the value itself kept whole (2.54, not 2.5).
        const QString expected =
            QString::fromUtf8(st.shown).replace('.', margins[0]->locale().decimalPoint());
        EXPECT_EQ(margins[0]->text(), expected);
    }
}

// Presets 0, 2 and 3 are 5 x 3.5, 7 x 5 and 10 x 8 inches; for example, preset 3 in centimetres is
// 25.4 x 20.32, and preset 2 in millimetres is 177.8 x 127.
TEST_F(PrintDialogTest, aPresetSetsTheSizeInTheCurrentUnit) {
    const struct {
        int unit, preset;
        double width, height;
    } cases[] = {
        {0, 0, 5, 3.5},
        {0, 3, 10, 8},
        {1, 3, 25.4, 20.32},
        {2, 2, 177.8, 127},
    };
    // Specified size is the only mode that enables the preset and size boxes, as the next test
    // checks.
    sizeMode->setCurrentIndex(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        unit->setCurrentIndex(c.unit);
        preset->setCurrentIndex(c.preset);
        EXPECT_NEAR(width->value(), c.width, 1e-9);
        EXPECT_NEAR(height->value(), c.height, 1e-9);
        EXPECT_EQ(dlg->Settings().preset, c.preset);
        // Whatever unit the boxes show, SpecifiedSizeInches converts them back to the preset's
        // inches.
        const QSizeF inches = dlg->Settings().SpecifiedSizeInches();
        EXPECT_NEAR(inches.width(), PrintPresetInches(c.preset).width(), 1e-9);
    }
}

TEST_F(PrintDialogTest, onlyTheSpecifiedSizeModeEnablesTheSizeBoxes) {
    // Mode 3 comes both first and after other modes, and the sequence ends on 1, so turning the
    // size boxes on and off are each checked more than once.
    for (int mode : {3, 0, 1, 2, 3, 1}) {
        SCOPED_TRACE(mode);
        sizeMode->setCurrentIndex(mode);
        const bool on = mode == 3;
        EXPECT_EQ(preset->isEnabled(), on);
        EXPECT_EQ(width->isEnabled(), on);
        EXPECT_EQ(height->isEnabled(), on);
        EXPECT_TRUE(margins[0]->isEnabled());
        EXPECT_EQ(static_cast<int>(dlg->Settings().sizeMode), mode);
    }
}

TEST_F(PrintDialogTest, settingsGoToTheControlsAndBack) {
    PrintSettings s;
    s.unit = PrintUnit::Centimetre;
    s.MLeft = 2.54;
    s.MRight = 0;
    s.MTop = 3.7;
    s.MBottom = 50; // centimetres: beyond an inch maximum, within the centimetre one
    s.column = 2;
    s.row = 0;
    s.sizeMode = PrintSizeMode::SpecifiedSize;
    s.preset = 2;
    s.ImageWidth = 11.11; // not the preset's: set as given
    s.ImageHeight = 9;
    s.Copies = 7;
    // Every field read back through Settings() must equal what was set, with nothing converted or
    // clamped on the way.
    dlg->SetSettings(s);

    EXPECT_EQ(unit->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(margins[0]->suffix(), QStringLiteral(" cm"));
    EXPECT_TRUE(width->isEnabled());
    const PrintSettings back = dlg->Settings();
    EXPECT_EQ(back.unit, s.unit);
    EXPECT_DOUBLE_EQ(back.MLeft, s.MLeft);
    EXPECT_DOUBLE_EQ(back.MRight, s.MRight);
    EXPECT_DOUBLE_EQ(back.MTop, s.MTop);
    EXPECT_DOUBLE_EQ(back.MBottom, s.MBottom);
    EXPECT_EQ(back.column, 2);
    EXPECT_EQ(back.row, 0);
    EXPECT_EQ(back.sizeMode, s.sizeMode);
    EXPECT_EQ(back.preset, 2);
    EXPECT_DOUBLE_EQ(back.ImageWidth, 11.11);
    EXPECT_DOUBLE_EQ(back.ImageHeight, 9);
    EXPECT_EQ(back.Copies, 7);

    // The next unit change starts from the unit given.
    unit->setCurrentIndex(2);
    // 50 cm becomes 500 mm, while the width becomes 177.8 mm, preset 2's 7 inches, instead of
    // 111.1 mm from the 11.11 cm that was set, because a unit change resets the size from the
    // preset.
    EXPECT_NEAR(margins[3]->value(), 500, 1e-9);
    EXPECT_NEAR(width->value(), 177.8, 1e-9);
}

// ---- showing and closing ----

// Closes the dialog with -1 should the action under test not close it, so a fault fails the
// test instead of hanging it.
class CloseGuard {
public:
    // The timer is a member, so it stops when the guard goes out of scope at the end of a loop
    // pass and cannot close the dialog in a later case; the lambda holds dlg by reference, so the
    // guard must not outlive the dialog.
    explicit CloseGuard(QDialog& dlg) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &dlg, [&dlg] { dlg.done(-1); });
        timer_.start(5000);
    }

private:
    QTimer timer_;
};

// Print and Enter accept and save the state once, while Cancel and Escape reject without saving;
// Enter reaches Print because it is the default button.
TEST_F(PrintDialogTest, printAcceptsAndSavesTheStateCancelRejectsWithoutSaving) {
    const struct {
        const char* name;
        std::function<void(PrintDialog&)> close;
        int result;
        int saves;
    } cases[] = {
        {"Print", [](PrintDialog& d) { Child<QPushButton>(d, "Print")->click(); },
         QDialog::Accepted, 1},
        {"Enter", [](PrintDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted,
         1},
        {"Cancel", [](PrintDialog& d) { Child<QPushButton>(d, "Cancel")->click(); },
         QDialog::Rejected, 0},
        {"Esc", [](PrintDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the counts describe that showing alone; every showing loads the
        // state exactly once.
        loads = saves = 0;
        // A zero-delay timer runs only once control is back in an event loop, here the one
        // ShowModal runs, so the close action reaches the dialog after it has been shown.
        QTimer::singleShot(0, dlg.get(), [&] { c.close(*dlg); });
        CloseGuard guard(*dlg);
        EXPECT_EQ(dlg->ShowModal(), c.result);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(saves, c.saves);
    }
}

// The last print file is offered again; a printer that is no longer installed leaves the
// system's choice in place.
TEST_F(PrintDialogTest, remembersThePrintFileAndIgnoresAPrinterThatWentAway) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("photos.pdf"));
    // The printer choice goes through a settings file in the temporary directory, which a freshly
    // built dialog then reads.
    DataFile stored(dir.filePath(QStringLiteral("settings.ini")));
    dlg->Printer()->setOutputFormat(QPrinter::PdfFormat);
    dlg->Printer()->setOutputFileName(pdf);
    dlg->SavePrinterChoice(stored);

    PrintDialog again;
    again.LoadPrinterChoice(stored);
    EXPECT_EQ(again.Printer()->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(again.Printer()->outputFileName(), pdf);

    // The stored printer name is replaced with one no installed printer has; loading it must leave
    // the new dialog's default printer name unchanged.
    stored.WriteString(QStringLiteral("FrmPrint.Printer"), QStringLiteral("Printer"),
                       QStringLiteral("No such printer"));
    PrintDialog third;
    const QString before = third.Printer()->printerName();
    third.LoadPrinterChoice(stored);
    EXPECT_EQ(third.Printer()->printerName(), before);
}

// onLoadState stands for the stored form state overwriting the combo; after showing, the combo
// must again hold the four English items, keep a recognised choice, and fall back to Fit to page
// (index 1) otherwise.
TEST_F(PrintDialogTest, showingKeepsTheSizeModeByItsTextAndFallsBackToFit) {
    const struct {
        const char* name;
        std::function<void(QComboBox*)> restore; // what loading the form state did
        int mode;
    } cases[] = {
        {"a mode of the list", [](QComboBox* b) { b->setCurrentIndex(3); }, 3},
        {"normal", [](QComboBox* b) { b->setCurrentIndex(0); }, 0},
        // Items left from another language: the text is none of ours.
        {"a text of another language",
         [](QComboBox* b) {
             // The current text becomes "Festgelegte Größe", which matches none of the dialog's
             // items, so index 3 is not kept and the result is 1.
             b->clear();
             b->addItems({"Normal", "Seite füllen", "Strecken", "Festgelegte Größe"});
             b->setCurrentIndex(3);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg->onLoadState = [&] { c.restore(sizeMode); };
        // Rejects as soon as the dialog's event loop runs; only the state after showing is under
        // test.
        QTimer::singleShot(0, dlg.get(), &QDialog::reject);
        CloseGuard guard(*dlg);
        dlg->ShowModal();
        EXPECT_EQ(sizeMode->count(), 4);
        EXPECT_EQ(sizeMode->itemText(3), QStringLiteral("Specified size"));
        EXPECT_EQ(sizeMode->currentIndex(), c.mode);
        EXPECT_EQ(width->isEnabled(), c.mode == 3);
    }
}

// ---- the position grid ----

TEST_F(PrintDialogTest, aClickOnTheGridChoosesTheCell) {
    dlg->show();
    QSignalSpy chosen(position, &PositionTool::CellChosen);
    // The order visits all nine cells, and each differs from the cell before it, so every click is
    // a change; it ends on (1, 2), the cell the final checks expect to stay chosen.
    const int order[][2] = {{0, 0}, {2, 2}, {1, 0}, {0, 2}, {2, 1}, {1, 1}, {2, 0}, {0, 1}, {1, 2}};
    for (const auto& cell : order) {
        SCOPED_TRACE(testing::Message() << cell[0] << "," << cell[1]);
        QTest::mouseClick(position, Qt::LeftButton, {},
                          position->CellRect(cell[0], cell[1]).center());
        EXPECT_EQ(position->Column(), cell[0]);
        EXPECT_EQ(position->Row(), cell[1]);
        EXPECT_EQ(dlg->Settings().column, cell[0]);
        EXPECT_EQ(dlg->Settings().row, cell[1]);
        ASSERT_FALSE(chosen.isEmpty());
        // takeLast removes one emission per click; the emptiness check after the loop therefore
        // also proves that no click emitted the signal more than once.
        const QList<QVariant> args = chosen.takeLast();
        EXPECT_EQ(args.at(0).toInt(), cell[0]);
        EXPECT_EQ(args.at(1).toInt(), cell[1]);
    }
    // Outside the grid, and with the right button: nothing is chosen.
    QTest::mouseClick(position, Qt::LeftButton, {}, QPoint(0, 1));
    QTest::mouseClick(position, Qt::RightButton, {}, position->CellRect(0, 0).center());
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(position->Column(), 1);
    EXPECT_EQ(position->Row(), 2);
}

enum class Ink { Green, Red, Gray, Background };

// The exact disabled gray is tested first; green and red each need one strong channel with the
// other two below 60, and any other colour counts as background.
Ink InkOf(const QImage& image, QPoint p, const QColor& gray) {
    const QColor c = image.pixelColor(p);
    if (c.rgb() == gray.rgb())
        return Ink::Gray;
    if (c.green() >= 100 && c.red() < 60 && c.blue() < 60)
        return Ink::Green;
    if (c.red() >= 200 && c.green() < 60 && c.blue() < 60)
        return Ink::Red;
    return Ink::Background;
}

// A move with no buttons, delivered directly by sendEvent, so hovering is simulated without a real
// cursor or a shown window.
void SendMouse(QWidget& w, QEvent::Type type, QPoint pos) {
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Probe expectations: the chosen cell's centre is filled green and every other cell is only
// outlined; the hovered cell's ink turns red (its outline, or the fill of the chosen cell); a
// Leave event restores green; disabling turns everything gray even under the mouse.
TEST(PositionTool, fillsTheChosenCellOutlinesTheOthersRedUnderTheMouseGrayWhenDisabled) {
    // A probe looks at a cell's centre (filled only when chosen) or its top-left corner.
    struct Probe {
        int column, row;
        bool corner;
        Ink ink;
    };
    const struct {
        const char* name;
        std::function<void(PositionTool&)> act;
        std::vector<Probe> probes;
    } cases[] = {
        {"chosen and not",
         [](PositionTool&) {},
         {{0, 0, false, Ink::Green},
          {1, 1, false, Ink::Background},
          {1, 1, true, Ink::Green},
          {2, 2, true, Ink::Green}}},
        {"the mouse over another cell",
         [](PositionTool& t) { SendMouse(t, QEvent::MouseMove, t.CellRect(1, 1).center()); },
         {{1, 1, true, Ink::Red},
          {1, 1, false, Ink::Background},
          {0, 0, false, Ink::Green},
          {2, 2, true, Ink::Green}}},
        {"the mouse over the chosen cell",
         [](PositionTool& t) { SendMouse(t, QEvent::MouseMove, t.CellRect(0, 0).center()); },
         {{0, 0, false, Ink::Red}, {1, 1, true, Ink::Green}}},
        {"the mouse gone",
         [](PositionTool& t) {
             SendMouse(t, QEvent::MouseMove, t.CellRect(0, 0).center());
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(&t, &leave);
         },
         {{0, 0, false, Ink::Green}, {1, 1, true, Ink::Green}}},
        {"disabled",
         [](PositionTool& t) {
             SendMouse(t, QEvent::MouseMove, t.CellRect(1, 1).center());
             t.setEnabled(false);
         },
         {{0, 0, false, Ink::Gray}, {1, 1, true, Ink::Gray}, {1, 1, false, Ink::Background}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tool for each case, so hover state from one case cannot carry into the next; (0,
        // 0) is the chosen cell in all of them.
        PositionTool tool;
        tool.SetCell(0, 0);
        c.act(tool);
        // grab paints the widget into a pixmap, so its pixels can be probed without showing it.
        const QImage image = tool.grab().toImage();
        // The gray an ink must equal exactly is the palette's disabled text colour.
        const QColor gray = tool.palette().color(QPalette::Disabled, QPalette::Text);
        for (const Probe& p : c.probes) {
            const QRect cell = tool.CellRect(p.column, p.row);
            const QPoint at = p.corner ? cell.topLeft() : cell.center();
            EXPECT_EQ(InkOf(image, at, gray), p.ink)
                << p.column << "," << p.row << (p.corner ? " corner" : " centre");
        }
    }
}

// ---- where the photo lands: the preview and the printed page ----

struct Placement {
    const char* name;
    std::function<void(PrintDialog&)> act;
    QRectF inches; // on the 8 x 10.5 in page, before clipping to it
};

void ClickCell(PrintDialog& d, int column, int row) {
    auto* tool = Child<PositionTool>(d, "PositionTool");
    QTest::mouseClick(tool, Qt::LeftButton, {}, tool->CellRect(column, row).center());
}

const std::vector<Placement>& Placements() {
    // Each rectangle is where the photo lands inside the margins: the centre cell centres it, for
    // example y = 1 + (8.5 − 4) / 2 = 3.25, the bottom row puts it at 1 + 8.5 − 4 = 5.5, and
    // Normal gives x = 1 + (6 − 10) / 2 = −1, off the paper; specified size 5 x 3.5 is centred at
    // x = 1 + (6 − 5) / 2 = 1.5, y = 1 + (8.5 − 3.5) / 2 = 3.5.
    static const std::vector<Placement> cases = {
        // aw = 6, ah = 8.5; the photo 3000 x 2000 fits at 6 x 4.
        {"fit to page, centre", [](PrintDialog&) {}, {1, 3.25, 6, 4}},
        {"top left cell", [](PrintDialog& d) { ClickCell(d, 0, 0); }, {1, 1, 6, 4}},
        {"bottom right cell", [](PrintDialog& d) { ClickCell(d, 2, 2); }, {1, 5.5, 6, 4}},
        // 5.08 cm = 2 in: aw = 5, the photo fits at 5 x 3.33.
        {"left margin in centimetres",
         [](PrintDialog& d) {
             Child<QComboBox>(d, "excbUnit")->setCurrentIndex(1);
             Child<QDoubleSpinBox>(d, "MLeft")->setValue(5.08);
         },
         {2, 1 + (8.5 - 10.0 / 3) / 2, 5, 10.0 / 3}},
        {"specified size in millimetres",
         [](PrintDialog& d) {
             Child<QComboBox>(d, "excbUnit")->setCurrentIndex(2);
             Child<QComboBox>(d, "exPrintSize")->setCurrentIndex(3);
             Child<QComboBox>(d, "excbPreSize")->setCurrentIndex(0);
         },
         {1.5, 3.5, 5, 3.5}},
        // 300 dpi: 10 x 6.67 in, beyond the margins and the paper.
        {"normal size",
         [](PrintDialog& d) { Child<QComboBox>(d, "exPrintSize")->setCurrentIndex(0); },
         {-1, 1 + (8.5 - 20.0 / 3) / 2, 10, 20.0 / 3}},
    };
    return cases;
}

// Placements assumes the built-in defaults (inches, 1 inch margins, Fit to page, the centre cell),
// and the no-op hooks load no state over them.
std::unique_ptr<PrintDialog> ShownDialog(const QString& pdf) {
    auto d = std::make_unique<PrintDialog>();
    d->onLoadState = d->onSaveState = [] {};
    UseLetterPdf(*d->Printer(), pdf);
    // At 300 dpi, 3000 x 2000 pixels is a natural size of 10 x 6.67 inches, which Normal mode
    // uses; Fit to page uses only its 3:2 shape.
    d->SetImage(Photo(3000, 2000), 300, 300);
    d->resize(900, 640);
    // Showing and processing events lets the layout give the preview widget its size before the
    // preview is read.
    d->show();
    QApplication::processEvents();
    return d;
}

// Intersects with the sheet, since anything off the paper is not drawn; Normal's −1..9 inch span
// becomes 0..8.
QRectF OnPaper(const QRectF& inches) {
    return inches & QRectF(0, 0, kPageW, kPageH);
}

TEST(PrintDialogPreview, showsThePhotoOnThePageInTheProportionsOfThePrint) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Placement& c : Placements()) {
        SCOPED_TRACE(c.name);
        auto d = ShownDialog(dir.filePath(QStringLiteral("unused.pdf")));
        c.act(*d);
        const QImage preview = d->PreviewImage();
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.size(), Child<QWidget>(*d, "iePrint")->size());
        // The white sheet's extent gives the page's place and scale inside the preview, whatever
        // gray surrounds it.
        const QRectF sheet = test::PixelExtent(preview, IsWhite);
        ASSERT_FALSE(sheet.isEmpty());
        // The page keeps its shape.
        EXPECT_NEAR(sheet.width() / sheet.height(), kPageW / kPageH, 0.01);
        // Converts the expected inches to preview pixels, with 2 pixels of slack for the photo's
        // edges.
        const double scale = sheet.width() / kPageW; // preview pixels per inch
        const QRectF in = OnPaper(c.inches);
        const QRectF expected(sheet.left() + in.left() * scale, sheet.top() + in.top() * scale,
                              in.width() * scale, in.height() * scale);
        test::ExpectEdgesNear(test::PixelExtent(preview, IsPhoto), expected, 2);
    }
}

TEST(PrintDialogPreview, followsTheSettingsAndIsRedrawnOnResize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto d = ShownDialog(dir.filePath(QStringLiteral("unused.pdf")));
    const QRectF centre = test::PixelExtent(d->PreviewImage(), IsPhoto);
    // With the top margin at 2, Fit to page still gives 6 x 4 but centred in 7.5 inches, at y = 2
    // + (7.5 − 4) / 2 = 3.75, half an inch lower than 3.25.
    Child<QDoubleSpinBox>(*d, "MTop")->setValue(2);
    EXPECT_GT(test::PixelExtent(d->PreviewImage(), IsPhoto).top(), centre.top() + 5);

    // A larger window gives a larger preview, redrawn at the widget's new size, so the photo must
    // grow by more than 20 pixels.
    d->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(d->PreviewImage().size(), Child<QWidget>(*d, "iePrint")->size());
    EXPECT_GT(test::PixelExtent(d->PreviewImage(), IsPhoto).width(), centre.width() + 20);
}

class PrintDialogPdfTest : public ::testing::Test {
protected:
    // Without pdftoppm the PDF cannot be rendered back, so the test is skipped rather than failed.
    void SetUp() override {
        if (!HaveProgram(QStringLiteral("pdftoppm")))
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // The single page of a PDF as pdftoppm renders it.
    QImage Render(const QString& pdf, int dpi) {
        const QString prefix = dir.filePath(QStringLiteral("page"));
        // Old renders are removed first, so a page left from an earlier case cannot be read as
        // this one's.
        for (const QString& f :
             QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files))
            QFile::remove(dir.filePath(f));
        const auto r =
            RunProcess(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                                    QStringLiteral("-png"), pdf, prefix});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList pages =
            QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        // Exactly one page is expected; if none exists, a null image is returned and the caller's
        // size assertion fails.
        EXPECT_EQ(pages.size(), 1);
        if (pages.isEmpty())
            return {};
        return QImage(dir.filePath(pages.first())).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

TEST_F(PrintDialogPdfTest, printsThePhotoWhereTheDialogPlacesIt) {
    for (const Placement& c : Placements()) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        auto d = ShownDialog(pdf);
        c.act(*d);
        {
            // The painter is scoped so its destructor ends the painting and finishes the PDF
            // before pdftoppm reads it.
            QPainter painter;
            ASSERT_TRUE(painter.begin(d->Printer()));
            d->PrintImage(painter);
        }
        // At 50 dpi the 8 x 10.5 inch page is 400 x 525 pixels, so inches times 50 gives pixels,
        // with 1.5 pixels of slack.
        const QImage page = Render(pdf, 50);
        ASSERT_EQ(page.size(), QSize(400, 525));
        const QRectF in = OnPaper(c.inches);
        test::ExpectEdgesNear(test::PixelExtent(page, IsPhoto),
                              QRectF(in.topLeft() * 50, in.size() * 50), 1.5);
    }
}

} // namespace
