// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Collage tab.
#include "panels/CollageTab.h"

#include "Session.h"
#include "images/ImageFileList.h"
#include "output/Collage.h"
#include "panels/Widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace tess {

namespace {

// Builds an editable named combo box and selects the item whose text equals `selected`; when no
// item matches, findText gives -1 and the combo has no current item, but setEditText still shows
// `selected` as if it had been typed.
QComboBox* Choice(const char* name, const QStringList& items, const QString& selected) {
    auto* c = NamedCombo(name, items, true);
    c->setCurrentIndex(c->findText(selected));
    c->setEditText(selected);
    return c;
}

} // namespace

// Lays out a toolbar with the size, per-page and margin choices and the repeat action above a
// scroll area, then connects the controls so that a change builds a new page.
CollageTab::CollageTab(QAction* repeat, Session& session, Renderer render, QWidget* parent)
    : QWidget(parent), repeat_(repeat), session_(session), render_(std::move(render)) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = Named(new QToolBar, "ttCollage");
    ui_.exCollageSize = Choice("exCollageSize", CollageSizeItems(), QStringLiteral("1600x1200"));
    ui_.exCollageNo = Choice("exCollageNo", {"2", "4", "8"}, QStringLiteral("2"));
    ui_.exColMargin = Choice("exColMargin", CollageMarginItems(), QStringLiteral("10"));
    for (QComboBox* c : {ui_.exCollageSize, ui_.exCollageNo, ui_.exColMargin})
        bar->addWidget(c);
    bar->addAction(repeat);
    layout->addWidget(bar);
    ui_.ivCollage = Named(new QScrollArea, "ivCollage");
    ui_.ivCollage->setAlignment(Qt::AlignCenter);
    ui_.ivCollage->setWidget(new QLabel);
    layout->addWidget(ui_.ivCollage, 1);

    // A choice from a list builds at once; a typed size or margin when Enter confirms it.
    auto rebuild = [this] { Build(); };
    // Choosing an entry from any of the three lists rebuilds the page from the controls' current
    // texts.
    for (QComboBox* c : {ui_.exCollageSize, ui_.exColMargin, ui_.exCollageNo})
        connect(c, &QComboBox::activated, this, rebuild);
    QComboBox* size = ui_.exCollageSize;
    // A typed size builds only when it contains an 'x' in either case: "800x600" or "800X600"
    // builds, while "800" is ignored. The text is passed in explicitly rather than read back from
    // the control.
    connect(size->lineEdit(), &QLineEdit::returnPressed, this, [this, size] {
        if (size->currentText().contains(u'x', Qt::CaseInsensitive))
            Build(size->currentText());
    });
    QComboBox* margin = ui_.exColMargin;
    // A typed margin builds only when its trimmed text parses as an integer: " 12 " builds, "12px"
    // does not. The untrimmed text is what goes to ParseCollageMargin.
    connect(margin->lineEdit(), &QLineEdit::returnPressed, this, [this, margin] {
        bool number = false;
        margin->currentText().trimmed().toInt(&number);
        if (number)
            Build(QString(), margin->currentText());
    });
    // Toggling repeat rebuilds the page with the controls' texts.
    connect(repeat, &QAction::triggered, this, rebuild);
}

// The scroll area's widget is the QLabel set in the constructor, which is why the static_cast
// holds.
QLabel* CollageTab::Picture() const {
    return static_cast<QLabel*>(ui_.ivCollage->widget());
}

// Builds only when the tab goes from hidden to shown. A second SetActive(true) does not rebuild,
// and hiding the tab only stops later builds.
void CollageTab::SetActive(bool active) {
    const bool shown = active && !active_;
    active_ = active;
    if (shown)
        Build();
}

bool CollageTab::Build(const QString& sizeText, const QString& marginText) {
    // A call made while a build is already under way returns false at once, without touching the
    // page.
    if (!active_ || building_ || session_.Files().Count() == 0)
        return false;
    building_ = true;
    const BusyScope busy(session_);
    CollageSettings settings;
    // An empty argument falls back to the text shown in the control.
    settings.sizeText = sizeText.isEmpty() ? ui_.exCollageSize->currentText() : sizeText;
    // Non-numeric text gives toInt's 0 photos per page.
    settings.perPage = ui_.exCollageNo->currentText().toInt();
    settings.margin =
        ParseCollageMargin(marginText.isEmpty() ? ui_.exColMargin->currentText() : marginText);
    settings.repeat = repeat_->isChecked();
    // PhotoRow may be negative when there is no working photo; the collage then starts from the
    // first photo.
    const int current = std::max(0, session_.PhotoRow());
    // The number of cells depends only on the photos per page.
    const int cells = LayoutCollage(QSize(1, 1), settings.perPage, 0).CellCount();
    QList<QImage> photos;
    // A refused size text renders nothing.
    const bool refused = ParseCollageSize(settings.sizeText).Refused();
    // Each position is an index into the list; a negative one is an empty cell and gets a null
    // image. When the size is refused, no positions are asked for, so nothing is rendered before
    // BuildCollage reports the refusal.
    for (int j :
         CollagePositions(refused ? 0 : cells, current, session_.Files().Count(), settings.repeat))
        photos << (j >= 0 ? render_(*session_.Files().Items(j)) : QImage());
    // The page built so far is passed along with the new settings and photos.
    const CollagePage built = BuildCollage(settings, photos, page_);
    // When the build fails, page_ and the view keep the previous page and the error goes out
    // through Refused.
    if (built.Built()) {
        page_ = built.page;
        ShowPage();
    } else {
        emit Refused(built.error);
    }
    building_ = false;
    return built.Built();
}

// Fits the page into the viewport, keeping its aspect ratio, with the target never smaller than
// 64x64. For example, a 1600x1200 page in an 800x500 viewport is shown at about 666x500.
void CollageTab::ShowPage() {
    QScrollArea* view = ui_.ivCollage;
    QLabel* label = Picture();
    // Before the first successful build there is no page, and the label keeps whatever it had.
    if (page_.isNull())
        return;
    const QSize fitted = page_.size().scaled(view->viewport()->size().expandedTo(QSize(64, 64)),
                                             Qt::KeepAspectRatio);
    label->setPixmap(QPixmap::fromImage(page_.scaled(
        fitted, Qt::KeepAspectRatio, smooth_ ? Qt::SmoothTransformation : Qt::FastTransformation)));
    // Resizing the label to its new pixmap lets the scroll area center and scroll it.
    label->adjustSize();
}

void CollageTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page is refitted on every resize of the tab.
    ShowPage();
}

} // namespace tess
