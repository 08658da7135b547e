// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the about box, also shown as the start-up splash.
#include "app/dialogs/AboutDialog.h"

#include "about/VerInfo.h"
#include "lang/LangText.h"
#include "lang/StringTables.h"
#include "watermark/Attributes.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/Placement.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace tess {

namespace {

constexpr int kWidth = 442;
constexpr int kHeight = 265;
const QColor kSkyBlue(0x87, 0xCE, 0xEB);
// WinColor keeps blue in the high byte and red in the low byte, as the teal's value shows, so
// 0x0000FF below is red.
constexpr WinColor kWhite = 0xFFFFFF;
constexpr WinColor kTeal = 0x808000; // RGB 0, 128, 128
constexpr WinColor kRed = 0x0000FF;

// The generator's upper bound is exclusive, so one is added to make `to` reachable: Random(6, 15)
// gives 6 through 15.
int Random(int from, int to) {
    return QRandomGenerator::global()->bounded(from, to + 1);
}

// A text object of one colour; `points` at the screen's 96 dots an inch.
VectorObject TextObject(const QString& text, const QString& face, int points, WinColor color) {
    VectorObject o;
    o.kind = ObjectKind::Text;
    o.SetText(text);
    o.font.SetFaceName(face);
    // Points become pixels rounded to the nearest, half of 72 being added first: 9 points give
    // (864 + 36) / 72 = 12 pixels, 32 points give 3108 / 72 = 43.
    o.font.height = (points * 96 + 36) / 72;
    o.brushColor = color;
    o.penColor = color;
    o.penStyle = kPenClear;
    SetObjFillStyle(o, 1);
    o.styleFlags = sfVisible;
    // A provisional rectangle; fitting then sizes it to the text.
    o.rect = {0, 0, 99, 49};
    FitTextToContent(o, true);
    return o;
}

void MoveTo(VectorObject& o, int left, int top) {
    const int w = o.Width(), h = o.Height();
    // The rectangle is inclusive, so the right edge is left + width − 1 and the size is kept.
    o.rect = {left, top, left + w - 1, top + h - 1};
}

} // namespace

AboutDialog::AboutDialog(Use use, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::FramelessWindowHint | (use == Use::Splash ? Qt::SplashScreen : Qt::Dialog));
    setFixedSize(kWidth, kHeight);
    // Not shown on the borderless box; it names the window for the desktop's task lists.
    setWindowTitle(Tables().title + u' ' + VerInfo::Current().FileVersion);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSkyBlue);
    setPalette(pal);
    setAutoFillBackground(true);

    ok_ = new QPushButton(LangText("strMsgOK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    ok_->setCursor(Qt::ArrowCursor);
    ok_->adjustSize();
    // The OK button sits 20 pixels from the right edge and 60 above the bottom.
    ok_->move(kWidth - ok_->width() - 20, kHeight - ok_->height() - 60);
    // In the splash use the button exists but stays hidden.
    ok_->setVisible(use == Use::Dialog);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The objects are built before the timer starts, since each tick reads object 0.
    BuildObjects();
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("tmStyle"));
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, &AboutDialog::NextStyle);
    timer_->start();
}

void AboutDialog::BuildObjects() {
    // The background must be object 0: FillStyle and NextStyle read the fill style at index 0.
    view_.Clear();
    view_.SetBackground(QSize(kWidth, kHeight));

    VectorObject back;
    back.kind = ObjectKind::Box;
    back.rect = {0, 0, kWidth - 1, kHeight - 1};
    back.brushColor = FromQColor(kSkyBlue);
    back.penStyle = kPenClear;
    back.styleFlags = sfVisible;
    // The gradient starts at a random style among all of them.
    SetObjFillStyle(back, Random(0, kFillStyles - 1));
    SetObjEndColor(back, kWhite);
    view_.AddObject(std::move(back));

    VectorObject lively =
        TextObject(LangText("strLively").toUpper(), QStringLiteral("Liberation Sans"), 9, kWhite);
    lively.transparency = 128;
    MoveTo(lively, 20, 10);
    view_.AddObject(std::move(lively));

    const VerInfo& ver = VerInfo::Current();
    VectorObject title = TextObject(Tables().title + u'\n' + ver.FileVersion,
                                    QStringLiteral("Trebuchet MS"), 32, kTeal);
    title.alignment = TextAlign::Center;
    SetObjFillStyle(title, Random(6, 15));
    SetObjEndColor(title, kRed);
    title.shadow.enabled = true;
    SetObjShadow3D(title, true);
    // Across the box from y = 50 to 130; a title too wide for the box is drawn smaller.
    while (title.Width() > kWidth - 20 && title.font.height > 12) {
        title.font.height -= 2;
        FitTextToContent(title, true);
    }
    // After fitting, the rectangle spans the whole width so the centred text is centred in the
    // box.
    title.rect = {0, 50, kWidth - 1, 130};
    view_.AddObject(std::move(title));

    VectorObject strive =
        TextObject(LangText("strStrive").toUpper(), QStringLiteral("Garamond"), 14, kWhite);
    strive.transparency = 128;
    // Placed 20 pixels from the right edge and 30 above the bottom, by its fitted size.
    MoveTo(strive, kWidth - 20 - strive.Width(), kHeight - 30 - strive.Height());
    view_.AddObject(std::move(strive));

    VectorObject copyright =
        TextObject(LangText("exCopyRight") + QStringLiteral(" {SYMB169:} ") + ver.Copyright,
                   QStringLiteral("Century Gothic"), 15, kWhite);
    MoveTo(copyright, 20, 150);
    view_.AddObject(std::move(copyright));
    // The drawn picture is dropped so the next paint draws the new objects.
    picture_ = QImage();
}

int AboutDialog::FillStyle() const {
    return GetObjFillStyle(view_.At(0));
}

void AboutDialog::NextStyle() {
    // The background steps to the next fill style, wrapping to 0 after the last one.
    SetObjFillStyle(view_.At(0), (FillStyle() + 1) % kFillStyles);
    picture_ = QImage();
    update();
}

QImage AboutDialog::Picture() {
    // The picture is drawn only when none is kept, and is kept until a style change drops it.
    if (picture_.isNull()) {
        picture_ = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        picture_.fill(kSkyBlue);
        DrawObjects(picture_, view_);
    }
    return picture_;
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Picture());
}

void AboutDialog::mouseDoubleClickEvent(QMouseEvent*) {
    NextStyle();
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When the window has no screen yet, the primary screen is used; with neither, the box stays
    // where it is.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        move(s->availableGeometry().center() - rect().center());
}

} // namespace tess
