// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — test entry for core tests: a Qt GUI application (offscreen) for fonts and images.
#include "common/FormatSettings.h"
#include "imaging/MetadataReader.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tess::FormatSettings::Set(tess::FormatSettings::EnglishUS());
    tess::InitMetadataLibrary();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
