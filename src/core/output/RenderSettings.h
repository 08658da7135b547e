// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — everything the render pipeline reads besides the photo and the watermark.
#pragma once

#include "watermark/VectorObject.h"

#include <QString>
#include <QStringList>

namespace tess {

enum class OrientationChoice { Rot0, Rot90, Rot180, Rot270, FlipHorizontal, FlipVertical };

// What a number setting may hold: its range, the step its control moves by and its default.
// Written once here, so the window's controls, the settings file and the command line agree.
struct IntRange {
    int min, max, step, value;
    constexpr int Clamp(int v) const { return v < min ? min : v > max ? max : v; }
};
inline constexpr IntRange kCanvasMarginRange{0, 500, 5, 0};    // CanvasLeft … CanvasBottom
inline constexpr IntRange kDefinitionRange{0, 100, 1, 0};      // seDefinition
inline constexpr IntRange kSepiaRange{0, 100, 1, 15};          // seSepia
inline constexpr IntRange kColorBalanceRange{-255, 255, 1, 0}; // seRed, seGreen, seBlue
inline constexpr IntRange kHueRange{-180, 180, 1, 0};          // seHue
inline constexpr IntRange kPercentShiftRange{-100, 100, 1, 0}; // seSaturation … seContrast
inline constexpr IntRange kGammaRange{1, 100, 1, 10};          // seGamma, in tenths

// The sizes the size box offers, and the one it starts at.
inline QStringList ImageSizeItems() {
    return {QStringLiteral("1280x960"), QStringLiteral("1024x768"), QStringLiteral("800x600"),
            QStringLiteral("640x480"),  QStringLiteral("320x240"),  QStringLiteral("160x120"),
            QStringLiteral("100%"),     QStringLiteral("75%"),      QStringLiteral("50%"),
            QStringLiteral("25%"),      QStringLiteral("10%"),      QStringLiteral("1500x1000"),
            QStringLiteral("1200x800"), QStringLiteral("900x600"),  QStringLiteral("600x400")};
}
inline const QString kDefaultImageSize = QStringLiteral("640x480");

// The enhancement groups of the task pages, each taking part only while its page is active.
struct Enhancements {
    OrientationChoice orientation = OrientationChoice::Rot0; // rb0 … rbFlipVertical
    int definition = kDefinitionRange.value;                 // seDefinition
    bool soften = false;                                     // rbSoften (else rbSharpen)
    bool grayScale = false;                                  // cbGrayScale
    bool negative = false;                                   // cbNegative
    bool sepia = false;                                      // cbSepia
    int sepiaAmount = kSepiaRange.value;                     // seSepia
    int red = 0, green = 0, blue = 0;                        // seRed, seGreen, seBlue −255..255
    int hue = 0, saturation = 0, luminosity = 0; // seHue −180..180, the others −100..100
    bool autoLighting = false;                   // cbAuto
    int brightness = 0;                          // seBrightness −100..100
    int contrast = 0;                            // seContrast −100..100
    int gamma = kGammaRange.value;               // seGamma (tenths)

    // Which of the six task pages change the photo.
    bool OrientationActive() const { return orientation != OrientationChoice::Rot0; }
    bool DefinitionActive() const { return definition != 0; }
    bool ColorFunctionsActive() const { return grayScale || negative || sepia; }
    bool ColorBalanceActive() const { return red != 0 || green != 0 || blue != 0; }
    bool HueActive() const { return hue != 0 || saturation != 0 || luminosity != 0; }
    bool LightingActive() const {
        return autoLighting || brightness != 0 || contrast != 0 || gamma != kGammaRange.value;
    }
};

struct RenderSettings {
    QString imageSize = kDefaultImageSize; // exImageSize
    int resampleFilter = 0;                // exResampleFilter item index (0..11)
    bool maintainAspectRatio = true;       // imageMaintainAspectRatio
    bool largeOnly = true;                 // imageLargeOnly
    bool keepLongSide = true;              // imageKeepLongSide
    bool fitWatermark = false;             // imageFitWatermark
    bool dropShadow = false;               // imageDropShadow
    int canvasLeft = 0, canvasTop = 0, canvasRight = 0, canvasBottom = 0; // kCanvasMarginRange
    WinColor canvasColor = 0xFFFFFF;                                      // CanvasColor
    bool multipageSupport = false;                                        // optionsMultipageSupport
    int page = 0;                                                         // Pages item index
    Enhancements enhancements;
    QString frameFile;           // frameFile, empty for none
    bool randomFrame = false;    // frameRandomFrame
    QStringList frameFiles;      // frameFiles
    bool autoOrient = true;      // optionsAutoOrient
    bool cropToSelection = true; // the working tab is active
};

} // namespace tess
