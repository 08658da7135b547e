// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of formatting, inserting, the template editor, groups and the undo history.
#include "watermark/WatermarkEditor.h"
#include "WatermarkTestSupport.h"
#include "images/ImageFile.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/Groups.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

TEST(TypedFormatting, isCheckedBeforeItApplies) {
    // The font size has a floor of 5.
    EXPECT_EQ(CheckFontSize(QStringLiteral("3")), QStringLiteral("5"));
    EXPECT_EQ(CheckFontSize(QStringLiteral("48")), QStringLiteral("48"));
    // The angle is clamped to 0 through 360.
    EXPECT_EQ(CheckFontAngle(QStringLiteral("400")), QStringLiteral("360"));
    EXPECT_EQ(CheckFontAngle(QStringLiteral("-5")), QStringLiteral("0"));
    EXPECT_EQ(CheckStrokeWidth(QStringLiteral("0")), QStringLiteral("1"));
    // A non-numeric transparency yields nullopt, which leaves the control unapplied.
    EXPECT_EQ(CheckTransparency(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(CheckTransparency(QStringLiteral("130")), QStringLiteral("100"));
    EXPECT_EQ(CheckSizeInPercent(QStringLiteral("x")), std::nullopt);
    // Fractions are cut off, not rounded.
    EXPECT_EQ(CheckSizeInPercent(QStringLiteral("12.7")), QStringLiteral("12"));
    // An unknown font name falls back to the first name in the list.
    EXPECT_EQ(CheckFontName(QStringLiteral("Nope"), {QStringLiteral("Arial")}),
              QStringLiteral("Arial"));
    const QString fit = QStringLiteral("Fit");
    // "fit" in any case returns the caller's fit text. Numbers are held within 10% to 1000%, gain
    // a % sign, and other text yields nullopt.
    EXPECT_EQ(CheckZoomText(QStringLiteral("fit"), fit), fit);
    EXPECT_EQ(CheckZoomText(QStringLiteral("5"), fit), QStringLiteral("10%"));
    EXPECT_EQ(CheckZoomText(QStringLiteral("2000%"), fit), QStringLiteral("1000%"));
    EXPECT_EQ(CheckZoomText(QStringLiteral("75"), fit), QStringLiteral("75%"));
    EXPECT_EQ(CheckZoomText(QStringLiteral("big"), fit), std::nullopt);
}

// The fixture gives the view a 1000 x 800 background and counts each time a snapshot is requested.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor.View().SetBackground(QSize(1000, 800));
        editor.snapshotScheduled = [this] { ++scheduled; };
    }
    WatermarkEditor editor;
    int scheduled = 0;
};

TEST_F(EditorTest, aNewTextIsCentredAndNeverInvisible) {
    // A transparency of 100 would make the new text invisible, so insertion resets it to 50.
    editor.Controls().transparency = QStringLiteral("100");
    const int i = editor.InsertObject(idText);
    const VectorObject& o = editor.View().At(i);
    EXPECT_EQ(o.Text(), QStringLiteral("Enter your text"));
    EXPECT_EQ(editor.Controls().transparency, QStringLiteral("50"));
    // 50 * 255 / 100 is 127 in integer division, so the stored value is 128.
    EXPECT_EQ(o.transparency, 255 - 50 * 255 / 100);
    EXPECT_EQ(o.rect.left, (1000 - o.Width()) / 2);
    EXPECT_EQ(o.rect.top, (800 - o.Height()) / 2);
    EXPECT_TRUE(o.autoSize);
    EXPECT_EQ(editor.View().Selection(), std::vector<int>{i});
    // Each insert requests exactly one snapshot.
    EXPECT_EQ(scheduled, 1);
}

TEST_F(EditorTest, aFontSizeChangeClearsTheSizeInPercent) {
    const int i = editor.InsertObject(idText);
    editor.Controls().sizeInPercent = QStringLiteral("30");
    editor.ApplyFormat(fmSizePercent);
    EXPECT_EQ(GetObjSizePercent(editor.View().At(i)), 30);
    editor.Controls().fontSize = QStringLiteral("20");
    editor.ApplyFormat(fmFontSize);
    // Setting a fixed font size clears the size in percent, both on the object and in the control.
    EXPECT_EQ(GetObjSizePercent(editor.View().At(i)), 0);
    EXPECT_EQ(editor.View().At(i).font.height, 20);
    EXPECT_EQ(editor.Controls().sizeInPercent, QStringLiteral("0"));
}

TEST_F(EditorTest, allFormattingKeepsTheColoursOfAGradientText) {
    const int i = editor.InsertObject(idText);
    VectorObject& o = editor.View().At(i);
    o.penColor = 0x0000FF;
    o.brushColor = 0x0000FF;
    SetObjEndColor(o, 0xFF0000);
    SetObjFillStyle(o, 4);
    editor.ShowCurrentFormatting();
    // A text with fill style 4 and an end colour shows no single font colour, so fmAll leaves its
    // colours alone.
    EXPECT_EQ(editor.Controls().fontColor, kNoColor);
    editor.ApplyFormat(fmAll);
    EXPECT_EQ(o.brushColor, 0x0000FFu);
    EXPECT_EQ(GetObjEndColor(o), 0xFF0000u);
    EXPECT_EQ(GetObjFillStyle(o), 4);
    // The font colour itself paints the letters in one colour.
    editor.Controls().fontColor = 0x00FF00;
    // An explicit font colour sets both pen and brush and switches the fill style to 1.
    editor.ApplyFormat(fmFontColor);
    EXPECT_EQ(o.brushColor, 0x00FF00u);
    EXPECT_EQ(o.penColor, 0x00FF00u);
    EXPECT_EQ(GetObjFillStyle(o), 1);
    EXPECT_EQ(editor.Controls().fontColor, 0x00FF00u);
}

TEST_F(EditorTest, embossAndEngraveExcludeEachOther) {
    FormatControls& c = editor.Controls();
    // 1 picks emboss and −1 picks engrave. Picking one clears the other, and picking the same one
    // again turns it off.
    ChooseEmboss(c, 1);
    EXPECT_TRUE(c.emboss);
    ChooseEmboss(c, -1);
    EXPECT_TRUE(c.engrave);
    EXPECT_FALSE(c.emboss);
    ChooseEmboss(c, -1);
    EXPECT_FALSE(c.engrave);
}

TEST_F(EditorTest, theTemplateEditorFollowsTheKindOfText) {
    ImageFile photo(test::PhotosDir() + QStringLiteral("/jpg/Canon_40D.jpg"), false);
    // The lambda captures photo by reference, so the photo must outlive every call that builds a
    // context.
    editor.context = [&] {
        SmartTextContext ctx;
        ctx.currentImage = &photo;
        return ctx;
    };
    const int table = editor.InsertObject(idExifTable);
    // The template "11," ticks row 11 only.
    SetObjTemplate(editor.View().At(table), QStringLiteral("11,"));
    ObjectEditorState s = editor.EditorState();
    ASSERT_TRUE(s.exifShown);
    // The rows are indexed by field number: row 1 holds the make, as the "1,2," template also
    // shows.
    ASSERT_EQ(s.exifRows.size(), 42u);
    EXPECT_TRUE(s.exifRows[11].checked);
    EXPECT_FALSE(s.exifRows[1].checked);
    EXPECT_EQ(s.exifRows[1].value, QStringLiteral("Canon"));
    // The text of an EXIF table is built from the ticked rows and is not typed.
    EXPECT_FALSE(s.textEnabled);

    std::vector<bool> ticks(42);
    ticks[1] = ticks[2] = true;
    // The ticked rows become a comma-ended list of indices, and the text is refreshed from it.
    editor.ChooseExifFields(ticks);
    EXPECT_EQ(GetObjTemplate(editor.View().At(table)), QStringLiteral("1,2,"));
    EXPECT_EQ(editor.View().At(table).Text(), QStringLiteral("Make: Canon\nModel: Canon EOS 40D"));

    const int date = editor.InsertObject(idDateTime);
    s = editor.EditorState();
    EXPECT_EQ(s.objectIndex, date);
    EXPECT_EQ(s.hintKey, QStringLiteral("strDateText"));
    EXPECT_TRUE(s.textEnabled);
    // A line break is stored in the "as" attribute as "*?*", while the text shows each line.
    editor.EditTemplate(QStringLiteral("yyyy\nmm"), 0);
    EXPECT_EQ(GetObjAttribute(editor.View().At(date), QStringLiteral("as")),
              QStringLiteral("yyyy*?*mm"));
    EXPECT_EQ(editor.View().At(date).Text(), QStringLiteral("2008\n05"));
}

TEST(InsertedTags, areQuotedOutsidePlainTexts) {
    EXPECT_EQ(WatermarkEditor::SymbolTag(169, idText), QStringLiteral("{SYMB169:}"));
    // Outside a plain text, the inserted tag is wrapped in double quotes.
    EXPECT_EQ(WatermarkEditor::SymbolTag(169, idDateTime), QStringLiteral("\"{SYMB169:}\""));
    EXPECT_EQ(WatermarkEditor::ExifTag(1, QStringLiteral("Make"), idText),
              QStringLiteral("{EXIF1:Make}"));
    EXPECT_EQ(WatermarkEditor::IptcTag(20, QStringLiteral("City"), idText),
              QStringLiteral("{IPTC20:City}"));
}

TEST_F(EditorTest, undoBringsBackDeletedObjectsAndRedoRemovesThemAgain) {
    for (int i = 0; i < 3; ++i)
        editor.View().AddObject(test::Box(10 * i, 0, 10 * i + 50, 40));
    // A snapshot of the three boxes comes first, so undo has that state to return to.
    editor.TakeSnapshot();
    editor.View().Select(0);
    editor.View().Select(2);
    editor.DeleteSelected();
    ASSERT_EQ(editor.View().Count(), 1);
    // The middle box, at left 10, is the one that remains.
    EXPECT_EQ(editor.View().At(0).rect.left, 10);
    editor.TakeSnapshot();
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.View().Count(), 3);
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.View().Count(), 1);
    // After one redo there is nothing left to redo.
    EXPECT_FALSE(editor.Redo());
    // Undoing past the first snapshot gives the empty view of the start.
    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.View().Count(), 0);
    // Nothing lies before the empty start.
    EXPECT_FALSE(editor.Undo());
}

TEST_F(EditorTest, deletingDropsPicturesNoObjectShows) {
    VectorObject pic;
    pic.kind = ObjectKind::Bitmap;
    pic.rect = {0, 0, 9, 9};
    pic.picture = std::make_shared<Picture>();
    pic.picture->image = QImage(10, 10, QImage::Format_RGB32);
    pic.picture->image.fill(Qt::red);
    editor.View().AddObject(pic);
    editor.View().AddObject(test::Box(0, 0, 5, 5));
    editor.View().Select(0);
    // The picture object is deleted and only the box is left.
    editor.DeleteSelected();
    ASSERT_EQ(editor.View().Count(), 1);
    EXPECT_EQ(editor.View().At(0).kind, ObjectKind::Box);
}

TEST_F(EditorTest, copiedObjectsPasteOnTopSelectedWithTheirPictures) {
    VectorObject pic;
    pic.kind = ObjectKind::Bitmap;
    pic.rect = {5, 6, 14, 15};
    pic.picture = std::make_shared<Picture>();
    pic.picture->image = QImage(10, 10, QImage::Format_RGB32);
    pic.picture->image.fill(Qt::blue);
    SetObjId(pic, idImage);
    editor.View().AddObject(pic);
    editor.View().AddObject(test::Box(0, 0, 5, 5));
    editor.View().Select(0);
    const QByteArray record = editor.CopySelected();
    // The pasted copy is appended on top, at index 2, and it alone is selected.
    EXPECT_TRUE(editor.PasteObjects(record));
    ASSERT_EQ(editor.View().Count(), 3);
    EXPECT_EQ(editor.View().Selection(), std::vector<int>{2});
    const VectorObject& pasted = editor.View().At(2);
    EXPECT_EQ(pasted.rect.left, 5);
    ASSERT_TRUE(pasted.picture);
    // The pixels of the picture travel with the record.
    EXPECT_EQ(pasted.picture->image.pixel(3, 3), QColor(Qt::blue).rgb());
    // A malformed record is rejected and the view keeps its three objects.
    EXPECT_FALSE(editor.PasteObjects(QByteArray("\x05\x00\x00\x00garbage", 11)));
    EXPECT_EQ(editor.View().Count(), 3);
    // Objects with far-off numbers from another program are left out.
    VectorView far;
    // A left edge of −2,000,000,000 is far outside any sensible range, so the paste is refused.
    far.AddObject(test::Box(-2'000'000'000, 0, 10, 10));
    far.Select(0);
    EXPECT_FALSE(editor.PasteObjects(CopySelectedObjects(far)));
    EXPECT_EQ(editor.View().Count(), 3);
}

TEST_F(EditorTest, aPastedVectorDrawingIsShrunkToThePhotoWidthAndKeepsItsSource) {
    editor.View().SetBackground(QSize(800, 600));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='1000'>"
                           "<rect width='2000' height='1000' fill='red'/></svg>";
    // 2000 x 1000 shrinks to the photo's width of 800 and a height of 400 at 2:1, and is centred
    // down the photo: (600 − 400) / 2 = 100.
    ASSERT_TRUE(editor.PasteVector(svg));
    const VectorObject& o = editor.View().At(0);
    EXPECT_EQ(o.Width(), 800);
    EXPECT_EQ(o.Height(), 400);
    EXPECT_EQ(o.rect.left, 0);
    EXPECT_EQ(o.rect.top, 100);
    // The SVG source is kept as the object's meta data.
    EXPECT_EQ(GetObjMeta(o), svg);
    EXPECT_EQ(GetObjId(o), idImage);
    const QByteArray empty = "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>";
    // A drawing with zero width is refused.
    EXPECT_FALSE(editor.PasteVector(empty));
}

TEST_F(EditorTest, groupsSelectAndUngroupTogether) {
    for (int i = 0; i < 3; ++i)
        editor.View().AddObject(test::Box(0, 0, 10, 10));
    editor.View().Select(0);
    editor.View().Select(1);
    ASSERT_TRUE(editor.Group());
    // Every selected object already shares one group.
    EXPECT_FALSE(editor.Group()); // already one group
    editor.View().Select(2);
    ASSERT_TRUE(editor.Group());
    EXPECT_EQ(GetObjGroups(editor.View().At(0)), QStringLiteral("000001"));
    EXPECT_EQ(GetObjGroups(editor.View().At(2)), QStringLiteral("001"));
    // Selecting object 2 with its group takes in all three through the shared group 001.
    editor.SelectWithGroup(2, false);
    EXPECT_EQ(editor.View().Selection().size(), 3u);
    EXPECT_EQ(editor.View().Current(), 2);
    ASSERT_TRUE(editor.Ungroup());
    EXPECT_EQ(GetObjGroups(editor.View().At(0)), QStringLiteral("000"));
    EXPECT_EQ(GetObjGroups(editor.View().At(2)), QString());
    editor.SelectWithGroup(2, false);
    // After ungrouping, object 2 belongs to no group, so only it is selected.
    EXPECT_EQ(editor.View().Selection().size(), 1u);

    VectorObject member = test::Box(0, 0, 1, 1);
    SetObjGroups(member, QStringLiteral("010011"));
    EXPECT_FALSE(IsGroupMember(member, QStringLiteral("001")));
    EXPECT_TRUE(IsGroupMember(member, QStringLiteral("011")));
}

} // namespace
