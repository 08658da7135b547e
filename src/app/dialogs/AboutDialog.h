// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the about box, also shown as the start-up splash.
#pragma once

#include "watermark/VectorView.h"

#include <QDialog>
#include <QImage>

class QPushButton;
class QTimer;

namespace tess {

// A borderless 442 x 265 box drawn from watermark objects: a gradient background whose fill
// style steps every two seconds and on every double click, the program's title and version,
// and the copyright line. Esc closes it; the OK button shows only in the dialog, not in the
// splash.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    enum class Use { Splash, Dialog };
    explicit AboutDialog(Use use, QWidget* parent = nullptr);

    static constexpr int kFillStyles = 29;
    static constexpr int kStepMs = 2000;

    // The background's fill style, 0 to 28.
    int FillStyle() const;
    // The next fill style (after 28 comes 0), drawn at once.
    void NextStyle();
    // The box as it is drawn now.
    QImage Picture();
    const VectorView& Objects() const { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildObjects();

    VectorView view_;
    QImage picture_; // drawn objects; null when they changed
    QTimer* timer_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tess
