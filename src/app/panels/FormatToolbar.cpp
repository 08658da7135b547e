// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the format toolbar.
#include "panels/FormatToolbar.h"

#include "editor/ColorSwatch.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

namespace tess {

namespace {

// Builds the item texts from `from` up to `to` inclusive in steps of `step`. For example, Range(0,
// 360, 5) gives "0", "5", … "360", which is 73 items, and Range(8, 200, 2) ends at "200" because
// the step lands on it.
QStringList Range(int from, int to, int step) {
    QStringList list;
    for (int i = from; i <= to; i += step)
        list << QString::number(i);
    return list;
}

// NoInsert keeps typed text from becoming a new item. findText gives −1 when `selected` is not an
// item, which leaves no item current, so setEditText still shows `selected` in the box. This is
// how a fallback font face that is not in the list still appears.
QComboBox* FormatCombo(const char* name, const QStringList& items, const QString& selected) {
    auto* c = NamedCombo(name, items, true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCurrentIndex(c->findText(selected));
    c->setEditText(selected);
    return c;
}

// The scalable faces of the system; "Arial" or the face the system gives for it first chosen.
QStringList Faces(QString& arial) {
    // Keeps only families that do not start with '@', are not bitmap-scalable and are scalable.
    // The same list fills the face box and, in ComboChosen, serves as the installed faces a typed
    // name is checked against.
    QStringList fonts;
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(u'@') && !QFontDatabase::isBitmapScalable(family) &&
            QFontDatabase::isScalable(family))
            fonts << family;
    // When Arial is not among the kept faces, the family the font matcher resolves for a request
    // of "Arial" is chosen instead. That family need not be in the returned list.
    arial = fonts.contains(QStringLiteral("Arial"))
                ? QStringLiteral("Arial")
                : QFontInfo(QFont(QStringLiteral("Arial"))).family();
    return fonts;
}

} // namespace

// Builds the controls in the order they appear on the toolbar, then routes every user edit to
// FormatChanged. Show raises quiet_ so that setting the controls from outside announces nothing.
FormatToolbar::FormatToolbar(const FormatActions& a, QWidget* parent)
    : QToolBar(tr("Format"), parent), actions_(a) {
    setObjectName(QStringLiteral("FormatTool"));
    QString arial;
    const QStringList faces = Faces(arial);
    fontName_ = FormatCombo("exFontName", faces, arial);
    // Each face shows in itself.
    for (int i = 0; i < fontName_->count(); ++i) {
        QFont face(fontName_->itemText(i));
        face.setPointSize(12);
        fontName_->setItemData(i, face, Qt::FontRole);
    }
    // Sizes run 8, 10, … 200, and 40 is shown first.
    fontSize_ = FormatCombo("exFontSize", Range(8, 200, 2), QStringLiteral("40"));
    addWidget(fontName_);
    addWidget(fontSize_);
    for (QAction* action : {a.bold, a.italic, a.underline, a.strikeout, a.alignLeft, a.alignCenter,
                            a.alignRight, a.fontColor, a.fill, a.stroke})
        addAction(action);
    strokeWidth_ = FormatCombo("exStrokeWidth", Range(1, 100, 1), QStringLiteral("1"));
    // The first stroke widths show as lines of that width.
    strokeWidth_->setIconSize(QSize(60, 12));
    for (int i = 0; i < 10 && i < strokeWidth_->count(); ++i) {
        QPixmap line(60, 12);
        line.fill(Qt::transparent);
        QPainter p(&line);
        // The bar is centred in the 12-pixel-high icon at y = (12 − width) / 2, using integer
        // division. Width 4 fills rows 4–7, and width 5 fills rows 3–7.
        p.fillRect(QRect(0, (12 - (i + 1)) / 2, 60, i + 1), Qt::black);
        strokeWidth_->setItemIcon(i, QIcon(line));
    }
    fontAngle_ = FormatCombo("exFontAngle", Range(0, 360, 5), QStringLiteral("0"));
    transparency_ = FormatCombo("exTransparency", Range(0, 100, 5), QStringLiteral("50"));
    sizePercent_ = FormatCombo("exSizeInPercent", Range(0, 100, 5), QStringLiteral("0"));
    for (QComboBox* c : {strokeWidth_, fontAngle_, transparency_, sizePercent_})
        addWidget(c);

    fontColor_ = Named(new ColorSwatch(0x000000, true), "FontColor");
    fontColor_->setToolTip(tr("Font color"));
    strokeColor_ = Named(new ColorSwatch(0x000000, true), "StrokeColor");
    strokeColor_->setToolTip(tr("Stroke color"));
    addWidget(fontColor_);
    addWidget(strokeColor_);
    for (QAction* action :
         {a.enableShadow, a.shadow3D, a.emboss, a.engrave, a.smooth, a.textAutoSize, a.keepLegible})
        addAction(action);
    shadowRadius_ = Named(new QDoubleSpinBox, "ShadowRadius");
    shadowRadius_->setRange(0, 20);
    shadowRadius_->setDecimals(1);
    shadowRadius_->setSingleStep(0.5);
    addWidget(shadowRadius_);
    shadowX_ = Named(new QSpinBox, "ShadowXOffset");
    shadowY_ = Named(new QSpinBox, "ShadowYOffset");
    for (QSpinBox* s : {shadowX_, shadowY_}) {
        s->setRange(-1000, 1000);
        s->setValue(1);
        addWidget(s);
    }
    // If the emboss action is in a group, the group lets at most one of its actions be checked but
    // also allows none. Clicking the checked action unchecks it.
    if (QActionGroup* g = a.emboss->actionGroup())
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    // Every change of the user becomes one FormatChanged with the properties it touches.
    const std::pair<QComboBox*, quint32> combos[] = {
        {fontName_, fmFontFace},         {fontSize_, fmFontSize},
        {fontAngle_, fmFontAngle},       {strokeWidth_, fmStrokeWidth},
        {transparency_, fmTransparency}, {sizePercent_, fmSizePercent}};
    // A choice from the list (activated) and Enter in the edit field both go to ComboChosen with
    // the combo's property bit. Text that is typed but never confirmed is not announced.
    for (const auto& [combo, mask] : combos) {
        connect(combo, &QComboBox::activated, this,
                [this, c = combo, m = mask] { ComboChosen(c, m); });
        connect(combo->lineEdit(), &QLineEdit::returnPressed, this,
                [this, c = combo, m = mask] { ComboChosen(c, m); });
    }
    // QAction::triggered comes from user clicks or trigger(), not from setChecked. Even so, each
    // handler returns while quiet_ is raised.
    auto on = [this](QAction* action, quint32 mask) {
        connect(action, &QAction::triggered, this, [this, mask] {
            if (quiet_ == 0)
                emit FormatChanged(mask);
        });
    };
    for (QAction* action : {a.bold, a.italic, a.underline, a.strikeout})
        on(action, fmFontStyle);
    for (QAction* action : {a.alignLeft, a.alignCenter, a.alignRight})
        on(action, fmAlignment);
    for (QAction* action : {a.enableShadow, a.shadow3D})
        on(action, fmShadow);
    for (QAction* action : {a.emboss, a.engrave})
        on(action, fmEmboss);
    on(a.smooth, fmSmooth);
    on(a.textAutoSize, fmAutoSize);
    on(a.keepLegible, fmKeepLegible);
    // valueChanged also fires when Show calls setValue, so this quiet_ check is what keeps Show
    // silent for the three shadow boxes.
    auto shadowChanged = [this] {
        if (quiet_ == 0)
            emit FormatChanged(fmShadow);
    };
    connect(shadowRadius_, &QDoubleSpinBox::valueChanged, this, shadowChanged);
    connect(shadowX_, &QSpinBox::valueChanged, this, shadowChanged);
    connect(shadowY_, &QSpinBox::valueChanged, this, shadowChanged);
    connect(fontColor_, &ColorSwatch::ColorChosen, this,
            [this] { emit FormatChanged(fmFontColor); });
    // The font colour and stroke actions open the menus of their swatches. Fill has no swatch here
    // and is passed on as FillPaletteRequested.
    connect(a.fontColor, &QAction::triggered, fontColor_, &QToolButton::showMenu);
    connect(a.stroke, &QAction::triggered, strokeColor_, &QToolButton::showMenu);
    connect(a.fill, &QAction::triggered, this, &FormatToolbar::FillPaletteRequested);
}

// Checks the typed text with the check that belongs to the combo, puts a corrected text back
// quietly, then announces `mask`. For the font face, the installed faces are the combo's own
// items.
void FormatToolbar::ComboChosen(QComboBox* combo, quint32 mask) {
    if (quiet_ > 0)
        return;
    const QString typed = combo->currentText();
    QString checked = typed;
    if (combo == fontName_) {
        QStringList installed;
        for (int i = 0; i < combo->count(); ++i)
            installed << combo->itemText(i);
        checked = CheckFontName(typed, installed);
    } else if (combo == fontSize_) {
        checked = CheckFontSize(typed);
    } else if (combo == fontAngle_) {
        checked = CheckFontAngle(typed);
    } else if (combo == strokeWidth_) {
        checked = CheckStrokeWidth(typed);
    } else {
        // Transparency and size in percent have checks whose result is empty when the text is
        // refused. The other checks always give back a text, possibly corrected.
        const bool isTransparency = combo == transparency_;
        const auto ok = isTransparency ? CheckTransparency(typed) : CheckSizeInPercent(typed);
        if (!ok) {
            // Refused: the box shows what it applied last.
            ++quiet_;
            combo->setCurrentText(isTransparency ? shown_.transparency : shown_.sizeInPercent);
            --quiet_;
            return;
        }
        checked = *ok;
    }
    // The box is rewritten only when the check changed the text, for example when it trimmed or
    // clamped a typed value.
    if (checked != typed) {
        ++quiet_;
        combo->setCurrentText(checked);
        --quiet_;
    }
    emit FormatChanged(mask);
}

// Alignment is read with Right taking precedence over Center, then Left. If no alignment action is
// checked, the result is Left.
void FormatToolbar::Read(FormatControls& c) const {
    c.fontName = fontName_->currentText();
    c.fontSize = fontSize_->currentText();
    c.fontAngle = fontAngle_->currentText();
    c.strokeWidth = strokeWidth_->currentText();
    c.transparency = transparency_->currentText();
    c.sizeInPercent = sizePercent_->currentText();
    c.fontColor = fontColor_->Color();
    c.strokeColor = strokeColor_->Color();
    c.bold = actions_.bold->isChecked();
    c.italic = actions_.italic->isChecked();
    c.underline = actions_.underline->isChecked();
    c.strikeOut = actions_.strikeout->isChecked();
    c.alignment = actions_.alignRight->isChecked()    ? TextAlign::Right
                  : actions_.alignCenter->isChecked() ? TextAlign::Center
                                                      : TextAlign::Left;
    c.shadow = actions_.enableShadow->isChecked();
    c.shadow3D = actions_.shadow3D->isChecked();
    c.shadowRadius = shadowRadius_->value();
    c.shadowX = shadowX_->value();
    c.shadowY = shadowY_->value();
    c.emboss = actions_.emboss->isChecked();
    c.engrave = actions_.engrave->isChecked();
    c.smooth = actions_.smooth->isChecked();
    c.textAutoSize = actions_.textAutoSize->isChecked();
    c.keepLegible = actions_.keepLegible->isChecked();
}

// quiet_ is a counter, not a flag, so a Show nested inside another quiet section does not clear it
// early. shown_ is saved first so that a later refused value returns to what is shown here.
void FormatToolbar::Show(const FormatControls& c) {
    ++quiet_;
    shown_ = c;
    fontName_->setCurrentText(c.fontName);
    fontSize_->setCurrentText(c.fontSize);
    fontAngle_->setCurrentText(c.fontAngle);
    strokeWidth_->setCurrentText(c.strokeWidth);
    transparency_->setCurrentText(c.transparency);
    sizePercent_->setCurrentText(c.sizeInPercent);
    fontColor_->SetColor(c.fontColor);
    strokeColor_->SetColor(c.strokeColor);
    actions_.bold->setChecked(c.bold);
    actions_.italic->setChecked(c.italic);
    actions_.underline->setChecked(c.underline);
    actions_.strikeout->setChecked(c.strikeOut);
    (c.alignment == TextAlign::Right    ? actions_.alignRight
     : c.alignment == TextAlign::Center ? actions_.alignCenter
                                        : actions_.alignLeft)
        ->setChecked(true);
    actions_.enableShadow->setChecked(c.shadow);
    actions_.shadow3D->setChecked(c.shadow3D);
    // The spin boxes clamp to their ranges: radius 0–20 with one decimal, and offsets −1000 to
    // 1000. The offsets are also truncated toward zero by the int cast.
    shadowRadius_->setValue(c.shadowRadius);
    shadowX_->setValue(static_cast<int>(c.shadowX));
    shadowY_->setValue(static_cast<int>(c.shadowY));
    actions_.emboss->setChecked(c.emboss);
    actions_.engrave->setChecked(c.engrave);
    actions_.smooth->setChecked(c.smooth);
    actions_.textAutoSize->setChecked(c.textAutoSize);
    actions_.keepLegible->setChecked(c.keepLegible);
    --quiet_;
}

} // namespace tess
