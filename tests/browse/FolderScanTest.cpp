// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the folder scan and the file list's order, over a generated folder tree.
#include "browse/FolderScan.h"
#include "browse/FileSort.h"

#include "browse/PhotoSearch.h"
#include "images/ImageFileList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Records each subfolder the scan enters by its last path component, together with the count
// passed in, and can ask the scan to stop once a set number of folders has been recorded.
class ScanRecorder : public ScanHost {
public:
    // The found value is stored as given. The depth-first test shows it is the number of photos
    // listed when the folder is entered: 3 at sub1, 4 at deep after e.jpg, and 5 at sub2 after
    // f.jpeg.
    void EnteringFolder(const QString& path, int found) override {
        visited << QFileInfo(path).fileName();
        counts << found;
    }
    // With cancelAfter left at -1 the host never cancels. With 1 it reports cancelled once the
    // first folder has been recorded, and the cancel test shows that folder's own photos are still
    // listed before the scan stops.
    bool Cancelled() override { return cancelAfter >= 0 && visited.size() >= cancelAfter; }
    QStringList visited;
    QList<int> counts;
    int cancelAfter = -1;
};

// Builds a tree of empty files in a temporary folder: photos with mixed-case extensions, two
// levels of subfolders, a hidden file, a hidden folder and names with no usable image extension.
class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files stay empty, and the listing tests still pass with them, so the filter decides
        // by file name alone.
        for (const char* name : {"a.jpg", "B.JPG", "c.png", "sub1/e.jpg", "sub1/deep/f.jpeg",
                                 "sub2/g.tif", "sub2/h.jpg", ".hidden.jpg", ".secret/i.jpg"})
            Touch(QString::fromLatin1(name));
        // These are distractors: a name with no extension, a text file, a cut-short ".jp" name and
        // a trailing dot that leaves an empty extension.
        for (const char* name : {"noext", "d.txt", "odd.jp", "trailing."})
            Touch(QString::fromLatin1(name));
    }
    // Parent folders are made first because QFile::open does not create missing directories. An
    // ASSERT inside this void helper ends only the helper, not the test.
    void Touch(const QString& relative) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Runs one RescanFolder over the fixture root with the filter at the given index of
    // FileFilterItems. It returns the listed paths relative to the root, in list order. The file
    // list is cleared first so repeated calls in one test don't pile up, but the host's records
    // are not reset.
    QStringList Scan(int filter, bool recursive, ScanRecorder& host, bool* complete = nullptr) {
        ScanRequest r;
        r.folder = root.path();
        r.filterText = FileFilterItems().at(filter).text;
        r.recursive = recursive;
        files.Clear();
        // Returns true when the scan ran to the end and false when it was cancelled, as the cancel
        // and loop tests show.
        const bool done = RescanFolder(r, files, host);
        if (complete)
            *complete = done;
        QStringList names;
        for (int i = 0; i < files.Count(); ++i)
            names << QDir(root.path()).relativeFilePath(files.Items(i)->FullPath());
        return names;
    }
    QTemporaryDir root;
    ImageFileList files;
};

TEST_F(FolderScanTest, theFilterComparesExtensionsWithoutCaseAndNeverListsNamesWithoutOne) {
    const QList<FileFilterItem> items = FileFilterItems();
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items[1].text, QStringLiteral("JPEG files (*.jpg;*.jpeg;*.jpe)"));
    EXPECT_EQ(items[7].text, QStringLiteral("HEIF files (*.heic;*.heif;*.hif)"));
    EXPECT_EQ(items[9].text, QStringLiteral("WebP files (*.webp)"));
    EXPECT_TRUE(items[10].text.contains(QStringLiteral("*.cr3;*.nef")));
    EXPECT_TRUE(items[0].text.startsWith(QStringLiteral("All image files (*.jpg;")));
    ScanRecorder host;
    // The extension test is a substring test on the filter's text: ".jp" passes it.
    EXPECT_EQ(Scan(1, false, host), (QStringList{"a.jpg", "B.JPG", "odd.jp"}));
    EXPECT_EQ(Scan(5, false, host), (QStringList{"c.png"}));
    // Hidden entries are skipped: .hidden.jpg is left out here, and the recursive test never
    // enters .secret.
    const QStringList all = Scan(0, false, host);
    EXPECT_FALSE(all.contains(QStringLiteral("noext")));
    EXPECT_FALSE(all.contains(QStringLiteral("trailing.")));
    EXPECT_FALSE(all.contains(QStringLiteral("d.txt")));
    EXPECT_FALSE(all.contains(QStringLiteral(".hidden.jpg")));
}

TEST_F(FolderScanTest, aFoldersPhotosComeBeforeThoseOfItsSubfoldersDepthFirst) {
    ScanRecorder host;
    // The root's photos come first in name order, ignoring case (a, B, odd). Each subfolder's
    // photos follow depth-first, so sub1/deep comes before sub2. The JPEG filter drops sub2/g.tif.
    EXPECT_EQ(Scan(1, true, host), (QStringList{"a.jpg", "B.JPG", "odd.jp", "sub1/e.jpg",
                                                "sub1/deep/f.jpeg", "sub2/h.jpg"}));
    // Only subfolders are reported; the root itself is not, and the hidden .secret folder never
    // is.
    EXPECT_EQ(host.visited, (QStringList{"sub1", "deep", "sub2"}));
    EXPECT_EQ(host.counts, (QList<int>{3, 4, 5}));
}

TEST_F(FolderScanTest, aCancelKeepsThePhotosFoundSoFar) {
    ScanRecorder host;
    host.cancelAfter = 1; // cancelled once the first subfolder was entered
    bool complete = true;
    // The scan stops before entering deep, yet e.jpg is kept, because it belongs to sub1, the
    // folder whose entry triggered the cancel.
    EXPECT_EQ(Scan(1, true, host, &complete),
              (QStringList{"a.jpg", "B.JPG", "odd.jp", "sub1/e.jpg"}));
    // complete starts true so that this check proves RescanFolder wrote false into it.
    EXPECT_FALSE(complete);
}

TEST(FileListOrder, sortsByTotalPixelsWithTiesByNameAndByDateWithUndatedFirst) {
    QTemporaryDir dir;
    // Writes a real photo of the given size. Each one carries a make tag, so all have EXIF, and an
    // empty taken string leaves the photo undated.
    auto add = [&](ImageFileList& files, const char* name, int w, int h, const char* taken) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        test::KeyValues exif = {{"Exif.Image.Make", "Canon"}};
        if (*taken)
            exif.push_back({"Exif.Photo.DateTimeOriginal", taken});
        test::WritePhoto(path, w, h, exif);
        files.Add(std::make_unique<ImageFile>(path));
    };
    ImageFileList files;
    // Total pixels: p10 has 600, p2 600, p1 100 and p3 1600, so p10 and p2 tie.
    add(files, "p10.jpg", 30, 20, "2026:03:10 10:00:00");
    add(files, "p2.jpg", 20, 30, "");
    add(files, "p1.jpg", 10, 10, "2026:01:01 10:00:00");
    add(files, "p3.jpg", 40, 40, "");
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < files.Count(); ++i)
            out << QFileInfo(files.Items(i)->FullPath()).fileName();
        return out;
    };
    SortImageFiles(files, kSortTotalPixels, false);
    // Ascending: p1 (100), then the 600 tie broken by name with p2 before p10, which shows that
    // digit runs compare as numbers, then p3 (1600).
    EXPECT_EQ(names(), (QStringList{"p1.jpg", "p2.jpg", "p10.jpg", "p3.jpg"}));
    SortImageFiles(files, kSortTotalPixels, true);
    // Descending reverses the whole order, including the tie, so p10 now comes before p2.
    EXPECT_EQ(names(), (QStringList{"p3.jpg", "p10.jpg", "p2.jpg", "p1.jpg"}));
    SortImageFiles(files, kSortPictureTakenDate, false);
    // Undated photos come first, in name order (p2, p3), then the dated ones from oldest to
    // newest.
    EXPECT_EQ(names(), (QStringList{"p2.jpg", "p3.jpg", "p1.jpg", "p10.jpg"}));
    SortImageFiles(files, kSortLocation, false);
    // Ordering by location also puts p2 before p10, so numbers inside names are compared by value
    // here too.
    EXPECT_EQ(names(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg", "p10.jpg"}));
}

TEST_F(FolderScanTest, inSearchModeOnlyMatchingPhotosAreListed) {
    QTemporaryDir dir;
    test::WritePhoto(dir.filePath(QStringLiteral("canon.jpg")), 16, 16,
                     {{"Exif.Image.Make", "Canon"}});
    test::WritePhoto(dir.filePath(QStringLiteral("nikon.jpg")), 16, 16,
                     {{"Exif.Image.Make", "Nikon"}});
    test::WritePhoto(dir.filePath(QStringLiteral("plain.jpg")), 16, 16);
    SearchCriteria search;
    // The misspelled text finds the matching make through equal Soundex codes. The photo with the
    // other make and the one without EXIF are both left out of the list.
    search.exifOperator = ExifOperator::SimilarTo;
    search.exifField = 1;
    search.exifText = QStringLiteral("Cannon");
    ScanRequest r;
    r.folder = dir.path();
    r.filterText = FileFilterItems().at(0).text;
    r.search = &search;
    ScanRecorder host;
    ImageFileList found;
    RescanFolder(r, found, host);
    ASSERT_EQ(found.Count(), 1);
    EXPECT_TRUE(found.Items(0)->FullPath().endsWith(QStringLiteral("canon.jpg")));
}

} // namespace

namespace {

// A symbolic link from a/b back to the root makes the tree a loop.
TEST(FolderScanLoops, aFolderReachedTwiceIsVisitedOnce) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("a/b")));
    test::WritePhoto(root.filePath(QStringLiteral("a/b/p.jpg")), 16, 16);
    // A bind-mount-like second way into the same folder cannot be made without privileges; a
    // link back to the top is the loop a scan meets most often.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath(QStringLiteral("a/b/back"))));
    // Counts every EnteringFolder call.
    struct Host : ScanHost {
        void EnteringFolder(const QString&, int) override { ++folders; }
        bool Cancelled() override { return false; }
        int folders = 0;
    } host;
    ScanRequest r;
    r.folder = root.path();
    r.filterText = FileFilterItems().at(0).text;
    r.recursive = true;
    ImageFileList files;
    // The scan still runs to the end despite the loop.
    EXPECT_TRUE(RescanFolder(r, files, host));
    EXPECT_EQ(files.Count(), 1);
    // Two folders are reported, a and a/b. The link leads back to the root, which is already
    // scanned and is not reported as entered.
    EXPECT_EQ(host.folders, 2);
    // ScanPhotos also finds the single photo once through the same loop.
    EXPECT_EQ(ScanPhotos(root.path(), true).size(), 1);
}

} // namespace
