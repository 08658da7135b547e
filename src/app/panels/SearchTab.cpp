// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Search tab.
#include "panels/SearchTab.h"

#include "common/DateTime.h"
#include "images/MetadataCatalogue.h"
#include "panels/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tess {

namespace {

// Makes a named group box with a horizontal layout. Callers add their controls through its
// layout() rather than through the box itself.
QGroupBox* Group(const char* name, const QString& title) {
    auto* g = Named(new QGroupBox(title), name);
    g->setLayout(new QHBoxLayout);
    return g;
}

// A list whose items the language file translates.
QComboBox* Choices(const char* name, const QStringList& items) {
    auto* c = NamedCombo(name, items);
    c->setProperty("translatable", true);
    return c;
}

} // namespace

SearchTab::SearchTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    QGroupBox* exif = Group("gbExif", tr("What other EXIF data does it match?"));
    // Starts with the labels from ExifLabels(). SetFieldNames later replaces them with the
    // window's language and keeps the chosen index.
    field_ = NamedCombo("exExif", ExifLabels());
    // Criteria casts the chosen index straight to ExifOperator. The order of these items must
    // therefore match that enum; the same holds for the size and date lists below.
    exifOperator_ = Choices("cbExifOperator", {tr("Don't care"), tr("Contains"), tr("Equal to"),
                                               tr("Similar to"), tr("Contains any")});
    value_ = Named(new QLineEdit, "edExifValue");
    for (QWidget* w : {static_cast<QWidget*>(field_), static_cast<QWidget*>(exifOperator_),
                       static_cast<QWidget*>(value_)})
        exif->layout()->addWidget(w);

    QGroupBox* size = Group("gbSize", tr("How many mega pixels does it have?"));
    sizeOperator_ = Choices("cbSizeOperator", {tr("Don't care"), tr("Between"), tr("Less than"),
                                               tr("More than"), tr("Around")});
    // Range 1 to 32 megapixels, step 1, starting at 1.
    sizeFrom_ = RangeSpin("seSizeFrom", {1, 32, 1, 1});
    sizeTo_ = RangeSpin("seSizeTo", {1, 32, 1, 1});
    for (QWidget* w : {static_cast<QWidget*>(sizeOperator_), static_cast<QWidget*>(sizeFrom_),
                       static_cast<QWidget*>(sizeTo_)})
        size->layout()->addWidget(w);
    // The upper bounds follow the lower ones.
    connect(sizeFrom_, &QSpinBox::valueChanged, sizeTo_, &QSpinBox::setMinimum);

    // A plain, margin-free holder for the date group, so the group lines up with the boxes above
    // it.
    auto* date = Named(new QWidget, "pnDate");
    date->setLayout(new QHBoxLayout);
    date->layout()->setContentsMargins(0, 0, 0, 0);
    QGroupBox* taken = Group("gbDate", tr("When was it taken?"));
    dateOperator_ = Choices("cbDateOperator", {tr("Don't care"), tr("Between"), tr("On or before"),
                                               tr("On or after"), tr("On")});
    taken->layout()->addWidget(dateOperator_);
    // Both pickers start at today's date.
    dateFrom_ = Named(new QDateEdit(QDate::currentDate()), "DateFrom");
    dateTo_ = Named(new QDateEdit(QDate::currentDate()), "DateTo");
    for (QDateEdit* picker : {dateFrom_, dateTo_}) {
        picker->setCalendarPopup(true);
        taken->layout()->addWidget(picker);
    }
    // As with the size boxes, the end date's minimum follows the start date. Qt raises the end
    // date when it falls below its new minimum, so the range never runs backwards.
    connect(dateFrom_, &QDateEdit::dateChanged, dateTo_, &QDateEdit::setMinimumDate);
    date->layout()->addWidget(taken);
    for (QWidget* w : {static_cast<QWidget*>(exif), static_cast<QWidget*>(size), date})
        layout->addWidget(w);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // search_ is kept for StateControls; the local name only shortens the lines that follow.
    auto* search = search_ = Named(new QPushButton(tr("Search")), "btnSearch");
    row->addWidget(search);
    layout->addLayout(row);
    layout->addStretch();
    // The tab only announces the request; the receiver reads Criteria() itself.
    connect(search, &QPushButton::clicked, this, &SearchTab::SearchRequested);
}

// A combo with no current item reports -1. std::max turns that into 0, the first item, before it
// is cast to an enum or used as a field index.
SearchCriteria SearchTab::Criteria() const {
    SearchCriteria c;
    c.exifOperator = static_cast<ExifOperator>(std::max(0, exifOperator_->currentIndex()));
    c.exifField = std::max(0, field_->currentIndex());
    c.exifText = value_->text();
    // exifText keeps the raw text, while terms holds the same text split by SplitSearchText.
    c.terms = SplitSearchText(c.exifText);
    c.sizeOperator = static_cast<SizeOperator>(std::max(0, sizeOperator_->currentIndex()));
    c.sizeFrom = sizeFrom_->value();
    c.sizeTo = sizeTo_->value();
    c.dateOperator = static_cast<DateOperator>(std::max(0, dateOperator_->currentIndex()));
    // Only the day is passed, with no time of day given.
    c.dateFrom = FromQDateTime(QDateTime(dateFrom_->date(), {}));
    c.dateTo = FromQDateTime(QDateTime(dateTo_->date(), {}));
    return c;
}

// The four combo boxes are not in this list, so the command rules never enable or disable them.
QList<QWidget*> SearchTab::StateControls() const {
    return {dateFrom_, dateTo_, sizeFrom_, sizeTo_, value_, search_};
}

// The signal blocker keeps clear() and addItems() from reporting index changes while the list is
// rebuilt. The old index is then clamped to the new list; for example, index 5 with three names
// becomes 2, and -1 becomes 0.
void SearchTab::SetFieldNames(const QStringList& names) {
    const int index = field_->currentIndex();
    const QSignalBlocker quiet(field_);
    field_->clear();
    field_->addItems(names);
    field_->setCurrentIndex(std::clamp(index, 0, static_cast<int>(names.size()) - 1));
}

} // namespace tess
