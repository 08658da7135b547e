// Tessarine — the main window.
#include "app/MainForm.h"

#include "settings/AppPaths.h"

namespace tess {

TFrmWatermarker::TFrmWatermarker(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmWatermarker"));
    setWindowTitle(AppPaths::Current().Title());
    resize(1024, 700);
}

} // namespace tess
