// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — number texts in the program's fixed forms.
#include "common/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tess {

namespace {

// Digits and decimal exponent of a value rounded to 15 significant digits.
struct Digits {
    bool negative = false;
    QString digits;   // no leading or trailing zeros, at least one digit
    int exponent = 0; // value = 0.d1d2d3… × 10^exponent
};

// "%.14e" prints one digit, a point and fourteen more: 1234.5 becomes "1.23450000000000e+03". The
// mantissa loses its trailing zeros to give "12345", and the exponent becomes 3 + 1 = 4.
Digits ToDigits(double value) {
    Digits d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value); // 15 significant digits
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    QString mant;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mant += QLatin1Char(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    // At least one digit stays, so zero keeps "0"; the callers deal with zero before calling.
    while (mant.size() > 1 && mant.endsWith(u'0'))
        mant.chop(1);
    d.digits = mant;
    d.exponent = exp10 + 1;
    return d;
}

} // namespace

double StrToFloat(const QString& text, bool* ok) {
    bool good = false;
    const QString t = text.trimmed();
    double v = t.toDouble(&good);
    if (!good) {
        const QString dec = FormatSettings::Current().decimalSeparator;
        v = QString(t).replace(dec, QStringLiteral(".")).toDouble(&good);
    }
    *ok = good && std::isfinite(v);
    return *ok ? v : 0;
}

QString FloatToStr(double value, const FormatSettings& fs) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");
    const Digits d = ToDigits(value);
    QString out = d.negative ? QStringLiteral("-") : QString();
    // 0.000001 has digits "1" and exponent -5 and prints as "1E-6"; 1E20 has exponent 21 and also
    // takes this form.
    if (std::fabs(value) < 0.00001 || d.exponent > 15) {
        out += d.digits.left(1);
        if (d.digits.size() > 1)
            out += fs.decimalSeparator + d.digits.mid(1);
        out += QStringLiteral("E") + QString::number(d.exponent - 1);
        return out;
    }
    // Values below 1: 0.05 has digits "5" and exponent -1, so one zero follows "0." and the result
    // is "0.05".
    if (d.exponent <= 0) {
        out += u'0';
        out += fs.decimalSeparator;
        out += QString(-d.exponent, u'0') + d.digits;
    } else if (d.digits.size() <= d.exponent) {
        out += d.digits + QString(d.exponent - d.digits.size(), u'0');
    } else {
        out += d.digits.left(d.exponent) + fs.decimalSeparator + d.digits.mid(d.exponent);
    }
    return out;
}

QString FormatNumber(double value, int decimals, const FormatSettings& fs) {
    if (!std::isfinite(value))
        return FloatToStr(value, fs);
    decimals = qBound(0, decimals, 18);
    // 15 significant digits, then rounded half away from zero at the wanted decimal.
    QString intPart = QStringLiteral("0");
    QString frac(decimals, u'0');
    bool negative = false;
    if (value != 0.0) {
        const Digits d = ToDigits(value);
        negative = d.negative;
        // All digits from 10^(exponent-1) down to 10^-decimals.
        const int keep = d.exponent + decimals; // digits kept before rounding
        QString digits = d.digits;
        // keep < 0: the value is below a tenth of the last decimal place and prints as zero.
        if (keep < 0) {
            digits.clear();
        } else {
            // 6291.4567 with 3 decimals has digits "62914567", exponent 4 and keep 7; the eighth
            // digit 7 rounds "6291456" up to "6291457". With keep 0, 0.6 and no decimals rounds to
            // "1".
            const bool roundUp = keep < digits.size() && digits[keep] >= u'5';
            digits = digits.left(keep);
            if (digits.size() < keep)
                digits += QString(keep - digits.size(), u'0');
            if (roundUp) {
                // A carry through nines makes the number longer: 9.96 with one decimal rounds "99"
                // to "100", which is 10.0.
                int i = digits.size() - 1;
                while (i >= 0 && digits[i] == u'9') {
                    digits[i] = u'0';
                    --i;
                }
                if (i >= 0)
                    digits[i] = QChar(digits[i].unicode() + 1);
                else
                    digits.prepend(u'1');
            }
        }
        const int intDigits = digits.size() - decimals;
        if (intDigits > 0) {
            intPart = digits.left(intDigits);
            frac = digits.mid(intDigits);
        } else {
            intPart = QStringLiteral("0");
            frac = QString(-intDigits, u'0') + digits;
            frac = frac.right(decimals).rightJustified(decimals, u'0');
        }
    }
    QString grouped;
    for (int i = 0; i < intPart.size(); ++i) {
        // A separator goes where the digits still to come are a multiple of three: "1234567"
        // becomes "1,234,567".
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += fs.thousandSeparator;
        grouped += intPart[i];
    }
    bool isZero = true;
    for (QChar c : intPart + frac)
        if (c != u'0')
            isZero = false;
    // A negative value that rounds to all zeros prints without a sign: -0.0004 with 2 decimals
    // gives "0.00".
    QString out = (negative && !isZero) ? QStringLiteral("-") : QString();
    out += grouped;
    if (decimals > 0)
        out += fs.decimalSeparator + frac;
    return out;
}

} // namespace tess
