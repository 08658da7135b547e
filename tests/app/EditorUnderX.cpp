// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the watermark editor under a real X server, driven by real input (xdotool): a
// text is inserted from the toolbar, a box is drawn and moved with the mouse, the move is
// undone with Ctrl+Z and the window is closed with Alt+X. The watermark file written at close
// must hold what the screen showed. Exit code 0 when it does.
#include "MainWindow.h"
#include "Session.h"
#include "editor/VectorViewWidget.h"
#include "panels/FileBrowser.h"
#include "settings/AppPaths.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"
#include "watermark/WmkFormat.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

using namespace tess;

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits up to 5 s for a condition, letting the window work.
template <class F> bool WaitFor(F condition) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 5000)
        Wait(20);
    return condition();
}

void Xdotool(const QStringList& args) {
    QProcess::execute(QStringLiteral("xdotool"), args);
}

QString Coord(int v) {
    return QString::number(v);
}

void Drag(QPoint from, QPoint to) {
    Xdotool({"mousemove", "--sync", Coord(from.x()), Coord(from.y()), "mousedown", "1"});
    Wait(100);
    for (int step = 1; step <= 5; ++step) {
        const QPoint p = from + (to - from) * step / 5;
        Xdotool({"mousemove", "--sync", Coord(p.x()), Coord(p.y())});
        Wait(30);
    }
    Xdotool({"mouseup", "1"});
    Wait(100);
}

QPoint ScreenPoint(VectorViewWidget* view, QPointF photo) {
    return view->viewport()->mapToGlobal(view->FromPhoto(photo).toPoint());
}

bool CloseColor(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppPaths::Init(QCoreApplication::applicationFilePath());
    const QString home = qEnvironmentVariable("TESSARINE_HOME");
    QDir(home).mkpath(QStringLiteral("photos"));
    test::WritePhoto(home + QStringLiteral("/photos/a.jpg"), 800, 600);

    StartOptions options;
    options.noFlash = true;
    auto* w = new MainWindow(options);
    QEventLoop started;
    QObject::connect(w, &MainWindow::Started, &started, &QEventLoop::quit);
    w->show();
    started.exec();
    w->GetSession().folder = home + QStringLiteral("/photos");
    w->Browser().Rescan(false);
    w->SelectPhoto(0);
    Wait(300);
    VectorView& view = w->Editor().View();
    VectorViewWidget* imv = w->WorkingView();

    // A text from the toolbar.
    auto* objects = w->findChild<QToolBar*>(QStringLiteral("ObjectTool"));
    QWidget* textButton = objects->widgetForAction(test::ActionOf(*w, QStringLiteral("objText")));
    const QPoint textAt = textButton->mapToGlobal(textButton->rect().center());
    Xdotool({"mousemove", "--sync", Coord(textAt.x()), Coord(textAt.y()), "click", "1"});
    Check(WaitFor([&] { return view.Count() == 1; }), "the text button inserts a text");

    // A box drawn with the mouse.
    QWidget* boxButton = objects->widgetForAction(test::ActionOf(*w, QStringLiteral("objBox")));
    if (!boxButton->isVisible()) {
        // A narrow toolbar keeps its last buttons behind its extension button.
        auto* more = objects->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        const QPoint moreAt = more->mapToGlobal(more->rect().center());
        Xdotool({"mousemove", "--sync", Coord(moreAt.x()), Coord(moreAt.y()), "click", "1"});
        WaitFor([&] { return boxButton->isVisible(); });
        Wait(200);
    }
    const QPoint boxAt = boxButton->mapToGlobal(boxButton->rect().center());
    Xdotool({"mousemove", "--sync", Coord(boxAt.x()), Coord(boxAt.y()), "click", "1"});
    Wait(200);
    Drag(ScreenPoint(imv, {100, 100}), ScreenPoint(imv, {300, 250}));
    Check(WaitFor([&] { return view.Count() == 2; }), "dragging in box mode draws a box");
    Wait(700); // the snapshot of the new box
    const Rect drawn = view.Count() == 2 ? view.At(1).rect : Rect{};

    // Moved with the mouse, then the move undone.
    const QPointF centre((drawn.left + drawn.right) / 2.0, (drawn.top + drawn.bottom) / 2.0);
    Drag(ScreenPoint(imv, centre), ScreenPoint(imv, centre + QPointF(150, 120)));
    Check(WaitFor([&] { return view.Count() == 2 && view.At(1).rect.left > drawn.left + 50; }),
          "dragging the box moves it");
    Wait(700);
    const QString wmk = w->Library().CurrentPath();
    Xdotool({"key", "--clearmodifiers", "ctrl+z"});
    Check(WaitFor([&] { return view.Count() == 2 && view.At(1).rect.left == drawn.left; }),
          "Ctrl+Z puts the box back");
    Wait(300);

    // What the screen shows of the box.
    const QImage screen =
        w->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<VectorObject> shown = view.Objects();
    const QImage photo = imv->Photo();
    // Inside the box, and where it was moved to and back from.
    std::vector<std::pair<QPoint, QPoint>> probes; // photo pixel, screen pixel
    if (shown.size() == 2) {
        const Rect& r = shown[1].rect;
        for (const QPointF p : {QPointF((r.left + r.right) / 2.0, r.top + 20.0),
                                QPointF(r.right + 100.0, r.bottom + 150.0)})
            probes.emplace_back(p.toPoint(), ScreenPoint(imv, p));
    }

    Xdotool({"key", "--clearmodifiers", "alt+x"});
    WaitFor([&] { return !w->isVisible(); });
    delete w;

    QFile file(wmk);
    Check(!wmk.isEmpty() && file.open(QIODevice::ReadOnly), "the watermark file exists");
    WatermarkDocument saved;
    try {
        saved = ReadWmk(file.readAll());
    } catch (const std::exception&) {
    }
    bool same = saved.objects.size() == shown.size();
    for (size_t i = 0; same && i < shown.size(); ++i)
        same = saved.objects[i].kind == shown[i].kind && saved.objects[i].rect == shown[i].rect &&
               saved.objects[i].name == shown[i].name;
    Check(same, "the file holds the objects the view showed");

    // The saved objects drawn on the photo give the colours the screen showed.
    if (same && !photo.isNull()) {
        QImage expected = photo.convertToFormat(QImage::Format_RGB32);
        VectorView fileView;
        for (const VectorObject& o : saved.objects)
            fileView.AddObject(o);
        DrawObjects(expected, fileView);
        bool matches = !probes.empty();
        for (const auto& [at, s] : probes)
            if (screen.rect().contains(s) && expected.rect().contains(at))
                matches = matches && CloseColor(screen.pixel(s), expected.pixel(at));
        Check(matches, "the screen showed the saved box where the file puts it");
    }
    return failures == 0 ? 0 : 1;
}
