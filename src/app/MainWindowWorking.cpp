// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's working view: the working photo rendered as a run renders it,
// and its zoom.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"

#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "lang/LangText.h"
#include "output/RenderImage.h"
#include "panels/CanvasToolbar.h"
#include "panels/FramesTab.h"
#include "panels/ImageToolbar.h"
#include "shell/ChangeGuard.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace tess {

void MainWindow::ShowWorkingPhoto(const QImage& photo) {
    if (!imv_)
        return;
    session_->Editor().View().SetBackground(photo.isNull() ? QSize(800, 600) : photo.size());
    imv_->SetPhoto(photo);
    imv_->ObjectsChanged();
}

bool MainWindow::ApplyZoomText(const QString& typed) {
    auto* zoom = zoom_;
    const QString fit = LangText("strFit");
    const std::optional<QString> checked = CheckZoomText(typed, fit);
    if (!checked) {
        if (zoom && imv_) {
            const ChangeGuard change(changeLock);
            zoom->setCurrentText(imv_->IsZoomFit() ? fit
                                                   : QString::number(qRound(imv_->Zoom())) + u'%');
        }
        return false;
    }
    if (zoom && zoom->currentText() != *checked) {
        const ChangeGuard change(changeLock);
        zoom->setCurrentText(*checked);
    }
    if (!imv_)
        return true;
    if (*checked == fit)
        imv_->SetZoomFit();
    else
        imv_->SetZoomPercent(QString(*checked).remove(u'%').toDouble());
    return true;
}

void MainWindow::ConnectWorkingView() {
    connect(imv_, &VectorViewWidget::ZoomChanged, this, [this](double percent) {
        if (zoom_->currentText() == LangText("strFit"))
            return;
        const ChangeGuard change(changeLock);
        zoom_->setCurrentText(QString::number(qRound(percent)) + u'%');
    });
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    {
        const ChangeGuard change(changeLock);
        zoom_->clear();
        zoom_->addItems({LangText("strFit"), QStringLiteral("25%"), QStringLiteral("50%"),
                         QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                         QStringLiteral("200%"), QStringLiteral("400%")});
        zoom_->setCurrentIndex(0);
    }
    connect(zoom_, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            ApplyZoomText(zoom_->currentText());
    });
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (changeLock == 0)
            ApplyZoomText(zoom_->currentText());
    });
}

RenderSettings MainWindow::GatherRenderSettings() const {
    RenderSettings settings;
    imageTool_->Fill(settings);
    canvasTool_->Fill(settings);
    settings.multipageSupport = Act(ActionId::optionsMultipageSupport)->isChecked();
    // The window always turns photos upright by their EXIF orientation (autoOrient's default).
    framesTab_->Fill(settings);
    return settings;
}

QImage MainWindow::RenderWorkingPhoto(ImageFile& record) {
    const RenderSettings settings = GatherRenderSettings();
    const ChangeGuard change(changeLock), editorChange(session_->Editor().changeLock);
    return RenderImage(record, settings, &session_->Editor().View(), watermark_->Context(),
                       session_->Editor().placement)
        .image;
}

} // namespace tess
