// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Crop tab: the crop window drawn on the working photo, with presets.
#pragma once

#include <QWidget>
#include <initializer_list>

class QAction;

namespace tess {

class CropView;

class CropTab : public QWidget {
    Q_OBJECT
public:
    // `commands`: the crop commands of its toolbar (presets, clear, apply to all).
    CropTab(std::initializer_list<QAction*> commands, QWidget* parent = nullptr);
    CropView* View() const { return view_; }

private:
    CropView* view_;
};

} // namespace tess
