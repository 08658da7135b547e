// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Crop tab.
#include "panels/CropTab.h"

#include "Session.h"
#include "editor/CropView.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "imaging/ImageReader.h"
#include "output/RenderImage.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace tess {

namespace {

// The crop view reads the photo at about this size: enough to place a window by hand.
constexpr int kCropViewSide = 2048;

// Maps an inclusive rectangle in photo pixels to view pixels. Left and top are floored, and the
// one-past right and bottom edges are ceiled, so the result covers every view pixel the window
// touches. With sx = 0.5, left 3 becomes 1, and right 10 becomes ceil(11 × 0.5) − 1 = 5.
QRect ToView(const Rect& r, double sx, double sy) {
    return QRect(
        QPoint(static_cast<int>(std::floor(r.left * sx)), static_cast<int>(std::floor(r.top * sy))),
        QPoint(static_cast<int>(std::ceil((r.right + 1) * sx)) - 1,
               static_cast<int>(std::ceil((r.bottom + 1) * sy)) - 1));
}

// The reverse of ToView, rounding to the nearest photo pixel through the one-past edges. With sx =
// 0.5, a view left of 1 becomes 2 and a view right of 5 becomes lround(6 / 0.5) − 1 = 11.
Rect ToStored(const QRect& r, double sx, double sy) {
    Rect out;
    out.left = static_cast<int>(std::lround(r.left() / sx));
    out.top = static_cast<int>(std::lround(r.top() / sy));
    out.right = static_cast<int>(std::lround((r.right() + 1) / sx)) - 1;
    out.bottom = static_cast<int>(std::lround((r.bottom() + 1) / sy)) - 1;
    return out;
}

} // namespace

// Puts the ratio, clear and apply-to-all commands in the tab's toolbar above the crop view and
// connects them.
CropTab::CropTab(const CropCommands& commands, Session& session, std::function<bool()> autoOrient,
                 QWidget* parent)
    : QWidget(parent), session_(session), autoOrient_(std::move(autoOrient)) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttCrop");
    for (QAction* a :
         {commands.load4x3, commands.load3x2, commands.clearSelection, commands.applyToAll})
        bar->addAction(a);
    layout->addWidget(bar);
    view_ = Named(new CropView, "ivCrop");
    layout->addWidget(view_, 1);

    // A selection drawn in the view is stored in photo pixels on the working photo. Zeroing
    // CropAspect makes the drawn window replace any ratio. Nothing is stored when no photo has
    // been shown, because scale_ is then empty.
    connect(view_, &CropView::SelectionChanged, this, [this](const QRect& selection) {
        ImageFile* photo = session_.Photo();
        if (!photo || scale_.isEmpty())
            return;
        photo->ChangeCropWindow(ToStored(selection, scale_.width(), scale_.height()));
        photo->CropAspect = 0;
        changed_ = true;
        emit StatesChanged();
    });
    // Removes both the window and the ratio, but only from the working photo. changed_ is set even
    // when there is no working photo.
    connect(commands.clearSelection, &QAction::triggered, this, [this] {
        view_->ClearSelection();
        if (ImageFile* photo = session_.Photo()) {
            photo->CropAspect = 0;
            photo->ChangeCropWindow(Rect());
        }
        changed_ = true;
        emit StatesChanged();
    });
    connect(commands.applyToAll, &QAction::triggered, this, [this] { ApplyToAll(); });
    connect(commands.load4x3, &QAction::triggered, this, [this] { LoadAspect(4.0 / 3.0); });
    connect(commands.load3x2, &QAction::triggered, this, [this] { LoadAspect(3.0 / 2.0); });
}

bool CropTab::TakeChanged() {
    // Reports whether a crop changed and clears the flag, so each change is reported once.
    return std::exchange(changed_, false);
}

void CropTab::ShowPhoto() {
    // scale_ is emptied first so that, if no photo is shown or the read throws, drawn selections
    // and ApplyToAll do nothing.
    scale_ = QSizeF();
    if (!session_.Photo()) {
        view_->SetImage(QImage());
        return;
    }
    const BusyScope busy(session_);
    try {
        ImageFile& record = *session_.Photo();
        // The orientation setting is read again on every show and stored on the record, so
        // CroppedPhoto reads the photo the same way.
        record.AutoOrient = autoOrient_();
        record.EnsureParams();
        ReadOptions ro;
        ro.autoOrient = record.AutoOrient;
        ro.requestWidth = kCropViewSide;
        ro.requestHeight = kCropViewSide;
        const QImage image = ReadImage(record.FullPath(), ro).image;
        const ImageParams& p = record.Params();
        // scale_ is the number of view pixels per photo pixel; std::max guards against zero
        // parameters. For example, a 4000x3000 photo read at 2048x1536 gives 0.512 on each axis.
        scale_ = QSizeF(static_cast<double>(image.width()) / std::max(1, p.width),
                        static_cast<double>(image.height()) / std::max(1, p.height));
        view_->SetImage(image);
        // A stored window comes before a ratio. A ratio becomes AspectSelection's rectangle for
        // the image, clipped to it. With neither, the view shows no selection.
        if (record.HasCropWindow())
            view_->SetSelection(ToView(record.CropWindow, scale_.width(), scale_.height()));
        else if (record.CropAspect > 0)
            view_->SetSelection(AspectSelection(image.width(), image.height(), record.CropAspect)
                                    .intersected(image.rect()));
        else
            view_->ClearSelection();
    } catch (const std::exception& e) {
        // On a read failure the view is emptied and the message goes out through Failed, and
        // scale_ stays empty.
        view_->SetImage(QImage());
        emit Failed(QString::fromUtf8(e.what()));
    }
}

// Reads the photo at full size, with no requested width or height, so the stored window applies in
// photo pixels without scaling.
QImage CropTab::CroppedPhoto() {
    if (!session_.Photo())
        return {};
    ImageFile& record = *session_.Photo();
    record.EnsureParams();
    ReadOptions ro;
    ro.autoOrient = record.AutoOrient;
    const QImage image = ReadImage(record.FullPath(), ro).image;
    QRect selection;
    if (record.HasCropWindow()) {
        const Rect& c = record.CropWindow;
        selection = QRect(QPoint(c.left, c.top), QPoint(c.right, c.bottom));
    } else if (record.CropAspect > 0) {
        selection = AspectSelection(image.width(), image.height(), record.CropAspect);
    }
    // What the window covers of the photo.
    selection = selection.intersected(image.rect());
    return selection.isEmpty() ? image : image.copy(selection);
}

void CropTab::ApplyToAll() {
    // With no photo shown there is no scale, so nothing is applied.
    if (scale_.isEmpty())
        return;
    // The same rectangle in pixels for every photo, whatever its size.
    const QRect selection = view_->Selection();
    // The selection is converted once, using the working photo's scale, and that pixel rectangle
    // is given to every record. An empty selection removes the windows from all records, and every
    // ratio is reset.
    const Rect window = ToStored(selection, scale_.width(), scale_.height());
    for (int i = 0; i < session_.Files().Count(); ++i)
        if (ImageFile* record = session_.Files().Items(i)) {
            record->CropAspect = 0;
            record->ChangeCropWindow(selection.isEmpty() ? Rect() : window);
        }
    changed_ = true;
    emit StatesChanged();
}

// Sets the ratio on every record that has no window of its own; records with a window keep it.
// changed_ is not set here.
void CropTab::LoadAspect(double ratio) {
    // A window set by hand wins over the ratio.
    for (int i = 0; i < session_.Files().Count(); ++i)
        if (ImageFile* record = session_.Files().Items(i); record && !record->HasCropWindow())
            record->CropAspect = ratio;
    // While the tab is shown, the working photo is redisplayed with its new ratio; otherwise
    // WorkingPhotoChanged is emitted, but only when there is a working photo.
    emit StatesChanged();
    if (active_)
        ShowPhoto();
    else if (session_.Photo())
        emit WorkingPhotoChanged();
}

} // namespace tess
