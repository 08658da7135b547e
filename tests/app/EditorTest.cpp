// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the watermark editor in the main window (offscreen): inserting and
// formatting through the toolbar's controls, the template editor, undo and groups, the
// picture editor and the watermark library.
#include "MainWindow.h"
#include "Session.h"
#include "WatermarkController.h"
#include "editor/PictureEditorView.h"
#include "editor/PositionPalette.h"
#include "editor/VectorViewWidget.h"
#include "lang/LangText.h"
#include "panels/CollageTab.h"
#include "panels/FileBrowser.h"
#include "settings/AppPaths.h"
#include "support/GuiTestSupport.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/FillPainter.h"
#include "watermark/Groups.h"
#include "watermark/WatermarkEditor.h"
#include "watermark/WatermarkLibrary.h"
#include "watermark/WmkFormat.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tess;

namespace {

using test::Wait;

// Each test gets a new main window on a temporary home folder, with one 1000x800 photo loaded as
// the editor's background; the helpers below drive the window through its actions and formatting
// boxes.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window and the photo are both written under this folder, so an invalid temporary
        // directory ends the test before anything is opened.
        ASSERT_TRUE(home.isValid());
        w = test::OpenTestWindow(home.path());
        // Editing needs a working photo.
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("photos")));
        // The photo's 1000x800 size is used directly by later checks, such as the centring of a
        // new text and the W and H of the position palette.
        test::WritePhoto(home.filePath(QStringLiteral("photos/a.jpg")), 1000, 800,
                         {{"Exif.Image.Make", "Canon"}});
        // The photo at its own size (the window starts at 640x480).
        w->findChild<QComboBox*>(QStringLiteral("exImageSize"))
            ->setCurrentText(QStringLiteral("100%"));
        // The folder must be set before Rescan, which lists it. SelectPhoto(0) then loads a.jpg,
        // and the assert confirms that the background took the photo's full size under the 100%
        // setting.
        w->GetSession().folder = home.filePath(QStringLiteral("photos"));
        ASSERT_TRUE(w->Browser().Rescan(false));
        w->SelectPhoto(0);
        ASSERT_EQ(Editor().View().Background(), QSize(1000, 800));
    }
    void TearDown() override {
        // The window is destroyed first, and only then is the language file reset to none, so no
        // test inherits the language another one set.
        w.reset();
        SetLangFile(nullptr);
    }
    WatermarkEditor& Editor() { return w->Editor(); }
    VectorView& View() { return w->Editor().View(); }
    // Looks the action up by its object name through the test helper; the names are Latin-1
    // literals.
    QAction* Action(const char* name) { return test::ActionOf(*w, QString::fromLatin1(name)); }
    // Triggers a command as the user would: with the availability the idle time computed.
    void Trigger(const char* name) {
        // A disabled QAction ignores trigger(), so the command states are refreshed after every
        // change of selection or object; otherwise a command could silently not run.
        w->UpdateCommandStates();
        Action(name)->trigger();
    }
    template <class T> T* Find(const char* name) {
        // Returns null if no child has that name, and the tests dereference the result directly,
        // so a renamed widget makes the test crash rather than fail.
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // Types into a formatting box and presses Enter.
    void Type(const char* box, const QString& text) {
        auto* combo = Find<QComboBox>(box);
        combo->setEditText(text);
        // Emitting returnPressed runs the box's Enter handling synchronously without key events,
        // so the typed text is checked and applied before Type returns.
        emit combo->lineEdit()->returnPressed();
    }
    // Lets the snapshot timer run.
    void Settle() { Wait(650); }
    int InsertText() {
        Trigger("objText");
        // The inserted object becomes the current one, so its index is returned for the checks.
        return View().Current();
    }

    QTemporaryDir home;
    std::unique_ptr<MainWindow> w;
};

TEST_F(EditorWindowTest, typedFormattingIsCheckedAndApplied) {
    const int i = InsertText();
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    // Each typed value is brought into the box's range: font size 3 shows as 5, angle 400 as 360
    // and stroke width -2 as 1, while transparency 20 is kept.
    const Case cases[] = {
        {"exFontSize", "3", "5"},
        {"exFontAngle", "400", "360"},
        {"exStrokeWidth", "-2", "1"},
        {"exTransparency", "20", "20"},
    };
    for (const Case& c : cases) {
        Type(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(Find<QComboBox>(c.box)->currentText(), QString::fromLatin1(c.shown)) << c.box;
    }
    const VectorObject& o = View().At(i);
    EXPECT_EQ(o.font.height, 5);
    // The angle is stored in tenths of a degree, so 360 becomes 3600.
    EXPECT_EQ(o.font.escapement, 3600);
    EXPECT_EQ(o.penWidth, 1);
    // The box's percent is stored as an opacity complement: 20 gives 255 - 5100 / 100 = 255 - 51 =
    // 204.
    EXPECT_EQ(o.transparency, 255 - 20 * 255 / 100);
    // Not a number: refused, the box and the object keep what they had.
    Type("exTransparency", QStringLiteral("abc"));
    EXPECT_EQ(Find<QComboBox>("exTransparency")->currentText(), QStringLiteral("20"));
    EXPECT_EQ(View().At(i).transparency, 255 - 20 * 255 / 100);
}

// A size in percent of 30 is cleared to 0, both on the object and in its box, as soon as an
// absolute font size is typed.
TEST_F(EditorWindowTest, aFontSizeChangeClearsTheSizeInPercent) {
    const int i = InsertText();
    Type("exSizeInPercent", QStringLiteral("30"));
    EXPECT_EQ(GetObjSizePercent(View().At(i)), 30);
    Type("exFontSize", QStringLiteral("24"));
    EXPECT_EQ(GetObjSizePercent(View().At(i)), 0);
    EXPECT_EQ(Find<QComboBox>("exSizeInPercent")->currentText(), QStringLiteral("0"));
    EXPECT_EQ(View().At(i).font.height, 24);
}

// With the box at 100, a new text still comes in half transparent: 50 percent gives 255 - 127 =
// 128. It is centred on the 1000x800 photo, and its template is shown in the enabled memo.
TEST_F(EditorWindowTest, aNewTextIsCentredAndHalfTransparentWhenTheBoxReadsFullTransparency) {
    Type("exTransparency", QStringLiteral("100"));
    const int i = InsertText();
    const VectorObject& o = View().At(i);
    EXPECT_EQ(o.Text(), QStringLiteral("Enter your text"));
    EXPECT_EQ(Find<QComboBox>("exTransparency")->currentText(), QStringLiteral("50"));
    EXPECT_EQ(o.transparency, 255 - 50 * 255 / 100);
    EXPECT_EQ(o.rect.left, (1000 - o.Width()) / 2);
    EXPECT_EQ(o.rect.top, (800 - o.Height()) / 2);
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo")->isEnabled());
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Enter your text"));
}

TEST_F(EditorWindowTest, allFormattingLeavesTheColoursOfAGradientText) {
    const int i = InsertText();
    VectorObject& o = View().At(i);
    // A blue brush, a green end colour and fill style 3 make a gradient fill. ShowCurrentObject
    // loads the object into the controls, and ApplyFormat(fmAll) writes them back.
    o.penColor = o.brushColor = 0x0000FF;
    SetObjEndColor(o, 0x00FF00);
    SetObjFillStyle(o, 3);
    w->Watermark().ShowCurrentObject();
    w->Watermark().ApplyFormat(fmAll);
    EXPECT_EQ(View().At(i).brushColor, 0x0000FFu);
    EXPECT_EQ(GetObjEndColor(View().At(i)), 0x00FF00u);
    EXPECT_EQ(GetObjFillStyle(View().At(i)), 3);
}

// Emboss is stored as 1, engrave as -1 and neither as 0. Choosing one unchecks the other, and
// triggering the checked one again turns the effect off.
TEST_F(EditorWindowTest, embossAndEngraveToggleAndExcludeEachOther) {
    const int i = InsertText();
    Trigger("formatEmboss");
    EXPECT_EQ(GetObjEmboss(View().At(i)), 1);
    Trigger("formatEngrave");
    EXPECT_EQ(GetObjEmboss(View().At(i)), -1);
    EXPECT_FALSE(Action("formatEmboss")->isChecked());
    Trigger("formatEngrave"); // the checked one again: off
    EXPECT_EQ(GetObjEmboss(View().At(i)), 0);
    EXPECT_FALSE(Action("formatEngrave")->isChecked());
}

TEST_F(EditorWindowTest, anExifTableShowsItsFieldsTicked) {
    Trigger("objExifTable");
    // The template is set on the object directly, so ShowCurrentObject is called to make the field
    // list and the memo read it.
    SetObjTemplate(View().At(View().Current()), QStringLiteral("11,"));
    w->Watermark().ShowCurrentObject();
    auto* list = Find<QTreeWidget>("lvExif");
    // The table's template "11," ticks entry 11 of the 42 fields and leaves the others unticked;
    // the memo is disabled for this kind of object.
    ASSERT_EQ(list->topLevelItemCount(), 42);
    EXPECT_EQ(list->topLevelItem(11)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(Find<QPlainTextEdit>("Memo")->isEnabled());
}

// Clicking a symbol cell inserts it at the memo's cursor as a {SYMB...:} code. In a date-time
// template the code is wrapped in quotes, in a plain text it is not, and the object's template
// receives the same text.
TEST_F(EditorWindowTest, symbolsAreQuotedInFormatTemplatesOnly) {
    auto* symbols = Find<QTableWidget>("ToolSymbols");
    auto* memo = Find<QPlainTextEdit>("Memo");
    Trigger("objDateTime");
    memo->moveCursor(QTextCursor::End);
    emit symbols->cellClicked(2, 9); // 128 + 2 * 16 + 9 = 169, the copyright sign
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("\"{SYMB169:}\"")));
    Trigger("objText");
    memo->moveCursor(QTextCursor::End);
    emit symbols->cellClicked(2, 9);
    EXPECT_TRUE(memo->toPlainText().endsWith(QStringLiteral("text{SYMB169:}")));
    EXPECT_EQ(GetObjTemplate(View().At(View().Current())),
              QStringLiteral("Enter your text{SYMB169:}"));
}

// The first size is settled into its own step, and the three quick changes after it are merged
// into one. Undo therefore returns to 30, not to 50, and redo restores 60. The count check shows
// that undo did not remove the inserted text.
TEST_F(EditorWindowTest, quickChangesMakeOneUndoStep) {
    const int i = InsertText();
    Type("exFontSize", QStringLiteral("30"));
    Settle();
    for (const char* size : {"40", "50", "60"})
        Type("exFontSize", QString::fromLatin1(size));
    Settle();
    EXPECT_EQ(View().At(i).font.height, 60);
    Trigger("editUndo");
    ASSERT_EQ(View().Count(), 1);
    EXPECT_EQ(View().At(0).font.height, 30);
    Trigger("editRedo");
    EXPECT_EQ(View().At(0).font.height, 60);
}

// The change to 70 is still waiting for the timer when undo is triggered. It is recorded first, so
// undo takes back only that change, and redo can restore it.
TEST_F(EditorWindowTest, anUndoRightAfterAnEditTakesBackExactlyThatEdit) {
    const int i = InsertText();
    Type("exFontSize", QStringLiteral("30"));
    Settle();
    Type("exFontSize", QStringLiteral("70"));
    Trigger("editUndo"); // within the half second
    EXPECT_EQ(View().At(i).font.height, 30);
    Trigger("editRedo");
    EXPECT_EQ(View().At(i).font.height, 70);
}

TEST_F(EditorWindowTest, undoBringsBackTwoDeletedObjectsAndRedoRemovesThem) {
    for (int i = 0; i < 3; ++i)
        View().AddObject(VectorObject{});
    // The snapshot is taken by hand so that the undo history starts with all three empty objects.
    // Deleting the selected objects 0 and 2 then leaves one.
    w->Watermark().TakeSnapshot();
    View().Select(0);
    View().Select(2);
    Trigger("editDelete");
    EXPECT_EQ(View().Count(), 1);
    Settle();
    Trigger("editUndo");
    EXPECT_EQ(View().Count(), 3);
    Trigger("editRedo");
    EXPECT_EQ(View().Count(), 1);
}

// Grouping 0 and 1 gives both a non-empty group string, and grouping the same selection again
// changes nothing. Adding object 2 and grouping once more leaves object 0 with twice as many
// characters as object 2.
TEST_F(EditorWindowTest, groupsFormAndSelectTogether) {
    for (int i = 0; i < 3; ++i)
        View().AddObject(VectorObject{});
    View().Select(0);
    View().Select(1);
    Trigger("editGroup");
    const QString first = GetObjGroups(View().At(0));
    ASSERT_FALSE(first.isEmpty());
    Trigger("editGroup"); // the same group already: nothing
    EXPECT_EQ(GetObjGroups(View().At(0)), first);
    View().Select(2);
    Trigger("editGroup");
    EXPECT_EQ(GetObjGroups(View().At(2)).size(), 3);
    EXPECT_EQ(GetObjGroups(View().At(0)).size(), 6);
    // Clicking one member selects the group.
    View().DeselectAll();
    View().Select(2);
    w->Watermark().ShowCurrentObject();
    EXPECT_EQ(View().Selection().size(), 3u);
    EXPECT_EQ(View().Current(), 2);
}

// InsertPicture saves a 400x300 image as PNG and inserts it as a picture object. The image has a
// red square at x 150-249, y 100-199 and a green square at x 300-339, y 20-59, and is white
// everywhere else.
class PictureEditorTest : public EditorWindowTest {
protected:
    // A picture object of 400 x 300: a red and a green square on white, white at the
    // bottom left.
    int InsertPicture() {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 100; y < 200; ++y)
            for (int x = 150; x < 250; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        for (int y = 20; y < 60; ++y)
            for (int x = 300; x < 340; ++x)
                picture.setPixel(x, y, qRgb(0, 160, 0));
        const QString path = home.filePath(QStringLiteral("logo.png"));
        picture.save(path);
        w->Watermark().InsertPictureFile(path);
        return View().Current();
    }
    PictureEditorView* Ieview() { return Find<PictureEditorView>("ieview"); }
};

TEST_F(PictureEditorTest, cropsToTheSelectionAroundTheOldCentre) {
    const int i = InsertPicture();
    ASSERT_EQ(Ieview()->ObjectIndex(), i);
    const QPoint centre((View().At(i).rect.left + View().At(i).rect.right) / 2,
                        (View().At(i).rect.top + View().At(i).rect.bottom) / 2);
    // The selection covers exactly the red square, so the crop leaves a 100x100 image that is red
    // throughout. The centre is compared within 1 pixel because of the integer halving.
    Ieview()->SetSelection(QRect(150, 100, 100, 100));
    Trigger("editCrop");
    const VectorObject& o = View().At(i);
    ASSERT_TRUE(o.picture);
    EXPECT_EQ(o.picture->image.size(), QSize(100, 100));
    EXPECT_EQ(o.picture->image.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_NEAR((o.rect.left + o.rect.right) / 2, centre.x(), 1);
    EXPECT_NEAR((o.rect.top + o.rect.bottom) / 2, centre.y(), 1);
}

TEST_F(PictureEditorTest, aClickKeepsTheCropSelectionForTheDoubleClick) {
    InsertPicture();
    // The view is given a known size, and FromPicture maps picture pixels into it, so the click
    // lands on picture point (200, 150) inside the selection.
    Ieview()->resize(400, 300);
    Ieview()->SetSelection(QRect(150, 100, 100, 100));
    const QPoint at = Ieview()->FromPicture(QPoint(200, 150));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, Ieview()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Ieview(), &e);
    }
    EXPECT_EQ(Ieview()->Selection(), QRect(150, 100, 100, 100));
}

TEST_F(PictureEditorTest, bottomLeftTransparencyTogglesWithoutLosingThePicture) {
    const int i = InsertPicture();
    // The action is checked without triggering it, so the first trigger unchecks it. The second
    // trigger makes the white pixels, including (0, 0), fully see-through while the red stays
    // opaque, and the third turns alpha off again.
    Action("editSetImageTransparent")->setChecked(true);
    Trigger("editSetImageTransparent"); // unchecks: shows the white again
    Trigger("editSetImageTransparent"); // checks: white becomes see-through
    const Picture& on = *View().At(i).picture;
    EXPECT_TRUE(on.alphaUsed);
    EXPECT_EQ(qAlpha(on.image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(on.image.pixel(200, 150)), 255);
    Trigger("editSetImageTransparent");
    EXPECT_FALSE(View().At(i).picture->alphaUsed);
}

// In picking mode, a press on the red square gives red an alpha of 10 and leaves green opaque.
// Picking then ends, and the image-transparency action is left checked.
TEST_F(PictureEditorTest, aClickMakesThatColourFaint) {
    const int i = InsertPicture();
    Ieview()->resize(400, 300);
    Trigger("editSetTransparentColor");
    ASSERT_TRUE(Ieview()->PickingColor());
    const QPoint at = Ieview()->FromPicture(QPoint(200, 150));
    QMouseEvent press(QEvent::MouseButtonPress, at, Ieview()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Ieview(), &press);
    const Picture& p = *View().At(i).picture;
    EXPECT_TRUE(p.alphaUsed);
    EXPECT_EQ(qAlpha(p.image.pixel(200, 150)), 10);
    EXPECT_EQ(qAlpha(p.image.pixel(320, 40)), 255);
    EXPECT_FALSE(Action("editSetTransparentColor")->isChecked());
    EXPECT_TRUE(Action("editSetImageTransparent")->isChecked());
}

TEST_F(PictureEditorTest, rotatesByTheAngleAskedFor) {
    const int i = InsertPicture();
    // The zero-delay timer runs once the modal dialog's event loop has started. It fills in "90"
    // and accepts, so Trigger returns after the rotation. The 400x300 picture becomes 300x400, and
    // the typed angle is remembered.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QInputDialog*>(top)) {
                dialog->setTextValue(QStringLiteral("90"));
                dialog->accept();
            }
    });
    Trigger("editRotate");
    EXPECT_EQ(View().At(i).picture->image.size(), QSize(300, 400));
    EXPECT_EQ(w->Watermark().lastAngle, QStringLiteral("90"));
}

TEST_F(PictureEditorTest, selectedObjectsBecomeAPictureOrATiledFrame) {
    VectorObject box;
    box.kind = ObjectKind::Box;
    // The rectangle is inclusive, from 50 to 249 and from 60 to 159, so the picture made from it
    // is 200x100. The new bitmap object is appended at index 1.
    box.rect = {50, 60, 249, 159};
    View().AddObject(box);
    View().Select(0);
    Trigger("editCreateImageFromSelectedObjects");
    ASSERT_EQ(View().Count(), 2);
    const VectorObject& picture = View().At(1);
    EXPECT_EQ(picture.kind, ObjectKind::Bitmap);
    EXPECT_EQ(picture.rect.left, 60);
    EXPECT_EQ(picture.rect.top, 70);
    EXPECT_EQ(picture.picture->image.size(), QSize(200, 100));

    View().DeselectAll();
    View().Select(0);
    View().Select(1);
    // Tiling the box and its picture appends a frame object with fill style 29 and a non-empty
    // fill picture.
    Trigger("editTileObjects");
    ASSERT_EQ(View().Count(), 3);
    const VectorObject& frame = View().At(2);
    EXPECT_EQ(GetObjId(frame), idFrame);
    EXPECT_EQ(GetObjFillStyle(frame), 29);
    EXPECT_FALSE(GetObjFillPicture(frame).isEmpty());
}

class LibraryTest : public EditorWindowTest {
protected:
    QString Folder() { return w->Library().Folder(); }
    // Write stores a document with the given number of 5x5 objects, at x = i * 10, in the library
    // folder and returns its path. The list is not refreshed here.
    QString Write(const QString& name, int objects) {
        WatermarkDocument doc;
        for (int i = 0; i < objects; ++i) {
            VectorObject o;
            o.rect = {i * 10, 0, i * 10 + 5, 5};
            doc.objects.push_back(o);
        }
        const QString path = QDir(Folder()).filePath(name);
        QFile f(path);
        // EXPECT is used rather than ASSERT because gtest's fatal assertions need a function
        // returning void, and this one returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteWmk(doc));
        return path;
    }
    QTreeWidget* List() { return Find<QTreeWidget>("vWMList"); }
};

// With the plain name and "(1)" already taken, the new watermark gets "(2)", and the list shows
// all three files.
TEST_F(LibraryTest, aNewWatermarkTakesTheFirstFreeName) {
    Write(QStringLiteral("Watermark file.wmk"), 1);
    Write(QStringLiteral("Watermark file (1).wmk"), 1);
    Trigger("wmNewWatermark");
    EXPECT_EQ(QFileInfo(w->Library().CurrentPath()).fileName(),
              QStringLiteral("Watermark file (2).wmk"));
    EXPECT_EQ(List()->topLevelItemCount(), 3);
}

TEST_F(LibraryTest, renamingInPlaceKeepsTheWatermarkExtension) {
    Trigger("wmNewWatermark");
    QTreeWidgetItem* item = List()->topLevelItem(0);
    ASSERT_TRUE(item);
    // Editing the item's text renames the file. The typed extension is replaced by .wmk, and the
    // item shows the name without an extension.
    item->setText(0, QStringLiteral("Logo.png"));
    EXPECT_EQ(QFileInfo(w->Library().CurrentPath()).fileName(), QStringLiteral("Logo.wmk"));
    EXPECT_TRUE(QFileInfo::exists(QDir(Folder()).filePath(QStringLiteral("Logo.wmk"))));
    EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("Logo"));
}

// The two imported objects are appended after the three already loaded, so index 4 is an imported
// one at x 500 while index 0 keeps x 0.
TEST_F(LibraryTest, importingAddsTheFilesObjectsOnTop) {
    const QString three = Write(QStringLiteral("Three.wmk"), 3);
    w->Watermark().RefreshWatermarkList();
    w->Watermark().SelectWatermark(three);
    ASSERT_EQ(View().Count(), 3);
    QTemporaryDir other;
    const QString two = other.filePath(QStringLiteral("Two.wmk"));
    {
        WatermarkDocument doc;
        VectorObject o;
        o.rect = {500, 500, 520, 520};
        doc.objects = {o, o};
        QFile f(two);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteWmk(doc));
    }
    w->Watermark().ImportWatermark(two);
    ASSERT_EQ(View().Count(), 5);
    EXPECT_EQ(View().At(4).rect.left, 500);
    EXPECT_EQ(View().At(0).rect.left, 0);
}

TEST_F(LibraryTest, selectingAnotherEntryFirstSavesTheCurrentOne) {
    const QString a = Write(QStringLiteral("A.wmk"), 1);
    const QString b = Write(QStringLiteral("B.wmk"), 2);
    w->Watermark().RefreshWatermarkList();
    w->Watermark().SelectWatermark(a);
    // This edit to A is only in the view until B is chosen in the list. Reading A back from disk
    // shows it was saved first.
    View().At(0).rect = {70, 70, 90, 90};
    List()->setCurrentItem(List()->topLevelItem(1)); // B
    EXPECT_EQ(w->Library().CurrentPath(), b);
    EXPECT_EQ(View().Count(), 2);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadWmk(f.readAll()).objects.at(0).rect.left, 70);
}

TEST_F(LibraryTest, anotherWatermarkStartsItsOwnUndoHistory) {
    const QString a = Write(QStringLiteral("A.wmk"), 1);
    const QString b = Write(QStringLiteral("B.wmk"), 2);
    w->Watermark().RefreshWatermarkList();
    w->Watermark().SelectWatermark(a);
    // The font size is typed before any object exists, and the inserted text then gives an undo
    // step once settled. Selecting B starts an empty history, so undo leaves B's two objects.
    Type("exFontSize", QStringLiteral("30"));
    InsertText();
    Settle();
    ASSERT_TRUE(Editor().CanUndo());
    w->Watermark().SelectWatermark(b);
    EXPECT_FALSE(Editor().CanUndo());
    Trigger("editUndo");
    EXPECT_EQ(View().Count(), 2);
}

TEST_F(LibraryTest, deletingTheLastWatermarkEmptiesTheView) {
    w->show(); // deleting works on the list of the shown side panel
    // With the trash off the file is removed outright. Deleting the only entry empties the view
    // and the list, and leaves no current path.
    w->Library().SetTrashEnabled(false);
    const QString only = Write(QStringLiteral("Only.wmk"), 2);
    w->Watermark().RefreshWatermarkList();
    w->Watermark().SelectWatermark(only);
    ASSERT_EQ(View().Count(), 2);
    Trigger("wmDeleteWatermark");
    EXPECT_FALSE(QFileInfo::exists(only));
    EXPECT_EQ(View().Count(), 0);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_TRUE(w->Library().CurrentPath().isEmpty());
}

} // namespace

namespace {

TEST_F(EditorWindowTest, theCollageTabLaysThePhotosOutAndRefusesABadSize) {
    auto* pages = Find<QTabWidget>("pgMain");
    auto* size = Find<QComboBox>("exCollageSize");
    // Showing the collage tab builds the collage. The 1600x1200 page is turned to 1200x1600, and
    // the single photo fills the upper cell, so the lower one stays white.
    pages->setCurrentWidget(Find<QWidget>("tsCollage"));
    // Two per page on 1600 x 1200: the page turns, the only photo fills the upper cell.
    ASSERT_EQ(w->CollageImage().size(), QSize(1200, 1600));
    const QImage built = w->CollageImage();
    EXPECT_NE(built.pixel(600, 400), qRgb(255, 255, 255));
    EXPECT_EQ(built.pixel(600, 1200), qRgb(255, 255, 255));
    // A size whose parts are not numbers builds nothing and blocks no later build.
    size->setEditText(QStringLiteral("axb"));
    emit size->lineEdit()->returnPressed();
    EXPECT_FALSE(w->CollagePanel().Building());
    EXPECT_EQ(w->CollageImage().size(), QSize(1200, 1600));
    size->setEditText(QStringLiteral("800x600"));
    emit size->lineEdit()->returnPressed();
    // The 800x600 size is turned as well, giving 600x800. Repeat then fills the lower cell with
    // the photo too.
    EXPECT_EQ(w->CollageImage().size(), QSize(600, 800));
    // Repeat: every cell shows the photo.
    Trigger("colRepeat");
    EXPECT_NE(w->CollageImage().pixel(300, 600), qRgb(255, 255, 255));
}

} // namespace

namespace {

// The position palette, clicked as the user does, anchors the selected object by the
// placement rules: for a table of positions and margins, in pixels and in percent of the photo.
TEST_F(EditorWindowTest, thePositionPalettePlacesTheSelectedObjectByItsMargins) {
    // The inserted object is selected, which enables the palette once the command states are
    // updated.
    w->Watermark().InsertObject(idText);
    ASSERT_EQ(View().Selection().size(), 1u);
    const int index = View().Current();
    auto* palette = Find<PositionPalette>("AutoPositions");
    auto* marginX = Find<QSpinBox>("MarginX");
    auto* marginY = Find<QSpinBox>("MarginY");
    ASSERT_TRUE(palette && marginX && marginY);
    w->UpdateCommandStates();
    ASSERT_TRUE(palette->isEnabled());
    // These match the photo's size, against which both pixel and percent margins are measured.
    const int W = 1000, H = 800;
    const struct {
        int position;
        int mx, my;
        bool relative;
    } cases[] = {{1, 30, 30, false}, {3, 40, 10, false}, {5, 30, 30, false}, {7, 0, 55, false},
                 {9, 25, 35, false}, {9, 5, 10, true},   {2, 10, 3, true},   {6, 20, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " margins " << c.mx << ","
                                        << c.my << (c.relative ? " %" : " px"));
        QAction* relative = Action("optionsUseRelativeMargin");
        // Triggering flips the checked state, so the action is triggered only when it differs from
        // the case.
        if (relative->isChecked() != c.relative)
            relative->trigger();
        ASSERT_EQ(palette->Cell(c.position)->accessibleName(),
                  LangText(QStringLiteral("strPos%1").arg(c.position).toLatin1().constData()));
        // A click on the already checked cell would clear the anchor, as the end of the test
        // shows, so the cell is clicked only when the position changes.
        if (GetObjAutoPosition(View().At(index)) != c.position)
            QTest::mouseClick(palette->Cell(c.position), Qt::LeftButton);
        ASSERT_EQ(GetObjAutoPosition(View().At(index)), c.position);
        EXPECT_TRUE(palette->Cell(c.position)->isChecked());
        marginX->setValue(c.mx);
        // The object is expected to move as soon as the spin boxes change, with no further
        // command.
        marginY->setValue(c.my);
        const VectorObject& o = View().At(index);
        const int ow = o.Width(), oh = o.Height();
        const int mx = c.relative ? c.mx * W / 100 : c.mx, my = c.relative ? c.my * H / 100 : c.my;
        // For example, position 6 at 20 percent gives column 2 and row 1: x = 1000 - ow - 200 and
        // y = (800 - oh) / 2, so the vertical margin is unused in the middle row.
        const int col = (c.position - 1) % 3, row = (c.position - 1) / 3;
        const int x = col == 0 ? mx : col == 1 ? (W - ow) / 2 : W - ow - mx;
        const int y = row == 0 ? my : row == 1 ? (H - oh) / 2 : H - oh - my;
        EXPECT_EQ(o.rect.left, x);
        EXPECT_EQ(o.rect.top, y);
    }
    // A second click on the checked cell, or "No auto position", leaves the object where it is
    // without an anchor.
    const int at = GetObjAutoPosition(View().At(index));
    QTest::mouseClick(palette->Cell(at), Qt::LeftButton);
    EXPECT_EQ(GetObjAutoPosition(View().At(index)), 0);
    EXPECT_FALSE(palette->Cell(at)->isChecked());
    QTest::mouseClick(palette->Cell(4), Qt::LeftButton);
    EXPECT_EQ(GetObjAutoPosition(View().At(index)), 4);
    QTest::mouseClick(Find<QToolButton>("AutoPositionNone"), Qt::LeftButton);
    EXPECT_EQ(GetObjAutoPosition(View().At(index)), 0);
}

TEST_F(EditorWindowTest, selectObjectListsEveryObjectInOneLineAndSelectsTheChosenOne) {
    w->Watermark().InsertObject(idText);
    w->Watermark().InsertObject(idCameraModel);
    ASSERT_EQ(View().Count(), 2);
    QMenu* objects = Action("editSelectObject")->menu();
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->objectName(), QStringLiteral("exObjList"));
    // The menu is filled when it is about to show. Each entry ends with the object's left, top,
    // width and height.
    emit objects->aboutToShow();
    const QList<QAction*> entries = objects->actions();
    ASSERT_EQ(entries.size(), 2);
    const VectorObject& first = View().At(0);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("(%1,%2,%3,%4)")
                                                .arg(first.rect.left)
                                                .arg(first.rect.top)
                                                .arg(first.Width())
                                                .arg(first.Height())))
        << entries[0]->text().toStdString();
    EXPECT_TRUE(entries[1]->isChecked()); // the object inserted last is selected
    entries[0]->trigger();
    EXPECT_EQ(View().Selection(), std::vector<int>{0});
}

TEST_F(EditorWindowTest, moveCommandsStepAsCtrlArrowsAndGrowShowsTheNewFontSize) {
    w->Watermark().InsertObject(idText);
    const int index = View().Current();
    const Rect before = View().At(index).rect;
    // Each move command shifts the object by 20 pixels. Grow adds 2 to the font height and writes
    // the new size into the font-size box.
    Trigger("editMoveRight");
    Trigger("editMoveDown");
    EXPECT_EQ(View().At(index).rect.left, before.left + 20);
    EXPECT_EQ(View().At(index).rect.top, before.top + 20);
    auto* size = Find<QComboBox>("exFontSize");
    const int height = View().At(index).font.height;
    Trigger("editGrow");
    EXPECT_EQ(View().At(index).font.height, height + 2);
    EXPECT_EQ(size->currentText(), QString::number(height + 2));
}

TEST_F(EditorWindowTest, aPictureInsertedWhileTheBoxReadsOpaqueComesHalfTransparent) {
    auto* box = Find<QComboBox>("exTransparency");
    ASSERT_NE(box, nullptr);
    // The box is set without pressing Enter, so only its text reads 100 when the picture is
    // inserted.
    box->setCurrentText(QStringLiteral("100"));
    const QString path = home.filePath(QStringLiteral("logo.png"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(path));
    w->Watermark().InsertPictureFile(path);
    ASSERT_EQ(View().Selection().size(), 1u);
    const VectorObject& o = View().At(View().Current());
    // 50 in the box: alpha 127 of 255, kept as transparency 255 - 127.
    EXPECT_EQ(o.transparency, 255 - 50 * 255 / 100);
    EXPECT_EQ(GetObjEmboss(o), 0);
    // Inserting the picture also rewrites the box to the 50 it was given.
    EXPECT_EQ(box->currentText(), QStringLiteral("50"));
}

} // namespace
