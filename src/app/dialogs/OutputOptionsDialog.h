// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the convert and rename options dialog: the output format pages with their
// writer settings, resolution and output-only colour conversions, and the rename template.
#pragma once

#include "output/OutputSettings.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRect;
class QSpinBox;
class QTabWidget;

namespace tess {

class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OutputOptionsDialog(QWidget* parent = nullptr);

    // The controls as settings: the current format page, the writer options (with the
    // resolution as the writer's dpi), the size limit, the colour conversions and the rename
    // choices; renaming counts only while its box is checked and enabled.
    OutputSettings Settings() const;
    // Shows settings in the controls. What has no control (the sepia amount, the application
    // title of the writer) is kept and given back by Settings().
    void SetSettings(const OutputSettings& settings);

    // Everything a modal showing does before it runs: buttons, pages and panels by mode
    // (1 batch rename, 2 the options command, 3 batch watermark, 4 batch process images),
    // the one-run boxes unchecked, the texts of the current language, size and place.
    void PrepareMode(int mode);
    // Shows the dialog modally in a mode: 1 (OK) or 2 (Cancel). OK saves the form state.
    int ShowOutputOptions(int mode);

    // One format page alone beside the save dialog, without rename panel and buttons,
    // not modal.
    void ShowFormatPage(int pageIndex);
    // Puts the dialog's top left corner at the bottom left corner of a window's frame.
    void PlaceBelow(const QRect& frameGeometry);
    // The save dialog closed: the form state is saved and the page hidden.
    void FormatPageClosed();

    // Enables the controls by the others' values and refreshes the rename example.
    void UpdateOutputControls();

    // The control values kept in the settings file (for the window that creates the dialog).
    void LoadState();

    // ".ext" of the new-extension box while its box is checked, else empty.
    QString NewExtension() const;
    // The size limit text in bytes; −1 without a leading digit.
    qint64 FileSizeLimit() const;
    // The rename box is checked and enabled.
    bool RenameActive() const;

    // Saves the form state; by default into the program's settings file.
    std::function<void()> onSaveState;

public slots:
    void accept() override;

private:
    QWidget* BuildJpegPage();
    QWidget* BuildTiffPage();
    QWidget* BuildBitmapPage();
    QWidget* BuildGifPage();
    QWidget* BuildPngPage();
    QWidget* BuildJpeg2000Page();
    QWidget* BuildAviPage();
    QWidget* BuildWebpPage();
    QWidget* BuildAvifPage();
    QWidget* BuildDpiPanel();
    QGroupBox* BuildRenamePanel();
    QWidget* BuildButtons();
    // A captioned row; the caption is enabled and disabled with its control.
    void AddRow(QFormLayout* form, const char* caption, QWidget* field);
    void Enable(QWidget* control, bool on);
    void ConnectChanges();
    void SaveState();
    RenameSettings RenameFromControls() const;

    OutputSettings kept_;
    int updating_ = 0;
    QHash<QWidget*, QLabel*> captions_;

    QGroupBox* pnConvert_ = nullptr;
    QTabWidget* pcFormat_ = nullptr;
    QWidget* pnDPI_ = nullptr;
    QGroupBox* pnRename_ = nullptr;
    QWidget* pnButtons_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

    QSpinBox* seJpgQuality_ = nullptr;
    QSpinBox* seJpgSmoothFactor_ = nullptr;
    QComboBox* excbJPEGColorSpace_ = nullptr;
    QComboBox* excbDCT_ = nullptr;
    QCheckBox* jpgProgressive_ = nullptr;
    QCheckBox* cbOptimizing_ = nullptr;
    QCheckBox* cbLimitFileSize_ = nullptr;
    QLineEdit* edFileSizeLimit_ = nullptr;
    QCheckBox* cbKeepIPTC_ = nullptr;

    QComboBox* excbTiffCompression_ = nullptr;
    QComboBox* excbTiffPhotometric_ = nullptr;
    QComboBox* excbTiffColors_ = nullptr;
    QSpinBox* seTifJpgQuality_ = nullptr;

    QCheckBox* bmpCompressed_ = nullptr;

    QComboBox* excbGifColor_ = nullptr;
    QRadioButton* gifInterlaced_ = nullptr;
    QRadioButton* gifNoneInterlaced_ = nullptr;

    QComboBox* excbPngColor_ = nullptr;
    QSpinBox* sePngCompression_ = nullptr;
    QComboBox* excbPngFilter_ = nullptr;
    QRadioButton* pngInterlaced_ = nullptr;
    QRadioButton* pngNoneInterlaced_ = nullptr;
    QPushButton* pngBackground_ = nullptr;

    QSpinBox* seJ2kCompression_ = nullptr;
    QComboBox* excbJ2kColorSpace_ = nullptr;
    QSpinBox* seWebpQuality_ = nullptr;
    QCheckBox* cbWebpLossless_ = nullptr;
    QSpinBox* seWebpMethod_ = nullptr;
    QSpinBox* seAvifQuality_ = nullptr;
    QCheckBox* cbAvifLossless_ = nullptr;
    QSpinBox* seAvifSpeed_ = nullptr;

    QSpinBox* seInterval_ = nullptr;

    QCheckBox* cbResolution_ = nullptr;
    QSpinBox* seResolution_ = nullptr;
    QCheckBox* cbKeepEXIF_ = nullptr;
    QCheckBox* cbGrayScale_ = nullptr;
    QCheckBox* cbSepia_ = nullptr;

    QCheckBox* cbRename_ = nullptr;
    QLineEdit* edTemplate_ = nullptr;
    QSpinBox* seStart_ = nullptr;
    QSpinBox* seIncrement_ = nullptr;
    QCheckBox* cbWebsafe_ = nullptr;
    QComboBox* cbCase_ = nullptr;
    QComboBox* cbExtCase_ = nullptr;
    QCheckBox* cbRenameExt_ = nullptr;
    QLineEdit* edNewExt_ = nullptr;
    QCheckBox* cbRestoreExtension_ = nullptr;
    QLabel* exExample_ = nullptr;
    QLabel* exRenameGuide_ = nullptr;
};

} // namespace tess
