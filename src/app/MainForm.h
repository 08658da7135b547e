// Tessarine — the main window.
#pragma once

#include <QMainWindow>

namespace tess {

class TFrmWatermarker : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmWatermarker(QWidget* parent = nullptr);
};

} // namespace tess
