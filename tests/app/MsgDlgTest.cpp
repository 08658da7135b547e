// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the message box dialog (offscreen).
#include "app/lang/MsgDlg.h"
#include "lang/LangText.h"
#include "lang/StringTables.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// The flags are passed as Cancel, No, Yes, yet the buttons must come out as Yes, No, Cancel from
// left to right. So the order comes from the dialog and not from the order of the flags, and none
// of the three may be a default button.
TEST(TheMessageBoxDialog, showsItsButtonsInOrderAndAnswersThePressedOne) {
    MsgDlg dlg(QStringLiteral("Replace the file?"), MsgDlgType::Confirmation,
               mbCancel | mbNo | mbYes);
    const auto buttons = dlg.Buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Yes"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("No"));
    EXPECT_EQ(buttons[2]->text(), QStringLiteral("Cancel"));
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    for (auto* b : buttons)
        EXPECT_FALSE(b->isDefault());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Confirm"));
    // A zero-delay single shot queues the click, so it runs inside the event loop that exec()
    // starts. exec() then returns the result of the pressed button, which for the second button is
    // mrNo.
    QTimer::singleShot(0, buttons[1], &QPushButton::click);
    EXPECT_EQ(dlg.exec(), mrNo);
}

// A Custom dialog has no "Image" label, and its message label starts at the left edge of the
// layout's text rectangle because no icon takes room before it.
TEST(TheMessageBoxDialog, ofTheCustomTypeHasTheProgramTitleAndNoIcon) {
    MsgDlg dlg(QStringLiteral("Hello"), MsgDlgType::Custom, mbOK);
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Image")), nullptr);
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Message"))->x(), dlg.Layout().textRect.x());
    EXPECT_FALSE(dlg.windowTitle().isEmpty());
}

TEST(TheMessageBoxDialog, ofTheCustomTypeIsTitledWithTheTranslatedProductName) {
    // The language file is built from text with a translated product name, and
    // LoadLanguageTexts(false) reloads the texts so the dialog title picks it up.
    SetLangFile(std::make_shared<LangFile>(
        LangFile::FromText(QStringLiteral("[StrLiterals]\nstrProduct=Tessarine Profi\n"))));
    LoadLanguageTexts(false);
    MsgDlg dlg(QStringLiteral("Hallo"), MsgDlgType::Custom, mbOK);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tessarine Profi"));
    // Clearing the language file and reloading again keeps the translated name from leaking into
    // later tests.
    SetLangFile(nullptr);
    LoadLanguageTexts(false);
}

} // namespace
