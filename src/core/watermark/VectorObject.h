// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — one watermark object: the properties the vector view keeps for it.
#pragma once

#include "common/Geometry.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace tess {

// Colours are 32-bit values with red in the low byte, then green, then blue.
using WinColor = quint32;
constexpr WinColor kNoColor = 0x1FFFFFFF;

inline QColor ToQColor(WinColor c, int alpha = 255) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF), alpha);
}
inline WinColor FromQColor(const QColor& c) {
    return static_cast<WinColor>(c.red()) | (static_cast<WinColor>(c.green()) << 8) |
           (static_cast<WinColor>(c.blue()) << 16);
}

// The view's drawing primitive of an object.
enum class ObjectKind : quint8 {
    None = 0,
    Line = 1,
    Box = 2,
    Ellipse = 3,
    Bitmap = 5,
    Text = 6,
    Polyline = 8,
};

enum StyleFlag : quint8 {
    sfSelectable = 1,
    sfMovable = 2,
    sfSizeable = 4,
    sfVisible = 8,
    sfAll = 15,
};

constexpr quint8 kPenSolid = 0;
constexpr quint8 kPenClear = 5;
constexpr quint8 kPenInsideFrame = 6;

enum class TextAlign : quint8 { Left = 0, Right = 1, Center = 2 };

// A Windows LOGFONT as stored in watermark files (60 bytes).
struct LogFont {
    qint32 height = 20; // the program's font size in pixels
    qint32 width = 0;
    qint32 escapement = 0; // angle in tenths of a degree
    qint32 orientation = 0;
    qint32 weight = 400; // 700 bold
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 1;
    quint8 outPrecision = 7; // TrueType only
    quint8 clipPrecision = 0;
    quint8 quality = 4; // anti-aliased
    quint8 pitchAndFamily = 0;
    std::array<char, 32> faceName{}; // NUL-terminated, at most 31 characters

    QString FaceName() const;
    void SetFaceName(const QString& name);
    bool Bold() const { return weight >= 600; }
    double AngleDegrees() const { return escapement / 10.0; }
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// A picture shared by the objects that show it.
struct Picture {
    QImage image; // Format_ARGB32 when alpha is used, else Format_RGB32
    bool alphaUsed = false;
};
using PicturePtr = std::shared_ptr<Picture>;

struct SoftShadow {
    bool enabled = false;
    double radius = 3.0;
    qint32 offsetX = 2;
    qint32 offsetY = 2;
    friend bool operator==(const SoftShadow&, const SoftShadow&) = default;
};

// 8-bit text of files and objects: UTF-8 when valid, else single-byte Latin-1 (files from
// other systems). The program writes UTF-8.
QString DecodeText8(const QByteArray& bytes);

struct VectorObject {
    qint32 handle = 0;
    Rect rect; // inclusive ends
    ObjectKind kind = ObjectKind::Box;
    SoftShadow shadow;
    QByteArray name;       // the program's attribute text (lines of key=value, CR LF)
    qint32 viewValue1 = 0; // values of the view kept unchanged through files
    quint8 viewValue2 = 0;
    WinColor penColor = 0;
    quint8 penStyle = kPenSolid;
    qint32 penWidth = 1;
    WinColor brushColor = 0xFFFFFF;
    quint8 brushStyle = 0;
    quint8 styleFlags = sfAll;
    qint32 transparency = 255;

    // Line ends.
    quint8 lineStartStyle = 0;
    quint8 lineEndStyle = 0;
    qint32 lineEndWidth = 0;
    qint32 lineEndHeight = 0;

    // Bitmap.
    PicturePtr picture;
    quint8 bitmapViewValue = 0;

    // Text.
    TextAlign alignment = TextAlign::Left;
    bool autoSize = false;
    QByteArray text; // 8-bit, lines separated by LF
    bool hasFont = true;
    LogFont font;
    QByteArray textRecords; // kept unchanged: m records of 16 bytes
    qint32 textRecordsTail = 0;

    // Polyline.
    std::vector<QPoint> points;
    Rect pointsRect; // the rectangle the points were drawn in
    bool closed = true;

    int Width() const { return rect.right - rect.left + 1; }
    int Height() const { return rect.bottom - rect.top + 1; }
    bool IsVisible() const { return styleFlags & sfVisible; }

    // The text as the program uses it (CR dropped, LF line breaks).
    QString Text() const;
    void SetText(const QString& text);

    // Every member alike; pictures are alike when they are the same shared picture.
    friend bool operator==(const VectorObject&, const VectorObject&) = default;
};

// True when the object's coordinates, pen width, font size and shadow lie within what a photo
// can use (at most 1,048,576 pixels a side, with room to spare). Numbers beyond come from a
// damaged file or another program's clipboard, and would overflow when drawn.
bool WithinDrawingRange(const VectorObject& o);

} // namespace tess
