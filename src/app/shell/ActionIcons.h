// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the icon of each command and tab of the main window, by freedesktop icon name,
// taken from the Breeze icons bundled in data/icons/breeze.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace tess {

// The icon name ("document-open") for an action's or a tab's object name ("fileOpen"); empty
// for none. The menu bar's own menus have none: an icon there would replace the menu's title.
QString ActionIconName(const QString& objectName);

// The icon of an action or tab by its object name: the desktop theme's, else the bundled one.
QIcon ActionIcon(const QString& objectName);

// Makes the bundled icons the fallback of the desktop's theme (and the theme itself where the
// desktop has none). Once per program.
void UseBundledIcons();
// Light icons for a dark palette, dark ones for a light palette.
void UseDarkIcons(bool dark);

// Every icon name ActionIconName can return, each once, sorted.
QStringList BundledIconNames();

} // namespace tess
