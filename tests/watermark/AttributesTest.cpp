// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the attribute text of watermark objects.
#include "watermark/Attributes.h"
#include "WatermarkTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Each call sets an attribute to the value its getter falls back to, so no line is written and the
// text stays empty; a value off the default adds one "key=value\r\n" line, and setting the default
// back removes that line again.
TEST(TheAttributeText, staysEmptyWhenEveryValueIsItsDefault) {
    VectorObject o = test::TextObject(QStringLiteral("x"));
    SetObjFillStyle(o, 1);
    SetObjMarginX(o, 10);
    SetObjMarginY(o, 10);
    SetObjRelMarginX(o, 5);
    SetObjRelMarginY(o, 5);
    SetObjSizePercent(o, 0);
    SetObjId(o, 0);
    SetObjEndColor(o, 255);
    SetObjSmooth(o, true);
    EXPECT_TRUE(o.name.isEmpty());
    SetObjMarginX(o, 25);
    EXPECT_EQ(o.name, QByteArray("mx=25\r\n"));
    SetObjMarginX(o, 10);
    EXPECT_TRUE(o.name.isEmpty());
}

// Keys match regardless of case, a value that is not a number falls back to the default (10 for
// mx), and the value of "as" is everything after the first "=", so it may hold "=" itself.
TEST(TheAttributeText, readsKeysWithoutRegardToCaseAndParsesWithDefaults) {
    VectorObject o;
    o.name = "ID=4\r\nPOS=9\r\nmx=abc\r\nas=yyyy=mm\r\n";
    EXPECT_EQ(GetObjId(o), 4);
    EXPECT_EQ(GetObjAutoPosition(o), 9);
    EXPECT_EQ(GetObjMarginX(o), 10);                         // not a number: the default
    EXPECT_EQ(GetObjTemplate(o), QStringLiteral("yyyy=mm")); // after the first "="
    EXPECT_EQ(GetObjAttribute(o, QStringLiteral("missing")), QString());
    // An existing key is rewritten where it stands, keeping the order of the lines, but with the
    // key in the case given here.
    SetObjAttribute(o, QStringLiteral("pos"), QStringLiteral("3"));
    EXPECT_EQ(o.name, QByteArray("ID=4\r\npos=3\r\nmx=abc\r\nas=yyyy=mm\r\n"));
}

// Smoothing is on by default, so only off is written, as "smooth=1"; line breaks in the template
// are stored as "*?*", keeping the attribute on one line of the text.
TEST(TheAttributeText, writesSmoothingInvertedAndCodesTemplateLineBreaks) {
    VectorObject o;
    SetObjSmooth(o, false);
    EXPECT_EQ(o.name, QByteArray("smooth=1\r\n"));
    EXPECT_FALSE(GetObjSmooth(o));
    SetObjSmooth(o, true);
    EXPECT_TRUE(o.name.isEmpty());
    SetObjTemplate(o, QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(o.name, QByteArray("as=first*?*second\r\n"));
    EXPECT_EQ(GetObjTemplate(o), QStringLiteral("first\r\nsecond"));
}

TEST(TheAttributeText, dropsTheFillPictureWhenTheStyleChanges) {
    VectorObject o;
    SetObjFillStyle(o, 29);
    SetObjFillPicture(o, QByteArray("\x89PNG\x01\xAB", 6));
    EXPECT_TRUE(GetObjAttribute(o, QStringLiteral("bmp")).startsWith(QStringLiteral("89504E47")));
    EXPECT_EQ(GetObjFillPicture(o), QByteArray("\x89PNG\x01\xAB", 6));
    // Leaving the picture fill style drops the "bmp" attribute, which holds the picture's bytes as
    // hex text.
    SetObjFillStyle(o, 6);
    EXPECT_EQ(GetObjAttribute(o, QStringLiteral("bmp")), QString());
    EXPECT_EQ(GetObjFillStyle(o), 6);
}

// FromHex decodes pairs until the first pair that is not hex or a lone trailing digit and returns
// what it decoded so far: "41zz42" and "414" both give one byte.
TEST(HexText, roundTripsAndStopsAtTheFirstBadPair) {
    const QByteArray bytes("\x00\x7f\x80\xff", 4);
    EXPECT_EQ(ToHex(bytes), QStringLiteral("007F80FF"));
    EXPECT_EQ(FromHex(QStringLiteral("007F80FF")), bytes);
    EXPECT_EQ(FromHex(QStringLiteral("41zz42")), QByteArray("A"));
    EXPECT_EQ(FromHex(QStringLiteral("414")), QByteArray("A"));
}

} // namespace
