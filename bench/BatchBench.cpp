// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the end-to-end batch: a folder of 24-megapixel JPEGs to 1600x1200 JPEG q85
// with a text and a logo watermark, EXIF kept. Reports photos per second.
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "output/BatchEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tess;

namespace {

constexpr int kPhotos = 6;

// The source folder, made once.
QString SourceFolder() {
    // The fixed path under the temporary folder is the same one WindowBench writes to.
    // WriteBenchPhotos skips files that already exist, so only the first run pays for writing the
    // 6000x4000 JPEGs.
    const QString dir = QDir::tempPath() + QStringLiteral("/tessarine-batch-bench");
    bench::WriteBenchPhotos(dir, kPhotos);
    return dir;
}

// This host lets the run go unattended: it answers every replace question with caYesToAll, never
// asks for a stop, and drops progress and error reports.
class NoQuestions : public BatchHost {
public:
    int AskReplace(const QString&) override { return caYesToAll; }
    void Progress(int, int, const QString&) override {}
    bool StopRequested() override { return false; }
    void RunError(const QString&) override {}
};

// The job and watermark are built once, outside the timed loop. Only building the file list and
// running the batch are measured.
void BatchWatermark24MPto1600x1200(benchmark::State& state) {
    const QString source = SourceFolder();
    const VectorView watermark = bench::BenchWatermark();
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
    // The worker count comes from the registered args, so it is 1 or 2.
    job.jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The list and the host are made fresh in each iteration, so their setup is inside the
        // timed region.
        ImageFileList files;
        for (int i = 0; i < kPhotos; ++i)
            files.Add(
                std::make_unique<ImageFile>(source + QStringLiteral("/photo%1.jpg").arg(i), false));
        NoQuestions host;
        const BatchResult r = RunBatch(files, job, watermark, host);
        // A short count marks the benchmark as failed, so it never reports a rate for a partial
        // run.
        if (r.written != kPhotos)
            state.SkipWithError("not every photo was written");
    }
    // Counting photos as items makes the rate read photos per second. For example, 10 iterations
    // give 60 items.
    state.SetItemsProcessed(state.iterations() * kPhotos);
}
// Wall-clock time is used, so work done off the benchmark thread counts too. MinTime(5) keeps each
// jobs setting running for at least 5 s.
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
