// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Crop tab: the working photo with its crop window, drawn by hand or set by a
// ratio, kept per photo (and, as the option says, in the folder's crop-window store).
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QAction;

namespace tess {

class CropView;
class Session;

// The crop commands of the tab's toolbar.
struct CropCommands {
    QAction *load4x3, *load3x2, *clearSelection, *applyToAll;
};

class CropTab : public QWidget {
    Q_OBJECT
public:
    // `autoOrient`: whether photos are shown upright by their EXIF orientation.
    CropTab(const CropCommands& commands, Session& session, std::function<bool()> autoOrient,
            QWidget* parent = nullptr);
    CropView* View() const { return view_; }

    // The tab is shown or hidden; while shown, a change of ratio shows at once.
    void SetActive(bool active) { active_ = active; }
    // Shows the working photo with its crop window.
    void ShowPhoto();
    // The part of the working photo its crop window covers, at full size (the whole photo
    // without a window). Throws ImageError when it cannot be read.
    QImage CroppedPhoto();
    // Whether a crop changed since the last call: the working view renders again.
    bool TakeChanged();

signals:
    // A crop window or ratio changed (the commands' states depend on it).
    void StatesChanged();
    // A ratio was set while the tab is hidden: the working photo is to be rendered again.
    void WorkingPhotoChanged();
    void Failed(const QString& error);

private:
    void ApplyToAll();
    void LoadAspect(double ratio);

    Session& session_;
    std::function<bool()> autoOrient_;
    CropView* view_;
    QSizeF scale_; // crop view pixels per photo pixel
    bool changed_ = false;
    bool active_ = false;
};

} // namespace tess
