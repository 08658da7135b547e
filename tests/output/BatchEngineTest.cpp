// Tessarine — tests of the batch runner through a scripted host.
#include "output/BatchEngine.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

class ScriptedHost : public BatchHost {
public:
    std::vector<int> answers; // given in order; the last repeats
    QStringList asked;
    QStringList statuses;
    QStringList errors;
    int stopAfter = -1; // stop after this many progress reports
    int AskReplace(const QString& fileName) override {
        asked << fileName;
        const int a = answers.empty() ? caNo : answers.front();
        if (answers.size() > 1)
            answers.erase(answers.begin());
        return a;
    }
    void Progress(int, int, const QString& status) override { statuses << status; }
    bool StopRequested() override { return stopAfter >= 0 && statuses.size() >= stopAfter; }
    void RunError(const QString& message) override { errors << message; }
};

class BatchTest : public ::testing::Test {
protected:
    QTemporaryDir src, dst;
    QString Src(const QString& rel) const { return src.filePath(rel); }
    void MakePhoto(const QString& rel, int w = 60, int h = 40) {
        QDir().mkpath(QFileInfo(Src(rel)).absolutePath());
        test::WritePhoto(
            Src(rel), w, h,
            {{"Exif.Image.Make", "Canon"}, {"Exif.Photo.DateTimeOriginal", "2005:03:10 14:05:09"}});
    }
    TImageFiles List(const QStringList& rels) {
        TImageFiles files;
        for (const QString& r : rels)
            files.Add(std::make_unique<TImageFile>(Src(r), false));
        return files;
    }
    BatchJob Job() {
        BatchJob job;
        job.destFolder = dst.path();
        job.treeFolder = src.path();
        job.render.imageSize = QStringLiteral("100%");
        job.output.format = OutputFormat::Jpeg;
        return job;
    }
    QStringList Written() const {
        QStringList out;
        QDirIterator it(dst.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dst.path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    VectorView watermark;
};

TEST_F(BatchTest, namesOutputsByListPositionFromTheCurrentPhoto) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        MakePhoto(QString::fromLatin1(n));
    TImageFiles files = List({"a.jpg", "b.jpg", "c.jpg"});
    BatchJob job = Job();
    job.startIndex = 1; // optionsStartAt with b current
    job.output.rename.enabled = true;
    job.output.rename.tmpl = QStringLiteral("###");
    ScriptedHost host;
    const BatchResult r = RunBatch(files, job, watermark, host);
    EXPECT_EQ(Written(), (QStringList{"002.jpg", "003.jpg"}));
    EXPECT_EQ(r.written, 2);
    EXPECT_TRUE(r.workDone);
    EXPECT_EQ(files.Count(), 0);
    EXPECT_TRUE(host.statuses.front().startsWith(QStringLiteral("b.jpg -> ")));
    EXPECT_TRUE(host.statuses.front().endsWith(QStringLiteral(" (2/3)")));
}

TEST_F(BatchTest, answersCollisionsAsTheUserSaid) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        MakePhoto(QString::fromLatin1(n));
    {
        TImageFiles files = List({"a.jpg", "b.jpg", "c.jpg"});
        ScriptedHost host;
        RunBatch(files, Job(), watermark, host);
    }
    // Second run: "Rename" once silences the question for the rest of the run.
    TImageFiles files = List({"a.jpg", "b.jpg", "c.jpg"});
    ScriptedHost host;
    host.answers = {caRename};
    RunBatch(files, Job(), watermark, host);
    EXPECT_EQ(host.asked, QStringList{"a.jpg"});
    EXPECT_EQ(Written(),
              (QStringList{"a.jpg", "a_01.jpg", "b.jpg", "b_01.jpg", "c.jpg", "c_01.jpg"}));
    // Resume: existing outputs are left alone without a question; new ones are written.
    MakePhoto(QStringLiteral("d.jpg"));
    TImageFiles more = List({"a.jpg", "d.jpg"});
    BatchJob job = Job();
    job.resume = true;
    ScriptedHost quiet;
    const BatchResult r = RunBatch(more, job, watermark, quiet);
    EXPECT_TRUE(quiet.asked.isEmpty());
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(Written().contains(QStringLiteral("d.jpg")));
    // Cancel ends the run.
    TImageFiles again = List({"a.jpg", "b.jpg"});
    ScriptedHost cancel;
    cancel.answers = {caCancel};
    const BatchResult c = RunBatch(again, Job(), watermark, cancel);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.written, 0);
}

TEST_F(BatchTest, mirrorsSubfoldersAndListsFailuresWithoutStopping) {
    MakePhoto(QStringLiteral("top.jpg"));
    MakePhoto(QStringLiteral("sub/x.jpg"));
    QFile broken(Src(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a photo");
    broken.close();
    TImageFiles files = List({"top.jpg", "broken.jpg", "sub/x.jpg"});
    ScriptedHost host;
    const BatchResult r = RunBatch(files, Job(), watermark, host);
    EXPECT_EQ(Written(), (QStringList{"sub/x.jpg", "top.jpg"}));
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_TRUE(r.failures[0].path.endsWith(QStringLiteral("broken.jpg")));
    EXPECT_FALSE(r.failures[0].reason.isEmpty());
}

TEST_F(BatchTest, stopsAfterThePhotoInProgress) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        MakePhoto(QString::fromLatin1(n));
    TImageFiles files = List({"a.jpg", "b.jpg", "c.jpg"});
    ScriptedHost host;
    host.stopAfter = 1;
    const BatchResult r = RunBatch(files, Job(), watermark, host);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(Written(), QStringList{"a.jpg"});
}

TEST_F(BatchTest, writesEveryPageOfAMultiPagePhoto) {
    const QString tif = Src(QStringLiteral("pages.tif"));
    test::RunProcess(QStringLiteral("convert"),
                     {QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:red"),
                      QStringLiteral("xc:lime"), QStringLiteral("xc:blue"), tif});
    TImageFiles files = List({"pages.tif"});
    BatchJob job = Job();
    job.render.multipageSupport = true;
    ScriptedHost host;
    RunBatch(files, job, watermark, host);
    EXPECT_EQ(Written(),
              (QStringList{"pages_Frame_001.jpg", "pages_Frame_002.jpg", "pages_Frame_003.jpg"}));
    TImageFiles again = List({"pages.tif"});
    job.output.format = OutputFormat::Tiff;
    job.destFolder = dst.filePath(QStringLiteral("tiff"));
    RunBatch(again, job, watermark, host);
    const auto info = test::RunProcess(QStringLiteral("identify"), {job.destFolder + "/pages.tif"});
    EXPECT_EQ(QString::fromUtf8(info.out).count(u'\n'), 3);
}

TEST_F(BatchTest, aMultiPagePhotoWrittenOverItselfKeepsEveryPage) {
    // Asked for (the source folder allowed as destination): the pages are read from the
    // source while they are written, so the source is replaced only at the end.
    const QString tif = Src(QStringLiteral("pages.tif"));
    test::RunProcess(QStringLiteral("convert"),
                     {QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:red"),
                      QStringLiteral("xc:lime"), QStringLiteral("xc:blue"), tif});
    TImageFiles files = List({"pages.tif"});
    BatchJob job = Job();
    job.render.multipageSupport = true;
    SaveImagePages(*files.Items(0), tif, job, watermark);
    const auto info =
        test::RunProcess(QStringLiteral("identify"),
                         {QStringLiteral("-format"), QStringLiteral("%[pixel:p{5,5}]\n"), tif});
    EXPECT_EQ(QString::fromUtf8(info.out).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"srgb(255,0,0)", "srgb(0,255,0)", "srgb(0,0,255)"}));
    EXPECT_EQ(QDir(src.path()).entryList(QDir::Files), QStringList{"pages.tif"});
}

TEST_F(BatchTest, leavesTheSourceFolderUntouched) {
    for (const char* n : {"a.jpg", "b.jpg"})
        MakePhoto(QString::fromLatin1(n));
    const QByteArray before = test::TreeDigest(src.path());
    VectorObject text;
    text.kind = ObjectKind::Text;
    text.rect = {0, 0, 59, 19};
    text.font.height = 12;
    SetObjId(text, idDateTime);
    SetObjTemplate(text, QStringLiteral("yyyy"));
    SetObjAutoPosition(text, 9);
    watermark.AddObject(text);
    TImageFiles files = List({"a.jpg", "b.jpg"});
    ScriptedHost host;
    const BatchResult r = RunBatch(files, Job(), watermark, host);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(test::TreeDigest(src.path()), before);
}

TEST_F(BatchTest, writesTheSameFilesWithOneWorkerOrFour) {
    for (int i = 0; i < 7; ++i)
        MakePhoto(QStringLiteral("p%1.jpg").arg(i), 80 + i * 7, 60);
    QFile broken(Src(QStringLiteral("p3.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("\xFF\xD8\xFF\xE0 broken");
    broken.close();
    const QStringList names = {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg",
                               "p4.jpg", "p5.jpg", "p6.jpg"};
    VectorObject text;
    text.kind = ObjectKind::Text;
    text.rect = {0, 0, 59, 19};
    text.font.height = 12;
    text.font.SetFaceName(QStringLiteral("Arial"));
    SetObjId(text, idAutoNumber);
    SetObjTemplate(text, QStringLiteral("'No. '###"));
    SetObjAutoPosition(text, 9);
    watermark.AddObject(text);
    auto run = [&](int jobs, const QString& dest) {
        QDir().mkpath(dest);
        // Outputs that exist before the run: the first collision is answered "Rename".
        QFile(dest + QStringLiteral("/p0.jpg")).open(QIODevice::WriteOnly);
        QFile(dest + QStringLiteral("/p5.jpg")).open(QIODevice::WriteOnly);
        TImageFiles files = List(names);
        BatchJob job = Job();
        job.destFolder = dest;
        job.jobs = jobs;
        ScriptedHost host;
        host.answers = {caRename};
        const BatchResult r = RunBatch(files, job, watermark, host);
        EXPECT_EQ(r.failures.size(), 1u);
        QMap<QString, QByteArray> out;
        QDirIterator it(dest, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            out.insert(QFileInfo(f.fileName()).fileName(), f.readAll());
        }
        return out;
    };
    const auto one = run(1, dst.filePath(QStringLiteral("one")));
    const auto four = run(4, dst.filePath(QStringLiteral("four")));
    EXPECT_EQ(one.keys(), four.keys());
    EXPECT_EQ(one.size(), 8); // two old files and six written photos
    EXPECT_TRUE(one.contains(QStringLiteral("p0_01.jpg")));
    EXPECT_TRUE(one.contains(QStringLiteral("p5_01.jpg")));
    for (const QString& name : one.keys())
        EXPECT_TRUE(one[name] == four[name]) << name.toStdString();
}

} // namespace
