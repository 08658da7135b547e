// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — EXIF date texts ("2005:03:10 14:05:09") as dates.
#pragma once

#include "common/DateTime.h"

#include <QString>

namespace tess {

// −1 for a text containing "0000:00:00", for any number of parts other than six, and for
// six parts that are not numbers or not a valid date and time.
DateTime ParseExifDate(const QString& text);

} // namespace tess
