// Tessarine — the main window's Collage tab: several rendered photos laid out on one page.
#include "MainForm.h"

#include "images/ImageFile.h"
#include "images/ImageFiles.h"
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

// True only while the tab widget exists, has a current page and that page's object name is
// "tsCollage". BuildCollage refuses to run otherwise, so photos are rendered only while the
// collage page is on screen.
bool TFrmWatermarker::CollageTabActive() const {
    return pgMain_ && pgMain_->currentWidget() &&
           pgMain_->currentWidget()->objectName() == u"tsCollage";
}

// Renders the photo in the given row with the working watermark, or returns a null image when
// rendering throws. The window's change bracket and the editor's changeLock stay raised for the
// whole render, and both are lowered after the try block whether or not it threw.
QImage TFrmWatermarker::RenderForCollage(int row) {
    // A copy of the objects: the working view keeps its own placement.
    VectorView objects = editor_->View();
    TImageFile& record = *imageFiles_->Items(row);
    BeginChange();
    ++editor_->changeLock;
    QImage image;
    try {
        const RenderSettings settings = GatherRenderSettings();
        SmartTextContext ctx = EditorContext();
        ctx.currentImage = &record;
        RenderOutput out = RenderImage(record, settings, &objects, ctx, editor_->placement);
        MergeWatermark(out.image, objects, ctx, editor_->placement, false);
        image = out.image;
    } catch (const std::exception&) {
        // A photo that cannot be read leaves its cell white.
    }
    --editor_->changeLock;
    EndChange();
    return image;
}

// Returns false without doing anything when the collage tab is hidden, a build is already running,
// or there are no photos. The buildingCollage flag stops signals fired during the build from
// starting a second one. An empty size or margin argument means the combo's current text is used.
bool TFrmWatermarker::BuildCollage(const QString& sizeText, const QString& marginText) {
    if (!CollageTabActive() || buildingCollage || imageFiles_->Count() == 0)
        return false;
    buildingCollage = true;
    BeginBusy();
    CollageSettings settings;
    auto text = [this](const char* name) {
        auto* c = Control<QComboBox>(QString::fromLatin1(name));
        return c ? c->currentText() : QString();
    };
    settings.sizeText = sizeText.isEmpty() ? text("exCollageSize") : sizeText;
    settings.perPage = text("exCollageNo").toInt();
    settings.margin = ParseCollageMargin(marginText.isEmpty() ? text("exColMargin") : marginText);
    settings.repeat = Act(ActionId::colRepeat)->isChecked();
    // With no list row selected, row() is -1, so the collage starts at row 0.
    const int current = lFiles_ ? std::max(0, lFiles_->currentIndex().row()) : 0;
    // The number of cells depends only on the photos per page.
    const int cells = LayoutCollage(QSize(1, 1), settings.perPage, 0).CellCount();
    QList<QImage> photos;
    // A refused size text renders nothing.
    const bool refused = ParseCollageSize(settings.sizeText).Refused();
    // CollagePositions gives one entry per cell, starting from the current row. A negative entry
    // becomes a null image, which leaves that cell empty.
    for (int j :
         CollagePositions(refused ? 0 : cells, current, imageFiles_->Count(), settings.repeat))
        photos << (j >= 0 ? RenderForCollage(j) : QImage());
    // The previous page is passed in as well. On failure the fourth status panel shows the error
    // and the old page stays.
    const tess::CollagePage built = tess::BuildCollage(settings, photos, collagePage_);
    if (built.Built()) {
        collagePage_ = built.page;
        ShowCollagePage();
    } else {
        statusPanels_[3]->setText(built.error);
    }
    EndBusy();
    buildingCollage = false;
    return built.Built();
}

// Scales the page to fit the viewport, keeping its aspect ratio and treating the viewport as at
// least 64x64. For example, a 2000x1000 page in a 500x400 viewport is shown at 500x250.
void TFrmWatermarker::ShowCollagePage() {
    auto* view = Control<QScrollArea>(QStringLiteral("ivCollage"));
    auto* label = view ? qobject_cast<QLabel*>(view->widget()) : nullptr;
    if (!label || collagePage_.isNull())
        return;
    const QSize fitted = collagePage_.size().scaled(
        view->viewport()->size().expandedTo(QSize(64, 64)), Qt::KeepAspectRatio);
    label->setPixmap(QPixmap::fromImage(
        collagePage_.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    label->adjustSize();
}

void TFrmWatermarker::ConnectCollageCommands() {
    connect(pgMain_, &QTabWidget::currentChanged, this, [this] {
        if (CollageTabActive())
            BuildCollage();
    });
    auto* size = Control<QComboBox>(QStringLiteral("exCollageSize"));
    connect(size, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    // Typed text is taken only on Return. A size must contain an 'x' in either case, and a margin
    // must parse as a whole number after trimming; otherwise nothing is built.
    if (size->lineEdit())
        connect(size->lineEdit(), &QLineEdit::returnPressed, this, [this, size] {
            if (changeLock == 0 && size->currentText().contains(u'x', Qt::CaseInsensitive))
                BuildCollage(size->currentText());
        });
    auto* margin = Control<QComboBox>(QStringLiteral("exColMargin"));
    connect(margin, &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    if (margin->lineEdit())
        connect(margin->lineEdit(), &QLineEdit::returnPressed, this, [this, margin] {
            bool number = false;
            margin->currentText().trimmed().toInt(&number);
            if (changeLock == 0 && number)
                BuildCollage(QString(), margin->currentText());
        });
    connect(Control<QComboBox>(QStringLiteral("exCollageNo")), &QComboBox::activated, this, [this] {
        if (changeLock == 0)
            BuildCollage();
    });
    SetHandler(ActionId::colRepeat, [this] { BuildCollage(); });
}

} // namespace tess
