// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Working tab: the working photo rendered as a run renders it, with the
// watermark's objects on it, and its zoom. A change of a setting renders the photo again off
// the window's thread (settled changes of the enhancement and canvas controls first wait for
// EnhanceTimer); the newest change wins.
#pragma once

#include "output/RenderSettings.h"
#include "watermark/SmartText.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QTimer;

namespace tess {

class ImageFile;
class LiveRender;
class Session;
class VectorViewWidget;

class WorkingTab : public QWidget {
    Q_OBJECT
public:
    // `zoom`: the zoom box of the window's toolbar; `controlsLock`: the window's lock, held
    // while a render fills the objects' texts.
    WorkingTab(Session& session, QComboBox* zoom, int& controlsLock, QWidget* parent = nullptr);
    ~WorkingTab() override;

    VectorViewWidget* View() const { return view_; }
    // What a render reads: the settings of the window and the context of the smart texts.
    std::function<RenderSettings()> settings;
    std::function<SmartTextContext()> context;

    // Renders the working photo at once, on this thread (a photo was chosen); false, with the
    // error told, when it cannot be read.
    bool RenderNow();
    // Renders it again off the window's thread, now or once the controls settle.
    void RenderLive();
    void RenderSoon();
    // No working photo: the view is empty.
    void ShowNothing();
    // Waits until no render runs, waits or is due (tests and benchmarks), at most `ms`.
    bool WaitIdle(int ms);

    // Zoom: the text of the zoom box ("Fit" or a percentage); false when it is refused.
    bool ApplyZoomText(const QString& typed);
    void FillZoomChoices();
    // The views scale the photo smoothly, or by nearest pixels.
    void SetSmoothZoom(bool smooth);

signals:
    // The working photo was shown with its objects placed for it.
    void Rendered();
    void Failed(const QString& error);

private:
    void Show(QImage photo);

    Session& session_;
    QComboBox* zoom_;
    int& controlsLock_;
    VectorViewWidget* view_;
    LiveRender* live_;
    QTimer* enhanceTimer_;
};

} // namespace tess
