// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file list on a large folder: 5000 small camera JPEGs scanned, then sorted
// by location (no header read) and by the date taken (every header read once).
#include "BenchFolder.h"
#include "BenchSupport.h"

#include "browse/FileSort.h"
#include "browse/FolderScan.h"
#include "images/ImageFileList.h"
#include "imaging/ImageWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace tess;

namespace {

constexpr int kPhotos = 5000;

QString Folder() {
    // The last file, p04999.jpg, is taken as proof the folder is complete. If it is missing, all
    // 5000 files are written again.
    const QString dir = QDir::tempPath() + QStringLiteral("/tessarine-filelist-bench");
    if (QFileInfo::exists(dir +
                          QStringLiteral("/p%1.jpg").arg(kPhotos - 1, 5, 10, QLatin1Char('0'))))
        return dir;
    QDir().mkpath(dir);
    // A small picture keeps the folder quick to make. Each file gets a hue from i % 360, so the
    // files differ.
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int i = 0; i < kPhotos; ++i) {
        picture.fill(QColor::fromHsv(i % 360, 120, 200));
        const QString path = dir + QStringLiteral("/p%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        WriteImageFile(path, picture, ImageParams(), WriteSettings());
        // Month, day and minute cycle at different periods, so a sort by date taken has real
        // ordering to do. For example, i = 13 gives month 02, day 14, minute 13.
        bench::WriteCameraExif(path, "Canon EOS R5",
                               QStringLiteral("2026:%1:%2 10:%3:00")
                                   .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0')));
    }
    return dir;
}

// This host never cancels, so every scan runs to the end.
class NoCancel : public ScanHost {
public:
    void EnteringFolder(const QString&, int) override {}
    bool Cancelled() override { return false; }
};

// Each iteration rescans the whole folder into a new list and then sorts it, so scan and sort are
// timed together. Only the criterion differs between the two benchmarks.
void ScanAndSort(benchmark::State& state, int criterion) {
    const QString folder = Folder();
    for (auto _ : state) {
        ImageFileList files;
        ScanRequest request;
        request.folder = folder;
        // QList::value returns a default item when the list is empty, so this never indexes out of
        // range.
        request.filterText = FileFilterItems().value(0).text;
        NoCancel host;
        RescanFolder(request, files, host);
        SortImageFiles(files, criterion, false);
        // The check comes after the sort, so a sort that dropped entries is caught too.
        if (files.Count() != kPhotos)
            state.SkipWithError("not every photo was listed");
    }
    // Items are files, so the rate reads files per second.
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

void ScanSortByLocation(benchmark::State& state) {
    ScanAndSort(state, kSortLocation);
}
void ScanSortByDateTaken(benchmark::State& state) {
    ScanAndSort(state, kSortPictureTakenDate);
}

BENCHMARK(ScanSortByLocation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScanSortByDateTaken)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return tess::bench::RunBenchmarks(argc, argv);
}
