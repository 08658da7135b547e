// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's Frames and Crop tabs: the frame picture laid over every photo,
// and the crop window or ratio per photo.
#include "MainWindow.h"
#include "Session.h"
#include "panels/CropTab.h"
#include "panels/FramesTab.h"

#include "common/Errors.h"
#include "editor/CropView.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "imaging/ImageReader.h"
#include "lang/LangText.h"
#include "output/FrameList.h"
#include "output/RenderImage.h"
#include "settings/AppPaths.h"
#include "watermark/WatermarkLibrary.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

namespace tess {

namespace {

// Side in pixels of each frame thumbnail, and the icon size the frames list is set to.
constexpr int kFrameIcon = 128;
// The crop view reads the photo at about this size: enough to place a window by hand.
constexpr int kCropViewSide = 2048;

// Maps an inclusive rectangle in photo pixels to view pixels: left and top are floored, and right
// and bottom come from the exclusive edge, ceiled, minus one, so every view pixel the photo
// rectangle touches is covered. Example with sx = 0.5: left 3 and right 6 give floor(1.5) = 1 and
// ceil(7 × 0.5) − 1 = 3.
QRect ToView(const Rect& r, double sx, double sy) {
    return QRect(
        QPoint(static_cast<int>(std::floor(r.left * sx)), static_cast<int>(std::floor(r.top * sy))),
        QPoint(static_cast<int>(std::ceil((r.right + 1) * sx)) - 1,
               static_cast<int>(std::ceil((r.bottom + 1) * sy)) - 1));
}

// Inverse of ToView with rounding, going through the exclusive edges the same way. Example with sx
// = 0.5: view 1..3 gives lround(2) = 2 and lround(4 / 0.5) − 1 = 7, so the result is 2..7 rather
// than the 3..6 that ToView started from.
Rect ToStored(const QRect& r, double sx, double sy) {
    Rect out;
    out.left = static_cast<int>(std::lround(r.left() / sx));
    out.top = static_cast<int>(std::lround(r.top() / sy));
    out.right = static_cast<int>(std::lround((r.right() + 1) / sx)) - 1;
    out.bottom = static_cast<int>(std::lround((r.bottom() + 1) / sy)) - 1;
    return out;
}

} // namespace

// The index of the shown widget in tabs_ is cast to MainPage, so tabs_ must be kept in the enum's
// order. With no tab widget or no match, the result is Working.
MainPage MainWindow::ActiveTab() const {
    const QWidget* shown = pgMain_ ? pgMain_->currentWidget() : nullptr;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] && tabs_[i] == shown)
            return static_cast<MainPage>(i);
    return MainPage::Working;
}

// Selecting the current photo again sends it back through SelectPhoto's render, so a frame just
// chosen or cleared shows at once.
void MainWindow::ActivateWorkingTab() {
    if (QWidget* working = workingTab_)
        pgMain_->setCurrentWidget(working);
    if (session_->Photo())
        SelectPhoto(session_->PhotoRow());
}

// --- Frames ----------------------------------------------------------------------------------

QStringList MainWindow::FrameFolders() const {
    // Frames come from a "frames" folder in the program's data folder and one in the library's
    // folder, passed to LoadFrameFiles in that order.
    return {QDir(AppPaths::Current().dataFolder).filePath(QStringLiteral("frames")),
            QDir(session_->Library().Folder()).filePath(QStringLiteral("frames"))};
}

void MainWindow::LoadFrameList() {
    auto* list = framesTab_->List();
    if (!list)
        return;
    const Busy busy(*this);
    frameFiles.clear();
    // Clearing and repainting first means the list shows empty while the folders are read, not the
    // old frames.
    list->clear();
    list->repaint();
    frameFiles = LoadFrameFiles(FrameFolders());
    const QSize icon(kFrameIcon, kFrameIcon);
    list->setIconSize(icon);
    for (const QString& path : frameFiles) {
        // A frame whose thumbnail can't be made still gets an item, with a transparent icon of the
        // same size.
        QImage thumb = FrameThumbnail(path, icon);
        if (thumb.isNull()) {
            thumb = QImage(icon, QImage::Format_ARGB32);
            thumb.fill(Qt::transparent);
        }
        auto* item =
            new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), QFileInfo(path).fileName(), list);
        // The full path kept here is what UseSelectedFrame reads back.
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // The long hint (after "|") is what the status bar shows.
    const QString hint = LangText("strTotalFrames")
                             .replace(QStringLiteral("%d"), QString::number(frameFiles.size()));
    // The list itself shows no tooltip; the count goes to its status tip, its "longHint" property
    // and the first status panel.
    list->setToolTip(QString());
    list->setStatusTip(hint);
    list->setProperty("longHint", hint);
    statusPanels_[0]->setText(hint);
    statesDirty_ = true;
}

void MainWindow::UseSelectedFrame() {
    auto* list = framesTab_->List();
    if (!list || list->selectedItems().isEmpty())
        return;
    // With several items selected, only the first one is used.
    frameFile = list->selectedItems().first()->data(Qt::UserRole).toString();
    ActivateWorkingTab();
}

void MainWindow::ConnectFrameCommands() {
    SetHandler(ActionId::frameRefresh, [this] { LoadFrameList(); });
    SetHandler(ActionId::frameUse, [this] { UseSelectedFrame(); });
    SetHandler(ActionId::frameRandomFrame, [this] { ActivateWorkingTab(); });
    // Clearing the frame also switches off random frames, so the photo is rendered with no frame
    // at all.
    SetHandler(ActionId::frameNone, [this] {
        Act(ActionId::frameRandomFrame)->setChecked(false);
        frameFile.clear();
        ActivateWorkingTab();
    });
    if (auto* list = framesTab_->List()) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { statesDirty_ = true; });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { UseSelectedFrame(); });
    }

    // Crop
    auto* crop = cropTab_->View();
    // Ignored until ShowCropPhoto has worked out cropScale_, which is empty while no photo is
    // shown or after a failed read. A window drawn by hand sets CropAspect to 0, so the window is
    // used instead of a ratio.
    connect(crop, &CropView::SelectionChanged, this, [this](const QRect& selection) {
        if (!session_->Photo() || cropScale_.isEmpty())
            return;
        session_->Photo()->ChangeCropWindow(
            ToStored(selection, cropScale_.width(), cropScale_.height()));
        session_->Photo()->CropAspect = 0;
        cropChanged_ = true;
        statesDirty_ = true;
    });
    // Clearing removes both the window (an empty Rect) and the ratio, so the photo is used
    // uncropped.
    SetHandler(ActionId::cropClearSelection, [this, crop] {
        crop->ClearSelection();
        if (session_->Photo()) {
            session_->Photo()->CropAspect = 0;
            session_->Photo()->ChangeCropWindow(Rect());
        }
        cropChanged_ = true;
        statesDirty_ = true;
    });
    SetHandler(ActionId::cropApplyToAll, [this] { ApplyCropToAll(); });
    SetHandler(ActionId::cropLoad4x3, [this] { LoadCropAspect(4.0 / 3.0); });
    SetHandler(ActionId::cropLoad3x2, [this] { LoadCropAspect(3.0 / 2.0); });
}

// --- Crop ------------------------------------------------------------------------------------

void MainWindow::ShowCropPhoto() {
    auto* crop = cropTab_->View();
    if (!crop)
        return;
    // Reset first, so that if there is no photo or the read throws, selection changes and
    // ApplyCropToAll do nothing.
    cropScale_ = QSizeF();
    if (!session_->Photo()) {
        crop->SetImage(QImage());
        return;
    }
    const Busy busy(*this);
    try {
        ImageFile& record = *session_->Photo();
        // Taking auto-orientation from the render settings keeps the crop view the same way up as
        // the rendered photo.
        record.AutoOrient = GatherRenderSettings().autoOrient;
        record.EnsureParams();
        ReadOptions ro;
        ro.autoOrient = record.AutoOrient;
        ro.requestWidth = kCropViewSide;
        ro.requestHeight = kCropViewSide;
        const QImage image = ReadImage(record.FullPath(), ro).image;
        const ImageParams& p = record.Params();
        // The scale is the size read over the photo's full size, with max(1, …) guarding zero
        // sizes. Example: a 6000×4000 photo read at 2048×1365 gives about 0.341 on each axis.
        cropScale_ = QSizeF(static_cast<double>(image.width()) / std::max(1, p.width),
                            static_cast<double>(image.height()) / std::max(1, p.height));
        crop->SetImage(image);
        // A stored window comes first, then a ratio, and otherwise there is no selection.
        if (record.HasCropWindow())
            crop->SetSelection(ToView(record.CropWindow, cropScale_.width(), cropScale_.height()));
        else if (record.CropAspect > 0)
            crop->SetSelection(AspectSelection(image.width(), image.height(), record.CropAspect)
                                   .intersected(image.rect()));
        else
            crop->ClearSelection();
    } catch (const std::exception& e) {
        // After a failed read the view is blank and cropScale_ stays empty.
        crop->SetImage(QImage());
        statusPanels_[3]->setText(QString::fromUtf8(e.what()));
    }
}

// Reads the photo at full size, because the stored window is already in photo pixels; the
// inclusive Rect maps straight onto the corners of a QRect.
QImage MainWindow::CroppedPhoto() {
    if (!session_->Photo())
        return {};
    ImageFile& record = *session_->Photo();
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
    // An empty result, whether from no window, no ratio or a window lying wholly outside the
    // image, returns the whole image.
    return selection.isEmpty() ? image : image.copy(selection);
}

// The view selection is converted once and given to every listed photo, and each photo's ratio is
// cleared. An empty selection clears every window instead.
void MainWindow::ApplyCropToAll() {
    auto* crop = cropTab_->View();
    if (!crop || cropScale_.isEmpty())
        return;
    // The same rectangle in pixels for every photo, whatever its size.
    const Rect window = ToStored(crop->Selection(), cropScale_.width(), cropScale_.height());
    for (int i = 0; i < session_->Files().Count(); ++i)
        if (ImageFile* record = session_->Files().Items(i)) {
            record->CropAspect = 0;
            record->ChangeCropWindow(crop->Selection().isEmpty() ? Rect() : window);
        }
    cropChanged_ = true;
    statesDirty_ = true;
}

// Photos that already have a window keep it. The crop view is then redrawn if it is in front;
// otherwise the working photo is selected again so it is rendered anew.
void MainWindow::LoadCropAspect(double ratio) {
    // A window set by hand wins over the ratio.
    for (int i = 0; i < session_->Files().Count(); ++i)
        if (ImageFile* record = session_->Files().Items(i); record && !record->HasCropWindow())
            record->CropAspect = ratio;
    statesDirty_ = true;
    if (ActiveTab() == MainPage::Crop)
        ShowCropPhoto();
    else if (session_->Photo())
        SelectPhoto(session_->PhotoRow());
}

} // namespace tess
