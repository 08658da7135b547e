// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of drawing and measuring lines with symbol tags.
#include "images/TaggedText.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// A SYMB tag becomes one piece holding its character, whatever the letter case, and code 300 gives
// a comma piece. EXIF tags, negative codes and unclosed tags stay as literal pieces, split from
// the text around them.
TEST(TaggedLinePieces, turnSymbolTagsIntoTheirCharacter) {
    EXPECT_EQ(TaggedLinePieces(QStringLiteral("a{SYMB169:}b")),
              (QStringList{QStringLiteral("a"), QString(QChar(169)), QStringLiteral("b")}));
    EXPECT_EQ(TaggedLinePieces(QStringLiteral("{symb300:}")), QStringList{QStringLiteral(",")});
    EXPECT_EQ(TaggedLinePieces(QStringLiteral("x{EXIF2:M}y")),
              (QStringList{QStringLiteral("x"), QStringLiteral("{EXIF2:M}"), QStringLiteral("y")}));
    EXPECT_EQ(TaggedLinePieces(QStringLiteral("x{SYMB-1:}")),
              (QStringList{QStringLiteral("x"), QStringLiteral("{SYMB-1:}")}));
    EXPECT_EQ(TaggedLinePieces(QStringLiteral("x{SYMB65:")),
              (QStringList{QStringLiteral("x"), QStringLiteral("{SYMB65:")}));
}

// Codes 128–159 follow the Windows-1252 table (128 is the euro sign, 153 the trade mark). Codes
// 160 and 169 give the Latin-1 characters of the same number.
TEST(TaggedLinePieces, takeTheCodes128To159AsTheirWindows1252Characters) {
    const struct {
        int code;
        char16_t character;
    } cases[] = {{128, u'\u20AC'}, {133, u'\u2026'}, {145, u'\u2018'}, {149, u'\u2022'},
                 {150, u'\u2013'}, {151, u'\u2014'}, {153, u'\u2122'}, {159, u'\u0178'},
                 {160, u'\u00A0'}, {169, u'\u00A9'}};
    // Each code is built into its own tag by arg and must come back as exactly one piece.
    for (const auto& c : cases)
        EXPECT_EQ(TaggedLinePieces(QStringLiteral("{SYMB%1:}").arg(c.code)),
                  QStringList{QString(QChar(c.character))})
            << c.code;
}

TEST(DrawTaggedLine, drawsTheTradeMarkTagAsTheLiteralTradeMark) {
    // Each call draws into an identical white 120×50 image with 30-pixel Arial at x 5, y 5. This
    // makes two results equal only when the drawn ink is equal.
    auto draw = [](const QString& text) {
        QImage img(120, 50, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(30);
        p.setFont(f);
        p.setPen(Qt::black);
        DrawTaggedLine(&p, text, 5, 5, 0, false);
        return img;
    };
    const QImage tag = draw(QStringLiteral("A{SYMB153:}")),
                 literal = draw(QStringLiteral("A\u2122"));
    EXPECT_EQ(tag, literal);
    // The plain "A" must differ from the tagged line, so the equality above cannot come from the
    // mark drawing nothing.
    EXPECT_NE(tag, draw(QStringLiteral("A"))); // the mark has ink of its own
}

// The width and pixel tests rely on "Arial" resolving to Arial itself or to the metric-compatible
// Liberation Sans.
TEST(TheTextFont, arialResolvesToAMetricCompatibleFace) {
    const QFontInfo info(QFont(QStringLiteral("Arial")));
    EXPECT_TRUE(info.family().contains(QStringLiteral("Liberation Sans")) ||
                info.family().contains(QStringLiteral("Arial")))
        << info.family().toStdString();
}

TEST(DrawTaggedLine, drawsASymbolAsOneCharacterAndAddsUpTheWidths) {
    QImage img(200, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(Qt::black);
    const QFontMetrics fm = p.fontMetrics();
    // The returned width is the sum of each piece's advance: "A", then the © character, then "B".
    const int w = DrawTaggedLine(&p, QStringLiteral("A{SYMB169:}B"), 5, 5, 0, false);
    EXPECT_EQ(w, fm.horizontalAdvance(QStringLiteral("A")) +
                     fm.horizontalAdvance(QString(QChar(169))) +
                     fm.horizontalAdvance(QStringLiteral("B")));
    // The literal © must give the same width. This call at x 0 with the last flag true must leave
    // no ink, since any ink left of x 5 would set inkOutside below.
    EXPECT_EQ(DrawTaggedLine(&p, QStringLiteral("A\u00A9B"), 0, 0, 0, true), w);
    // The painter must end before the image's pixels are read.
    p.end();
    // Ink lies only within the drawn width.
    bool inkInside = false, inkOutside = false;
    // Every pixel darker than gray 128 counts as ink. It is sorted by whether its x lies in [5, 5
    // + w).
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                (x >= 5 && x < 5 + w ? inkInside : inkOutside) = true;
    EXPECT_TRUE(inkInside);
    EXPECT_FALSE(inkOutside);
}

TEST(MeasureTaggedText, sizesABlockWithPaddingAndRotation) {
    // An empty text still takes one line: the 20-pixel Arial height plus 4 pixels of padding.
    const QRect empty = MeasureTaggedText(QStringLiteral("Arial"), 20, 0, QString(), 0);
    EXPECT_EQ(empty.height(), QFontMetrics([] {
                                  QFont f(QStringLiteral("Arial"));
                                  f.setPixelSize(20);
                                  return f;
                              }())
                                      .height() +
                                  4);
    const QRect one = MeasureTaggedText(QStringLiteral("Arial"), 30, 0, QStringLiteral("Hello"), 0);
    const QRect two =
        MeasureTaggedText(QStringLiteral("Arial"), 30, 0, QStringLiteral("Hello\nHello"), 0);
    EXPECT_EQ(two.width(), one.width());
    EXPECT_GT(two.height(), one.height());
    EXPECT_EQ(one.topLeft(), QPoint(0, 0));
    const QRect turned =
        MeasureTaggedText(QStringLiteral("Arial"), 30, 0, QStringLiteral("Hello"), 90);
    // A 90-degree turn swaps width and height, allowing one pixel of rounding. Bold must measure
    // wider than the regular face.
    EXPECT_NEAR(turned.width(), one.height(), 1);
    EXPECT_NEAR(turned.height(), one.width(), 1);
    const QRect bold =
        MeasureTaggedText(QStringLiteral("Arial"), 30, fsBold, QStringLiteral("Hello"), 0);
    EXPECT_GT(bold.width(), one.width());
}

} // namespace
