// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — printing: the print dialog's settings, page geometry and the run's page order.
#include "output/PrintLayout.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace tess {

namespace {

struct Preset {
    const char* name;
    double w, h; // inches
};

const Preset kPresets[] = {
    {"5\" x 3.5\" (9 cm x 13 cm)", 5, 3.5},
    {"6\" x 4\"  (15 cm x 10 cm)", 6, 4},
    {"7\" x 5\"  (18 cm x 12 cm)", 7, 5},
    {"10\" x 8\" (25 cm x 20 cm)", 10, 8},
};
constexpr int kPresetCount = static_cast<int>(std::size(kPresets));

// Offset of a w-long piece in a cell of the available length: start, middle or end.
double Place(int cell, double available, double w) {
    // Cell 0 or less is the start, 1 is the middle and 2 or more is the end. With available 7 and
    // w 5 these give offsets 0, 1 and 2.
    if (cell <= 0)
        return 0;
    if (cell >= 2)
        return available - w;
    return (available - w) / 2;
}

} // namespace

double UnitsPerInch(PrintUnit unit) {
    switch (unit) {
    case PrintUnit::Centimetre:
        // Counts per inch: 1 inch is 2.54 cm.
        return 2.54;
    case PrintUnit::Millimetre:
        return 25.4;
    case PrintUnit::Inch:
        break;
    }
    return 1;
}

double UnitChangeRatio(PrintUnit from, PrintUnit to) {
    // Kept as fixed factors rather than a quotient of UnitsPerInch, so cm ↔ mm is exactly 10.
    using U = PrintUnit;
    // The result is a divisor: SetUnit divides each length by it. Going from cm to mm divides 1.5
    // by 0.1, giving 15. Equal units fall through to 1.
    if (from == U::Inch && to == U::Centimetre)
        return 1 / 2.54;
    if (from == U::Inch && to == U::Millimetre)
        return 1 / 25.4;
    if (from == U::Centimetre && to == U::Millimetre)
        return 0.1;
    if (from == U::Centimetre && to == U::Inch)
        return 2.54;
    if (from == U::Millimetre && to == U::Inch)
        return 25.4;
    if (from == U::Millimetre && to == U::Centimetre)
        return 10;
    return 1;
}

PrintUnitFormat UnitFormat(PrintUnit unit) {
    switch (unit) {
    case PrintUnit::Centimetre:
        return {QStringLiteral("cm"), 1, 0.1};
    case PrintUnit::Millimetre:
        return {QStringLiteral("mm"), 0, 1};
    case PrintUnit::Inch:
        // Inch is also the fallback for any value outside the enum.
        break;
    }
    return {QStringLiteral("\""), 2, 0.01};
}

QStringList PrintUnitNames() {
    return {QStringLiteral("in"), QStringLiteral("cm"), QStringLiteral("mm")};
}

QStringList PrintPresetNames() {
    QStringList names;
    // The names keep the order of kPresets, so a name's index is the index PrintPresetInches
    // takes.
    for (const auto& p : kPresets)
        names << QString::fromLatin1(p.name);
    return names;
}

QSizeF PrintPresetInches(int index) {
    // An out-of-range index gives an empty size, which SetPreset treats as leaving everything
    // unchanged.
    if (index < 0 || index >= kPresetCount)
        return {};
    return QSizeF(kPresets[index].w, kPresets[index].h);
}

PrintSizeMode PrintSizeModeFromText(const QString& text, const QStringList& items) {
    // A text's position in `items` is taken as the enum value, so `items` must follow the enum
    // order. Unknown text, or an index past SpecifiedSize, gives FitToPage.
    const int i = items.indexOf(text);
    if (i < 0 || i > static_cast<int>(PrintSizeMode::SpecifiedSize))
        return PrintSizeMode::FitToPage;
    return static_cast<PrintSizeMode>(i);
}

void PrintSettings::SetUnit(PrintUnit newUnit) {
    if (newUnit == unit)
        return;
    // Margins are converted: a 2 cm margin becomes 2 / 0.1 = 20 mm. The image size is not
    // converted but recomputed from the preset below.
    const double c = UnitChangeRatio(unit, newUnit);
    MLeft /= c;
    MRight /= c;
    MTop /= c;
    MBottom /= c;
    unit = newUnit;
    SetPreset(preset);
}

void PrintSettings::SetPreset(int index) {
    const QSizeF inches = PrintPresetInches(index);
    if (inches.isEmpty())
        return;
    preset = index;
    // UnitFactor turns inches into the settings' unit here, and MarginsInches divides by it to go
    // back.
    ImageWidth = inches.width() * UnitFactor();
    ImageHeight = inches.height() * UnitFactor();
}

QMarginsF PrintSettings::MarginsInches() const {
    const double f = UnitFactor();
    return QMarginsF(MLeft / f, MTop / f, MRight / f, MBottom / f);
}

QSizeF PrintSettings::SpecifiedSizeInches() const {
    const double f = UnitFactor();
    return QSizeF(ImageWidth / f, ImageHeight / f);
}

PrintPage PrintPage::Of(const QPaintDevice& device) {
    return PrintPage{QSizeF(device.width(), device.height()),
                     static_cast<double>(device.logicalDpiX()),
                     static_cast<double>(device.logicalDpiY())};
}

QRectF PrintRectInches(const PrintSettings& settings, const PrintSource& source,
                       const PrintPage& page) {
    // An empty source gives an empty rectangle, so PrintImage draws nothing.
    if (source.pixels.isEmpty())
        return {};
    const QSizeF paper = page.Inches();
    const QMarginsF m = settings.MarginsInches();
    // The available area is the paper minus the margins; it can be zero or negative.
    const double aw = paper.width() - (m.left() + m.right());
    const double ah = paper.height() - (m.top() + m.bottom());
    const double pixW = source.pixels.width();
    const double pixH = source.pixels.height();

    double w = 0, h = 0;
    switch (settings.sizeMode) {
    case PrintSizeMode::Normal: {
        // The photo's own resolution is used when above 1, else the printer's. For example, 3000
        // pixels at 300 dpi are 10 inches.
        const double rx = source.dpiX > 1 ? source.dpiX : page.dpiX;
        const double ry = source.dpiY > 1 ? source.dpiY : page.dpiY;
        w = pixW / rx;
        h = pixH / ry;
        break;
    }
    case PrintSizeMode::FitToPage: {
        // Pixels taken at the printer's resolution, then scaled until two sides touch.
        const double sw = pixW / page.dpiX;
        const double sh = pixH / page.dpiY;
        // For example, 4000x3000 pixels at 600 dpi are 6.667x5 inches. In a 7.5x10 area, s =
        // min(1.125, 2) = 1.125, giving 7.5x5.625.
        const double s = std::min(aw / sw, ah / sh);
        w = sw * s;
        h = sh * s;
        break;
    }
    case PrintSizeMode::StretchToPage:
        // Fills the whole available area, so the aspect ratio is not kept.
        w = aw;
        h = ah;
        break;
    case PrintSizeMode::SpecifiedSize: {
        const QSizeF size = settings.SpecifiedSizeInches();
        w = size.width();
        h = size.height();
        break;
    }
    }
    // The piece is placed inside the available area, then offset by the left and top margins.
    const double x = m.left() + Place(settings.column, aw, w);
    const double y = m.top() + Place(settings.row, ah, h);
    return QRectF(x, y, w, h);
}

QRectF PrintRect(const PrintSettings& settings, const PrintSource& source, const PrintPage& page) {
    const QRectF in = PrintRectInches(settings, source, page);
    // Converts inches to device pixels with the page's logical resolution.
    return QRectF(in.x() * page.dpiX, in.y() * page.dpiY, in.width() * page.dpiX,
                  in.height() * page.dpiY);
}

void PrintImage(QPainter& painter, const QImage& image, double imageDpiX, double imageDpiY,
                const PrintSettings& settings) {
    if (image.isNull() || !painter.device())
        return;
    const QRectF target = PrintRect(settings, PrintSource{image.size(), imageDpiX, imageDpiY},
                                    PrintPage::Of(*painter.device()));
    // Zero, negative or NaN sizes all fail this test and draw nothing.
    if (!(target.width() > 0 && target.height() > 0))
        return;
    // The painter's state is saved and restored, so the smoothing hint does not leak to the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

bool PrintRun(PrintRunTarget& target, const PrintRunOptions& options) {
    bool started = false;
    // KeepRunning is checked before each copy and each entry. The result tells whether any copy
    // was started.
    for (int copy = 0; copy < options.copies; ++copy) {
        if (!target.KeepRunning())
            return started;
        started = true;
        if (options.currentOnly) {
            target.PrintCurrent();
            // Printing only the current photo gives one page per copy and a progress of 1.
            target.SetProgress(1);
        } else {
            for (int j = std::max(0, options.start); j < options.count; ++j) {
                if (!target.KeepRunning())
                    return started;
                // A failed entry gets no page break and no progress step.
                if (!target.PrintEntry(j))
                    continue;
                // Page breaks go only between entries and between copies, never after the last
                // one.
                if (j < options.count - 1)
                    target.NewPage();
                target.SetProgress(j + 1);
            }
        }
        if (copy < options.copies - 1)
            target.NewPage();
    }
    return started;
}

} // namespace tess
