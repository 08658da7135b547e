// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the canvas toolbar.
#include "panels/CanvasToolbar.h"

#include "editor/ColorSwatch.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QSpinBox>

namespace tess {

CanvasToolbar::CanvasToolbar(const CanvasActions& actions, QWidget* parent)
    : QToolBar(tr("Canvas"), parent), actions_(actions) {
    setObjectName(QStringLiteral("CanvasTool"));
    // Margin boxes are kept in left, top, right, bottom order; Fill and Apply index margins_ in
    // that same order.
    const char* names[4] = {"CanvasLeft", "CanvasTop", "CanvasRight", "CanvasBottom"};
    for (size_t i = 0; i < 4; ++i) {
        margins_[i] = RangeSpin(names[i], kCanvasMarginRange);
        addWidget(margins_[i]);
        // Margin and colour edits emit Changed(false); only toggling the drop shadow emits
        // Changed(true).
        connect(margins_[i], &QSpinBox::valueChanged, this, [this] { emit Changed(false); });
    }
    colour_ = Named(new ColorSwatch(RenderSettings().canvasColor, false), "CanvasColor");
    addWidget(colour_);
    connect(colour_, &ColorSwatch::ColorChosen, this, [this] { emit Changed(false); });
    for (QAction* a : {actions.canvasColor, actions.resetCanvas, actions.dropShadow})
        addAction(a);
    connect(actions.canvasColor, &QAction::triggered, colour_, &ColorSwatch::MoreColors);
    // Reset puts every margin back to kCanvasMarginRange.value; each box whose value actually
    // changes emits Changed(false) through its own connection.
    connect(actions.resetCanvas, &QAction::triggered, this, [this] {
        for (QSpinBox* s : margins_)
            s->setValue(kCanvasMarginRange.value);
    });
    connect(actions.dropShadow, &QAction::toggled, this, [this] { emit Changed(true); });
}

// Only the canvas fields and dropShadow are written; every other setting is left as it was.
void CanvasToolbar::Fill(RenderSettings& settings) const {
    settings.canvasLeft = margins_[0]->value();
    settings.canvasTop = margins_[1]->value();
    settings.canvasRight = margins_[2]->value();
    settings.canvasBottom = margins_[3]->value();
    settings.canvasColor = colour_->Color();
    settings.dropShadow = actions_.dropShadow->isChecked();
}

void CanvasToolbar::Apply(const RenderSettings& s) {
    // Blocking signals while loading keeps the spin boxes and the drop-shadow action from emitting
    // Changed, so applying settings is not taken for a user edit.
    const QSignalBlocker quietActions(actions_.dropShadow);
    const int values[4] = {s.canvasLeft, s.canvasTop, s.canvasRight, s.canvasBottom};
    for (size_t i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(margins_[i]);
        // A stored value outside the margin range is clamped before it is shown.
        margins_[i]->setValue(kCanvasMarginRange.Clamp(values[i]));
    }
    colour_->SetColor(s.canvasColor);
    actions_.dropShadow->setChecked(s.dropShadow);
}

WinColor CanvasToolbar::Color() const {
    return colour_->Color();
}

void CanvasToolbar::SetColor(WinColor color) {
    colour_->SetColor(color);
}

} // namespace tess
