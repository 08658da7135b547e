// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the batch runner through a scripted host.
#include "output/BatchEngine.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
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
    ImageFileList List(const QStringList& rels) {
        ImageFileList files;
        for (const QString& r : rels)
            files.Add(std::make_unique<ImageFile>(Src(r), false));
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
    ImageFileList files = List({"a.jpg", "b.jpg", "c.jpg"});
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
        ImageFileList files = List({"a.jpg", "b.jpg", "c.jpg"});
        ScriptedHost host;
        RunBatch(files, Job(), watermark, host);
    }
    // Second run: "Rename" once silences the question for the rest of the run.
    ImageFileList files = List({"a.jpg", "b.jpg", "c.jpg"});
    ScriptedHost host;
    host.answers = {caRename};
    RunBatch(files, Job(), watermark, host);
    EXPECT_EQ(host.asked, QStringList{"a.jpg"});
    EXPECT_EQ(Written(),
              (QStringList{"a.jpg", "a_01.jpg", "b.jpg", "b_01.jpg", "c.jpg", "c_01.jpg"}));
    // Resume: existing outputs are left alone without a question; new ones are written.
    MakePhoto(QStringLiteral("d.jpg"));
    ImageFileList more = List({"a.jpg", "d.jpg"});
    BatchJob job = Job();
    job.resume = true;
    ScriptedHost quiet;
    const BatchResult r = RunBatch(more, job, watermark, quiet);
    EXPECT_TRUE(quiet.asked.isEmpty());
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(Written().contains(QStringLiteral("d.jpg")));
    // Cancel ends the run.
    ImageFileList again = List({"a.jpg", "b.jpg"});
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
    ImageFileList files = List({"top.jpg", "broken.jpg", "sub/x.jpg"});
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
    ImageFileList files = List({"a.jpg", "b.jpg", "c.jpg"});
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
    ImageFileList files = List({"pages.tif"});
    BatchJob job = Job();
    job.render.multipageSupport = true;
    ScriptedHost host;
    RunBatch(files, job, watermark, host);
    EXPECT_EQ(Written(),
              (QStringList{"pages_Frame_001.jpg", "pages_Frame_002.jpg", "pages_Frame_003.jpg"}));
    ImageFileList again = List({"pages.tif"});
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
    ImageFileList files = List({"pages.tif"});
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
    ImageFileList files = List({"a.jpg", "b.jpg"});
    ScriptedHost host;
    const BatchResult r = RunBatch(files, Job(), watermark, host);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(test::TreeDigest(src.path()), before);
}

// The same run with one worker and with four gives the same files, byte for byte: outputs
// that exist from before, photos of the run that take the same output name (the later one in
// the list wins, whichever finishes first), renamed outputs, a photo that fails, and a rerun
// with resume over the run's own output.
TEST_F(BatchTest, writesTheSameFilesWithOneWorkerOrFour) {
    for (int i = 0; i < 7; ++i)
        MakePhoto(QStringLiteral("p%1.jpg").arg(i), 80 + i * 7, 60);
    QFile broken(Src(QStringLiteral("p3.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("\xFF\xD8\xFF\xE0 broken");
    broken.close();
    // "a.jpg" and "a.png" both give "a.jpg"; the large one comes first and takes longest.
    MakePhoto(QStringLiteral("a.jpg"), 2400, 1600);
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(Src(QStringLiteral("a.png"))));
    const QStringList names = {"a.jpg",  "a.png",  "p0.jpg", "p1.jpg", "p2.jpg",
                               "p3.jpg", "p4.jpg", "p5.jpg", "p6.jpg"};
    VectorObject text;
    text.kind = ObjectKind::Text;
    text.rect = {0, 0, 59, 19};
    text.font.height = 12;
    text.font.SetFaceName(QStringLiteral("Arial"));
    SetObjId(text, idAutoNumber);
    SetObjTemplate(text, QStringLiteral("'No. '###"));
    SetObjAutoPosition(text, 9);
    watermark.AddObject(text);

    struct Case {
        const char* name;
        int answer;         // the first answer to a collision
        const char* rename; // template, or nullptr
        int expectedFiles;  // in the destination after the first run
    };
    const Case cases[] = {
        {"rename on collision", caRename, nullptr, 10}, // 2 old + 8 photos
        {"replace all", caYesToAll, nullptr, 7},        // 2 replaced, a.jpg once
        {"skip all", caNoToAll, nullptr, 7},            // a.png skipped
        {"rename template", caYesToAll, "'shot'", 10},  // shot.jpg, shot (1).jpg ... + 2 old
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](int jobs, const QString& dest, bool resume) {
            QDir().mkpath(dest);
            ImageFileList files = List(names);
            BatchJob job = Job();
            job.destFolder = dest;
            job.jobs = jobs;
            job.resume = resume;
            if (c.rename) {
                job.output.rename.enabled = true;
                job.output.rename.tmpl = QString::fromLatin1(c.rename);
            }
            ScriptedHost host;
            host.answers = {c.answer};
            return RunBatch(files, job, watermark, host);
        };
        auto contents = [](const QString& dest) {
            QMap<QString, QByteArray> out;
            QDirIterator it(dest, QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                f.open(QIODevice::ReadOnly);
                out.insert(QFileInfo(f.fileName()).fileName(), f.readAll());
            }
            return out;
        };
        QMap<QString, QByteArray> results[2];
        for (int n = 0; n < 2; ++n) {
            const QString dest = dst.filePath(QStringLiteral("%1-%2").arg(c.name).arg(n));
            QDir().mkpath(dest);
            // Outputs that exist before the run.
            QFile(dest + QStringLiteral("/p0.jpg")).open(QIODevice::WriteOnly);
            QFile(dest + QStringLiteral("/p5.jpg")).open(QIODevice::WriteOnly);
            const BatchResult r = run(n == 0 ? 1 : 4, dest, false);
            EXPECT_EQ(r.failures.size(), 1u);
            results[n] = contents(dest);
            // A rerun with resume over its own output writes nothing.
            const BatchResult again = run(n == 0 ? 1 : 4, dest, true);
            EXPECT_EQ(again.written, 0);
            EXPECT_EQ(again.skipped, static_cast<int>(names.size()) - 1);
            EXPECT_EQ(contents(dest), results[n]);
        }
        EXPECT_EQ(results[0].keys(), results[1].keys());
        EXPECT_EQ(results[0].size(), c.expectedFiles) << results[0].keys().join(u' ').toStdString();
        for (const QString& name : results[0].keys())
            EXPECT_TRUE(results[0][name] == results[1][name]) << name.toStdString();
        if (c.answer == caYesToAll && !c.rename) {
            // The later photo of the list wrote "a.jpg" last.
            QImage a;
            ASSERT_TRUE(a.loadFromData(results[1][QStringLiteral("a.jpg")]));
            EXPECT_EQ(a.width(), 40);
        }
    }
}

// Rerunning a renaming batch into the same folder: names are unique among the photos of one
// run (three photos of the same second), never against the files a run wrote before, so a
// rerun meets them as collisions; the photos' upper-case extension plays no part.
TEST_F(BatchTest, aRenamingRerunMeetsItsOwnOutputsAsCollisions) {
    for (const char* n : {"A.JPG", "B.JPG", "C.JPG"})
        MakePhoto(QString::fromLatin1(n));
    auto run = [&](bool resume, int answer) {
        ImageFileList files = List({"A.JPG", "B.JPG", "C.JPG"});
        BatchJob job = Job();
        job.resume = resume;
        job.jobs = 2;
        job.output.rename.enabled = true;
        job.output.rename.tmpl = QStringLiteral("yyyymmdd hhnnss");
        ScriptedHost host;
        host.answers = {answer};
        const BatchResult r = RunBatch(files, job, watermark, host);
        return std::make_pair(r, host.asked);
    };
    const QStringList expected = {"20050310_140509 (1).jpg", "20050310_140509 (2).jpg",
                                  "20050310_140509.jpg"};
    const auto [first, firstAsked] = run(false, caYesToAll);
    EXPECT_EQ(first.written, 3);
    EXPECT_TRUE(firstAsked.isEmpty());
    EXPECT_EQ(Written(), expected);
    const auto [resumed, resumedAsked] = run(true, caYesToAll);
    EXPECT_EQ(resumed.written, 0);
    EXPECT_EQ(resumed.skipped, 3);
    EXPECT_EQ(Written(), expected);
    // In the window the question comes up for the first existing output.
    const auto [asked, question] = run(false, caYesToAll);
    EXPECT_EQ(question, QStringList{"20050310_140509.jpg"});
    EXPECT_EQ(asked.written, 3);
    EXPECT_EQ(Written(), expected);
}

// Renaming in place: a photo that carries its new name already keeps it, so running the
// same rename again changes nothing; names are still unique within the folder.
TEST_F(BatchTest, renamingInPlaceTwiceChangesNothingTheSecondTime) {
    struct Case {
        const char* folder;
        QStringList photos;
        const char* tmpl;
        bool restoreExtension;
        QStringList expected; // the folder after the first run, and after the second
    };
    const Case cases[] = {
        {"named", {"20050310_140509.jpg"}, "yyyymmdd hhnnss", false, {"20050310_140509.jpg"}},
        {"same second",
         {"a.jpg", "b.jpg"},
         "yyyymmdd hhnnss",
         false,
         {"20050310_140509 (1).jpg", "20050310_140509.jpg"}},
        {"right extension", {"x.jpg"}, "*", true, {"x.jpg"}},
        {"numbered", {"b.jpg", "c.jpg"}, "'p'##", false, {"p01.jpg", "p02.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromLatin1(c.folder);
        for (const QString& p : c.photos)
            MakePhoto(folder + u'/' + p);
        BatchJob job = Job();
        job.output.rename.enabled = true;
        job.output.rename.tmpl = QString::fromLatin1(c.tmpl);
        job.output.rename.restoreExtension = c.restoreExtension;
        for (int round = 0; round < 2; ++round) {
            QStringList rels;
            for (const QString& name : QDir(Src(folder)).entryList(QDir::Files, QDir::Name))
                rels << folder + u'/' + name;
            ImageFileList files = List(rels);
            ScriptedHost host;
            const BatchResult r = RunRename(files, job, host);
            EXPECT_TRUE(r.failures.empty());
            EXPECT_EQ(QDir(Src(folder)).entryList(QDir::Files, QDir::Name), c.expected)
                << "round " << round;
            if (round == 1) {
                EXPECT_EQ(r.written, 0);
            }
        }
    }
}

// A batch never writes into the source folder, not even the folder's crop-window store: only
// a crop window changed in the window is saved.
TEST_F(BatchTest, aBatchLeavesTheCropWindowStoreAsItWas) {
    MakePhoto(QStringLiteral("a.jpg"), 60, 40);
    MakePhoto(QStringLiteral("b.jpg"), 60, 40);
    {
        ImageFile a(Src(QStringLiteral("a.jpg")), true);
        a.EnsureParams();
        a.ChangeCropWindow({1, 1, 30, 20});
    }
    const QByteArray before = test::TreeDigest(src.path());
    for (bool save : {false, true}) {
        ImageFileList files = List({"a.jpg", "b.jpg"});
        BatchJob job = Job();
        job.saveCropWindows = save;
        job.destFolder = dst.filePath(save ? QStringLiteral("on") : QStringLiteral("off"));
        ScriptedHost host;
        EXPECT_EQ(RunBatch(files, job, watermark, host).written, 2);
        EXPECT_EQ(test::TreeDigest(src.path()), before) << "saveCropWindows " << save;
    }
}

} // namespace
