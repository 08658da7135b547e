// Tessarine — everything the render pipeline reads besides the photo and the watermark.
#pragma once

#include "watermark/VectorObject.h"

#include <QString>
#include <QStringList>

namespace tess {

enum class OrientationChoice { Rot0, Rot90, Rot180, Rot270, FlipHorizontal, FlipVertical };

// The enhancement groups of the task pages, each taking part only while its page is active.
struct Enhancements {
    OrientationChoice orientation = OrientationChoice::Rot0; // rb0 … rbFlipVertical
    int definition = 0;                                      // seDefinition 0..100
    bool soften = false;                                     // rbSoften (else rbSharpen)
    bool grayScale = false;                                  // cbGrayScale
    bool negative = false;                                   // cbNegative
    bool sepia = false;                                      // cbSepia
    int sepiaAmount = 15;                                    // seSepia 0..100
    int red = 0, green = 0, blue = 0;                        // seRed, seGreen, seBlue −255..255
    int hue = 0, saturation = 0, luminosity = 0; // seHue −180..180, the others −100..100
    bool autoLighting = false;                   // cbAuto
    int brightness = 0;                          // seBrightness −100..100
    int contrast = 0;                            // seContrast −100..100
    int gamma = 10;                              // seGamma 1..100 (tenths)

    // Which of the six task pages change the photo.
    bool OrientationActive() const { return orientation != OrientationChoice::Rot0; }
    bool DefinitionActive() const { return definition != 0; }
    bool ColorFunctionsActive() const { return grayScale || negative || sepia; }
    bool ColorBalanceActive() const { return red != 0 || green != 0 || blue != 0; }
    bool HueActive() const { return hue != 0 || saturation != 0 || luminosity != 0; }
    bool LightingActive() const {
        return autoLighting || brightness != 0 || contrast != 0 || gamma != 10;
    }
};

struct RenderSettings {
    QString imageSize = QStringLiteral("640x480"); // exImageSize
    int resampleFilter = 0;                        // exResampleFilter item index (0..11)
    bool maintainAspectRatio = true;               // imageMaintainAspectRatio
    bool largeOnly = true;                         // imageLargeOnly
    bool keepLongSide = true;                      // imageKeepLongSide
    bool fitWatermark = false;                     // imageFitWatermark
    bool dropShadow = false;                       // imageDropShadow
    int canvasLeft = 0, canvasTop = 0, canvasRight = 0, canvasBottom = 0; // 0..500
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
