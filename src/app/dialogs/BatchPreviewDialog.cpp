// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the batch preview dialog.
#include "dialogs/BatchPreviewDialog.h"

#include "output/UnattendedRun.h"
#include "panels/Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tess {

namespace {

// Red marks a flagged photo in both its frame and its list text; blue marks only the frame of a
// photo where a text switched colour but no problem was found.
const QColor kFlaggedColor(0xD0, 0x10, 0x10);
const QColor kSwitchedColor(0x10, 0x70, 0xD0);

// The photo's picture centred on a square, framed red when flagged and blue when a text
// switched colour on it.
QPixmap ItemPicture(const PhotoCheck& check, int side) {
    // The square starts transparent, so the list's background shows around a picture that is not
    // square.
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter p(&square);
    if (!check.thumbnail.isNull()) {
        // The picture is fitted into side - 8, keeping its aspect ratio, which leaves 4 pixels on
        // each side for the frame; with side 200, a 400 x 300 thumbnail becomes 192 x 144 and is
        // placed at (4, 28).
        const QSize size = check.thumbnail.size().scaled(side - 8, side - 8, Qt::KeepAspectRatio);
        const QRect at((side - size.width()) / 2, (side - size.height()) / 2, size.width(),
                       size.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(at, check.thumbnail);
        // A flagged photo gets the red frame even when texts also switched on it.
        if (check.Flagged() || !check.switches.empty()) {
            p.setPen(QPen(check.Flagged() ? kFlaggedColor : kSwitchedColor, 4));
            // The rectangle grows by 2 at the top left and by 1 at the bottom right, so the
            // 4-pixel pen straddles the picture's edge.
            p.drawRect(at.adjusted(-2, -2, 1, 1));
        }
    } else {
        // Without a thumbnail, a grey square with a red question mark takes the picture's place.
        p.fillRect(square.rect().adjusted(4, 4, -4, -4), QColor(0xE0, 0xE0, 0xE0));
        p.setPen(kFlaggedColor);
        p.drawText(square.rect(), Qt::AlignCenter, QStringLiteral("?"));
    }
    // The painter is ended before the image is converted, so no painting is still pending on it.
    p.end();
    return QPixmap::fromImage(square);
}

// Problems come before colour switches, so the first line shown under an item's name is a problem
// whenever the photo has one.
QStringList CheckLines(const PhotoCheck& check) {
    QStringList lines;
    for (const PhotoProblem& problem : check.problems)
        lines << ProblemText(problem);
    for (const LegibleSwitch& s : check.switches)
        lines << SwitchText(s, check);
    return lines;
}

} // namespace

BatchPreviewDialog::BatchPreviewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmBatchPreview"));
    setWindowTitle(tr("Batch preview and checks"));
    setModal(false);
    resize(960, 700);

    summary_ = Named(new QLabel, "lbPreviewSummary");
    summary_->setWordWrap(true);
    flaggedOnly_ = Named(new QCheckBox(tr("Only photos with problems")), "chkFlaggedOnly");
    list_ = Named(new QListWidget, "lvPreview");
    list_->setAccessibleName(tr("Photos"));
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWordWrap(true);
    list_->setIconSize(QSize(kPictureSide, kPictureSide));
    // The grid leaves 48 extra pixels of width and 64 of height around the icon for the wrapped
    // name and first line.
    list_->setGridSize(QSize(kPictureSide + 48, kPictureSide + 64));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    keepLegible_ = Named(new QPushButton(tr("Keep texts legible")), "btnKeepLegible");
    keepLegible_->setToolTip(
        tr("The texts that read poorly on some photos take another colour on those photos."));
    recheck_ = Named(new QPushButton(tr("Check again")), "btnRecheck");
    saveSheet_ = Named(new QPushButton(tr("Save sheet...")), "btnSaveSheet");
    close_ = Named(new QPushButton(tr("Close")), "btnClose");

    auto* top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    top->addWidget(flaggedOnly_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keepLegible_);
    buttons->addWidget(recheck_);
    buttons->addStretch(1);
    buttons->addWidget(saveSheet_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // Toggling the filter rebuilds the list from checks_, which holds every photo whatever the
    // filter, so no result is lost.
    connect(flaggedOnly_, &QCheckBox::toggled, this, [this] { Refill(); });
    connect(keepLegible_, &QPushButton::clicked, this,
            [this] { emit KeepLegibleRequested(PoorlyReadTexts()); });
    connect(recheck_, &QPushButton::clicked, this, [this] { emit RecheckRequested(); });
    connect(saveSheet_, &QPushButton::clicked, this, [this] { SaveSheet(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // Keep legible and Save sheet start disabled, because there are no checks yet.
    UpdateState();
}

BatchPreviewDialog::~BatchPreviewDialog() {
    // The worker thread reaches members through this, so it is stopped and joined before they are
    // destroyed.
    StopChecks();
}

void BatchPreviewDialog::StopChecks() {
    // The check run reads this flag through preview.stop; the join waits until it has returned.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    if (working_) {
        // What was checked stays shown; the round's later reports are dropped.
        working_ = false;
        // Bumping the round makes the reports and the Finished call the joined worker already
        // queued fail their round test, so they are dropped.
        ++round_;
        summary_->setText(CheckSummary(checks_) + tr(" (stopped)"));
        UpdateState();
    }
}

void BatchPreviewDialog::Check(std::shared_ptr<PreparedRun> run) {
    // Any earlier worker is joined first, because assigning a new thread to a joinable std::thread
    // calls std::terminate.
    StopChecks();
    // The flag is cleared only after the join, so the old worker cannot see it cleared.
    stop_ = false;
    run_ = std::move(run);
    checks_.clear();
    list_->clear();
    const quint64 round = ++round_;
    working_ = true;
    // Photos before the job's start index are not counted: 50 files with start index 10 give 40,
    // and a negative start index counts all 50.
    count_ = std::max(0, run_->files.Count() - std::max(0, run_->job.startIndex));
    summary_->setText(tr("Checking %1 photos...").arg(count_));
    UpdateState();
    // The lambda keeps its own shared_ptr to the run, so the run outlives a later replacement of
    // run_.
    worker_ = std::thread([this, run = run_, round] {
        PreviewRun preview;
        preview.longSide = kPictureSide;
        preview.jobs = run->job.jobs;
        preview.stop = &stop_;
        // This runs on the worker thread; the check is copied into a queued call, so PhotoChecked
        // runs on the dialog's thread, and reports from an older round are dropped there.
        preview.photoChecked = [this, round](const PhotoCheck& check, int ended, int count) {
            QMetaObject::invokeMethod(
                this,
                [this, check, ended, count, round] {
                    if (round == round_)
                        PhotoChecked(check, ended, count);
                },
                Qt::QueuedConnection);
        };
        CheckPhotos(run->files, run->job, run->watermark, preview);
        // The end is queued after the last report, so it arrives after every report of the round.
        QMetaObject::invokeMethod(
            this, [this, round] { Finished(round); }, Qt::QueuedConnection);
    });
}

void BatchPreviewDialog::PhotoChecked(const PhotoCheck& check, int ended, int count) {
    // upper_bound on position keeps checks_ in list order even when photos come back out of order;
    // an equal position goes after the existing one.
    const auto at =
        std::upper_bound(checks_.begin(), checks_.end(), check.position,
                         [](int position, const PhotoCheck& c) { return position < c.position; });
    checks_.insert(at, check);
    const int flagged = static_cast<int>(std::count_if(
        checks_.begin(), checks_.end(), [](const PhotoCheck& c) { return c.Flagged(); }));
    summary_->setText(
        tr("Checking photo %1 of %2: %3 with problems so far").arg(ended).arg(count).arg(flagged));
    AddItem(check);
}

void BatchPreviewDialog::Finished(quint64 round) {
    // A finish from a round that was stopped or replaced is ignored.
    if (round != round_)
        return;
    if (worker_.joinable())
        worker_.join();
    working_ = false;
    summary_->setText(CheckSummary(checks_));
    UpdateState();
    emit ChecksFinished();
}

void BatchPreviewDialog::AddItem(const PhotoCheck& check) {
    // With the filter on, a photo without problems gets no item but stays in checks_.
    if (flaggedOnly_->isChecked() && !check.Flagged())
        return;
    // The row after every shown photo that comes before it in the list.
    int row = 0;
    // The check is already in the sorted checks_, so the loop stops at it; with shown positions 1,
    // 3 and 5 and a new 4, the row is 2.
    for (const PhotoCheck& c : checks_) {
        if (c.position >= check.position)
            break;
        if (!flaggedOnly_->isChecked() || c.Flagged())
            ++row;
    }
    const QStringList lines = CheckLines(check);
    const QString name = QFileInfo(check.path).fileName();
    auto* item = new QListWidgetItem(ItemPicture(check, kPictureSide),
                                     lines.isEmpty() ? name : name + u'\n' + lines.first());
    item->setToolTip(QStringList(QStringList{check.path} + lines).join(u'\n'));
    const QString said = lines.join(QStringLiteral("; "));
    // Problems take precedence over colour switches in the text given to screen readers.
    QString spoken = tr("%1, no problems").arg(name);
    if (check.Flagged())
        spoken = tr("%1, has problems: %2").arg(name, said);
    else if (!check.switches.empty())
        spoken = tr("%1, kept legible: %2").arg(name, said);
    item->setData(Qt::AccessibleTextRole, spoken);
    item->setData(Qt::UserRole, check.position);
    item->setForeground(check.Flagged() ? kFlaggedColor : palette().color(QPalette::Text));
    list_->insertItem(row, item);
}

void BatchPreviewDialog::Refill() {
    list_->clear();
    for (const PhotoCheck& c : checks_)
        AddItem(c);
}

std::vector<int> BatchPreviewDialog::PoorlyReadTexts() const {
    // A set drops duplicates and sorts the indexes, since one text can read poorly on many photos.
    std::set<int> texts;
    if (!run_)
        return {};
    for (const PhotoCheck& c : checks_)
        for (const PhotoProblem& p : c.problems)
            if (p.kind == PhotoProblem::Kind::LowContrast && p.object >= 0 &&
                p.object < run_->watermark.Count() &&
                !GetObjKeepLegible(run_->watermark.At(p.object)))
                texts.insert(p.object);
    return {texts.begin(), texts.end()};
}

void BatchPreviewDialog::UpdateState() {
    keepLegible_->setEnabled(!working_ && !PoorlyReadTexts().empty());
    saveSheet_->setEnabled(!working_ && !checks_.empty());
    recheck_->setEnabled(!working_);
}

void BatchPreviewDialog::SaveSheet() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save contact sheet"), QString(), tr("PNG picture (*.png);;PDF document (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        // The sheet follows the filter's state, so it matches the list as shown.
        WriteContactSheet(path, checks_, flaggedOnly_->isChecked(), kPictureSide);
    } catch (const std::exception& e) {
        // A failed write is shown as a warning, so the exception does not leave the slot.
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void BatchPreviewDialog::reject() {
    // Esc reaches reject() and the window's close reaches closeEvent(); both stop the checks
    // before the dialog goes away.
    StopChecks();
    QDialog::reject();
}

void BatchPreviewDialog::closeEvent(QCloseEvent* event) {
    StopChecks();
    QDialog::closeEvent(event);
}

} // namespace tess
