// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a batch run from the menu under a real X server, driven by real input
// (xdotool): File > Batch watermark, OK in the output options, OK in the folder picker; the
// progress bar must move and the window repaint while the photos are written. A second run
// into the same folder must ask before replacing, and its Rename answer gives numbered names.
// Exit code 0 when all of it holds.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "dialogs/BrowseForFolderDialog.h"
#include "panels/FileBrowser.h"
#include "settings/AppPaths.h"
#include "support/GuiTestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/WatermarkEditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace tess;

namespace {

// Counts every failed Check; main turns any non-zero count into exit code 1.
int failures = 0;

// Flushes after each line so the results and the step log interleave in the order they happened,
// even if the process is killed.
void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

// QProcess::execute blocks until xdotool exits, and --sync makes xdotool wait for the pointer to
// arrive, so the button press lands on the intended point.
void Click(QPoint at) {
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(at.x()),
                                                  QString::number(at.y()), "click", "1"});
}

// The widget's centre in global screen coordinates, since xdotool moves the real pointer.
void ClickWidget(QWidget* w) {
    Click(w->mapToGlobal(w->rect().center()));
}

// Returns the first QMenu the action is attached to, or null when it sits in none; a null keeps
// ClickBatchWatermark failing until the step times out.
QMenu* MenuHolding(QAction* action) {
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu;
    return nullptr;
}

// Each run writes one file per photo, so the checks expect kPhotos files after the first run and
// twice that after the second.
constexpr int kPhotos = 24;

// The steps of the session; a timer moves from one to the next as the window gets there, so
// the steps also run while a dialog holds its own message loop.
class Driver : public QObject {
public:
    // The 40 ms tick polls the window; clock_ bounds the whole session and since_ bounds the
    // current step, while Finished signals are counted to tell the end of each run.
    Driver(MainWindow* w, QString dest) : w_(w), dest_(std::move(dest)) {
        connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
        connect(&w_->Runs(), &RunController::Finished, this, [this] { ++runsFinished_; });
        tick_.start(40);
        clock_.start();
        since_.start();
    }

private:
    // Restarting since_ here gives every step its own 30 s allowance in Tick.
    void Next() {
        ++step_;
        std::printf("step %d after %lld ms\n", step_, static_cast<long long>(clock_.elapsed()));
        std::fflush(stdout);
        since_.restart();
    }
    void Fail(const char* what) {
        Check(false, what);
        Finish();
    }
    // Stopping the tick first keeps later steps from acting on a closing window; the quit is
    // delayed so the close can be processed.
    void Finish() {
        tick_.stop();
        w_->close();
        QTimer::singleShot(500, qApp, &QCoreApplication::quit);
    }
    // Opens File and clicks Batch watermark, as the user does.
    bool ClickBatchWatermark(int& phase) {
        // Two ticks per click: in phase 0 it clicks the menu title and returns false, and on a
        // later tick, once the popup is visible, it clicks the item and resets the phase. It
        // returns true only after the item is clicked.
        QAction* batch = test::ActionOf(*w_, QStringLiteral("fileBatchWatermark"));
        QMenu* file = MenuHolding(batch);
        if (!file)
            return false;
        if (phase == 0) {
            const QRect title = w_->menuBar()->actionGeometry(file->menuAction());
            Click(w_->menuBar()->mapToGlobal(title.center()));
            phase = 1;
            return false;
        }
        if (!file->isVisible())
            return false;
        Click(file->mapToGlobal(file->actionGeometry(batch).center()));
        phase = 0;
        return true;
    }
    // Matches the dialog by object name only while it is the visible active modal, so each step
    // waits until its own dialog is up.
    QWidget* Modal(const char* name) const {
        QWidget* m = QApplication::activeModalWidget();
        return m && m->isVisible() && m->objectName() == QLatin1String(name) ? m : nullptr;
    }
    // Records the bar's value and an MD5 of the screen pixels under it. Two distinct values mean
    // the bar moved, and two distinct hashes mean the X server actually showed a repaint, not just
    // a value change inside Qt.
    void SampleRun() {
        auto* bar = w_->findChild<QProgressBar*>(QStringLiteral("pBar"));
        if (!bar || !bar->isVisible())
            return;
        values_.insert(bar->value());
        // What the X server shows of the status bar right now.
        const QPoint at = bar->mapToGlobal(QPoint(0, 0));
        if (!w_->screen()->geometry().contains(QRect(at, bar->size()))) {
            std::printf("window %d,%d %dx%d, bar at %d,%d\n", w_->x(), w_->y(), w_->width(),
                        w_->height(), at.x(), at.y());
            return Fail("the progress bar is on the screen");
        }
        // grabWindow(0) grabs the whole screen, and the bar's global rectangle is cut out of it.
        const QImage screen = w_->screen()->grabWindow(0).toImage();
        const QImage shot = screen.copy(QRect(at, bar->size()));
        shots_.insert(QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(shot.constBits()), shot.sizeInBytes()),
            QCryptographicHash::Md5));
    }
    // Gives up after 150 s in total or 30 s on a single step, so a missing dialog ends the test
    // with a failure instead of hanging.
    void Tick() {
        if (clock_.elapsed() > 150000)
            return Fail("the session ended in time");
        if (since_.elapsed() > 30000)
            return Fail(qPrintable(QStringLiteral("step %1 was reached in time").arg(step_)));
        switch (step_) {
        case 0:
            // Waits half a second after the window appears before opening the menu.
            if (w_->isVisible() && since_.elapsed() > 500 && ClickBatchWatermark(phase_))
                Next();
            break;
        case 1:
            if (QWidget* d = Modal("frmOutput")) {
                ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
                Next();
            }
            break;
        case 2:
            // main set dest as the session's destination folder, so the picker must open there.
            if (QWidget* d = Modal("FrmBrowseForFolder")) {
                Check(static_cast<BrowseForFolderDialog*>(d)->SelectedFolder() == dest_,
                      "the folder picker opens on the last destination");
                ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
                Next();
            }
            break;
        case 3:
            // Samples on every tick while the first run lasts, then judges the samples once the
            // first Finished signal has arrived.
            SampleRun();
            if (runsFinished_ == 1) {
                std::printf("progress values %lld, screen states %lld\n",
                            static_cast<long long>(values_.size()),
                            static_cast<long long>(shots_.size()));
                Check(values_.size() >= 2, "the progress bar moved during the run");
                Check(shots_.size() >= 2, "the window repainted during the run");
                Check(QDir(dest_).entryList(QDir::Files).size() == kPhotos,
                      "every photo was written");
                Next();
            }
            break;
        case 4:
            // Runs the batch again only when no run is active, plus 800 ms, into the same folder,
            // so every name collides.
            if (!w_->RunActive() && since_.elapsed() > 800 && ClickBatchWatermark(phase_))
                Next();
            break;
        case 5:
            if (QWidget* d = Modal("frmOutput")) {
                ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
                Next();
            }
            break;
        case 6:
            if (QWidget* d = Modal("FrmBrowseForFolder")) {
                ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnOK")));
                Next();
            }
            break;
        case 7:
            // The first collision question; Rename answers it, and lastQuestion_ remembers the
            // dialog so step 8 does not count it again.
            if (QWidget* d = Modal("ReplaceQuestion")) {
                lastQuestion_ = d;
                ++questions_;
                ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnRename")));
                Next();
            }
            break;
        case 8:
            // Any question dialog other than the remembered one counts as a repeat. The QPointer
            // nulls itself once the first dialog is deleted, so a new dialog at the same address
            // still counts.
            if (QWidget* d = Modal("ReplaceQuestion"); d && d != lastQuestion_) {
                lastQuestion_ = d;
                ++questions_;
            }
            if (runsFinished_ == 2) {
                Check(questions_ == 1, "the collision question came once and Rename silenced it");
                const QStringList files = QDir(dest_).entryList(QDir::Files);
                // After Rename the second run adds kPhotos new files beside the originals, with
                // p00.jpg's copy named p00_01.jpg.
                Check(files.size() == 2 * kPhotos && files.contains(QStringLiteral("p00_01.jpg")),
                      "the second run wrote numbered names");
                Finish();
            }
            break;
        default:
            break;
        }
    }

    MainWindow* w_;
    QString dest_;
    QTimer tick_;
    QElapsedTimer clock_, since_;
    int step_ = 0, phase_ = 0, runsFinished_ = 0, questions_ = 0;
    // Distinct progress values seen during the first run.
    QSet<int> values_;
    // Guarded pointer, so comparing against a deleted dialog compares against null.
    QPointer<QWidget> lastQuestion_;
    // Distinct screen hashes of the progress bar area.
    QSet<QByteArray> shots_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AppPaths::Init(QCoreApplication::applicationFilePath());
    // Photos and output folder live under TESSARINE_HOME and are created if missing.
    const QString home = qEnvironmentVariable("TESSARINE_HOME");
    const QString photos = home + QStringLiteral("/photos");
    const QString dest = home + QStringLiteral("/out");
    QDir().mkpath(photos);
    QDir().mkpath(dest);
    // Photos with grain, so that each takes a camera photo's time to decode and the run lasts
    // long enough to be watched.
    quint32 grain = 1;
    for (int i = 0; i < kPhotos; ++i) {
        QImage image(2400, 1800, QImage::Format_RGB32);
        // Hue steps 360 / 24 = 15 degrees per photo, e.g. photo 2 at hue 30, so the photos differ.
        const QColor base = QColor::fromHsv(i * 360 / kPhotos, 200, 200);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Each pixel advances the generator; the top five bits (0..31) minus 16 give noise
                // in -16..15, added to every channel and clamped to 0..255.
                grain = grain * 1664525u + 1013904223u;
                const int n = int(grain >> 27) - 16;
                row[x] =
                    qRgb(std::clamp(base.red() + n, 0, 255), std::clamp(base.green() + n, 0, 255),
                         std::clamp(base.blue() + n, 0, 255));
            }
        }
        // Names p00..p23 at JPEG quality 90; the two-digit names give the p00_01.jpg checked in
        // step 8.
        image.save(QStringLiteral("%1/p%2.jpg").arg(photos).arg(i, 2, 10, QLatin1Char('0')), "JPG",
                   90);
    }

    StartOptions options;
    options.noFlash = true;
    auto* w = new MainWindow(options);
    w->errorsSilenced = true;
    w->Runs().openFolder = [](const QString&) {}; // no file manager under the test server
    // Blocks until the window reports Started, so the folder and selection are set on a ready
    // window.
    QEventLoop started;
    QObject::connect(w, &MainWindow::Started, &started, &QEventLoop::quit);
    w->show();
    started.exec();
    // The whole window on the test screen, its status bar included.
    const QRect screen = w->screen()->availableGeometry();
    // On a screen whose available area is 1920x1080 at the origin, the window gets y 30 and height
    // 1040.
    w->setGeometry(screen.adjusted(0, 30, 0, -10));
    // Loads the photos, selects the first and inserts a text object; the command rules disable
    // Batch watermark when there are no objects.
    w->GetSession().folder = photos;
    w->Browser().Rescan(false);
    w->SelectPhoto(0);
    w->Editor().InsertObject(idText);
    w->Watermark().ObjectsChanged();
    w->GetSession().destFolder = dest;
    if (auto* size = w->findChild<QComboBox*>(QStringLiteral("exImageSize")))
        size->setEditText(QStringLiteral("1600x1200"));

    // The driver starts ticking in its constructor; app.exec() runs until Finish quits.
    Driver driver(w, dest);
    app.exec();
    delete w;
    return failures == 0 ? 0 : 1;
}
