// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the image toolbar: the output size and its resampling filter, the size options,
// and the task pages that enhance the photo (orientation, definition, colour functions, colour
// balance, hue and saturation, lighting).
#pragma once

#include "output/RenderSettings.h"

#include <QToolBar>
#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace tess {

struct ImageActions {
    QAction* maintainAspectRatio; // imageMaintainAspectRatio
    QAction* largeOnly;           // imageLargeOnly
    QAction* keepLongSide;        // imageKeepLongSide
    QAction* fitWatermark;        // imageFitWatermark
};

class ImageToolbar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kTaskPages = 6;

    ImageToolbar(const ImageActions& actions, QMenu* taskMenu, QWidget* parent = nullptr);

    // What the toolbar shows: size, filter, size options and enhancements (the rest of the
    // settings at their defaults).
    RenderSettings Settings() const;
    // Shows the saved size, filter and size options (the enhancements always start at their
    // defaults); says nothing.
    void Apply(const RenderSettings& settings);
    // Writes what the toolbar shows into `settings`.
    void Fill(RenderSettings& settings) const;
    Enhancements EnhancementSettings() const;
    // Which task pages change the photo (the Task menu marks them).
    std::array<bool, kTaskPages> ActivePages() const;
    // The enhancement controls back at their defaults, as at every start; says nothing.
    void ResetEnhancements();
    // The page chooser: pages "1" to `count`, the first chosen; shown with multi-page support.
    void SetPageCount(int count, bool shown);
    QComboBox* PageBox() const { return pages_; }
    // The filter names in the language of the window.
    void SetFilterNames(const QStringList& names);

    QComboBox* SizeBox() const { return size_; }
    QComboBox* FilterBox() const { return filter_; }
    QStackedWidget* TaskBook() const { return taskBook_; }

signals:
    // A control of the toolbar was changed by the user: a choice (`now`), or a step of an
    // enhancement control.
    void Changed(bool now);

private:
    void BuildTaskPages();
    void ShowSize(const QString& text);
    void FillTaskMenu();
    // The rules between the controls of a page, then Changed().
    void PageChanged();

    ImageActions actions_;
    QMenu* taskMenu_;
    QComboBox* size_ = nullptr;
    QComboBox* filter_ = nullptr;
    QComboBox* pages_ = nullptr;
    QAction *pageLabelItem_ = nullptr, *pagesItem_ = nullptr;
    QStackedWidget* taskBook_ = nullptr;
    QRadioButton *rb0_ = nullptr, *rb90_ = nullptr, *rb180_ = nullptr, *rb270_ = nullptr;
    QRadioButton *rbFlipHorizontal_ = nullptr, *rbFlipVertical_ = nullptr;
    QRadioButton *rbSharpen_ = nullptr, *rbSoften_ = nullptr;
    QSpinBox* definition_ = nullptr;
    QCheckBox *grayScale_ = nullptr, *negative_ = nullptr, *sepia_ = nullptr;
    QSpinBox* sepiaAmount_ = nullptr;
    QSpinBox *red_ = nullptr, *green_ = nullptr, *blue_ = nullptr;
    QSpinBox *hue_ = nullptr, *saturation_ = nullptr, *luminosity_ = nullptr;
    QCheckBox* autoLighting_ = nullptr;
    QSpinBox *brightness_ = nullptr, *contrast_ = nullptr, *gamma_ = nullptr;
    int quiet_ = 0; // the toolbar setting its own controls
};

} // namespace tess
