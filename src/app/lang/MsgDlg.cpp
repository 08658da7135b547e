// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's message box dialog.
#include "app/lang/MsgDlg.h"

#include "lang/LangText.h"
#include "lang/StringTables.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace tess {

namespace {
QStyle::StandardPixmap IconOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MsgDlgType::Error:
        return QStyle::SP_MessageBoxCritical;
    case MsgDlgType::Information:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}
} // namespace

MsgDlg::MsgDlg(const QString& message, MsgDlgType type, MsgButtons buttons, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MsgDlg"));
    // The caption comes from MsgDlgTitle, given the dialog type and the title entry of the string
    // tables.
    setWindowTitle(MsgDlgTitle(type, Tables().title));
    const QFontMetrics fm(font());
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    MessageBoxMetrics m;
    // The average character width is the advance of all 52 Latin letters divided by 52, so 520
    // pixels gives 10; integer division drops any remainder.
    m.avgCharWidth = fm.horizontalAdvance(letters) / 52;
    m.charHeight = fm.height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Text wraps at half the primary screen's width, or at 640 pixels when no screen is reported;
    // a 1920-pixel screen wraps at 960.
    const int maxWidth = screen ? screen->geometry().width() / 2 : 640;
    m.textSize =
        fm.boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, message)
            .size();
    // One caption width per button, measured in the order OrderedButtons yields.
    for (const auto& b : OrderedButtons(buttons))
        m.captionWidths.push_back(fm.horizontalAdvance(LangText(b.captionKey)));
    layout_ = LayoutMessageBox(type, buttons, m);

    if (layout_.hasIcon) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image"));
        icon->setPixmap(style()->standardIcon(IconOf(type)).pixmap(32, 32));
        icon->setGeometry(layout_.iconRect);
    }
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("Message"));
    text->setWordWrap(true);
    text->setGeometry(layout_.textRect);
    for (const auto& b : layout_.buttons) {
        auto* btn = new QPushButton(LangText(b.info.captionKey), this);
        // Clearing both flags leaves no button marked as the one the Enter key presses.
        btn->setAutoDefault(false);
        btn->setDefault(false);
        btn->setGeometry(b.rect);
        // The result is captured by value, so each button closes the dialog through done with its
        // own modal result, which exec then returns.
        const int result = b.info.result;
        connect(btn, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_ << btn;
    }
    // The size is fixed to the computed client size so the icon, text and button geometries stay
    // as laid out.
    setFixedSize(layout_.clientSize);
}

int LangMessageBox(const QString& message, MsgDlgType type, MsgButtons buttons, int helpContext,
                   QPoint pos) {
    // The help context is accepted but not used.
    Q_UNUSED(helpContext);
    MsgDlg dlg(message, type, buttons, QApplication::activeWindow());
    // The dialog is moved only when both coordinates are non-negative; otherwise it keeps its
    // default placement.
    if (pos.x() >= 0 && pos.y() >= 0)
        dlg.move(pos);
    return dlg.exec();
}

} // namespace tess
