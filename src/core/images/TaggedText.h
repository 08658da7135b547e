// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — drawing and measuring text lines that hold {SYMBn:} symbol tags.
#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace tess {

// The character a symbol tag {SYMBn:} stands for: n modulo 256 as a character of Windows-1252
// (so 128..159 are the euro sign, the dashes, quotes, bullet, trade mark and the like).
QChar SymbolChar(unsigned code);

enum FontStyle : unsigned {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3,
};

// Splits a line into pieces at brace groups; a symbol tag becomes its single character
// (code n mod 256), any other group stays as written.
QStringList TaggedLinePieces(const QString& text);

// Draws (unless measureOnly) the pieces of one line in the painter's font, each with its
// top-left corner at the pen position, stepping along the baseline angle (degrees).
// Returns the total width in pixels.
int DrawTaggedLine(QPainter* canvas, const QString& text, int x, int y, double angle,
                   bool measureOnly);

// Bounding rectangle, at the origin, of a text block in the given font rotated by `angle`.
QRect MeasureTaggedText(const QString& fontName, int height, unsigned style, const QString& text,
                        double angle);

} // namespace tess
