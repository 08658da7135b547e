// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — what a screen reader (or a test tool) finds in the window and the dialogs: every
// visible control named by what it is, described by its hint, and reachable by the keyboard.
#include "MainWindow.h"
#include "RunController.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "dialogs/OutputOptionsDialog.h"
#include "dialogs/PrintDialog.h"
#include "editor/ColorSwatch.h"
#include "editor/PositionPalette.h"
#include "settings/AppPaths.h"
#include "shell/AccessibleNames.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A box's own edit field is announced with the box.
bool IsPartOfBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) &&
           (qobject_cast<const QComboBox*>(w->parent()) ||
            qobject_cast<const QAbstractSpinBox*>(w->parent()));
}

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->parentWidget() ? w->parentWidget()->objectName() : QString());
}

// Every visible control of a window that a screen reader would announce without a name, or
// (for boxes that hold a value) only by that value.
QStringList Unnamed(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !IsControl(w) || IsPartOfBox(w))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        // On Linux a box's accessible name is its text; what it is comes from its own name.
        if (qobject_cast<QComboBox*>(w))
            name = w->accessibleName();
        QString value;
        if (auto* combo = qobject_cast<QComboBox*>(w))
            value = combo->currentText();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            value = spin->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            value = edit->text();
        if (name.isEmpty() || (!value.isEmpty() && name == value.trimmed()))
            out << Describe(w) + QStringLiteral(" (\"%1\")").arg(name);
    }
    return out;
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TESSARINE_HOME", home.path().toUtf8());
        qputenv("HOME", home.path().toUtf8());
        qputenv("TESSARINE_LANGID", "1033");
        AppPaths::Init(QCoreApplication::applicationFilePath());
        StartOptions o;
        o.noFlash = true;
        o.openFiles << home.filePath(QStringLiteral("photo.jpg"));
        o.argumentCount = 1;
        test::WritePhoto(o.openFiles.first(), 64, 48);
        w = std::make_unique<MainWindow>(o);
        w->show();
        test::Wait(300);
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> w;
};

TEST_F(AccessibilityTest, everyVisibleControlOfTheWindowAndItsDialogsHasAName) {
    EXPECT_EQ(Unnamed(w.get()), QStringList());
    QList<QWidget*> dialogs = {w->Runs().OutputDialog(), w->Runs().PrintOptions(),
                               w->Runs().FolderDialog()};
    for (QWidget* d : dialogs) {
        d->show();
        test::Wait(50);
        EXPECT_EQ(Unnamed(d), QStringList()) << d->objectName().toStdString();
        d->hide();
    }
}

// The keyboard reaches every control of the dialogs (the window's toolbar commands are in its
// menus), and the print position is chosen with the arrow keys.
TEST_F(AccessibilityTest, theKeyboardReachesEveryControlOfTheDialogs) {
    for (QWidget* d : {static_cast<QWidget*>(w->Runs().OutputDialog()),
                       static_cast<QWidget*>(w->Runs().PrintOptions()),
                       static_cast<QWidget*>(w->Runs().FolderDialog())}) {
        d->show();
        test::Wait(50);
        for (QWidget* c : d->findChildren<QWidget*>()) {
            if (c->isVisible() && IsControl(c) && !IsPartOfBox(c) &&
                !c->inherits("QToolBarExtension")) {
                EXPECT_TRUE(c->focusPolicy() & Qt::TabFocus)
                    << Describe(c).toStdString() << " cannot be reached with Tab";
            }
        }
        d->hide();
    }
    PrintDialog* print = w->Runs().PrintOptions();
    print->show();
    // Tab walks the print dialog top to bottom, as it is laid out.
    QStringList order;
    QWidget* at = print->findChild<QWidget*>(QStringLiteral("excbUnit"));
    for (QWidget* c = at; c && order.size() < 40; c = c->nextInFocusChain()) {
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
            !IsPartOfBox(c) && c->window() == print) {
            if (!order.isEmpty() && c == at)
                break;
            order << c->objectName();
        }
    }
    const QStringList expected = {"excbUnit",     "MLeft",        "MRight",      "MTop",
                                  "MBottom",      "PositionTool", "exPrintSize", "Copies",
                                  "PrinterSetup", "Print",        "Cancel"};
    QStringList controls;
    for (const QString& name : order)
        if (expected.contains(name))
            controls << name;
    EXPECT_EQ(controls, expected);
    auto* grid = print->findChild<PositionTool*>(QStringLiteral("PositionTool"));
    ASSERT_TRUE(grid->focusPolicy() & Qt::TabFocus);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(print->Settings().column, 2);
    EXPECT_EQ(print->Settings().row, 2);
    print->hide();
}

// The palettes' cells say what they are: colours by value, fills by style, positions by name.
TEST_F(AccessibilityTest, thePalettesCellsAreNamed) {
    auto* colour = w->findChild<ColorSwatch*>(QStringLiteral("FillBeginColor"));
    ASSERT_NE(colour, nullptr);
    QStringList colours;
    for (QToolButton* cell : colour->menu()->findChildren<QToolButton*>())
        colours << cell->accessibleName();
    EXPECT_TRUE(colours.contains(QStringLiteral("#FF0000"))) << colours.join(u' ').toStdString();
    EXPECT_FALSE(colours.contains(QString()));
    auto* fills = w->findChild<QListWidget*>(QStringLiteral("ToolFillPattern"));
    for (int i = 0; i < fills->count(); ++i)
        EXPECT_FALSE(fills->item(i)->data(Qt::AccessibleTextRole).toString().isEmpty()) << i;
    EXPECT_EQ(fills->item(1)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Solid"));
    auto* positions = w->findChild<PositionPalette*>(QStringLiteral("AutoPositions"));
    EXPECT_EQ(positions->Cell(9)->accessibleName(), QStringLiteral("Bottom right"));
}

// At 200 % the icons and the drawn palettes are drawn for the screen's pixels, not enlarged.
TEST_F(AccessibilityTest, iconsAreDrawnSharpOnDoubleDensityScreens) {
    const std::pair<QIcon, int> icons[] = {
        {test::ActionOf(*w, QStringLiteral("fileOpen"))->icon(), 16},
        {test::ActionOf(*w, QStringLiteral("formatFontBold"))->icon(), 22},
        {PositionPalette::GridIcon(9), 15},
        {w->findChild<QListWidget*>(QStringLiteral("ToolFillPattern"))->item(15)->icon(), 24}};
    for (const auto& [icon, side] : icons) {
        const QPixmap one = icon.pixmap(QSize(side, side), 1.0);
        const QPixmap two = icon.pixmap(QSize(side, side), 2.0);
        ASSERT_FALSE(two.isNull());
        EXPECT_EQ(two.size(), QSize(2 * side, 2 * side));
        EXPECT_EQ(two.devicePixelRatio(), 2.0);
        // Not the small picture blown up.
        const QImage enlarged =
            one.toImage().scaled(2 * side, 2 * side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_NE(two.toImage().convertToFormat(enlarged.format()), enlarged);
    }
}

} // namespace
