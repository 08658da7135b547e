// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the catalogue of photo fields: labels, numbering and value formatting.
#pragma once

#include "imaging/ExifValues.h"

#include <QString>
#include <QStringList>

namespace tess {

constexpr int kFileFieldCount = 7;
constexpr int kImageValueCount = 7;
constexpr int kExifFieldCount = 42;
constexpr int kIptcFieldCount = 31;
constexpr int kInfoFieldCount = 60;

// Translated label lists, indexed by field number (rebuilt on every call, so they follow the
// language in use).
QStringList FileLabels();
QStringList ImageLabels();
QStringList ExifLabels();
QStringList IptcLabels();
QStringList InfoLabels();

// Language key of each EXIF / IPTC field's label.
const char* ExifLabelKey(int n);
const char* IptcLabelKey(int n);
// IPTC dataset number of field n (record 2), −1 when n is out of range.
int IptcDataset(int n);

// Display text of EXIF field n (0..41) of a photo that has EXIF data; empty outside the range.
QString FormatExifField(const ExifValues& v, int n);

// Enumeration texts of the EXIF tables; empty for values without a text.
QString OrientationText(int value);
QString FlashText(int value);

// "2" for 2 s, "1/250" for 0.004 s, empty for 0 or less.
QString ExposureTimeText(double seconds);

// Delphi-style trim: removes leading and trailing characters up to the space (controls too).
QString TrimText(const QString& s);
// The text before the first NUL character.
QString CutAtNul(const QString& s);

} // namespace tess
