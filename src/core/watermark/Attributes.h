// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's attributes of an object, kept as key=value lines in its name.
#pragma once

#include "watermark/VectorObject.h"

#include <QString>

namespace tess {

// Object kind ids of the program.
enum ObjectId : int {
    idFrame = -3,
    idImage = -1,
    idText = 0,
    idImageFileInfo = 1,
    idAge = 2,
    idExifTable = 3,
    idDateTime = 4,
    idCameraSetting = 5,
    idCameraModel = 6,
    idLastWatermarked = 7,
    idAutoNumber = 8,
};

// The text after the first "=" of the line whose key matches (without regard to case);
// empty when the key is absent.
QString GetObjAttribute(const VectorObject& object, const QString& key);
// Replaces the key's value (appending a line when absent); an empty value deletes the line.
void SetObjAttribute(VectorObject& object, const QString& key, const QString& value);

// Typed pairs: getters read the default when the key is absent or not a number; setters
// delete the key at the default.
int GetObjId(const VectorObject& o);
void SetObjId(VectorObject& o, int id);
// The template, with the stored "*?*" turned back into CR LF.
QString GetObjTemplate(const VectorObject& o);
void SetObjTemplate(VectorObject& o, const QString& tmpl);
int GetObjAutoPosition(const VectorObject& o);
void SetObjAutoPosition(VectorObject& o, int pos);
int GetObjMarginX(const VectorObject& o);
int GetObjMarginY(const VectorObject& o);
void SetObjMarginX(VectorObject& o, int value);
void SetObjMarginY(VectorObject& o, int value);
int GetObjRelMarginX(const VectorObject& o);
int GetObjRelMarginY(const VectorObject& o);
void SetObjRelMarginX(VectorObject& o, int value);
void SetObjRelMarginY(VectorObject& o, int value);
int GetObjSizePercent(const VectorObject& o);
void SetObjSizePercent(VectorObject& o, int value);
QString GetObjGroups(const VectorObject& o);
void SetObjGroups(VectorObject& o, const QString& groups);
int GetObjFillStyle(const VectorObject& o);
// Setting a style other than 29 also drops the stored "bmp" picture.
void SetObjFillStyle(VectorObject& o, int style);
WinColor GetObjEndColor(const VectorObject& o);
void SetObjEndColor(VectorObject& o, WinColor color);
QByteArray GetObjFillPicture(const VectorObject& o); // PNG bytes of "bmp"
void SetObjFillPicture(VectorObject& o, const QByteArray& png);
// Inverted: true (smooth) when the key is absent; false writes "1".
bool GetObjSmooth(const VectorObject& o);
void SetObjSmooth(VectorObject& o, bool smooth);
bool GetObjShadow3D(const VectorObject& o);
void SetObjShadow3D(VectorObject& o, bool on);
int GetObjEmboss(const VectorObject& o); // 1 emboss, −1 engrave, 0 none
void SetObjEmboss(VectorObject& o, int emboss);
bool GetObjInnerShadow(const VectorObject& o);
QByteArray GetObjMeta(const VectorObject& o);
void SetObjMeta(VectorObject& o, const QByteArray& data);

// Hexadecimal texts: two uppercase digits a byte; decoding stops at the first bad pair.
QString ToHex(const QByteArray& bytes);
QByteArray FromHex(const QString& text);

} // namespace tess
