// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the number texts.
#include "common/NumberFormat.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// One row: a value and the exact text FloatToStr must give for it under US English settings.
struct FloatCase {
    double value;
    const char* expected;
};

class FloatToStrCases : public ::testing::TestWithParam<FloatCase> {};

// The rows show the general form. Plain decimals are used while they fit, so 0.00001 stays plain.
// Smaller or larger values switch to a capital E with no plus sign and no padding: 1e-6 gives
// "1E-6" and 1e20 gives "1E20". One third shows 15 significant digits, and 0.1 + 0.2 prints "0.3",
// so output is rounded to 15 digits and trailing zeros are dropped.
TEST_P(FloatToStrCases, usesTheShortestGeneralForm) {
    EXPECT_EQ(FloatToStr(GetParam().value, FormatSettings::EnglishUS()).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatToStrCases,
    ::testing::Values(FloatCase{0.004, "0.004"}, FloatCase{72, "72"}, FloatCase{5.6, "5.6"},
                      FloatCase{0, "0"}, FloatCase{-2.5, "-2.5"}, FloatCase{1e-6, "1E-6"},
                      FloatCase{1.5e-7, "1.5E-7"}, FloatCase{0.00001, "0.00001"},
                      FloatCase{1.0 / 3, "0.333333333333333"}, FloatCase{6.66, "6.66"},
                      FloatCase{1e20, "1E20"}, FloatCase{123456789012345.0, "123456789012345"},
                      FloatCase{0.1 + 0.2, "0.3"}),
    tess::test::CaseIndexName());

// FormatNumber rounds to the given number of decimals and groups thousands. Halves round away from
// zero: 1234.5 gives 1,235 and 0.5 gives 1. 1.005 gives 1.01 even though its binary value lies
// just below. A carry can add a digit and a group, so 999.6 gives 1,000. A negative value that
// rounds to zero loses its sign: -0.0001 gives 0.00.
TEST(AFormattedNumber, groupsThousandsAndRounds) {
    const FormatSettings us = FormatSettings::EnglishUS();
    EXPECT_EQ(FormatNumber(6291.456, 3, us), QStringLiteral("6,291.456"));
    EXPECT_EQ(FormatNumber(6.291456, 3, us), QStringLiteral("6.291"));
    EXPECT_EQ(FormatNumber(1234567, 0, us), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatNumber(1234.5, 0, us), QStringLiteral("1,235")); // halves round away from 0
    EXPECT_EQ(FormatNumber(0.5, 0, us), QStringLiteral("1"));
    EXPECT_EQ(FormatNumber(0.0004, 3, us), QStringLiteral("0.000"));
    EXPECT_EQ(FormatNumber(0.0005, 3, us), QStringLiteral("0.001"));
    EXPECT_EQ(FormatNumber(1.005, 2, us), QStringLiteral("1.01"));
    EXPECT_EQ(FormatNumber(999.6, 0, us), QStringLiteral("1,000"));
    EXPECT_EQ(FormatNumber(-0.0001, 2, us), QStringLiteral("0.00"));
    EXPECT_EQ(FormatNumber(-1500, 0, us), QStringLiteral("-1,500"));
    // With the two separators swapped, both FormatNumber and FloatToStr must take them from the
    // settings and not from a fixed locale.
    FormatSettings de = us;
    de.decimalSeparator = u',';
    de.thousandSeparator = u'.';
    EXPECT_EQ(FormatNumber(6291.456, 3, de), QStringLiteral("6.291,456"));
    EXPECT_EQ(FloatToStr(5.6, de), QStringLiteral("5,6"));
}

} // namespace
