// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's message box: buttons, answers and layout, without widgets.
#include "lang/MessageBoxLayout.h"

#include "lang/LangText.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

// Table order is display order. OrderedButtons walks this array, not the bits. The Help button has
// no modal result and answers mrNone.
const MsgButtonInfo kButtons[] = {
    {mbYes, "strMsgYes", mrYes},
    {mbNo, "strMsgNo", mrNo},
    {mbOK, "strMsgOK", mrOk},
    {mbCancel, "strMsgCancel", mrCancel},
    {mbAbort, "strMsgAbort", mrAbort},
    {mbRetry, "strMsgRetry", mrRetry},
    {mbIgnore, "strMsgIgnore", mrIgnore},
    {mbAll, "strMsgAll", mrAll},
    {mbNoToAll, "strMsgNoToAll", mrNoToAll},
    {mbYesToAll, "strMsgYesToAll", mrYesToAll},
    {mbHelp, "strMsgHelp", mrNone},
};

// value × num ÷ den, rounded to the nearest integer.
int MulDiv(int value, int num, int den) {
    // Computed in double and rounded half away from zero. MulDiv(55, 6, 4) = 82.5 gives 83, and
    // MulDiv(6, 13, 8) = 9.75 gives 10.
    return static_cast<int>(std::lround(static_cast<double>(value) * num / den));
}

// Icon side in pixels, fixed whatever the font metrics.
constexpr int kIconSize = 32;

} // namespace

// Bits the table does not hold are ignored, and an empty set gives an empty vector.
std::vector<MsgButtonInfo> OrderedButtons(MsgButtons buttons) {
    std::vector<MsgButtonInfo> out;
    for (const auto& b : kButtons)
        if (buttons & b.button)
            out.push_back(b);
    return out;
}

// Any type other than the four named ones, Custom included, falls through to the caller's title.
QString MsgDlgTitle(MsgDlgType type, const QString& appTitle) {
    switch (type) {
    case MsgDlgType::Warning:
        return LangText("strMsgWarning");
    case MsgDlgType::Error:
        return LangText("strMsgError");
    case MsgDlgType::Information:
        return LangText("strMsgInformation");
    case MsgDlgType::Confirmation:
        return LangText("strMsgConfirm");
    case MsgDlgType::Custom:
        break;
    }
    return appTitle;
}

// With the default metrics (6, 13) the units come out as: margins 12 wide and 10 high, spacing 12
// and 13, buttons 83×26, 12 apart.
MessageBoxLayout LayoutMessageBox(MsgDlgType type, MsgButtons buttons, const MessageBoxMetrics& m) {
    // Width units are quarters of the average character width, height units eighths of
    // the character height.
    const int hMargin = MulDiv(8, m.avgCharWidth, 4);
    const int vMargin = MulDiv(6, m.charHeight, 8);
    const int hSpacing = MulDiv(8, m.avgCharWidth, 4);
    const int vSpacing = MulDiv(8, m.charHeight, 8);
    const int buttonHeight = MulDiv(16, m.charHeight, 8);
    const int buttonSpacing = MulDiv(8, m.avgCharWidth, 4);
    int buttonWidth = MulDiv(55, m.avgCharWidth, 4);
    // A button widens to fit its caption plus one margin: a caption 90 wide makes every button 102
    // wide, since all share one width.
    for (int w : m.captionWidths)
        buttonWidth = std::max(buttonWidth, w + hMargin);

    MessageBoxLayout out;
    // Every type but Custom shows an icon.
    out.hasIcon = type != MsgDlgType::Custom;
    int textW = m.textSize.width();
    int textH = m.textSize.height();
    int clientW;
    if (out.hasIcon) {
        // The text area is at least as tall as the icon, so the button row always starts below the
        // icon.
        textH = std::max(textH, kIconSize);
        clientW = textW + hSpacing + 2 * hMargin + kIconSize;
        out.iconRect = QRect(hMargin, vMargin, kIconSize, kIconSize);
        out.textRect = QRect(hMargin + hSpacing + kIconSize, vMargin, textW, textH);
    } else {
        clientW = textW + 3 * hMargin;
        out.textRect = QRect(hMargin, vMargin, textW, textH);
    }
    // Uses textH after the icon adjustment, so the client height covers the icon too.
    const int clientH = textH + buttonHeight + vSpacing + 2 * vMargin;

    const auto ordered = OrderedButtons(buttons);
    const int n = static_cast<int>(ordered.size());
    // Two default buttons need 2×83 + 12 = 178 pixels. If that exceeds the client width less both
    // margins, the box widens to the row plus two margins.
    const int rowW = n > 0 ? n * buttonWidth + (n - 1) * buttonSpacing : 0;
    if (rowW > clientW - 2 * hMargin)
        clientW = rowW + 2 * hMargin;
    // Centres the row, so any slack is split evenly, with integer division dropping an odd pixel.
    int x = (clientW - rowW) / 2;
    const int y = vMargin + textH + vSpacing;
    for (const auto& info : ordered) {
        out.buttons.push_back({info, QRect(x, y, buttonWidth, buttonHeight)});
        x += buttonWidth + buttonSpacing;
    }
    out.clientSize = QSize(clientW, clientH);
    return out;
}

} // namespace tess
