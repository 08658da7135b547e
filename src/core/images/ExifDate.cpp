// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF date texts ("2005:03:10 14:05:09") as dates.
#include "images/ExifDate.h"

#include <QRegularExpression>

namespace tess {

DateTime ParseExifDate(const QString& text) {
    if (text.contains(QStringLiteral("0000:00:00")))
        return kNoDate;
    const QString t = text.trimmed();
    // Split at every ":" and every space; empty parts count as parts.
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[: ]")));
    if (parts.size() != 6)
        return kNoDate;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok)
            return kNoDate;
    }
    if (!IsValidDate(v[0], v[1], v[2]) || !IsValidTime(v[3], v[4], v[5]))
        return kNoDate;
    return EncodeDate(v[0], v[1], v[2]) + EncodeTime(v[3], v[4], v[5]);
}

} // namespace tess
