// Tessarine — the end-to-end batch: a folder of 24-megapixel JPEGs to 1600x1200 JPEG q85
// with a text and a logo watermark, EXIF kept. Reports photos per second.
#include "BenchSupport.h"

#include "imaging/ImageWriter.h"
#include "imaging/ReadOptions.h"
#include "output/BatchEngine.h"
#include "watermark/Attributes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <exiv2/exiv2.hpp>

using namespace tess;

namespace {

constexpr int kPhotos = 6;

// The source folder, made once: photo-like 24 MP JPEGs at q92 with camera EXIF.
QString SourceFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/tessarine-batch-bench");
    if (QFileInfo::exists(dir + QStringLiteral("/photo5.jpg")))
        return dir;
    QDir().mkpath(dir);
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = dir + QStringLiteral("/photo%1.jpg").arg(i);
        WriteSettings s;
        s.jpeg.quality = 92;
        WriteImageFile(path, bench::PhotoLikePicture(6000, 4000, i + 1), ImageParams(), s);
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        Exiv2::ExifData& ex = image->exifData();
        ex["Exif.Image.Make"] = "Canon";
        ex["Exif.Image.Model"] = "Canon EOS 5D Mark IV";
        ex["Exif.Photo.DateTimeOriginal"] = "2026:06:0" + std::to_string(i + 1) + " 10:00:00";
        ex["Exif.Photo.ExposureTime"] = "1/250";
        image->writeMetadata();
    }
    return dir;
}

VectorView Watermark() {
    VectorView view;
    VectorObject text;
    text.kind = ObjectKind::Text;
    text.rect = {0, 0, 399, 59};
    text.font.SetFaceName(QStringLiteral("Arial"));
    text.font.height = 36;
    text.brushColor = 0xFFFFFF;
    text.penColor = kNoColor;
    text.autoSize = true;
    text.shadow = {true, 3.0, 3, 3};
    SetObjId(text, idDateTime);
    SetObjTemplate(text, QStringLiteral("'(c) 'yyyy' Tessarine'"));
    SetObjAutoPosition(text, 9);
    view.AddObject(text);
    VectorObject logo;
    logo.kind = ObjectKind::Bitmap;
    logo.rect = {0, 0, 159, 159};
    logo.penColor = kNoColor;
    logo.picture = std::make_shared<Picture>();
    logo.picture->image = QImage(160, 160, QImage::Format_ARGB32);
    logo.picture->image.fill(Qt::transparent);
    {
        QPainter p(&logo.picture->image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 180));
        p.drawEllipse(8, 8, 144, 144);
    }
    logo.picture->alphaUsed = true;
    SetObjAutoPosition(logo, 1);
    view.AddObject(logo);
    return view;
}

class NoQuestions : public BatchHost {
public:
    int AskReplace(const QString&) override { return caYesToAll; }
    void Progress(int, int, const QString&) override {}
    bool StopRequested() override { return false; }
    void RunError(const QString&) override {}
};

void BatchWatermark24MPto1600x1200(benchmark::State& state) {
    const QString source = SourceFolder();
    const VectorView watermark = Watermark();
    QTemporaryDir dest;
    BatchJob job;
    job.destFolder = dest.path();
    job.treeFolder = source;
    job.startAnswer = caYesToAll;
    job.render.imageSize = QStringLiteral("1600x1200");
    job.render.resampleFilter = 5; // Lanczos3
    job.output.format = OutputFormat::Jpeg;
    job.output.writer.jpeg.quality = 85;
    job.output.writer.jpeg.optimizeHuffman = true;
    job.output.writer.keepExif = true;
    job.jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TImageFiles files;
        for (int i = 0; i < kPhotos; ++i)
            files.Add(std::make_unique<TImageFile>(source + QStringLiteral("/photo%1.jpg").arg(i),
                                                   false));
        NoQuestions host;
        const BatchResult r = RunBatch(files, job, watermark, host);
        if (r.written != kPhotos)
            state.SkipWithError("not every photo was written");
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BatchWatermark24MPto1600x1200)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5);

} // namespace

int main(int argc, char** argv) {
    return tess::bench::RunBenchmarks(argc, argv);
}
