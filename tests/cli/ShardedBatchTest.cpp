// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — sharded batches: parts of one list run at once under GNU parallel, with a shared
// journal, give exactly the files of a single run; a journaled rerun writes nothing and redoes
// an output that no longer holds what the journal recorded.
#include "output/BatchJournal.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

QMap<QString, QByteArray> Contents(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        out.insert(QDir(root).relativeFilePath(f.fileName()), f.readAll());
    }
    return out;
}

class ShardedBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && dir.isValid());
        src = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(src + QStringLiteral("/sub"));
        QStringList lines;
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            test::WritePhoto(src + u'/' + name, 160 + i * 9, 120,
                             {{"Exif.Photo.DateTimeOriginal", "2008:03:15 09:52:01"}});
            lines << name;
        }
        test::WritePhoto(src + QStringLiteral("/sub/deep.jpg"), 90, 60);
        lines << QStringLiteral("sub/deep.jpg");
        // "a.jpg" and "a.png" give the same output name.
        test::WritePhoto(src + QStringLiteral("/a.jpg"), 300, 200);
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::darkGreen);
        small.save(src + QStringLiteral("/a.png"));
        lines << QStringLiteral("a.jpg") << QStringLiteral("a.png");
        // A photo that fails.
        QFile broken(src + QStringLiteral("/broken.jpg"));
        broken.open(QIODevice::WriteOnly);
        broken.write("\xFF\xD8\xFF\xE0 broken");
        broken.close();
        lines.insert(4, QStringLiteral("broken.jpg"));
        list = dir.filePath(QStringLiteral("list.txt"));
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join(u'\n').toUtf8() + '\n');
        photos = static_cast<int>(lines.size());
    }
    QStringList Args(const QString& dest, const QStringList& extra) const {
        return QStringList{"batch",
                           "--source",
                           src,
                           "--dest",
                           dest,
                           "--watermark",
                           test::SampleWatermark(),
                           "--files-from",
                           list,
                           "--format",
                           "jpeg",
                           "--jobs",
                           "1"} +
               extra;
    }
    QStringList Env() const { return {"TESSARINE_HOME=" + home.path()}; }

    QTemporaryDir home, dir;
    QString src, list;
    int photos = 0;
};

// Three parts at once through GNU parallel, one journal shared by them, against one run: the
// same files, names and bytes; every photo once in the merged journal; a rerun with --resume
// and the journal writes nothing, and redoes an output found damaged.
TEST_F(ShardedBatchTest, threePartsUnderParallelAreExactlyOneRun) {
    if (!test::HaveProgram(QStringLiteral("parallel")))
        GTEST_SKIP() << "GNU parallel is not installed";
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"names kept", {}},
        {"running number", {"--rename", "'shot'###"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::fromLatin1(c.name).replace(u' ', u'-');
        const QString single = dir.filePath(tag + QStringLiteral("-single"));
        const QString sharded = dir.filePath(tag + QStringLiteral("-sharded"));
        // An output there from before: the collision rules meet it in both.
        for (const QString& d : {single, sharded}) {
            QDir().mkpath(d);
            QFile old(d + QStringLiteral("/p1.jpg"));
            old.open(QIODevice::WriteOnly);
            old.write("old");
        }
        const auto one = RunProcess(test::TessarineProgram(), Args(single, c.options), Env());
        EXPECT_EQ(one.exitCode, 1) << one.err.toStdString(); // the broken photo
        const QString journal = dir.filePath(tag + QStringLiteral(".jsonl"));
        QStringList args = {"--will-cite", "--quote", "-j3", test::TessarineProgram()};
        args << Args(sharded, c.options + QStringList{"--shard", "{}/3", "--journal", journal});
        args << ":::"
             << "0"
             << "1"
             << "2";
        const auto three = RunProcess(QStringLiteral("parallel"), args, Env());
        EXPECT_EQ(three.exitCode, 1) << three.err.toStdString(); // one part has the broken one
        const auto want = Contents(single), got = Contents(sharded);
        EXPECT_EQ(got.keys(), want.keys());
        for (const QString& name : want.keys())
            EXPECT_TRUE(got[name] == want[name]) << name.toStdString();

        // The merged journal: every photo once.
        const QString merged = dir.filePath(tag + QStringLiteral("-merged.jsonl"));
        const auto summary = RunProcess(
            test::TessarineProgram(),
            {"journal", journal, "--list", list, "--source", src, "--merged", merged}, Env());
        EXPECT_EQ(summary.exitCode, 1) << summary.out.toStdString(); // a failure
        EXPECT_TRUE(summary.out.contains("failed: " + (src + "/broken.jpg").toUtf8()))
            << summary.out.toStdString();
        EXPECT_TRUE(summary.out.contains("0 of the list missing")) << summary.out.toStdString();
        QFile m(merged);
        ASSERT_TRUE(m.open(QIODevice::ReadOnly));
        QStringList sources;
        while (!m.atEnd())
            sources << QJsonDocument::fromJson(m.readLine()).object()["source"].toString();
        EXPECT_EQ(sources.size(), photos);
        sources.removeDuplicates();
        EXPECT_EQ(sources.size(), photos);

        // A rerun with --resume and the journal writes nothing, also in parts...
        const QByteArray before = test::TreeDigest(sharded);
        QStringList again = {"--will-cite", "--quote", "-j3", test::TessarineProgram()};
        again << Args(sharded,
                      c.options + QStringList{"--shard", "{}/3", "--journal", journal, "--resume"});
        again << ":::"
              << "0"
              << "1"
              << "2";
        RunProcess(QStringLiteral("parallel"), again, Env());
        EXPECT_EQ(test::TreeDigest(sharded), before);
        // ...and an output that no longer holds what the journal recorded is done again.
        const QString victim = sharded + u'/' + want.keys().constLast();
        QFile cut(victim);
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        cut.resize(cut.size() / 2);
        cut.close();
        const auto redo = RunProcess(
            test::TessarineProgram(),
            Args(sharded, c.options + QStringList{"--journal", journal, "--resume"}), Env());
        EXPECT_TRUE(redo.out.startsWith("1 of ")) << redo.out.toStdString();
        EXPECT_EQ(test::TreeDigest(sharded), before);
    }
}

// The list may come on standard input, in its own order: the running number follows it.
TEST_F(ShardedBatchTest, takesTheListFromStandardInput) {
    if (!test::HaveProgram(QStringLiteral("bash")))
        GTEST_SKIP() << "no bash";
    const QString dest = dir.filePath(QStringLiteral("stdin"));
    QStringList args = Args(dest, {"--rename", "'n'#"});
    args[args.indexOf(QStringLiteral("--files-from")) + 1] = QStringLiteral("-");
    const auto r = RunProcess(
        QStringLiteral("bash"),
        QStringList{"-c", "printf 'p3.jpg\\np1.jpg\\n' | \"$0\" \"$@\"", test::TessarineProgram()} +
            args,
        Env());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name), (QStringList{"n1.jpg", "n2.jpg"}));
    // n1 is p3 (the wider photo), n2 is p1.
    EXPECT_GT(QImage(dest + QStringLiteral("/n1.jpg")).width(),
              QImage(dest + QStringLiteral("/n2.jpg")).width());
}

TEST_F(ShardedBatchTest, refusesAWrongShardAndAListReachingOutsideTheSource) {
    const QString dest = dir.filePath(QStringLiteral("out"));
    for (const char* shard : {"3/3", "-1/2", "1", "a/b", "0/0"}) {
        const auto r = RunProcess(test::TessarineProgram(),
                                  Args(dest, {"--shard", QString::fromLatin1(shard)}), Env());
        EXPECT_EQ(r.exitCode, 2) << shard;
    }
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("../outside.jpg\n");
    f.close();
    const auto r = RunProcess(test::TessarineProgram(), Args(dest, {}), Env());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("not inside the source folder")) << r.err.toStdString();
    EXPECT_FALSE(QDir(dest).exists() && !QDir(dest).isEmpty());
}

} // namespace
