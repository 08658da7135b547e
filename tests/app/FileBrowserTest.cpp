// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the file browser in the window (offscreen): the report style's header,
// the sort directions when Recursive is toggled, and the progress of clearing a long list.
#include "panels/FileBrowser.h"
#include "MainWindow.h"
#include "Session.h"
#include "browse/FileSort.h"
#include "images/ImageFile.h"
#include "images/ImageFileList.h"
#include "support/GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each test gets a fresh window whose home is a temporary folder, with a photos folder of three
// grey PNGs whose name order and size order differ, already scanned into the window's file list;
// TearDown destroys the window before the folder goes away.
class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        w = test::OpenTestWindow(home.path());
        folder = home.filePath(QStringLiteral("photos"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // By name a, b, c; by size b, a, c.
        const std::pair<const char*, QSize> photos[] = {
            {"a.png", {30, 20}}, {"b.png", {10, 10}}, {"c.png", {50, 40}}};
        // Pixel counts are a 600, b 100 and c 2000, so the files on disk come out in the size
        // order the test expects.
        for (const auto& [name, size] : photos) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::gray);
            ASSERT_TRUE(image.save(QDir(folder).filePath(QString::fromLatin1(name))));
        }
        w->GetSession().folder = folder;
        // Rescan reads the folder into the window's list, and UpdateCommandStates then brings the
        // actions' enabled states up to date with it.
        ASSERT_TRUE(w->Browser().Rescan(false));
        w->UpdateCommandStates();
    }
    void TearDown() override { w.reset(); }

    // Concatenates the base names in list order, so "abc" means a, b, c in that order and a whole
    // ordering can be compared as one string.
    QString Names() {
        QStringList names;
        for (int i = 0; i < w->ImageFiles().Count(); ++i)
            names << QFileInfo(w->ImageFiles().Items(i)->FullPath()).baseName();
        return names.join(QString());
    }
    // Chooses a sort criterion in the list's box, as the user does.
    void SortBy(int criterion) {
        QComboBox* box = w->Browser().SortBy();
        box->setCurrentIndex(criterion);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to reach the browser's handler.
        emit box->activated(criterion);
        w->UpdateCommandStates();
    }
    void ClickSecondColumn() {
        QHeaderView* header = w->Browser().Header();
        // Clicks 20 pixels into the second section at mid-height, which is the column named after
        // the sort field.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
        w->UpdateCommandStates();
    }

    QTemporaryDir home;
    QString folder;
    std::unique_ptr<MainWindow> w;
};

TEST_F(FileBrowserTest, theReportHeaderNamesTheSortFieldAndItsClickReversesTheOrder) {
    auto* files = w->findChild<QDockWidget*>(QStringLiteral("pnFiles"));
    ASSERT_NE(files, nullptr);
    QHeaderView* header = w->Browser().Header();
    EXPECT_TRUE(header->isHidden()) << "thumbnails (docked below) have no header";
    // Docking the file panel at a side switches the browser to the report style, and that style
    // shows the header.
    w->addDockWidget(Qt::LeftDockWidgetArea, files); // docked at a side: the report style
    EXPECT_FALSE(header->isHidden());
    QComboBox* box = w->Browser().SortBy();
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), box->currentText());
    EXPECT_EQ(Names(), QStringLiteral("abc"));
    ClickSecondColumn();
    EXPECT_EQ(Names(), QStringLiteral("cba"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // After the name order was reversed, switching to size sorts ascending again (b 100, a 600, c
    // 2000 pixels), and the header label follows the new criterion.
    SortBy(kSortSize);
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), box->itemText(kSortSize));
    EXPECT_EQ(Names(), QStringLiteral("bac"));
    ClickSecondColumn();
    EXPECT_EQ(Names(), QStringLiteral("cab"));
    w->addDockWidget(Qt::BottomDockWidgetArea, files);
    EXPECT_TRUE(header->isHidden());
}

// The expected orders are size descending "cab", then location descending "cba". Turning Recursive
// on forces location ascending "abc", while size keeps the descending direction it had been given.
TEST_F(FileBrowserTest, recursiveBringsBackTheLocationOrderAndKeepsTheOtherDirections) {
    SortBy(kSortSize);
    test::ActionOf(*w, QStringLiteral("fileSortDirection"))->trigger();
    EXPECT_EQ(Names(), QStringLiteral("cab"));
    SortBy(kSortLocation);
    test::ActionOf(*w, QStringLiteral("fileSortDirection"))->trigger();
    EXPECT_EQ(Names(), QStringLiteral("cba"));
    test::ActionOf(*w, QStringLiteral("fileRecursive"))->trigger();
    EXPECT_EQ(w->Browser().SortCriterion(), kSortLocation);
    EXPECT_EQ(Names(), QStringLiteral("abc"));
    SortBy(kSortSize);
    EXPECT_EQ(Names(), QStringLiteral("cab")) << "the size order kept its direction";
}

// 250 unreadable entries plus the fixture's 3 make 253. Clearing them reports progress at 100 and
// 200 with the bar shown, then a third report that hides it. The spy is created after Reset so
// only the clearing is counted.
TEST_F(FileBrowserTest, clearingALongListShowsItsProgress) {
    for (int i = 0; i < 250; ++i)
        w->ImageFiles().Add(
            std::make_unique<ImageFile>(QDir(folder).filePath(QStringLiteral("x%1.jpg").arg(i))));
    w->Browser().Reset();
    QSignalSpy progress(&w->Browser(), &FileBrowser::Progress);
    QTemporaryDir empty;
    w->GetSession().folder = empty.path();
    w->Browser().Rescan(false);
    EXPECT_EQ(w->ImageFiles().Count(), 0);
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 100);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 200);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(progress.at(i).at(1).toInt(), 253);
        EXPECT_TRUE(progress.at(i).at(2).toBool());
    }
    EXPECT_FALSE(progress.at(2).at(2).toBool()) << "the bar goes away at the end";
}

} // namespace
