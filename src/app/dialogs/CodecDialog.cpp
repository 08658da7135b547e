// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the video compression dialog: the choice of the encoder of an AVI movie.
#include "app/dialogs/CodecDialog.h"

#include "lang/LangText.h"
#include "output/AviWriter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tess {

// Lists the names in the order given and preselects `current`. The OK button is enabled only while
// a row is selected.
CodecDialog::CodecDialog(const QStringList& codecs, const QString& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCodec"));
    setWindowTitle(
        LangText(QStringLiteral("Video compression"), QStringLiteral("strVideoCompression")));

    codecs_ = new QListWidget(this);
    codecs_->setObjectName(QStringLiteral("lbCodecs"));
    codecs_->setSelectionMode(QAbstractItemView::SingleSelection);
    codecs_->addItems(codecs);

    noCodec_ = new QLabel(LangText(QStringLiteral("No video encoder is available."),
                                   QStringLiteral("strNoVideoEncoder")),
                          this);
    noCodec_->setObjectName(QStringLiteral("lbNoCodec"));
    noCodec_->setWordWrap(true);
    // The notice shows only when the list is empty. In that case no row can be selected, so OK
    // stays disabled.
    noCodec_->setHidden(!codecs.isEmpty());

    ok_ = new QPushButton(LangText("strMsgOK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(LangText("strMsgCancel"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    cancel_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(codecs_, 1);
    layout->addWidget(noCodec_);
    layout->addLayout(buttons);

    // indexOf gives -1 when `current` is not listed, and max turns that into row 0. For example, a
    // `current` missing from a list of three selects the first row. The isEmpty guard is needed
    // because an empty list has no row 0.
    if (!codecs.isEmpty())
        codecs_->setCurrentRow(static_cast<int>(std::max<qsizetype>(codecs.indexOf(current), 0)));

    connect(codecs_, &QListWidget::itemSelectionChanged, this, &CodecDialog::UpdateState);
    // A double-click accepts under the same rule as the OK button, so it does nothing while OK is
    // disabled.
    connect(codecs_, &QListWidget::itemDoubleClicked, this, [this] {
        if (ok_->isEnabled())
            accept();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The row was set before the signals were connected, so that selection change went unseen.
    // This call sets OK's initial state.
    UpdateState();
}

QString CodecDialog::SelectedCodec() const {
    const QList<QListWidgetItem*> items = codecs_->selectedItems();
    // The list allows single selection only, so the first selected item is the only one.
    return items.isEmpty() ? QString() : items.first()->text();
}

bool CodecDialog::ChooseCodec(QWidget* parent, QString& codec) {
    CodecDialog dialog(AviWriter::AvailableCodecs(), codec, parent);
    // An accepted dialog with nothing selected also returns false, leaving `codec` as it came in.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedCodec().isEmpty())
        return false;
    codec = dialog.SelectedCodec();
    return true;
}

void CodecDialog::UpdateState() {
    ok_->setEnabled(!SelectedCodec().isEmpty());
}

} // namespace tess
