// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the output writer: file-size search, the AsIs page, output-only
// conversions, and the AVI slide show.
#include "output/WriteOutput.h"
#include "images/ImageFile.h"
#include "output/AviWriter.h"
#include "output/BatchEngine.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace tess;

namespace {

// Fills every pixel with random bits from a fixed seed and forces alpha opaque. The image is the
// same on each run and compresses poorly under JPEG.
QImage Noisy(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            px[x] = rng.generate() | 0xFF000000u;
    }
    return img;
}

// JpegQualityForLimit returns the quality chosen and puts the encoded file into bytes. The 50k
// limit is 51200 bytes. The results here lie between 95 at most and 11 at least.
TEST(TheFileSizeSearch, takesTheHighestQualityBelowTheLimit) {
    OutputSettings o;
    o.limitFileSize = true;
    o.fileSizeLimit = QStringLiteral("50k");
    const ImageParams none;
    // A small, smooth picture: quality 95 is already below 50 kB.
    QImage smooth(200, 150, QImage::Format_RGB32);
    smooth.fill(Qt::darkBlue);
    QByteArray bytes;
    EXPECT_EQ(JpegQualityForLimit(smooth, none, o, &bytes), 95);
    EXPECT_LT(bytes.size(), 51200);
    // Noise that stays above the limit even at quality 11: written at 11, above the limit.
    const QImage noise = Noisy(1200, 900);
    EXPECT_EQ(JpegQualityForLimit(noise, none, o, &bytes), 11);
    EXPECT_GT(bytes.size(), 51200);
    // In between, the first quality under the limit is taken.
    o.fileSizeLimit = QStringLiteral("60k");
    const QImage medium = Noisy(200, 150);
    const int q = JpegQualityForLimit(medium, none, o, &bytes);
    EXPECT_LT(bytes.size(), 61440);
    // When a lower quality was chosen, quality q + 2 must already reach the limit. So the quality
    // taken is within two steps of the highest that fits.
    if (q < 95) {
        WriteSettings higher;
        higher.jpeg.quality = q + 2;
        EXPECT_GE(EncodeJpegFile(medium, none, higher).size(), 61440);
    }
    // Without a leading digit the limit is −1: the lowest quality.
    o.fileSizeLimit = QStringLiteral("none");
    // "none" has no leading digit, so the limit is −1, which no file can meet, and the lowest
    // quality 11 is used.
    EXPECT_EQ(JpegQualityForLimit(smooth, none, o), 11);
}

// Runs a whole batch in AsIs format, so the PNG source is written as PNG under its own name with
// the PNG writer settings. ImageMagick's identify prints the interlace mode and the original IHDR
// colour type. "PNG 3" means Adam7 interlace and colour type 3, a palette, as 8 colour bits asked.
TEST(TheAsIsPage, writesAPngSourceWithThePngSettings) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("logo.png"));
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30, 128));
    img.save(source);
    ImageFileList files;
    files.Add(std::make_unique<ImageFile>(source, false));
    BatchJob job;
    job.destFolder = dir.filePath(QStringLiteral("out"));
    job.treeFolder = dir.path();
    job.render.imageSize = QStringLiteral("100%");
    job.output.format = OutputFormat::AsIs;
    job.output.writer.png.colorBits = 8;
    job.output.writer.png.interlaced = true;
    // The host answers every replace prompt with yes, ignores progress and errors, and never asks
    // the run to stop.
    struct Host : BatchHost {
        int AskReplace(const QString&) override { return caYes; }
        void Progress(int, int, const QString&) override {}
        bool StopRequested() override { return false; }
        void RunError(const QString&) override {}
    } host;
    const BatchResult r = RunBatch(files, job, VectorView(), host);
    ASSERT_EQ(r.written, 1);
    const QString out = job.destFolder + QStringLiteral("/logo.png");
    const auto id =
        test::RunProcess(QStringLiteral("identify"),
                         {QStringLiteral("-format"),
                          QStringLiteral("%[interlace] %[png:IHDR.color-type-orig]"), out});
    EXPECT_EQ(QString::fromUtf8(id.out).trimmed(), QStringLiteral("PNG 3")); // palette, Adam7
}

// grayScale acts while the image is written: a pure red image read back has equal red and green.
TEST(OutputOnlyConversions, turnTheWrittenPhotoGray) {
    QTemporaryDir dir;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    OutputSettings o;
    o.grayScale = true;
    const QString path = dir.filePath(QStringLiteral("g.png"));
    WriteImage(path, 0, 1, red, ImageParams(), o);
    const QImage back(path);
    EXPECT_EQ(qRed(back.pixel(3, 3)), qGreen(back.pixel(3, 3)));
}

// Opens the file with libavformat and counts every packet read, whatever its stream. Returns −1
// when the file cannot be opened.
int CountVideoFrames(const QString& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(fmt, nullptr);
    AVPacket* pkt = av_packet_alloc();
    int frames = 0;
    // Each read fills pkt with a new reference, and unreferencing it before the next read releases
    // the previous packet's data.
    while (av_read_frame(fmt, pkt) >= 0) {
        ++frames;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return frames;
}

// ImageMagick writes a two-frame GIF: red with a delay of 250, then blue with 50. The still JPEG
// has no delay of its own, so it takes aviInterval 3.
TEST(TheAviSlideShow, repeatsFramesByTheirDelayOrTheInterval) {
    QTemporaryDir dir;
    const QString gif = dir.filePath(QStringLiteral("anim.gif"));
    test::RunProcess(QStringLiteral("convert"),
                     {QStringLiteral("-delay"), QStringLiteral("250"), QStringLiteral("-size"),
                      QStringLiteral("32x24"), QStringLiteral("xc:red"), QStringLiteral("-delay"),
                      QStringLiteral("50"), QStringLiteral("xc:blue"), gif});
    const QString jpg = dir.filePath(QStringLiteral("still.jpg"));
    test::WritePhoto(jpg, 32, 24);
    BatchJob job;
    job.render.imageSize = QStringLiteral("64x48");
    job.render.largeOnly = false;
    job.render.maintainAspectRatio = false;
    job.render.multipageSupport = true;
    job.output.format = OutputFormat::Avi;
    job.output.aviInterval = 3;
    const QString movie = dir.filePath(QStringLiteral("show.avi"));
    AviWriter avi(movie, QSize(64, 48));
    std::vector<int> repeats;
    std::vector<QRgb> colours;
    // The callback records each frame's repeat count and centre colour before passing the frame to
    // the AviWriter, so both the order and the content can be checked.
    job.aviFrame = [&](const QImage& frame, int repeat) {
        repeats.push_back(repeat);
        colours.push_back(frame.pixel(frame.width() / 2, frame.height() / 2));
        avi.AddFrame(frame, repeat);
    };
    ImageFile animation(gif, false), still(jpg, false);
    SaveImagePages(animation, QString(), job, VectorView());
    SaveImagePages(still, QString(), job, VectorView());
    avi.Close();
    // Frames go in playing order: red for 250 (twice), blue for 50 (once), then the still photo.
    EXPECT_EQ(repeats, (std::vector<int>{2, 1, 3}));
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_GT(qRed(colours[0]), 200);
    EXPECT_LT(qBlue(colours[0]), 60);
    EXPECT_GT(qBlue(colours[1]), 200);
    EXPECT_LT(qRed(colours[1]), 60);
    // The repeats 2 + 1 + 3 give six frames in the writer, and reading the file back with
    // libavformat counts the same six.
    EXPECT_EQ(avi.FramesWritten(), 6);
    EXPECT_EQ(CountVideoFrames(movie), 6);
    QFile f(movie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(12);
    // An AVI file starts with "RIFF", then a four-byte size, then the form type "AVI ".
    EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "AVI ");
    EXPECT_FALSE(AviWriter::AvailableCodecs().isEmpty());
}

} // namespace
