// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the video compression dialog: the choice of the encoder of an AVI movie.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace tess {

class CodecDialog : public QDialog {
    Q_OBJECT
public:
    // Lists `codecs` in their order; `current` is selected when listed, else the first.
    explicit CodecDialog(const QStringList& codecs, const QString& current = {},
                         QWidget* parent = nullptr);

    // The selected encoder's name; empty when none is.
    QString SelectedCodec() const;

    // Asks for one of the encoders the AVI writer offers. `codec` comes in as the one to
    // preselect and receives the choice; false (and `codec` unchanged) when cancelled or when
    // no encoder is available.
    static bool ChooseCodec(QWidget* parent, QString& codec);

private:
    void UpdateState();

    QListWidget* codecs_ = nullptr;
    QLabel* noCodec_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tess
