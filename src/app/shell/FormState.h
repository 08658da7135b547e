// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a window's layout and control values kept in the settings file: bounds, the
// docking of its toolbars and panels, and the values of its named controls and auto-check
// actions, under keys made from the window's and the components' names.
#pragma once

#include <QString>

class QRect;
class QToolBar;
class QWidget;

namespace tess {

class DataFile;

// Writes the window's state into its three sections (name + ".WindowState", ".Dockables",
// ".States").
void SaveFormState(QWidget* form, DataFile& file);
// Restores what SaveFormState wrote; a missing key leaves its component as it is. A window
// that would run past the screen is centred.
void LoadFormState(QWidget* form, DataFile& file);

// The same, on the program's settings file (saved through a temporary file and a rename, so
// the settings file is never left half written).
void LoadFormStateFromSettings(QWidget* form);
void SaveFormStateToSettings(QWidget* form);

// Takes a toolbar out of its dock into a window of its own at `bounds`.
void FloatToolBar(QToolBar* toolbar, const QRect& bounds);

// The name of the dock a toolbar or panel sits in ("DockTop", "MDockLeft" ...), empty when
// it floats.
QString DockNameOf(QWidget* dockable);

} // namespace tess
