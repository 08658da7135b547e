// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the render off the caller's thread: the newest request wins, a burst
// builds no backlog, a stale result is never delivered, and a failure is told.
#include "output/LiveRender.h"
#include "images/ImageFile.h"
#include "output/RenderImage.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each test writes a 1200 x 900 PNG into a temporary directory and keeps an ImageFile record of it
// to build requests from.
class LiveRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("p.png"));
        QImage image(1200, 900, QImage::Format_RGB32);
        // Each pixel gets its own colour from its coordinates. A render at another size, or made
        // from other data, therefore cannot compare equal to the expected image.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        ASSERT_TRUE(image.save(path));
        record = std::make_unique<ImageFile>(path);
        record->EnsureParams();
    }
    // The height is three quarters of the width, matching the photo's 4:3 shape: 400 gives
    // "400x300".
    RenderSettings Sized(int width) const {
        RenderSettings s;
        s.imageSize = QStringLiteral("%1x%2").arg(width).arg(width * 3 / 4);
        return s;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ImageFile> record;
};

TEST_F(LiveRenderTest, aBurstDeliversOnlyTheNewestRequestAsTheRenderPipelineMakesIt) {
    LiveRender live;
    QSignalSpy rendered(&live, &LiveRender::Rendered);
    quint64 last = 0;
    // This makes 21 requests, widths 200 to 1000 in steps of 40, in quick succession. Only the id
    // of the last one is kept.
    for (int width = 200; width <= 1000; width += 40)
        last = live.Request(LiveRender::Photo::Of(*record), Sized(width));
    ASSERT_TRUE(live.WaitIdle(30000));
    // One Rendered signal, carrying the last request's id. None of the twenty earlier requests
    // delivered anything.
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_EQ(rendered.at(0).at(0).toULongLong(), last);
    const QImage delivered = rendered.at(0).at(1).value<QImage>();
    ImageFile again(path);
    // A direct RenderImage at 1000 x 750 on a fresh record must match the delivered image exactly.
    EXPECT_EQ(delivered, RenderImage(again, Sized(1000)).image);
}

TEST_F(LiveRenderTest, aResultMadeStaleIsDroppedAndAFailureIsTold) {
    LiveRender live;
    QSignalSpy rendered(&live, &LiveRender::Rendered);
    QSignalSpy failed(&live, &LiveRender::Failed);
    live.Request(LiveRender::Photo::Of(*record), Sized(400));
    live.Invalidate(); // the photo was shown by other means meanwhile
    ASSERT_TRUE(live.WaitIdle(30000));
    EXPECT_EQ(rendered.count(), 0);

    LiveRender::Photo gone = LiveRender::Photo::Of(*record);
    ASSERT_TRUE(QFile::remove(path));
    // With its parameters cleared, the request has to read the file, which was just removed. The
    // render fails.
    gone.params = ImageParams(); // nothing known: the file is read
    live.Request(gone, Sized(400));
    ASSERT_TRUE(live.WaitIdle(30000));
    EXPECT_EQ(rendered.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    // Failed carries a message as its second argument, and it must not be empty.
    EXPECT_FALSE(failed.at(0).at(1).toString().isEmpty());
}

TEST_F(LiveRenderTest, goingAwayDuringARenderWaitsForItAndDeliversNothing) {
    bool delivered = false;
    {
        LiveRender live;
        // delivered lives outside the block, so a late signal after the destructor would still be
        // caught here.
        QObject::connect(&live, &LiveRender::Rendered, [&] { delivered = true; });
        live.Request(LiveRender::Photo::Of(*record), Sized(1000));
    }
    // Queued signals get their chance to arrive here. None may, since the LiveRender is already
    // gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

} // namespace
