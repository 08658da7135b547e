// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the message box layout and answers.
#include "lang/MessageBoxLayout.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Checks LayoutMessageBox, which places a message box's icon, text and buttons from font metrics
// and the measured text size, and MsgDlgTitle. Metrics fixes the average character width at 6 and
// the height at 16, so the layout units turn into fixed pixel sizes that the expectations spell
// out as sums of margins, spacings, icon and button sizes.
MessageBoxMetrics Metrics(int textW, int textH) {
    MessageBoxMetrics m;
    m.avgCharWidth = 6;
    m.charHeight = 16;
    m.textSize = QSize(textW, textH);
    return m;
}

TEST(AMessageBox, showsItsButtonsInTheFixedOrderCentredUnderTheText) {
    const auto l =
        LayoutMessageBox(MsgDlgType::Confirmation, mbCancel | mbYes | mbNo, Metrics(400, 20));
    ASSERT_EQ(l.buttons.size(), 3u);
    EXPECT_EQ(l.buttons[0].info.result, mrYes);
    EXPECT_EQ(l.buttons[1].info.result, mrNo);
    EXPECT_EQ(l.buttons[2].info.result, mrCancel);
    // Units: margins 12 x 12, spacing 12 x 16, buttons 83 x 32, button spacing 12.
    const int left = l.buttons.front().rect.left();
    // The right gap is counted from the last pixel column, hence the minus one; centring may leave
    // the two gaps one pixel apart.
    const int right = l.clientSize.width() - 1 - l.buttons.back().rect.right();
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(l.buttons[1].rect.left() - l.buttons[0].rect.right() - 1, 12);
    // The text is at least as high as the icon; the buttons stand one spacing below it.
    EXPECT_EQ(l.buttons[0].rect.top(), 12 + 32 + 16);
    // Width 400 text + 12 spacing + 2 × 12 margins + 32 icon = 468; height 32 (text raised to icon
    // height) + 32 button + 16 spacing + 2 × 12 margins = 104.
    EXPECT_EQ(l.clientSize.width(), 400 + 12 + 2 * 12 + 32);
    EXPECT_EQ(l.clientSize.height(), 32 + 32 + 16 + 2 * 12);
    EXPECT_TRUE(l.hasIcon);
    EXPECT_EQ(l.textRect.left(), 12 + 12 + 32);
}

TEST(AMessageBox, ofTheCustomTypeHasNoIconAndStartsItsTextAtTheMargin) {
    const auto l = LayoutMessageBox(MsgDlgType::Custom, mbOK, Metrics(300, 20));
    EXPECT_FALSE(l.hasIcon);
    EXPECT_EQ(l.textRect.left(), 12);
    EXPECT_EQ(l.clientSize.width(), 300 + 3 * 12);
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Custom, QStringLiteral("Tessarine Professional")),
              QStringLiteral("Tessarine Professional"));
    EXPECT_EQ(MsgDlgTitle(MsgDlgType::Confirmation, QString()), QStringLiteral("Confirm"));
}

TEST(AMessageBox, growsToFitARowOfButtonsWiderThanItsText) {
    const MsgButtons all = mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll |
                           mbNoToAll | mbYesToAll | mbHelp;
    // The text is only 50 wide, so the row of eleven buttons, 11 × 83 plus ten gaps of 12 plus
    // both margins, sets the width and starts at the left margin.
    const auto l = LayoutMessageBox(MsgDlgType::Warning, all, Metrics(50, 20));
    ASSERT_EQ(l.buttons.size(), 11u);
    // Help is last and has no modal result.
    EXPECT_EQ(l.buttons.back().info.result, mrNone); // Help
    EXPECT_EQ(l.buttons[9].info.result, mrYesToAll);
    EXPECT_EQ(l.buttons.front().rect.left(), 12);
    EXPECT_EQ(l.clientSize.width(), 11 * 83 + 10 * 12 + 2 * 12);
}

} // namespace
