// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's message box: buttons, answers and layout, without widgets.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace tess {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons of the message box, in their fixed order of appearance.
enum MsgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using MsgButtons = unsigned;

// Modal results, the answers of the message box.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

struct MsgButtonInfo {
    MsgButton button;
    const char* captionKey; // language key of its caption
    ModalResult result;
};

// Buttons of a set in their fixed order.
std::vector<MsgButtonInfo> OrderedButtons(MsgButtons buttons);
// Translated title of a dialog type ("Warning", "Error", …); `appTitle` for the custom type.
QString MsgDlgTitle(MsgDlgType type, const QString& appTitle);

struct MessageBoxMetrics {
    int avgCharWidth = 6;           // width of "A".."Z""a".."z" divided by 52
    int charHeight = 13;            // height of those letters
    QSize textSize;                 // the message measured word-wrapped
    std::vector<int> captionWidths; // width of each button caption, in button order (optional)
};

struct MessageBoxLayout {
    QSize clientSize;
    bool hasIcon = false;
    QRect iconRect;
    QRect textRect;
    struct Button {
        MsgButtonInfo info;
        QRect rect;
    };
    std::vector<Button> buttons;
};

MessageBoxLayout LayoutMessageBox(MsgDlgType type, MsgButtons buttons,
                                  const MessageBoxMetrics& metrics);

} // namespace tess
