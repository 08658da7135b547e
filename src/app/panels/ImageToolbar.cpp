// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the image toolbar.
#include "panels/ImageToolbar.h"

#include "panels/Widgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

namespace tess {

// Builds the controls left to right (size, filter, the four size options, the page chooser, the
// Task button, the task pages), then wires them to Changed. The connections come last, so setting
// the starting values above emits nothing.
ImageToolbar::ImageToolbar(const ImageActions& actions, QMenu* taskMenu, QWidget* parent)
    : QToolBar(tr("Image"), parent), actions_(actions), taskMenu_(taskMenu) {
    setObjectName(QStringLiteral("ImageTool"));
    // The Enter handler below reads this box's line edit, so the box must be editable.
    size_ = NamedCombo("exImageSize", ImageSizeItems(), true);
    ShowSize(kDefaultImageSize);
    addWidget(size_);
    // Starts empty until SetFilterNames fills it; until then Fill reads its index -1 as filter 0.
    filter_ = NamedCombo("exResampleFilter", {});
    addWidget(filter_);
    for (QAction* a : {actions.maintainAspectRatio, actions.largeOnly, actions.keepLongSide,
                       actions.fitWatermark})
        addAction(a);
    // The page chooser of multi-page photos, shown with multi-page support.
    auto* pageLabel = Named(new QLabel(tr("Page")), "lbPage");
    // A widget on a toolbar is hidden through the action addWidget returns, so both actions are
    // kept for SetPageCount. They must exist before the SetPageCount call below.
    pageLabelItem_ = addWidget(pageLabel);
    pages_ = NamedCombo("Pages", {QStringLiteral("1")});
    pageLabel->setBuddy(pages_);
    pageLabel->setProperty("editCaption", true); // the chooser's edit caption
    pagesItem_ = addWidget(pages_);
    SetPageCount(1, false);
    auto* task = Named(new QToolButton, "Task");
    task->setText(tr("Task"));
    task->setMenu(taskMenu_);
    task->setPopupMode(QToolButton::InstantPopup);
    addWidget(task);
    BuildTaskPages();
    addWidget(taskBook_);
    // The menu is rebuilt each time it opens, so its ticks and bold marks follow the current page
    // and settings.
    connect(taskMenu_, &QMenu::aboutToShow, this, &ImageToolbar::FillTaskMenu);

    // Emits a choice (now = true) unless quiet_ shows that the toolbar is setting its own
    // controls, as in Apply or SetPageCount.
    auto changed = [this] {
        if (quiet_ == 0)
            emit Changed(true);
    };
    // A size chosen from the list is taken at once; a typed one when Enter confirms it.
    connect(size_, &QComboBox::activated, this, changed);
    // On Enter, "50" becomes "50%" and is emitted. "800x600" (an x in either case) or "75%" is
    // emitted as typed. Any other text, such as "big", stays in the box and emits nothing.
    connect(size_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = size_->currentText().trimmed();
        bool number = false;
        typed.toInt(&number);
        if (number) {
            // A plain number is a percentage.
            const QSignalBlocker quiet(size_);
            size_->setCurrentText(typed + u'%');
        }
        const QString text = size_->currentText();
        if (text.contains(u'x', Qt::CaseInsensitive) || text.endsWith(u'%'))
            emit Changed(true);
    });
    connect(filter_, &QComboBox::activated, this, changed);
    connect(pages_, &QComboBox::activated, this, changed);
    for (QAction* a : {actions.maintainAspectRatio, actions.largeOnly, actions.keepLongSide,
                       actions.fitWatermark})
        connect(a, &QAction::toggled, this, changed);
}

// Builds six pages, in the order ActivePages returns their flags. FillTaskMenu pairs page i with
// flag i, so a page added or moved here must be matched there and in kTaskPages.
void ImageToolbar::BuildTaskPages() {
    taskBook_ = Named(new QStackedWidget, "TaskBook");
    auto radio = [](const char* name, const QString& text) {
        return Named(new QRadioButton(text), name);
    };
    auto check = [](const char* name, const QString& text) {
        return Named(new QCheckBox(text), name);
    };

    auto* orient = new QHBoxLayout;
    // The group is exclusive, so once rb0_ is ticked exactly one of the six orientations stays
    // ticked.
    auto* group = Named(new QButtonGroup(this), "rgOrientation");
    rb0_ = radio("rb0", QStringLiteral("0\u00B0"));
    rb90_ = radio("rb90", QStringLiteral("90\u00B0"));
    rb180_ = radio("rb180", QStringLiteral("180\u00B0"));
    rb270_ = radio("rb270", QStringLiteral("270\u00B0"));
    rbFlipHorizontal_ = radio("rbFlipHorizontal", tr("Flip horizontal"));
    rbFlipVertical_ = radio("rbFlipVertical", tr("Flip vertical"));
    for (QRadioButton* rb : {rb0_, rb90_, rb180_, rb270_, rbFlipHorizontal_, rbFlipVertical_}) {
        group->addButton(rb);
        orient->addWidget(rb);
    }
    // Rot0, which EnhancementSettings also returns when no other orientation is ticked.
    rb0_->setChecked(true);
    taskBook_->addWidget(Page("tpOrientation", tr("Orientation"), orient));

    auto* definition = new QHBoxLayout;
    rbSharpen_ = radio("rbSharpen", tr("Sharpen"));
    rbSoften_ = radio("rbSoften", tr("Soften"));
    definition_ = RangeSpin("seDefinition", kDefinitionRange);
    rbSharpen_->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(rbSharpen_), static_cast<QWidget*>(rbSoften_),
                       static_cast<QWidget*>(definition_)})
        definition->addWidget(w);
    taskBook_->addWidget(Page("tpDefinition", tr("Definition"), definition));

    auto* colour = new QHBoxLayout;
    grayScale_ = check("cbGrayScale", tr("Gray scale"));
    negative_ = check("cbNegative", tr("Negative"));
    sepia_ = check("cbSepia", tr("Sepia"));
    sepiaAmount_ = RangeSpin("seSepia", kSepiaRange);
    // Off until Sepia is ticked; PageChanged keeps the two in step.
    sepiaAmount_->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(grayScale_), static_cast<QWidget*>(negative_),
                       static_cast<QWidget*>(sepia_), static_cast<QWidget*>(sepiaAmount_)})
        colour->addWidget(w);
    taskBook_->addWidget(Page("tpColorFunctions", tr("Color functions"), colour));

    auto* balance = new QHBoxLayout;
    red_ = RangeSpin("seRed", kColorBalanceRange);
    green_ = RangeSpin("seGreen", kColorBalanceRange);
    blue_ = RangeSpin("seBlue", kColorBalanceRange);
    for (QSpinBox* s : {red_, green_, blue_})
        balance->addWidget(s);
    taskBook_->addWidget(Page("tpColorBalance", tr("Color balance"), balance));

    auto* hue = new QHBoxLayout;
    hue_ = RangeSpin("seHue", kHueRange);
    saturation_ = RangeSpin("seSaturation", kPercentShiftRange);
    luminosity_ = RangeSpin("seLuminosity", kPercentShiftRange);
    for (QSpinBox* s : {hue_, saturation_, luminosity_})
        hue->addWidget(s);
    taskBook_->addWidget(Page("tpHueSaturation", tr("Hue and saturation"), hue));

    auto* lighting = new QHBoxLayout;
    autoLighting_ = check("cbAuto", tr("Auto"));
    brightness_ = RangeSpin("seBrightness", kPercentShiftRange);
    contrast_ = RangeSpin("seContrast", kPercentShiftRange);
    gamma_ = RangeSpin("seGamma", kGammaRange);
    lighting->addWidget(autoLighting_);
    for (QSpinBox* s : {brightness_, contrast_, gamma_})
        lighting->addWidget(s);
    taskBook_->addWidget(Page("tpLighting", tr("Lighting"), lighting));

    // Every button and spin box of the pages goes through PageChanged, which emits a step (now =
    // false). Switching a radio button toggles two buttons, so PageChanged runs twice.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             rb0_, rb90_, rb180_, rb270_, rbFlipHorizontal_, rbFlipVertical_, rbSharpen_, rbSoften_,
             grayScale_, negative_, sepia_, autoLighting_})
        connect(b, &QAbstractButton::toggled, this, &ImageToolbar::PageChanged);
    for (QSpinBox* s : {definition_, sepiaAmount_, red_, green_, blue_, hue_, saturation_,
                        luminosity_, brightness_, contrast_, gamma_})
        connect(s, &QSpinBox::valueChanged, this, &ImageToolbar::PageChanged);
}

// Returns at once while the toolbar sets its own controls. Raising quiet_ here also makes the
// setChecked(false) below re-enter and return at once. Trace: ticking Sepia with Gray scale on
// unticks Gray scale, the nested call returns, the sepia amount is enabled, and Changed is emitted
// once.
void ImageToolbar::PageChanged() {
    if (quiet_ > 0)
        return;
    ++quiet_;
    // Gray scale and sepia exclude each other: the one just ticked wins.
    if (sender() == grayScale_ && grayScale_->isChecked())
        sepia_->setChecked(false);
    else if (sender() == sepia_ && sepia_->isChecked())
        grayScale_->setChecked(false);
    sepiaAmount_->setEnabled(sepia_->isChecked());
    // Auto lighting takes over brightness and contrast; gamma stays editable.
    brightness_->setEnabled(!autoLighting_->isChecked());
    contrast_->setEnabled(!autoLighting_->isChecked());
    --quiet_;
    emit Changed(false);
}

void ImageToolbar::FillTaskMenu() {
    // clear() deletes the previous actions, which the menu owns.
    taskMenu_->clear();
    const std::array<bool, kTaskPages> active = ActivePages();
    for (int i = 0; i < taskBook_->count(); ++i) {
        QAction* a = taskMenu_->addAction(taskBook_->widget(i)->windowTitle());
        a->setCheckable(true);
        // The open page is the ticked entry, and pages that change the photo are bold. The i <
        // kTaskPages test keeps the index inside the array.
        a->setChecked(i == taskBook_->currentIndex());
        QFont f = a->font();
        f.setBold(i < kTaskPages && active[static_cast<size_t>(i)]);
        a->setFont(f);
        connect(a, &QAction::triggered, this, [this, i] { taskBook_->setCurrentIndex(i); });
    }
}

Enhancements ImageToolbar::EnhancementSettings() const {
    Enhancements e;
    // The first ticked orientation in this order wins; with none of them ticked the result is
    // Rot0.
    e.orientation = rb90_->isChecked()               ? OrientationChoice::Rot90
                    : rb180_->isChecked()            ? OrientationChoice::Rot180
                    : rb270_->isChecked()            ? OrientationChoice::Rot270
                    : rbFlipHorizontal_->isChecked() ? OrientationChoice::FlipHorizontal
                    : rbFlipVertical_->isChecked()   ? OrientationChoice::FlipVertical
                                                     : OrientationChoice::Rot0;
    e.definition = definition_->value();
    e.soften = rbSoften_->isChecked();
    e.grayScale = grayScale_->isChecked();
    e.negative = negative_->isChecked();
    e.sepia = sepia_->isChecked();
    e.sepiaAmount = sepiaAmount_->value();
    e.red = red_->value();
    e.green = green_->value();
    e.blue = blue_->value();
    e.hue = hue_->value();
    e.saturation = saturation_->value();
    e.luminosity = luminosity_->value();
    e.autoLighting = autoLighting_->isChecked();
    e.brightness = brightness_->value();
    e.contrast = contrast_->value();
    e.gamma = gamma_->value();
    return e;
}

void ImageToolbar::Fill(RenderSettings& settings) const {
    settings.imageSize = size_->currentText();
    // currentIndex() is -1 on an empty box, and max maps it to 0, as for the page below.
    settings.resampleFilter = std::max(0, filter_->currentIndex());
    settings.maintainAspectRatio = actions_.maintainAspectRatio->isChecked();
    settings.largeOnly = actions_.largeOnly->isChecked();
    settings.keepLongSide = actions_.keepLongSide->isChecked();
    settings.fitWatermark = actions_.fitWatermark->isChecked();
    settings.page = std::max(0, pages_->currentIndex());
    settings.enhancements = EnhancementSettings();
}

// Shows only the size, filter and size options; the page and the enhancements stay as they are.
// quiet_ stops the actions' toggled signals from emitting Changed.
void ImageToolbar::Apply(const RenderSettings& s) {
    ++quiet_;
    ShowSize(s.imageSize);
    // The upper bound is kept at 0 or more so clamp gets lo <= hi on an empty box. For example, a
    // saved 7 with 4 names shows index 3.
    filter_->setCurrentIndex(std::clamp(s.resampleFilter, 0, std::max(0, filter_->count() - 1)));
    actions_.maintainAspectRatio->setChecked(s.maintainAspectRatio);
    actions_.largeOnly->setChecked(s.largeOnly);
    actions_.keepLongSide->setChecked(s.keepLongSide);
    actions_.fitWatermark->setChecked(s.fitWatermark);
    --quiet_;
}

// MatchFixedString is an exact, case-insensitive match, so "50%" selects its item. A size not in
// the list, such as "640x480", leaves the index and only replaces the text.
void ImageToolbar::ShowSize(const QString& text) {
    // A text of the list selects its item, so that the keys move on from there.
    const int item = size_->findText(text, Qt::MatchFixedString);
    if (item >= 0)
        size_->setCurrentIndex(item);
    size_->setCurrentText(text);
}

void ImageToolbar::SetPageCount(int count, bool shown) {
    ++quiet_;
    pages_->clear();
    // A count of 0 or less still gives the single page "1".
    for (int i = 1; i <= std::max(1, count); ++i)
        pages_->addItem(QString::number(i));
    pages_->setCurrentIndex(0);
    // Hidden through the actions kept by the constructor, not through the widgets.
    pageLabelItem_->setVisible(shown);
    pagesItem_->setVisible(shown);
    --quiet_;
}

RenderSettings ImageToolbar::Settings() const {
    RenderSettings settings;
    Fill(settings);
    return settings;
}

std::array<bool, ImageToolbar::kTaskPages> ImageToolbar::ActivePages() const {
    const Enhancements e = EnhancementSettings();
    // Same order as the pages in BuildTaskPages.
    return {e.OrientationActive(),  e.DefinitionActive(), e.ColorFunctionsActive(),
            e.ColorBalanceActive(), e.HueActive(),        e.LightingActive()};
}

// quiet_ makes PageChanged return at once here, so the enables it would set are set by hand at the
// end, matching unticked Sepia and Auto. Definition, sepia amount and gamma take the defaults of
// Enhancements; the other spin boxes go to 0.
void ImageToolbar::ResetEnhancements() {
    ++quiet_;
    const Enhancements d;
    rb0_->setChecked(true);
    rbSharpen_->setChecked(true);
    for (QCheckBox* c : {grayScale_, negative_, sepia_, autoLighting_})
        c->setChecked(false);
    definition_->setValue(d.definition);
    sepiaAmount_->setValue(d.sepiaAmount);
    for (QSpinBox* s :
         {red_, green_, blue_, hue_, saturation_, luminosity_, brightness_, contrast_})
        s->setValue(0);
    gamma_->setValue(d.gamma);
    sepiaAmount_->setEnabled(false);
    brightness_->setEnabled(true);
    contrast_->setEnabled(true);
    --quiet_;
}

void ImageToolbar::SetFilterNames(const QStringList& names) {
    ++quiet_;
    // Read before clear(), which resets the index. For example, filter 2 stays 2 if the new list
    // has at least three names, and -1 from an empty box becomes 0.
    const int index = filter_->currentIndex();
    filter_->clear();
    filter_->addItems(names);
    filter_->setCurrentIndex(std::clamp(index, 0, static_cast<int>(names.size()) - 1));
    --quiet_;
}

} // namespace tess
