// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the watermark library: entries, the current watermark, new, rename,
// delete, import and export, and the preview.
#include "watermark/WatermarkLibrary.h"
#include "WatermarkTestSupport.h"
#include "support/TestSupport.h"
#include "watermark/WmkFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace tess;

namespace {

// A box told apart from the others by its "tag" attribute.
VectorObject Tagged(const QString& tag) {
    VectorObject o = test::Box(10, 10, 60, 40);
    SetObjAttribute(o, QStringLiteral("tag"), tag);
    return o;
}

// Tags count from 1, so prefix "a" with count 3 gives a1, a2, a3 in that order, and a count of 0
// gives no objects.
std::vector<VectorObject> TaggedSet(const QString& prefix, int count) {
    std::vector<VectorObject> objects;
    for (int i = 1; i <= count; ++i)
        objects.push_back(Tagged(prefix + QString::number(i)));
    return objects;
}

// Makes a new 4 by 3 picture on each call, so two calls never share one and tests compare images
// rather than pointers. Every pixel differs in colour and alpha: (3, 2), for instance, gets red
// 180, green 160, blue 200 and alpha 80 + 120 + 20 = 220.
PicturePtr SmallPicture() {
    auto p = std::make_shared<Picture>();
    p->image = QImage(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            p->image.setPixel(x, y, qRgba(x * 60, y * 80, 200, 80 + x * 40 + y * 10));
    p->alphaUsed = true;
    return p;
}

// The picture is taken by shared pointer, so passing the same one to two calls makes two bitmap
// objects that share it, as the round-trip test needs.
VectorObject BitmapObject(const QString& tag, PicturePtr picture) {
    VectorObject o = Tagged(tag);
    o.kind = ObjectKind::Bitmap;
    o.picture = std::move(picture);
    SetObjId(o, idImage);
    return o;
}

// Joins the tags with commas in object order. An empty list gives an empty string, which the tests
// compare with QString() to mean no objects.
QString Tags(const std::vector<VectorObject>& objects) {
    QStringList tags;
    for (const VectorObject& o : objects)
        tags.append(GetObjAttribute(o, QStringLiteral("tag")));
    return tags.join(u',');
}

QString Tags(const VectorView& view) {
    return Tags(view.Objects());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so TagsIn checks
// existence first to tell them apart.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first, so names such as "sub/c.wmk" work. The ASSERT in this void helper
// returns only from the helper, not from the calling test.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Writes through the format writer alone, without the library, with every document field but the
// objects left at its default. It returns the path so a call can be used inline.
QString WriteWatermark(const QString& path, std::vector<VectorObject> objects) {
    WatermarkDocument document;
    document.objects = std::move(objects);
    WriteBytes(path, WriteWmk(document));
    return path;
}

// The tags of a file's objects, read without the library; "missing" when there is no file.
QString TagsIn(const QString& path) {
    if (!QFileInfo::exists(path))
        return QStringLiteral("missing");
    return Tags(ReadWmk(Bytes(path)).objects);
}

// Keeps only the file names, joined by '|', so a comparison checks both which entries are listed
// and their order.
QString FileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names.append(QFileInfo(p).fileName());
    return names.join(u'|');
}

// Each test gets its own temporary directory, with the library switched to a "My watermarks"
// folder inside it. imv is the working view whose objects the library loads and writes back.
class ALibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory must exist before any path inside it is used.
        ASSERT_TRUE(tmp.isValid());
        lib.SetTrashEnabled(false); // never the trash of whoever runs the tests
        // The folder does not exist yet; SwitchToFolder creates it, as the folder test below
        // shows.
        ASSERT_TRUE(lib.SwitchToFolder(tmp.filePath(QStringLiteral("My watermarks"))));
    }

    // Built from Folder() so the result matches, character for character, the paths the library
    // itself returns.
    QString Path(const QString& name) const { return lib.Folder() + u'/' + name; }
    // A library file holding boxes tagged prefix1, prefix2, ...
    QString Put(const QString& name, const QString& prefix, int count) {
        return WriteWatermark(Path(name), TaggedSet(prefix, count));
    }
    // Fails the test with the library's error text when selection is refused; an empty path
    // selects nothing.
    void Select(const QString& path) {
        ASSERT_TRUE(lib.SelectEntry(imv, path)) << lib.ErrorString().toStdString();
    }

    QTemporaryDir tmp;
    WatermarkLibrary lib;
    VectorView imv;
};

// Only direct files ending in .wmk, in any letter case, are expected in the list, not hidden
// files, backups, files in subfolders or folders named like watermarks. The content "IEV" is no
// valid watermark, so listing does not depend on file contents. The order ignores case and
// compares numbers by value, so "x 9" comes before "x 10".
TEST_F(ALibrary, listsOnlyTheWatermarkFilesOfItsOwnFolderInNameOrder) {
    for (const char* name : {"b.wmk", "A.WMK", "x 10.wmk", "x 9.wmk", "photo.png", "notes.wmk.bak",
                             ".hidden.wmk", "sub/c.wmk", "folder.wmk/d.wmk"})
        WriteBytes(Path(QString::fromLatin1(name)), "IEV");
    EXPECT_EQ(FileNames(lib.Entries()), QStringLiteral("A.WMK|b.wmk|x 9.wmk|x 10.wmk"));
    // Entries holds full paths, not bare names.
    EXPECT_EQ(lib.Entries().value(0), Path(QStringLiteral("A.WMK")));
}

// Missing parent folders are created too. A path below a plain file fails with an error and leaves
// the previous folder in place.
TEST(ALibraryFolder, isCreatedWhenMissingAndAFileInTheWayIsReported) {
    QTemporaryDir tmp;
    WatermarkLibrary lib;
    const QString nested = tmp.filePath(QStringLiteral("a/b/My watermarks"));
    ASSERT_TRUE(lib.SwitchToFolder(nested)) << lib.ErrorString().toStdString();
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(lib.Folder(), nested);

    WriteBytes(tmp.filePath(QStringLiteral("plain file")), "x");
    EXPECT_FALSE(lib.SwitchToFolder(tmp.filePath(QStringLiteral("plain file/sub"))));
    EXPECT_FALSE(lib.ErrorString().isEmpty());
    EXPECT_EQ(lib.Folder(), nested);
}

// Each case lists the files already present and the name the new watermark should get. With only
// "(1)" taken, the plain name is still free and is the one chosen.
TEST(ANewWatermark, takesTheFirstFreeNameAndLeavesTheOthersAlone) {
    struct Case {
        QStringList present;
        QString expected;
    };
    const QString plain = QStringLiteral("Watermark file.wmk");
    const QString one = QStringLiteral("Watermark file (1).wmk");
    const Case cases[] = {
        {{}, plain},
        {{plain}, one},
        {{plain, one}, QStringLiteral("Watermark file (2).wmk")},
        {{one}, plain},
    };
    QTemporaryDir tmp;
    // A fresh numbered folder for each case keeps files written by earlier cases out of later
    // ones.
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        WatermarkLibrary lib;
        ASSERT_TRUE(lib.SwitchToFolder(tmp.filePath(QString::number(folder++))));
        for (const QString& name : c.present)
            WriteWatermark(lib.Folder() + u'/' + name, {Tagged(name)});
        VectorView imv;
        const QString made = lib.NewWatermark(imv);
        EXPECT_EQ(made, lib.Folder() + u'/' + c.expected);
        EXPECT_EQ(lib.CurrentPath(), made);
        // The new file exists but holds no objects, so TagsIn gives an empty string rather than
        // "missing".
        EXPECT_EQ(TagsIn(made), QString());
        for (const QString& name : c.present)
            EXPECT_EQ(TagsIn(lib.Folder() + u'/' + name), name);
    }
}

TEST_F(ALibrary, newWatermarkWritesTheCurrentObjectsBackAndStartsEmpty) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    const QString made = lib.NewWatermark(imv);
    ASSERT_FALSE(made.isEmpty()) << lib.ErrorString().toStdString();
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1,a2"));
    EXPECT_EQ(imv.Count(), 0);
    EXPECT_EQ(TagsIn(made), QString());
    EXPECT_EQ(lib.CurrentPath(), made);
}

// The fixture selects nothing, so these objects are tied to no file. NewWatermark keeps them in
// the view and writes them into the new file.
TEST_F(ALibrary, objectsMadeWithNoWatermarkCurrentGoIntoTheNewOne) {
    for (const VectorObject& o : TaggedSet(QStringLiteral("x"), 2))
        imv.AddObject(o);
    const QString made = lib.NewWatermark(imv);
    EXPECT_EQ(TagsIn(made), QStringLiteral("x1,x2"));
    EXPECT_EQ(Tags(imv), QStringLiteral("x1,x2"));
    EXPECT_EQ(lib.CurrentPath(), made);
}

// Whatever the typed suffix is, it is replaced by .wmk, and a bare name gets .wmk appended. Only
// the last suffix goes, so "my.logo.PNG" becomes "my.logo.wmk".
TEST_F(ALibrary, renamingForcesTheWatermarkExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Logo.png", "Logo.wmk"},
        {"Logo", "Logo.wmk"},
        {"my.logo.PNG", "my.logo.wmk"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        // Recreated on every pass, because the previous rename moved it away.
        const QString start = Put(QStringLiteral("Start.wmk"), QStringLiteral("s"), 2);
        Select(start);
        const QString renamed = lib.Rename(QString::fromLatin1(typed));
        EXPECT_EQ(renamed, Path(QString::fromLatin1(expected))) << lib.ErrorString().toStdString();
        EXPECT_EQ(lib.CurrentPath(), renamed);
        EXPECT_FALSE(QFileInfo::exists(start));
        EXPECT_EQ(TagsIn(renamed), QStringLiteral("s1,s2"));
        // Removing the renamed file frees "Logo.wmk" for the next case, since taken names are
        // refused.
        QFile::remove(renamed);
    }
}

// The refused names are folder separators, parent references, an empty name and ".png", which
// leaves no name before the extension. So is any name that equals an existing file once the
// extension is forced ("Other.png" becomes "Other.wmk"). Each refusal must change nothing.
TEST_F(ALibrary, renamingRefusesFolderPartsAndTakenNames) {
    const QString start = Put(QStringLiteral("Start.wmk"), QStringLiteral("s"), 1);
    const QString other = Put(QStringLiteral("Other.wmk"), QStringLiteral("o"), 1);
    Select(start);
    for (const char* typed : {"sub/Logo", "../Logo", "Other", "Other.png", "", ".png"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(lib.Rename(QString::fromLatin1(typed)), QString());
        EXPECT_FALSE(lib.ErrorString().isEmpty());
        EXPECT_EQ(lib.CurrentPath(), start);
        EXPECT_EQ(TagsIn(start), QStringLiteral("s1"));
        EXPECT_EQ(TagsIn(other), QStringLiteral("o1"));
    }
    // No refused attempt added or renamed a file.
    EXPECT_EQ(FileNames(lib.Entries()), QStringLiteral("Other.wmk|Start.wmk"));
}

// Import appends the other file's objects after the view's own, in their file order. It returns
// how many it added, or -1 for a file it cannot read.
TEST_F(ALibrary, importAddsTheFilesObjectsAndPicturesOnTop) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 3);
    std::vector<VectorObject> two = {Tagged(QStringLiteral("i1")),
                                     BitmapObject(QStringLiteral("i2"), SmallPicture())};
    two[0].handle = 1; // the same numbers as objects already in the view
    two[1].handle = 2;
    // Written beside the library folder, not inside it: import takes a path from anywhere.
    const QString other = WriteWatermark(tmp.filePath(QStringLiteral("two.wmk")), two);
    Select(a);

    EXPECT_EQ(lib.Import(imv, other), 2) << lib.ErrorString().toStdString();
    EXPECT_EQ(Tags(imv), QStringLiteral("a1,a2,a3,i1,i2"));
    // Index 4 is i2, the bitmap object.
    ASSERT_TRUE(imv.At(4).picture);
    EXPECT_EQ(imv.At(4).picture->image, SmallPicture()->image);
    // Five distinct values mean no two objects in the view share a handle after the import,
    // although i1 and i2 were written with handles 1 and 2.
    std::set<qint32> handles;
    for (const VectorObject& o : imv.Objects())
        handles.insert(o.handle);
    EXPECT_EQ(handles.size(), 5u);
    EXPECT_EQ(lib.CurrentPath(), a);

    // A failed import must leave the view exactly as it was, with its five objects.
    WriteBytes(tmp.filePath(QStringLiteral("junk.wmk")), "not a watermark");
    EXPECT_EQ(lib.Import(imv, tmp.filePath(QStringLiteral("junk.wmk"))), -1);
    EXPECT_FALSE(lib.ErrorString().isEmpty());
    EXPECT_EQ(imv.Count(), 5);
}

// a2 exists only in the view until b is selected, so selecting b must first save it into a.wmk and
// then load b.
TEST_F(ALibrary, selectingAnotherEntryFirstWritesTheCurrentObjectsBack) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString b = Put(QStringLiteral("b.wmk"), QStringLiteral("b"), 2);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    Select(b);
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1,a2"));
    EXPECT_EQ(TagsIn(b), QStringLiteral("b1,b2"));
    EXPECT_EQ(Tags(imv), QStringLiteral("b1,b2"));
    EXPECT_EQ(lib.CurrentPath(), b);
}

// Selecting an empty path saves the view into the current file, clears the view and leaves no path
// current.
TEST_F(ALibrary, selectingNothingWritesBackAndEmptiesTheView) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    Select(QString());
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1,a2"));
    EXPECT_EQ(imv.Count(), 0);
    EXPECT_EQ(lib.CurrentPath(), QString());
}

TEST_F(ALibrary, startsOnTheStoredWatermarkWithoutWritingItFirst) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 2);
    const QString b = Put(QStringLiteral("b.wmk"), QStringLiteral("b"), 1);
    // Records b as current without loading it, so the view is still empty when b is selected next.
    lib.SetCurrentPath(b);
    ASSERT_EQ(lib.EntryToSelect(), b);
    Select(b); // the view is still empty: writing it first would wipe the file
    EXPECT_EQ(Tags(imv), QStringLiteral("b1"));
    EXPECT_EQ(TagsIn(b), QStringLiteral("b1"));

    // A stored path whose file is gone falls back to the first entry in name order.
    lib.SetCurrentPath(lib.Folder() + QStringLiteral("/gone.wmk"));
    EXPECT_EQ(lib.EntryToSelect(), a);
}

// x.wmk sorts before y.wmk, so it becomes current after the change; a2 is saved into a.wmk first.
TEST_F(ALibrary, choosingAnotherFolderWritesBackAndSelectsItsFirstEntry) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString x = WriteWatermark(tmp.filePath(QStringLiteral("other/x.wmk")),
                                     TaggedSet(QStringLiteral("x"), 2));
    WriteWatermark(tmp.filePath(QStringLiteral("other/y.wmk")), TaggedSet(QStringLiteral("y"), 1));
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));

    ASSERT_TRUE(lib.ChangeFolder(imv, tmp.filePath(QStringLiteral("other"))))
        << lib.ErrorString().toStdString();
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1,a2"));
    EXPECT_EQ(lib.CurrentPath(), x);
    EXPECT_EQ(Tags(imv), QStringLiteral("x1,x2"));

    // The "empty" folder has not been made and holds no entries. The change still succeeds, x.wmk
    // keeps its content, and the view is cleared with no path current.
    ASSERT_TRUE(lib.ChangeFolder(imv, tmp.filePath(QStringLiteral("empty"))));
    EXPECT_EQ(TagsIn(x), QStringLiteral("x1,x2"));
    EXPECT_EQ(lib.CurrentPath(), QString());
    EXPECT_EQ(imv.Count(), 0);
}

// Starting from b, deleting moves to the next entry, c. Deleting c, the last entry, goes back to
// a. Deleting the only entry left leaves nothing current and an empty view.
TEST_F(ALibrary, deletingSelectsTheNextEntryElseThePreviousAndTheLastEmptiesTheView) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString b = Put(QStringLiteral("b.wmk"), QStringLiteral("b"), 1);
    const QString c = Put(QStringLiteral("c.wmk"), QStringLiteral("c"), 1);
    Select(b);
    struct Step {
        QString deleted, current, shown;
    };
    const Step steps[] = {
        {b, c, QStringLiteral("c1")},
        {c, a, QStringLiteral("a1")},
        {a, QString(), QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.deleted.toStdString());
        ASSERT_TRUE(lib.DeleteCurrent(imv)) << lib.ErrorString().toStdString();
        EXPECT_FALSE(QFileInfo::exists(s.deleted));
        EXPECT_EQ(lib.CurrentPath(), s.current);
        EXPECT_EQ(Tags(imv), s.shown);
    }
    EXPECT_EQ(imv.Count(), 0);
    EXPECT_TRUE(lib.Entries().isEmpty());
}

// a.wmk is removed outside the library while it is current. Saving reports success yet does not
// recreate the file, and neither does switching to b.
TEST_F(ALibrary, aCurrentFileDeletedBehindItsBackIsNotWrittenAgain) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString b = Put(QStringLiteral("b.wmk"), QStringLiteral("b"), 1);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    ASSERT_TRUE(QFile::remove(a));

    EXPECT_TRUE(lib.SaveCurrent(imv));
    EXPECT_FALSE(QFileInfo::exists(a));
    Select(b);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(Tags(imv), QStringLiteral("b1"));
}

TEST_F(ALibrary, objectsOfADeletedCurrentFileGoIntoANewWatermark) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    ASSERT_TRUE(QFile::remove(a));

    const QString made = lib.NewWatermark(imv);
    EXPECT_EQ(TagsIn(made), QStringLiteral("a1,a2"));
    EXPECT_FALSE(QFileInfo::exists(a));
}

TEST_F(ALibrary, aWriteProtectedFileIsNotReplaced) {
    // The root user can write to files that lack write permission, so for root the test could not
    // hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "write protection does not hold for root";
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    // With only read permission left, SaveCurrent must fail, report why and leave a.wmk with its
    // old content.
    ASSERT_TRUE(QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadUser));
    EXPECT_FALSE(lib.SaveCurrent(imv));
    EXPECT_FALSE(lib.ErrorString().isEmpty());
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1"));
    QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);
}

// A real PNG stream: a valid picture that is no watermark.
QByteArray PngBytes() {
    return test::EncodeImage(SmallPicture()->image, "PNG");
}

// The cases are plain text, an empty file, a header the format does not know and a PNG. Each must
// fail to load, name the file in the error and never be written over.
TEST_F(ALibrary, aFileThatIsNoWatermarkLoadsNothingIsReportedAndIsNeverOverwritten) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"text", "hello, world"},
        {"empty", QByteArray()},
        {"unknown version", QByteArray("IEVZ\0\0\0\0", 8)},
        {"picture", PngBytes()},
    };
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString junk = Path(QStringLiteral("junk.wmk"));
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteBytes(junk, bytes);
        // Reselects a on each pass, so every attempt starts with a current watermark whose view
        // holds a1.
        Select(a);
        EXPECT_FALSE(lib.SelectEntry(imv, junk));
        EXPECT_TRUE(lib.ErrorString().contains(QStringLiteral("junk.wmk")))
            << lib.ErrorString().toStdString();
        // The failed selection still empties the view and leaves no path current.
        EXPECT_EQ(imv.Count(), 0);
        EXPECT_EQ(lib.CurrentPath(), QString());
        EXPECT_EQ(TagsIn(a), QStringLiteral("a1"));

        // With nothing current, SaveCurrent succeeds, and the junk file keeps its exact bytes.
        imv.AddObject(Tagged(QStringLiteral("new")));
        EXPECT_TRUE(lib.SaveCurrent(imv));
        EXPECT_EQ(Bytes(junk), bytes);

        // Loading into a separate view fails too, and clears what that view held before.
        VectorView preview;
        preview.AddObject(Tagged(QStringLiteral("old")));
        EXPECT_FALSE(lib.Load(preview, junk));
        EXPECT_FALSE(lib.ErrorString().isEmpty());
        EXPECT_EQ(preview.Count(), 0);
    }
}

// Export writes to any path without making it current. Load replaces both the objects and the
// scale factor of the view it fills.
TEST_F(ALibrary, writesAndReadsBackTheSameObjectsAttributesAndPictures) {
    VectorObject box = Tagged(QStringLiteral("box"));
    // A template with a CR LF line break must come back unchanged.
    SetObjTemplate(box, QStringLiteral("first\r\nsecond"));
    SetObjAutoPosition(box, 9);
    VectorObject text = test::TextObject(QStringLiteral("Zoë © 2026"));
    SetObjAttribute(text, QStringLiteral("tag"), QStringLiteral("text"));
    const PicturePtr picture = SmallPicture();
    imv.AddObject(box);
    imv.AddObject(text);
    imv.AddObject(BitmapObject(QStringLiteral("pic1"), picture));
    imv.AddObject(BitmapObject(QStringLiteral("pic2"), picture));
    // The scale factor travels with the file: Load must restore 1.5 over back's 2.0.
    imv.SetScaleFactor(1.5);

    const QString out = tmp.filePath(QStringLiteral("out.wmk"));
    ASSERT_TRUE(lib.Export(imv, out)) << lib.ErrorString().toStdString();
    EXPECT_EQ(lib.CurrentPath(), QString());

    VectorView back;
    back.AddObject(Tagged(QStringLiteral("replaced")));
    back.SetScaleFactor(2.0);
    ASSERT_TRUE(lib.Load(back, out)) << lib.ErrorString().toStdString();
    EXPECT_EQ(back.ScaleFactor(), 1.5);
    ASSERT_EQ(back.Count(), imv.Count());
    for (int i = 0; i < imv.Count(); ++i) {
        SCOPED_TRACE(i);
        const VectorObject &x = imv.At(i), &y = back.At(i);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.rect, y.rect);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.text, y.text);
        EXPECT_TRUE(x.font == y.font);
        ASSERT_EQ(!x.picture, !y.picture);
        if (x.picture) {
            EXPECT_EQ(x.picture->image, y.picture->image);
        }
    }
    EXPECT_EQ(GetObjTemplate(back.At(0)), QStringLiteral("first\r\nsecond"));
    // pic1 and pic2 were given one picture and must still share one after loading, compared by
    // pointer.
    EXPECT_EQ(back.At(2).picture.get(), back.At(3).picture.get());
    // Written in one piece: no temporary file is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.wmk")});
}

// RefreshPreview saves the working objects first. It then shows in iv either the file named by its
// path or, when the path is empty, a copy of imv's objects, on a background sized from the photo.
TEST_F(ALibrary, previewShowsAnotherFileOrACopyOfTheWorkingObjects) {
    const QString a = Put(QStringLiteral("a.wmk"), QStringLiteral("a"), 1);
    const QString b = Put(QStringLiteral("b.wmk"), QStringLiteral("b"), 2);
    Select(a);
    imv.AddObject(Tagged(QStringLiteral("a2")));
    VectorView iv;
    const QSize photo(400, 300);

    ASSERT_TRUE(lib.RefreshPreview(imv, iv, b, photo)) << lib.ErrorString().toStdString();
    EXPECT_EQ(Tags(iv), QStringLiteral("b1,b2"));
    EXPECT_EQ(TagsIn(a), QStringLiteral("a1,a2")); // the working objects were written first
    EXPECT_EQ(iv.Background(), photo);

    ASSERT_TRUE(lib.RefreshPreview(imv, iv, a, photo));
    EXPECT_EQ(Tags(iv), QStringLiteral("b1,b2")); // the current path changes nothing

    ASSERT_TRUE(lib.RefreshPreview(imv, iv, QString(), photo));
    // An empty path copies the objects from imv, which keeps its own.
    EXPECT_EQ(Tags(iv), QStringLiteral("a1,a2"));
    EXPECT_EQ(Tags(imv), QStringLiteral("a1,a2"));
}

// With the flag set, only the selected objects are copied, in view order rather than selection
// order: x3 was selected before x1 yet comes after it. Each call replaces the target's contents.
TEST(CopyingObjects, keepsTheSelectedOnesInTheirOrder) {
    VectorView source;
    for (const VectorObject& o : TaggedSet(QStringLiteral("x"), 3))
        source.AddObject(o);
    source.Select(2);
    source.Select(0);
    VectorView target;
    target.AddObject(Tagged(QStringLiteral("old")));
    CopyObjects(source, target, true);
    EXPECT_EQ(Tags(target), QStringLiteral("x1,x3"));
    CopyObjects(source, target, false);
    EXPECT_EQ(Tags(target), QStringLiteral("x1,x2,x3"));
}

// A photo with nothing on it still grows, from 100 by 50 to 150 by 75, and objects inside the
// photo leave it as it is. Otherwise each side reaches one past the largest coordinate, whichever
// corner holds it: 999 and 649 give 1000 by 650, and 500 and 90 give 501 by 91.
TEST(ThePreviewBackground, hasAMinimumSizeAndCoversEveryObject) {
    struct Case {
        QSize photo;
        std::vector<Rect> objects;
        QSize expected;
    };
    const Case cases[] = {
        {{100, 50}, {}, {150, 75}},
        {{800, 600}, {{10, 10, 700, 500}}, {800, 600}},
        {{800, 600}, {{10, 10, 999, 20}, {0, 0, 5, 649}}, {1000, 650}},
        {{100, 50}, {{500, 90, 10, 5}}, {501, 91}}, // a line drawn leftwards and upwards
    };
    for (const Case& c : cases) {
        VectorView view;
        for (const Rect& r : c.objects)
            view.AddObject(test::Box(r.left, r.top, r.right, r.bottom));
        EXPECT_EQ(PreviewBackground(c.photo, view), c.expected);
    }
}

} // namespace
