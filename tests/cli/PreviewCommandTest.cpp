// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — `tessarine preview` and `tessarine batch --check`: a script can see the flagged
// photos and refuse a batch by the exit status.
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/WmkFormat.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::RunProcess;

namespace {

// Each test gets a private home, passed through TESSARINE_HOME by Run, and a work folder. The work
// folder holds two photo folders and one watermark.
class PreviewCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid() && work_.isValid());
        QDir(work_.path()).mkpath(QStringLiteral("mixed"));
        QDir(work_.path()).mkpath(QStringLiteral("dark"));
        // "mixed" holds a light photo and a dark one, while "dark" holds only the dark one. The
        // white text should then be flagged on sky.jpg alone.
        Photo(QStringLiteral("mixed/sky.jpg"), QColor(200, 225, 255));
        Photo(QStringLiteral("mixed/night.jpg"), QColor(12, 14, 30));
        Photo(QStringLiteral("dark/night.jpg"), QColor(12, 14, 30));
        // One white text: it reads poorly on the sky only.
        VectorObject text;
        text.kind = ObjectKind::Text;
        text.rect = {100, 300, 499, 379};
        text.font.height = 60;
        text.font.SetFaceName(QStringLiteral("Liberation Sans"));
        text.SetText(QStringLiteral("Studio"));
        SetObjTemplate(text, QStringLiteral("Studio"));
        // Fill and outline are both white, so the whole text is light.
        text.brushColor = text.penColor = 0xFFFFFF;
        WatermarkDocument doc;
        doc.objects = {text};
        QFile f(Path(QStringLiteral("white.wmk")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteWmk(doc));
    }

    void Photo(const QString& name, QColor color) {
        QImage photo(800, 600, QImage::Format_RGB32);
        photo.fill(color);
        test::WritePhoto(Path(name), photo);
    }

    QString Path(const QString& name) const { return QDir(work_.path()).filePath(name); }

    test::ProcessResult Run(QStringList args) {
        return RunProcess(test::TessarineProgram(), args,
                          {QStringLiteral("TESSARINE_HOME=") + home_.path()});
    }

    QTemporaryDir home_, work_;
};

// Both preview and batch run with --check on each folder. The status is 1 when any photo is
// flagged and 0 when none is, and the same per-photo lines and summary appear either way.
TEST_F(PreviewCommand, checkListsTheFlaggedPhotosAndFailsTheScript) {
    struct Case {
        QString folder;
        int status;
        QStringList flagged;
    };
    const Case cases[] = {{QStringLiteral("mixed"), 1, {QStringLiteral("sky.jpg")}},
                          {QStringLiteral("dark"), 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QStringList before = QDir(Path(c.folder)).entryList(QDir::Files);
        for (const QString& command : {QStringLiteral("preview"), QStringLiteral("batch")}) {
            QStringList args{command,
                             QStringLiteral("--source"),
                             Path(c.folder),
                             QStringLiteral("--watermark"),
                             Path(QStringLiteral("white.wmk")),
                             QStringLiteral("--check")};
            // batch needs a destination, but with --check nothing may be written there; after the
            // loop the check is that "out" was never created.
            if (command == QLatin1String("batch"))
                args << QStringLiteral("--dest") << Path(QStringLiteral("out"));
            const test::ProcessResult r = Run(args);
            EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
            const QString out = QString::fromUtf8(r.out);
            for (const QString& name : {QStringLiteral("sky.jpg"), QStringLiteral("night.jpg")}) {
                // Each name must be listed exactly when the case expects it, so night.jpg must
                // never be flagged, even in "mixed".
                const bool listed = out.contains(name + QStringLiteral(": Low contrast"));
                EXPECT_EQ(listed, c.flagged.contains(name)) << out.toStdString();
            }
            // before counts every file in the folder, which here are just the photos. So "mixed"
            // expects "1 of 2 photos have problems" and "dark" expects "0 of 1".
            EXPECT_TRUE(out.contains(QStringLiteral("%1 of %2 photos have problems")
                                         .arg(c.flagged.size())
                                         .arg(before.size())))
                << out.toStdString();
        }
        // Nothing written: no outputs, no sheet, the photos as they were.
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out"))));
        // Comparing names shows that no file was added to or removed from the source folder.
        EXPECT_EQ(QDir(Path(c.folder)).entryList(QDir::Files), before);
    }
}

TEST_F(PreviewCommand, writesTheContactSheetAsPngOrPdf) {
    const QStringList common{QStringLiteral("preview"),
                             QStringLiteral("--source"),
                             Path(QStringLiteral("mixed")),
                             QStringLiteral("--watermark"),
                             Path(QStringLiteral("white.wmk")),
                             QStringLiteral("--thumb"),
                             QStringLiteral("100")};
    const test::ProcessResult png =
        Run(common + QStringList{QStringLiteral("--output"), Path(QStringLiteral("sheet.png"))});
    EXPECT_EQ(png.exitCode, 0) << png.err.toStdString();
    const QImage sheet(Path(QStringLiteral("sheet.png")));
    ASSERT_FALSE(sheet.isNull());
    // With 100 px thumbnails of the two photos in "mixed", the sheet must be at least 2 × 100 =
    // 200 px wide.
    EXPECT_GE(sheet.width(), 2 * 100);

    const test::ProcessResult pdf =
        Run(common + QStringList{QStringLiteral("--output"), Path(QStringLiteral("sheet.pdf")),
                                 QStringLiteral("--flagged-only"), QStringLiteral("--check")});
    // The PDF is written, but --check still returns 1 because sky.jpg is flagged.
    EXPECT_EQ(pdf.exitCode, 1) << pdf.err.toStdString();
    QFile f(Path(QStringLiteral("sheet.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    // pdfinfo is optional. When present, it must report exactly one page, since --flagged-only
    // keeps only sky.jpg.
    if (test::HaveProgram(QStringLiteral("pdfinfo"))) {
        const test::ProcessResult info =
            RunProcess(QStringLiteral("pdfinfo"), {Path(QStringLiteral("sheet.pdf"))});
        EXPECT_TRUE(QString::fromUtf8(info.out).contains(
            QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.out.toStdString();
    }
}

TEST_F(PreviewCommand, refusesWhatItCannotDoWithAReason) {
    const QStringList base{QStringLiteral("preview"), QStringLiteral("--source"),
                           Path(QStringLiteral("mixed")), QStringLiteral("--watermark"),
                           Path(QStringLiteral("white.wmk"))};
    // Each case must be refused with status 2 and a stderr message naming its reason. The third
    // case has --check and no --output, yet the expected complaint is about --thumb, so with
    // --check no sheet path is demanded and the thumb size of 5 is what gets refused.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "--output"},
        {{QStringLiteral("--output"), Path(QStringLiteral("sheet.jpg"))}, ".png or .pdf"},
        {{QStringLiteral("--check"), QStringLiteral("--thumb"), QStringLiteral("5")}, "--thumb"},
        {{QStringLiteral("--output"), Path(QStringLiteral("no/such/folder/sheet.png"))},
         "cannot write"},
    };
    for (const auto& [extra, reason] : cases) {
        const test::ProcessResult r = Run(base + extra);
        EXPECT_EQ(r.exitCode, 2) << extra.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
    }
}

} // namespace
