// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — drawing and measuring text lines that hold {SYMBn:} symbol tags.
#include "images/TaggedText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tess {

namespace {} // namespace

QChar SymbolChar(unsigned code) {
    // 128..159 are the Windows-1252 characters there (the euro sign, dashes, quotes, the trade
    // mark...); the five codes it leaves free stay as they are.
    static constexpr char16_t kWindows1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only the low byte counts, so 321 and 65 both give 'A'. Bytes outside 0x80..0x9F map to the
    // Unicode code point of the same number.
    const unsigned byte = code % 256;
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kWindows1252[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

namespace {

// The character of a symbol tag, or a null QChar when the group is no symbol tag.
QChar SymbolOf(const QString& group) {
    // A tag is "{SYMB", matched case-insensitively, then a decimal number up to the first colon.
    // So "{SYMB65:}" and "{symb65:x}" both give 'A'. A missing, non-numeric or negative number
    // gives a null QChar, and the caller then keeps the group as written.
    if (!group.startsWith(QStringLiteral("{SYMB"), Qt::CaseInsensitive))
        return {};
    const int colon = group.indexOf(u':');
    if (colon < 0)
        return {};
    bool ok = false;
    const qint64 n = group.mid(5, colon - 5).toLongLong(&ok);
    if (!ok || n < 0)
        return {};
    return SymbolChar(static_cast<unsigned>(n % 256));
}

QFont MakeFont(const QString& name, int height, unsigned style) {
    QFont f(name);
    // The pixel size comes from the absolute height and is at least 1, so a zero or negative
    // height still yields a font.
    f.setPixelSize(std::max(1, std::abs(height)));
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

} // namespace

QStringList TaggedLinePieces(const QString& text) {
    QStringList pieces;
    int i = 0;
    const int n = text.size();
    // A group runs from '{' to the first following '}'. Text before the '{' becomes a piece of its
    // own, and an unclosed '{' keeps the rest of the line as one piece. For example, "a{SYMB65:}b"
    // gives "a", "A", "b".
    while (i < n) {
        const int open = text.indexOf(u'{', i);
        if (open < 0) {
            pieces << text.mid(i);
            break;
        }
        if (open > i)
            pieces << text.mid(i, open - i);
        const int close = text.indexOf(u'}', open + 1);
        if (close < 0) {
            pieces << text.mid(open);
            break;
        }
        const QString group = text.mid(open, close - open + 1);
        const QChar symbol = SymbolOf(group);
        pieces << (symbol.isNull() ? group : QString(symbol));
        i = close + 1;
    }
    return pieces;
}

int DrawTaggedLine(QPainter* canvas, const QString& text, int x, int y, double angle,
                   bool measureOnly) {
    // The angle is counterclockwise in degrees. Qt's rotate turns clockwise on a y-down device,
    // hence -angle, and the pen moves by cos along x and by minus sin along y.
    const double a = angle * M_PI / 180.0;
    const QFontMetrics fm = canvas->fontMetrics();
    int total = 0;
    for (const QString& piece : TaggedLinePieces(text)) {
        if (!measureOnly) {
            canvas->save();
            canvas->translate(x, y);
            canvas->rotate(-angle);
            // Drawing at the ascent puts the piece's top-left corner, not its baseline, at the pen
            // position.
            canvas->drawText(0, fm.ascent(), piece);
            canvas->restore();
        }
        const int w = fm.horizontalAdvance(piece);
        total += w;
        // Each step is truncated toward zero on its own; total sums the unrotated advances.
        x += static_cast<int>(std::trunc(std::cos(a) * w));
        y -= static_cast<int>(std::trunc(std::sin(a) * w));
    }
    return total;
}

QRect MeasureTaggedText(const QString& fontName, int height, unsigned style, const QString& text,
                        double angle) {
    // The 1×1 image only gives the painter a device, so that font metrics are available.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    p.setFont(MakeFont(fontName, height, style));
    // Lines split at CRLF, LF or CR. The block is as wide as its widest line, and each line takes
    // one font height.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const int lineHeight = p.fontMetrics().height();
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, DrawTaggedLine(&p, line, 0, 0, 0, true));
    p.end();
    int h = lineHeight * static_cast<int>(lines.size());
    // Horizontal padding is a third of the font height, at least 10 pixels, on each side, plus 4
    // pixels vertically. For example, height 36 gives 12 per side.
    const int inflate = std::max(std::abs(height) / 3, 10);
    QRect r(0, 0, width + 2 * inflate, h + 4);
    if (width == 0 && h == 0)
        r = QRect(0, 0, 32, 32);

    const double a = angle * M_PI / 180.0;
    const double cx = r.width() / 2.0;
    const double cy = r.height() / 2.0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const double corners[4][2] = {{0, 0},
                                  {double(r.width()), 0},
                                  {0, double(r.height())},
                                  {double(r.width()), double(r.height())}};
    // Rotates the padded rectangle's corners about its centre and returns the extent of the
    // result. For example, a 100×20 box at 90° comes out about 20×100.
    for (const auto& c : corners) {
        const double dx = c[0] - cx;
        const double dy = c[1] - cy;
        const int x = static_cast<int>(std::trunc(std::cos(a) * dx + std::sin(a) * dy));
        const int y = static_cast<int>(std::trunc(-std::sin(a) * dx + std::cos(a) * dy));
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    return QRect(0, 0, maxX - minX, maxY - minY);
}

} // namespace tess
