// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's Collage tab: several rendered photos laid out on one page.
#include "MainWindow.h"
#include "Session.h"
#include "panels/CollageTab.h"
#include "shell/ChangeGuard.h"

#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "lang/LangText.h"
#include "output/Collage.h"
#include "output/RenderImage.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTabWidget>

namespace tess {

// Renders photos from the session's file list and lays them out on one collage page shown on the
// Collage tab, rebuilding when the tab becomes current or one of its controls changes.
// BuildCollage chooses file rows through CollagePositions, renders each with RenderForCollage, and
// passes the images to tess::BuildCollage. It keeps the result in collageImage_, which
// ShowCollagePage scales into the tab's label. The buildingCollage flag blocks a second build
// while one is running, and the control handlers build only while changeLock is zero.
bool MainWindow::CollageTabActive() const {
    return ActiveTab() == MainPage::Collage;
}

QImage MainWindow::RenderForCollage(int row) {
    // A copy of the objects: the working view keeps its own placement.
    VectorView objects = session_->Editor().View();
    ImageFile& record = *session_->Files().Items(row);
    const ChangeGuard change(changeLock), editorChange(session_->Editor().changeLock);
    QImage image;
    try {
        const RenderSettings settings = GatherRenderSettings();
        SmartTextContext ctx = EditorContext();
        // Text fields that depend on the current image refer to this record rather than to the one
        // open in the working view.
        ctx.currentImage = &record;
        RenderOutput out =
            RenderImage(record, settings, &objects, ctx, session_->Editor().placement);
        // The watermark is drawn onto the rendered image from the copied objects.
        MergeWatermark(out.image, objects, ctx, session_->Editor().placement, false);
        image = out.image;
    } catch (const std::exception&) {
        // A photo that cannot be read leaves its cell white.
    }
    return image;
}

bool MainWindow::BuildCollage(const QString& sizeText, const QString& marginText) {
    // Nothing is built unless the Collage tab is current, no build is already running, and there
    // is at least one file.
    if (!CollageTabActive() || buildingCollage || session_->Files().Count() == 0)
        return false;
    buildingCollage = true;
    const Busy busy(*this);
    CollageSettings settings;
    const CollageTab::Controls& page = collageTab_->ui();
    // An empty argument falls back to the combo's text. A typed value comes in as an argument from
    // the return-key handlers.
    settings.sizeText = sizeText.isEmpty() ? page.exCollageSize->currentText() : sizeText;
    settings.perPage = page.exCollageNo->currentText().toInt();
    settings.margin =
        ParseCollageMargin(marginText.isEmpty() ? page.exColMargin->currentText() : marginText);
    settings.repeat = Act(ActionId::colRepeat)->isChecked();
    // With no selected row, currentIndex gives -1, which is clamped to row 0.
    const int current = lFiles_ ? std::max(0, lFiles_->currentIndex().row()) : 0;
    // The number of cells depends only on the photos per page.
    const int cells = LayoutCollage(QSize(1, 1), settings.perPage, 0).CellCount();
    QList<QImage> photos;
    // A refused size text renders nothing.
    const bool refused = ParseCollageSize(settings.sizeText).Refused();
    // A refused size asks for 0 cells, so no photo is rendered. A position below 0 gives an empty
    // image, which is a blank cell.
    for (int j :
         CollagePositions(refused ? 0 : cells, current, session_->Files().Count(), settings.repeat))
        photos << (j >= 0 ? RenderForCollage(j) : QImage());
    // The previous page is passed in along with the settings and photos.
    const tess::CollagePage built = tess::BuildCollage(settings, photos, collageImage_);
    if (built.Built()) {
        collageImage_ = built.page;
        ShowCollagePage();
    } else {
        // The error text goes to the fourth status panel, and the previous page stays on screen.
        statusPanels_[3]->setText(built.error);
    }
    // The flag is cleared on both the success and the failure path.
    buildingCollage = false;
    return built.Built();
}

void MainWindow::ShowCollagePage() {
    auto* view = collageTab_->ui().ivCollage;
    auto* label = view ? qobject_cast<QLabel*>(view->widget()) : nullptr;
    if (!label || collageImage_.isNull())
        return;
    // The page is fitted into the viewport, at least 64 by 64, keeping its aspect. For example, a
    // 3000 by 2000 page in a 600 by 600 viewport becomes 600 by 400.
    const QSize fitted = collageImage_.size().scaled(
        view->viewport()->size().expandedTo(QSize(64, 64)), Qt::KeepAspectRatio);
    label->setPixmap(QPixmap::fromImage(
        collageImage_.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    label->adjustSize();
}

void MainWindow::ConnectCollageCommands() {
    connect(pgMain_, &QTabWidget::currentChanged, this, [this] {
        if (CollageTabActive())
            BuildCollage();
    });
    auto* size = collageTab_->ui().exCollageSize;
    connect(size, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    if (size->lineEdit())
        connect(size->lineEdit(), &QLineEdit::returnPressed, this, [this, size] {
            // A typed size is used only when it contains an "x", as in "1200x800".
            if (changeLock == 0 && size->currentText().contains(u'x', Qt::CaseInsensitive))
                BuildCollage(size->currentText());
        });
    auto* margin = collageTab_->ui().exColMargin;
    connect(margin, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    if (margin->lineEdit())
        connect(margin->lineEdit(), &QLineEdit::returnPressed, this, [this, margin] {
            bool number = false;
            // A typed margin is used only when its trimmed text is a whole number.
            margin->currentText().trimmed().toInt(&number);
            if (changeLock == 0 && number)
                BuildCollage(QString(), margin->currentText());
        });
    connect(collageTab_->ui().exCollageNo, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    SetHandler(ActionId::colRepeat, [this] { BuildCollage(); });
}

} // namespace tess
