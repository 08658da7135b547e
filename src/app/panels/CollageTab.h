// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Collage tab: a page of the listed photos, its size, photos per page and
// margin.
#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace tess {

class CollageTab : public QWidget {
    Q_OBJECT
public:
    // `repeat`: colRepeat, fill the page by repeating the photos.
    explicit CollageTab(QAction* repeat, QWidget* parent = nullptr);

    struct Controls {
        QComboBox *exCollageSize, *exCollageNo, *exColMargin;
        QScrollArea* ivCollage;
    };
    const Controls& ui() const { return ui_; }
    // The page as the view shows it.
    QLabel* Picture() const;

private:
    Controls ui_{};
};

} // namespace tess
