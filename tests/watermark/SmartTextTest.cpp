// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of smart texts on real photos, and of object groups.
#include "watermark/SmartText.h"
#include "WatermarkTestSupport.h"
#include "images/ImageFile.h"
#include "support/TestSupport.h"
#include "watermark/Attributes.h"
#include "watermark/Groups.h"
#include "watermark/Placement.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

QString Canon40D() {
    return test::PhotosDir() + QStringLiteral("/jpg/Canon_40D.jpg");
}

// The object starts with the text "old", so a test can tell whether a refresh rewrote it.
VectorObject Smart(int id, const QString& tmpl) {
    VectorObject o = test::TextObject(QStringLiteral("old"));
    SetObjId(o, id);
    SetObjTemplate(o, tmpl);
    return o;
}

TEST(RunningNumbers, startFromTheNumberAfterTheField) {
    // The count of # sets the width in digits, the number after the field is the start, and the
    // index is added: 5 + 0 = 5, shown as 005.
    EXPECT_EQ(AutoNumberText(QStringLiteral("No ### 5"), 0), QStringLiteral("No 005"));
    EXPECT_EQ(AutoNumberText(QStringLiteral("No ### 5"), 1), QStringLiteral("No 006"));
    // With no start number, counting starts at 1.
    EXPECT_EQ(AutoNumberText(QStringLiteral("#"), 0), QStringLiteral("1"));
    // A quoted # is copied as is. Only ## is the field, so 1 + 41 gives 42.
    EXPECT_EQ(AutoNumberText(QStringLiteral("Photo '#'##"), 41), QStringLiteral("Photo #42"));
    // An empty template yields the bare number: 1 + 2 = 3.
    EXPECT_EQ(AutoNumberText(QString(), 2), QStringLiteral("3"));
    // "of" is not a number, so the start is 1, padded to two digits, and the rest of the text is
    // kept.
    EXPECT_EQ(AutoNumberText(QStringLiteral("## of 12x"), 0), QStringLiteral("01 of 12x"));
    // The start is 12, plus index 1 gives 13. The space and the digits are consumed, and the "x"
    // after them stays.
    EXPECT_EQ(AutoNumberText(QStringLiteral("Nr. # 12x"), 1), QStringLiteral("Nr. 13x"));
    // The signed start +7 is consumed together with the space after it, which leaves "and 8"
    // joined to the number.
    EXPECT_EQ(AutoNumberText(QStringLiteral("# +7 and 8"), 0), QStringLiteral("7and 8"));
    // A field as wide as a hostile file may ask stays within 255 digits.
    EXPECT_EQ(AutoNumberText(QStringLiteral("%0.2147483647d"), 0),
              QString(254, u'0') + QStringLiteral("1"));
    // Even 100000 # signs yield at most 255 digits.
    EXPECT_EQ(AutoNumberText(QString(100000, u'#'), 0).size(), 255);
}

TEST(SmartTexts, fillInTheDataOfARealPhoto) {
    ImageFile photo(Canon40D(), false);
    // Index 4 drives the auto number below: start 5 + 4 = 9, shown as 009.
    photo.Index = 4;
    SmartTextContext ctx;
    ctx.currentImage = &photo;
    // now is what idLastWatermarked prints.
    ctx.now = EncodeDate(2026, 12, 13) + EncodeTime(10, 11, 12);
    struct Case {
        int id;
        const char* tmpl;
        const char* expected;
    };
    const Case cases[] = {
        {idText, "Cam: {EXIF2:Model}", "Cam: Canon EOS 40D"},
        {idImageFileInfo, "ff (w'x'h)", "Canon_40D.jpg (100x68)"},
        {idAge, "39448|y \"y\" m \"m\" d \"d\"", "0 y 4 m 29 d"}, // born 1 January 2008
        {idExifTable, "1,2,", "Make: Canon\nModel: Canon EOS 40D"},
        {idDateTime, "yyyy-mm-dd hh:nn:ss", "2008-05-30 15:56:01"},
        {idDateTime, "dddddddd", "151"},
        {idCameraSetting, "", "F7.1 1/160 ISO100 "},
        {idCameraModel, "", "Canon EOS 40D (Canon)"},
        {idLastWatermarked, "yyyy-mm-dd hh:nn:ss", "2026-12-13 10:11:12"},
        {idAutoNumber, "No ### 5", "No 009"},
    };
    // The age counts from 1 January to the photo date of 30 May 2008, giving 4 months and 29 days.
    // "dddddddd" gives the day of the year in leap-year 2008: 31 + 29 + 31 + 30 + 30 = 151. The
    // quoted 'x' in the file info is a literal.
    for (const auto& c : cases) {
        VectorObject o = Smart(c.id, QString::fromUtf8(c.tmpl));
        RefreshSmartText(o, ctx, QSize(1000, 800), PlacementOptions());
        EXPECT_EQ(o.Text().toStdString(), c.expected) << "id " << c.id;
    }
}

TEST(SmartTexts, showErrorTextsUnlessErrorsAreHidden) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodate.jpg"));
    // This photo carries no EXIF data, so the date text cannot be filled.
    test::WritePhoto(path, 20, 20);
    ImageFile photo(path, false);
    SmartTextContext ctx;
    ctx.currentImage = &photo;
    VectorObject o = Smart(idDateTime, QStringLiteral("yyyy"));
    RefreshSmartText(o, ctx, QSize(100, 100), PlacementOptions());
    EXPECT_EQ(o.Text(), QStringLiteral("Error: No EXIF data available"));
    // With errors hidden, the failed refresh leaves an empty text instead of the message.
    ctx.errorsHidden = true;
    RefreshSmartText(o, ctx, QSize(100, 100), PlacementOptions());
    EXPECT_EQ(o.Text(), QString());
    // Without a photo nothing changes.
    SmartTextContext none;
    VectorObject kept = Smart(idDateTime, QStringLiteral("yyyy"));
    // With no current image the refresh leaves the text as it was.
    RefreshSmartText(kept, none, QSize(100, 100), PlacementOptions());
    EXPECT_EQ(kept.Text(), QStringLiteral("old"));
}

TEST(SmartTexts, takeTheBirthdayFromTheTemplateOrThePicker) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dated.jpg"));
    test::WritePhoto(path, 20, 20, {{"Exif.Photo.DateTimeOriginal", "2005:03:10 14:05:09"}});
    ImageFile photo(path, false);
    SmartTextContext ctx;
    ctx.currentImage = &photo;
    // ctx.birthday is used only when the template does not start with a number.
    ctx.birthday = EncodeDate(2004, 3, 10);
    VectorObject fromTemplate = Smart(idAge, QStringLiteral("36526|y"));
    RefreshSmartText(fromTemplate, ctx, QSize(100, 100), PlacementOptions());
    // The number in the template wins over the picker, giving 5 years.
    EXPECT_EQ(fromTemplate.Text(), QStringLiteral("5"));
    VectorObject fromPicker = Smart(idAge, QStringLiteral("x|y"));
    RefreshSmartText(fromPicker, ctx, QSize(100, 100), PlacementOptions());
    // "x" is not a number, so the picker's birthday of 10 March 2004 applies. The photo date of 10
    // March 2005 is exactly one year later.
    EXPECT_EQ(fromPicker.Text(), QStringLiteral("1"));
    // The default template puts the given number before the "|".
    EXPECT_TRUE(DefaultTemplate(idAge, 36526).startsWith(QStringLiteral("36526|y \"years\"")));
}

TEST(SmartTexts, takeTheSizeOfTheirNewTextAlsoWhenTheyDoNotSizeThemselves) {
    // A date text of an older file: auto size off, a box made for a short text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dated.jpg"));
    test::WritePhoto(path, 20, 20, {{"Exif.Photo.DateTimeOriginal", "2005:03:10 14:05:09"}});
    ImageFile photo(path, false);
    SmartTextContext ctx;
    ctx.currentImage = &photo;
    VectorObject o = Smart(idDateTime, QStringLiteral("dddd, d MMMM yyyy hh:nn:ss"));
    // Auto size is off and the box is only 40 x 30, far too small for the long date.
    o.autoSize = false;
    o.rect = {500, 300, 539, 329};
    SetObjAutoPosition(o, 9);
    RefreshSmartText(o, ctx, QSize(800, 600), PlacementOptions());
    // The text is measured at the object's own font height.
    const QRect text = MeasureObjectText(o, o.font.height);
    EXPECT_EQ(o.Width(), text.width());
    EXPECT_EQ(o.Height(), text.height());
    // Placed bottom right with its margins, it ends inside the photo.
    EXPECT_EQ(o.rect.right, 800 - GetObjMarginX(o) - 1);
    EXPECT_LT(o.rect.bottom, 600);
}

TEST(RebuildingAfterLoad, givesPlainTextsAndOlderFramesTheirKind) {
    VectorView view;
    view.AddObject(test::TextObject(QStringLiteral("Plain words")));
    VectorObject frame = test::Box(0, 0, 5, 5);
    // The name holds key=value lines ended by CRLF. "frame=1" marks the frame and "002005" lists
    // two three-digit group ids.
    frame.name = "frame=1\r\ngroup=002005\r\n";
    view.AddObject(frame);
    VectorObject other = test::Box(0, 0, 5, 5);
    SetObjGroups(other, QStringLiteral("001002"));
    view.AddObject(other);
    // The returned groups come sorted without duplicates: 001 and 002 from the last object, 002
    // and 005 from the frame.
    const QStringList groups = RebuildAfterLoad(view, SmartTextContext(), PlacementOptions());
    EXPECT_EQ(GetObjTemplate(view.At(0)), QStringLiteral("Plain words"));
    EXPECT_EQ(GetObjId(view.At(1)), idFrame);
    EXPECT_EQ(groups, (QStringList{"001", "002", "005"}));
}

TEST(Groups, getTheFirstFreeIdAndTestMembershipByPosition) {
    // Ids are three digits, and the first unused one is taken, so the gap at 002 is filled.
    EXPECT_EQ(NewGroupId({}), QStringLiteral("000"));
    EXPECT_EQ(NewGroupId({"000", "001", "003"}), QStringLiteral("002"));
    VectorObject o;
    SetObjGroups(o, QStringLiteral("010011"));
    // "010011" holds 010 and 011. The text "001" appears only at offset 2, which is not a multiple
    // of three.
    EXPECT_FALSE(IsGroupMember(o, QStringLiteral("001"))); // "001" only across positions
    EXPECT_TRUE(IsGroupMember(o, QStringLiteral("011")));
    EXPECT_EQ(GreatestGroupId(o), QStringLiteral("011"));
}

TEST(Groups, formAndDissolveOnTheSelection) {
    VectorView view;
    for (int i = 0; i < 3; ++i)
        view.AddObject(test::Box(i * 10, 0, i * 10 + 5, 5));
    QStringList names;
    view.Select(0);
    view.Select(1);
    EXPECT_TRUE(GroupSelected(view, names));
    EXPECT_EQ(GetObjGroups(view.At(0)), QStringLiteral("000"));
    // Every selected object already shares one group, so nothing is formed.
    EXPECT_FALSE(GroupSelected(view, names)); // already one group
    view.Select(2);
    EXPECT_TRUE(GroupSelected(view, names));
    // The new id 001 is appended to the group string of each member.
    EXPECT_EQ(GetObjGroups(view.At(0)), QStringLiteral("000001"));
    EXPECT_EQ(GetObjGroups(view.At(2)), QStringLiteral("001"));
    // Selecting one member selects the group.
    view.DeselectAll();
    view.Select(2);
    // Every object that shares a group of the current object is selected, and the current index
    // stays 2.
    SelectGroupOfCurrent(view);
    EXPECT_EQ(view.Selection().size(), 3u);
    EXPECT_EQ(view.Current(), 2);
    EXPECT_TRUE(UngroupSelected(view, names));
    EXPECT_EQ(GetObjGroups(view.At(0)), QStringLiteral("000"));
    EXPECT_EQ(GetObjGroups(view.At(2)), QString());
    // After ungrouping, the names list holds only "000", because 001 has been removed from every
    // object.
    EXPECT_EQ(names, QStringList{"000"});
}

} // namespace
