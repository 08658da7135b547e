// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — names and descriptions of controls for screen readers and keyboard users.
#pragma once

class QWidget;

namespace tess {

// Gives every control below `root` that would be announced without a name (or only by the
// value it holds) a name: the text of the label beside it, else the first line of its hint,
// else its object name made into words. Its hint becomes its description. Names given by the
// program itself stay; names given here follow the language when run again.
void NameControls(QWidget* root);

// Whether a widget is a control a person works with (buttons, boxes, fields, lists, tab bars,
// sliders, text areas), as opposed to what only shows things (labels, frames, panels).
bool IsControl(const QWidget* w);

} // namespace tess
