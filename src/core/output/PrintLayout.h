// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — printing: the print dialog's settings, where a photo lands on the printer's page,
// the order of the pages of a print run, and the drawing of one photo onto a page.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;
class QPaintDevice;

namespace tess {

// The units of the print dialog, in the order of its unit list.
enum class PrintUnit { Inch = 0, Centimetre = 1, Millimetre = 2 };

// The size modes, in the order of the size list.
enum class PrintSizeMode { Normal = 0, FitToPage = 1, StretchToPage = 2, SpecifiedSize = 3 };

// How the dialog's length boxes show a unit.
struct PrintUnitFormat {
    QString postfix; // "\"", "cm", "mm"
    int decimals;    // 2, 1, 0
    double step;     // 0.01, 0.1, 1
};

// f: the number of units per inch (1, 2.54, 25.4).
double UnitsPerInch(PrintUnit unit);
// c: old unit per new unit when the unit changes (1 for the same unit).
double UnitChangeRatio(PrintUnit from, PrintUnit to);
PrintUnitFormat UnitFormat(PrintUnit unit);
// "in", "cm", "mm".
QStringList PrintUnitNames();

// The preset list ("6\" x 4\"  (15 cm x 10 cm)", …) and the size of an item in inches, an
// empty size for an index outside the list.
QStringList PrintPresetNames();
QSizeF PrintPresetInches(int index);

// The size mode of the size list's text among its (translated) items; FitToPage for a text
// that is none of them.
PrintSizeMode PrintSizeModeFromText(const QString& text, const QStringList& items);

// The print dialog's settings. Lengths are held in the current unit, as the dialog shows them.
struct PrintSettings {
    static constexpr double kMarginMaxInches = 24;
    static constexpr double kSizeMaxInches = 12;
    static constexpr int kMaxCopies = 100000;

    PrintUnit unit = PrintUnit::Inch;                    // excbUnit
    double MLeft = 1, MRight = 1, MTop = 1, MBottom = 1; // 0 … MarginMaximum()
    int column = 1;                                      // PositionTool: 0 left, 1 centre, 2 right
    int row = 1;                                         // PositionTool: 0 top, 1 centre, 2 bottom
    PrintSizeMode sizeMode = PrintSizeMode::FitToPage;   // exPrintSize
    int preset = 1;                                      // excbPreSize item index
    double ImageWidth = 6, ImageHeight = 4;              // 0 … SizeMaximum()
    int Copies = 1;                                      // 1 … kMaxCopies

    double UnitFactor() const { return UnitsPerInch(unit); }
    double MarginMaximum() const { return kMarginMaxInches * UnitFactor(); }
    double SizeMaximum() const { return kSizeMaxInches * UnitFactor(); }
    // The specified size boxes are only enabled in the specified size mode.
    bool SizeEditable() const { return sizeMode == PrintSizeMode::SpecifiedSize; }

    // Switches the unit: margins convert to the new unit, the specified size is reset from the
    // preset. Choosing the current unit again changes nothing.
    void SetUnit(PrintUnit newUnit);
    // Chooses a preset and sets the specified size from it; an index outside the list is ignored.
    void SetPreset(int index);

    QMarginsF MarginsInches() const;
    QSizeF SpecifiedSizeInches() const;
};

// The printable area of a page, in the device's own units (printer dots, PDF device pixels).
struct PrintPage {
    QSizeF dots;
    double dpiX = 72;
    double dpiY = 72;

    QSizeF Inches() const { return QSizeF(dots.width() / dpiX, dots.height() / dpiY); }
    // The paint area and logical resolution of a device (a QPrinter gives its printable area).
    static PrintPage Of(const QPaintDevice& device);
};

// The photo to place: its size in pixels and its resolution (1 or less: unknown, the
// printer's is used).
struct PrintSource {
    QSize pixels;
    double dpiX = 0;
    double dpiY = 0;
};

// Where the photo lands on the page, in inches from the printable area's top-left. The
// rectangle may reach beyond the margins and the page (a large photo at its own resolution);
// with margins wider than the page it may even have no area. A photo without pixels gives an
// empty rectangle.
QRectF PrintRectInches(const PrintSettings& settings, const PrintSource& source,
                       const PrintPage& page);
// The same in the page's device units.
QRectF PrintRect(const PrintSettings& settings, const PrintSource& source, const PrintPage& page);

// Draws the photo onto the page the painter is active on, at PrintRect for that device, with
// its colours as they are. Nothing is drawn when the rectangle has no area. The painter's
// state is left as it was, so a print job can go on with the next page.
void PrintImage(QPainter& painter, const QImage& image, double imageDpiX, double imageDpiY,
                const PrintSettings& settings);

// What a print run drives: the window selects photos, prints them and shows progress; the job
// itself (start, end, title) stays with the caller.
class PrintRunTarget {
public:
    virtual ~PrintRunTarget() = default;
    // Processes queued messages; false once the run has been stopped.
    virtual bool KeepRunning() = 0;
    // Makes list entry `index` current and prints all its pages. False when there was no photo
    // to print or it failed: it is skipped.
    virtual bool PrintEntry(int index) = 0;
    // Prints all pages of the current photo (runs over the current photo only).
    virtual void PrintCurrent() = 0;
    virtual void NewPage() = 0;
    virtual void SetProgress(int position) = 0;
};

struct PrintRunOptions {
    int count = 0;            // entries in the list
    int start = 0;            // the first list position printed in every copy
    int copies = 1;           // PrintSettings::Copies
    bool currentOnly = false; // the current photo instead of the list
};

// Runs the copies: each copy prints the list from `start` to its end (or the current photo),
// copy after copy, so two photos in three copies give 1, 2, 1, 2, 1, 2. A new page follows
// every printed photo but the list's last, and separates the copies; a skipped photo gets none.
// True when at least one copy was started.
bool PrintRun(PrintRunTarget& target, const PrintRunOptions& options);

} // namespace tess
