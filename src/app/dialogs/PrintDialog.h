// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the print dialog: margins, position, size and copies of a printed photo, with a
// preview of the printer's page.
#pragma once

#include "output/PrintLayout.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace tess {

class DataFile;

// A 3 by 3 grid of small squares choosing where the photo sits on the page: column 0 left,
// 1 centre, 2 right; row 0 top, 1 centre, 2 bottom. The chosen cell is filled, the others are
// outlined; green, red under the mouse, grey while disabled. The arrow keys move the choice.
class PositionTool : public QWidget {
    Q_OBJECT
public:
    explicit PositionTool(QWidget* parent = nullptr);

    int Column() const { return column_; }
    int Row() const { return row_; }
    // Chooses a cell without announcing it (the program setting its controls); out-of-range
    // values are clamped.
    void SetCell(int column, int row);
    // Where a cell is drawn, in widget coordinates.
    QRect CellRect(int column, int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user clicked a cell.
    void CellChosen(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The cell under a point (with half the gap around each cell); false between none.
    bool CellAt(QPoint pos, int& column, int& row) const;
    void SetHot(int column, int row);

    int column_ = 1;
    int row_ = 1;
    int hotColumn_ = -1;
    int hotRow_ = -1;
};

// A length box: it keeps the value as set (2.54 stays 2.54 after a change from inches to
// centimetres) and shows it with the unit's number of decimals.
class LengthSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit LengthSpinBox(QWidget* parent = nullptr);

    int DisplayDecimals() const { return displayDecimals_; }
    // Postfix, shown decimals and step of a unit.
    void SetFormat(const PrintUnitFormat& format);

    QString textFromValue(double value) const override;

private:
    int displayDecimals_ = 2;
};

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintDialog(QWidget* parent = nullptr);
    ~PrintDialog() override;

    // The photo to preview and print and its resolution (1 or less: unknown). The preview is
    // redrawn when the dialog is showing.
    void SetImage(const QImage& image, double dpiX, double dpiY);
    const QImage& Image() const { return image_; }

    // The controls as settings, and back. A unit given to SetSettings is taken as it is: the
    // lengths are already in that unit.
    PrintSettings Settings() const;
    void SetSettings(const PrintSettings& settings);

    // The dialog's printer; the printer setup chooses it (any printer of the system, or a PDF
    // file) with its paper.
    QPrinter* Printer();
    // The last printer or print file, as stored with the form state. A stored printer that is
    // no longer installed leaves the printer as it is.
    void LoadPrinterChoice(DataFile& f);
    void SavePrinterChoice(DataFile& f) const;

    // Redraws the preview: the printer's page at the view's size with the photo placed on it.
    void PrintPreview();
    // The preview as last drawn.
    QImage PreviewImage() const { return preview_; }

    // Prints the photo onto the page the painter is active on, with the dialog's settings.
    void PrintImage(QPainter& painter);

    // Loads the form state, fills the size list, draws the preview and shows the dialog
    // modally. Print saves the form state and answers QDialog::Accepted; Cancel (Esc) answers
    // QDialog::Rejected.
    int ShowModal();

    // Load and save of the dialog's form state (the settings file by default).
    std::function<void()> onLoadState;
    std::function<void()> onSaveState;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class PreviewView;

    void FillSizeModes();
    void ApplyUnitFormat(PrintUnit unit);
    void UpdateEnabled();
    void UnitChosen(int index);
    void PresetChosen(int index);
    void SizeModeChosen();
    void Changed();
    void PrintClick();
    void PrinterSetupClick();

    QComboBox* excbUnit_;
    LengthSpinBox* MLeft_;
    LengthSpinBox* MRight_;
    LengthSpinBox* MTop_;
    LengthSpinBox* MBottom_;
    PositionTool* PositionTool_;
    QComboBox* exPrintSize_;
    QLabel* lblPreset_;
    QComboBox* excbPreSize_;
    QLabel* lblWidth_;
    LengthSpinBox* ImageWidth_;
    QLabel* lblHeight_;
    LengthSpinBox* ImageHeight_;
    QSpinBox* Copies_;
    QPushButton* Print_;
    QPushButton* Cancel_;
    QPushButton* PrinterSetup_;
    PreviewView* iePrint_;

    std::unique_ptr<QPrinter> printer_;
    PrintUnit unit_ = PrintUnit::Inch; // the unit the length boxes show
    bool applying_ = false;            // controls being set by the program
    QImage image_;
    QImage thumbnail_; // the photo reduced for the preview
    double dpiX_ = 0;
    double dpiY_ = 0;
    QImage preview_;
};

} // namespace tess
