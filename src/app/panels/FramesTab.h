// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Frames tab: the frames of both frame folders to choose from.
#pragma once

#include <QWidget>
#include <initializer_list>

class QAction;
class QListWidget;

namespace tess {

class FramesTab : public QWidget {
    Q_OBJECT
public:
    // `commands`: use, none, random frame, refresh.
    FramesTab(std::initializer_list<QAction*> commands, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

} // namespace tess
