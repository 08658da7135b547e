// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Working tab.
#include "panels/WorkingTab.h"

#include "Session.h"
#include "editor/VectorViewWidget.h"
#include "images/ImageFile.h"
#include "lang/LangText.h"
#include "output/ImageSize.h"
#include "output/LiveRender.h"
#include "output/RenderImage.h"
#include "panels/Widgets.h"
#include "shell/ChangeGuard.h"
#include "watermark/WatermarkEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tess {

// The lock is held by reference, so the window and this tab share one counter.
WorkingTab::WorkingTab(Session& session, QComboBox* zoom, int& controlsLock, QWidget* parent)
    : QWidget(parent), session_(session), zoom_(zoom), controlsLock_(controlsLock) {
    setObjectName(QStringLiteral("tsWorking"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = Named(new VectorViewWidget, "imv");
    layout->addWidget(view_);
    live_ = new LiveRender(this);
    // Single-shot at 500 ms. Each RenderSoon restarts it, so a burst of changes leads to one
    // RenderLive 500 ms after the last change.
    enhanceTimer_ = new QTimer(this);
    enhanceTimer_->setObjectName(QStringLiteral("EnhanceTimer"));
    enhanceTimer_->setSingleShot(true);
    enhanceTimer_->setInterval(500);
    connect(enhanceTimer_, &QTimer::timeout, this, &WorkingTab::RenderLive);
    // The request number is ignored. Show places the objects on the rendered photo before
    // displaying it.
    connect(live_, &LiveRender::Rendered, this,
            [this](quint64, const QImage& image) { Show(image); });
    connect(live_, &LiveRender::Failed, this,
            [this](quint64, const QString& error) { emit Failed(error); });

    // While the box reads the Fit text, it keeps that text. Otherwise it shows the rounded
    // percentage, for example 66.7 shown as "67%"; the blocker keeps this update from being
    // treated as user input.
    connect(view_, &VectorViewWidget::ZoomChanged, this, [this](double percent) {
        if (zoom_->currentText() == LangText("strFit"))
            return;
        const QSignalBlocker quiet(zoom_);
        zoom_->setCurrentText(QString::number(qRound(percent)) + u'%');
    });
    // Typed zoom values are applied but never added to the list.
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    connect(zoom_, &QComboBox::activated, this, [this] { ApplyZoomText(zoom_->currentText()); });
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ApplyZoomText(zoom_->currentText()); });
}

WorkingTab::~WorkingTab() = default;

// Rebuilds the choices so the Fit item is in the current language and keeps the old index. An
// index of -1 falls back to 0, which is Fit.
void WorkingTab::FillZoomChoices() {
    const QSignalBlocker quiet(zoom_);
    const int at = zoom_->currentIndex();
    zoom_->clear();
    zoom_->addItems({LangText("strFit"), QStringLiteral("25%"), QStringLiteral("50%"),
                     QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                     QStringLiteral("200%"), QStringLiteral("400%")});
    zoom_->setCurrentIndex(std::max(0, at));
}

// CheckZoomText returns the accepted text or nothing. On refusal, the box goes back to the view's
// actual zoom, for example "150%" or Fit. On acceptance, the normalized text replaces the typed
// one and is parsed without its '%', so "75%" becomes 75.0.
bool WorkingTab::ApplyZoomText(const QString& typed) {
    const QString fit = LangText("strFit");
    const std::optional<QString> checked = CheckZoomText(typed, fit);
    if (!checked) {
        const QSignalBlocker quiet(zoom_);
        zoom_->setCurrentText(view_->IsZoomFit() ? fit
                                                 : QString::number(qRound(view_->Zoom())) + u'%');
        return false;
    }
    if (zoom_->currentText() != *checked) {
        const QSignalBlocker quiet(zoom_);
        zoom_->setCurrentText(*checked);
    }
    if (*checked == fit)
        view_->SetZoomFit();
    else
        view_->SetZoomPercent(QString(*checked).remove(u'%').toDouble());
    return true;
}

void WorkingTab::SetSmoothZoom(bool smooth) {
    view_->SetSmoothZoom(smooth);
}

// Invalidating and stopping the timer keeps a late live result or a due render from refilling the
// emptied view. The editor's view gets an 800x600 background.
void WorkingTab::ShowNothing() {
    live_->Invalidate();
    enhanceTimer_->stop();
    session_.Editor().View().SetBackground(QSize(800, 600));
    view_->SetPhoto(QImage());
    view_->ObjectsChanged();
}

// Renders synchronously. Both locks are held only while RenderImage runs, and any exception
// empties the view through ShowNothing before Failed is emitted.
bool WorkingTab::RenderNow() {
    ImageFile* photo = session_.Photo();
    if (!photo)
        return false;
    // What was asked before is older than this.
    live_->Invalidate();
    enhanceTimer_->stop();
    try {
        const RenderSettings s = settings();
        WatermarkEditor& editor = session_.Editor();
        QImage image;
        {
            const ChangeGuard change(controlsLock_), editorChange(editor.changeLock);
            image = RenderImage(*photo, s, &editor.View(), context(), editor.placement).image;
        }
        view_->SetPhoto(image);
        view_->ObjectsChanged();
        emit Rendered();
        return true;
    } catch (const std::exception& e) {
        ShowNothing();
        emit Failed(QString::fromUtf8(e.what()));
        return false;
    }
}

// Does nothing without a working photo. Otherwise it restarts the wait, pushing the render back
// each time.
void WorkingTab::RenderSoon() {
    if (session_.Photo())
        enhanceTimer_->start();
}

// Skipped while the session is running. EnsureParams is called on the photo before it is captured
// for the off-thread request.
void WorkingTab::RenderLive() {
    enhanceTimer_->stop();
    ImageFile* photo = session_.Photo();
    if (!photo || session_.running)
        return;
    photo->EnsureParams();
    live_->Request(LiveRender::Photo::Of(*photo), settings());
}

// The photo may have gone since the request was made, so it is checked again. On a placement error
// the view keeps its previous image.
void WorkingTab::Show(QImage photo) {
    if (!session_.Photo())
        return;
    WatermarkEditor& editor = session_.Editor();
    try {
        const ChangeGuard change(controlsLock_), editorChange(editor.changeLock);
        PlaceObjectsOn(photo, editor.View(), context(), editor.placement, settings().fitWatermark);
        // The output size recorded here is taken from the rendered image.
        session_.Photo()->OutputWidth = photo.width();
        session_.Photo()->OutputHeight = photo.height();
    } catch (const std::exception& e) {
        emit Failed(QString::fromUtf8(e.what()));
        return;
    }
    view_->SetPhoto(photo);
    view_->ObjectsChanged();
    emit Rendered();
}

// Events are processed in 10 ms slices so the timer can fire and live results can arrive. Returns
// true only if nothing is pending or running when the loop ends.
bool WorkingTab::WaitIdle(int ms) {
    const QDeadlineTimer deadline(ms);
    while ((enhanceTimer_->isActive() || live_->Busy()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !enhanceTimer_->isActive() && !live_->Busy();
}

} // namespace tess
