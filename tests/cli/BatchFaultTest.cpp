// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — a batch when things go wrong around it: writes that fail (a file-size limit set
// on the process stands in for a full disk), the process killed in the middle of writing, a
// link planted where an output will go, a photo cut short while the run goes on. Each time the
// run says what was not written, no half-written file stands under a final name, and the
// source photos are byte for byte as they were.
#include "imaging/ImageReader.h"
#include "output/BatchEngine.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// The files below a folder, relative and sorted.
QStringList FilesBelow(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Every JPEG under its final name reads completely.
void ExpectCompletePhotos(const QString& folder) {
    for (const QString& name : FilesBelow(folder)) {
        if (!name.endsWith(QLatin1String(".jpg")))
            continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_NO_THROW(ReadImage(QDir(folder).filePath(name)));
    }
}

class BatchFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && src.isValid() && dst.isValid());
        for (int i = 0; i < 4; ++i)
            test::WritePhoto(src.filePath(QStringLiteral("photo%1.jpg").arg(i)), 1200, 900,
                             {{"Exif.Image.Make", "Canon"}});
        before = test::TreeDigest(src.path());
    }
    QStringList BatchArgs() const {
        return {"batch",
                "--source",
                src.path(),
                "--dest",
                dst.path(),
                "--watermark",
                test::SampleWatermark(),
                "--jobs",
                "1"};
    }
    QStringList Env() const { return {"TESSARINE_HOME=" + home.path()}; }

    QTemporaryDir home, src, dst;
    QByteArray before;
};

// Writes fail once a file grows past 2 KB, as on a full disk: every photo is named as failed,
// nothing stands under a final name, and the sources are untouched.
TEST_F(BatchFaultTest, failedWritesAreListedAndLeaveNoFileUnderAFinalName) {
    if (!test::HaveProgram(QStringLiteral("bash")))
        GTEST_SKIP() << "no bash";
    QStringList args = {"-c", "ulimit -f 2 && trap '' XFSZ && exec \"$0\" \"$@\"",
                        test::TessarineProgram()};
    args << BatchArgs();
    const auto r = RunProcess(QStringLiteral("bash"), args, Env());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QString err = QString::fromUtf8(r.err);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(err.contains(QStringLiteral("failed: ") +
                                 src.filePath(QStringLiteral("photo%1.jpg").arg(i))))
            << err.toStdString();
    // The system's own reason, not a guess.
    EXPECT_TRUE(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << err.toStdString();
    // Not even the temporary files stay behind.
    EXPECT_EQ(FilesBelow(dst.path()), QStringList());
    EXPECT_EQ(test::TreeDigest(src.path()), before);
}

// A destination nobody may write to: the run refuses at once and says so. (root writes
// everywhere: for root the folder is made immutable instead, where the file system allows.)
TEST_F(BatchFaultTest, aReadOnlyDestinationIsRefusedWithAClearError) {
    const QString folder = dst.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const bool root = ::geteuid() == 0;
    if (root) {
        if (RunProcess(QStringLiteral("chattr"), {"+i", folder}).exitCode != 0)
            GTEST_SKIP() << "running as root where folders cannot be made immutable";
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    QStringList args = BatchArgs();
    args[4] = folder; // --dest
    const auto r = RunProcess(test::TessarineProgram(), args, Env());
    if (root)
        RunProcess(QStringLiteral("chattr"), {"-i", folder});
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(folder.toUtf8())) << r.err.toStdString();
    EXPECT_EQ(FilesBelow(folder), QStringList());
    EXPECT_EQ(test::TreeDigest(src.path()), before);
}

// The process is killed while it writes: whatever has a final name is a whole photo.
TEST_F(BatchFaultTest, aKilledRunLeavesOnlyWholePhotosUnderFinalNames) {
    for (int i = 4; i < 12; ++i)
        test::WritePhoto(src.filePath(QStringLiteral("photo%1.jpg").arg(i)), 2400, 1800);
    before = test::TreeDigest(src.path());
    QProcess p;
    QStringList env = QProcess::systemEnvironment();
    env << Env();
    p.setEnvironment(env);
    QStringList args = BatchArgs();
    args << "--quality"
         << "100";
    p.start(test::TessarineProgram(), args);
    ASSERT_TRUE(p.waitForStarted(10000));
    // Killed once the first outputs are there, while later ones are being written.
    QElapsedTimer clock;
    clock.start();
    while (FilesBelow(dst.path()).size() < 3 && clock.elapsed() < 60000 &&
           p.state() == QProcess::Running)
        QThread::msleep(2);
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be killed";
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    ExpectCompletePhotos(dst.path());
    EXPECT_EQ(test::TreeDigest(src.path()), before);
}

// A link planted under an output's name: the output replaces the link; what it pointed to is
// left alone.
TEST_F(BatchFaultTest, aPlantedLinkAtTheTargetIsReplacedNotFollowed) {
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("precious.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, dst.filePath(QStringLiteral("photo0.jpg"))));
    const auto r = RunProcess(test::TessarineProgram(), BatchArgs(), Env());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    const QFileInfo out(dst.filePath(QStringLiteral("photo0.jpg")));
    EXPECT_FALSE(out.isSymLink());
    EXPECT_TRUE(out.isFile());
    ExpectCompletePhotos(dst.path());
}

// A photo cut short (or deleted) after the run started: it is named as failed, the others are
// written.
class CutShortHost : public BatchHost {
public:
    std::function<void()> onFirstProgress;
    int AskReplace(const QString&) override { return caYes; }
    void Progress(int, int, const QString&) override {
        if (onFirstProgress) {
            onFirstProgress();
            onFirstProgress = nullptr;
        }
    }
    bool StopRequested() override { return false; }
    void RunError(const QString&) override {}
};

TEST_F(BatchFaultTest, aPhotoCutShortOrDeletedDuringTheRunIsNamedAsFailed) {
    ImageFileList files;
    for (int i = 0; i < 4; ++i)
        files.Add(
            std::make_unique<ImageFile>(src.filePath(QStringLiteral("photo%1.jpg").arg(i)), false));
    BatchJob job;
    job.destFolder = dst.path();
    job.treeFolder = src.path();
    job.render.imageSize = QStringLiteral("100%");
    job.output.format = OutputFormat::Jpeg;
    CutShortHost host;
    const QString cut = src.filePath(QStringLiteral("photo2.jpg"));
    const QString gone = src.filePath(QStringLiteral("photo3.jpg"));
    host.onFirstProgress = [&] {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(200));
        ASSERT_TRUE(QFile::remove(gone));
    };
    VectorView watermark;
    const BatchResult result = RunBatch(files, job, watermark, host);
    QStringList failed;
    for (const auto& f : result.failures)
        failed << QFileInfo(f.path).fileName();
    failed.sort();
    EXPECT_EQ(failed, (QStringList{"photo2.jpg", "photo3.jpg"}));
    EXPECT_EQ(FilesBelow(dst.path()), (QStringList{"photo0.jpg", "photo1.jpg"}));
    ExpectCompletePhotos(dst.path());
}

} // namespace
