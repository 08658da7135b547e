// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — test entry for widget tests (offscreen).
#include "common/FormatSettings.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tess::FormatSettings::Set(tess::FormatSettings::EnglishUS());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
