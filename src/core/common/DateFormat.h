// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the date-time format language (d, m, y, h, n, s, z, t, c, am/pm, quotes).
#pragma once

#include "common/DateTime.h"
#include "common/FormatSettings.h"

#include <QString>

namespace tess {

// Formats `value` by `format`; letters in either case, runs counted by length,
// "/" and ":" give the locale's separators, quoted text is copied without its quotes.
QString FormatDateTime(const QString& format, DateTime value,
                       const FormatSettings& fs = FormatSettings::Current());

// Short date, and a space with the long time unless the time is exactly midnight.
QString DateTimeToStr(DateTime value, const FormatSettings& fs = FormatSettings::Current());

} // namespace tess
