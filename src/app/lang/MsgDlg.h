// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's message box dialog.
#pragma once

#include "lang/MessageBoxLayout.h"

#include <QDialog>
#include <QPoint>

class QPushButton;

namespace tess {

class MsgDlg : public QDialog {
    Q_OBJECT
public:
    MsgDlg(const QString& message, MsgDlgType type, MsgButtons buttons, QWidget* parent = nullptr);
    // The buttons in the order shown.
    QList<QPushButton*> Buttons() const { return buttons_; }
    const MessageBoxLayout& Layout() const { return layout_; }

private:
    QList<QPushButton*> buttons_;
    MessageBoxLayout layout_;
};

// Shows the message box modally and returns the modal result of the button pressed.
// `pos` places it on the screen; a negative coordinate centres it.
int LangMessageBox(const QString& message, MsgDlgType type, MsgButtons buttons, int helpContext = 0,
                   QPoint pos = QPoint(-1, -1));

} // namespace tess
