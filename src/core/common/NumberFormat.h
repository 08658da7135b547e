// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — number texts in the program's fixed forms.
#pragma once

#include "common/FormatSettings.h"

#include <QString>

namespace tess {

// Shortest general form with at most 15 significant digits and the locale's decimal separator;
// values below 0.00001 or with more than 15 integer digits use exponent form ("1E-6").
QString FloatToStr(double value, const FormatSettings& fs = FormatSettings::Current());

// A number written by FloatToStr in the system's decimal notation, or with a plain ".".
double StrToFloat(const QString& text, bool* ok);

// Fixed form with thousands separators and `decimals` decimals ("%.3n": 6,291.457).
QString FormatNumber(double value, int decimals,
                     const FormatSettings& fs = FormatSettings::Current());

} // namespace tess
