// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the EXIF values of a photo, with the reset values absent tags read as.
#pragma once

#include <QString>

namespace tess {

// Raw EXIF values as read from a file. A tag the file lacks keeps its reset value:
// texts empty, numbers and enumerations 0, the 35 mm focal length −1.
struct ExifValues {
    QString imageDescription;
    QString make;
    QString model;
    int orientation = 0;
    double xResolution = 0;
    double yResolution = 0;
    int resolutionUnit = 0;
    QString software;
    QString dateTime;
    QString copyright;
    double exposureTime = 0;
    double fNumber = 0;
    int exposureProgram = 0;
    int isoSpeedRatings[2] = {0, 0};
    QString exifVersion;
    QString dateTimeOriginal;
    QString dateTimeDigitized;
    double compressedBitsPerPixel = 0;
    double shutterSpeedValue = 0;
    double apertureValue = 0;
    double brightnessValue = 0;
    double exposureBiasValue = 0;
    double maxApertureValue = 0;
    double subjectDistance = 0;
    int meteringMode = 0;
    int lightSource = 0;
    int flash = 0;
    double focalLength = 0;
    QString flashPixVersion;
    int colorSpace = 0;
    int exifImageWidth = 0;
    int exifImageHeight = 0;
    QString relatedSoundFile;
    double focalPlaneXResolution = 0;
    double focalPlaneYResolution = 0;
    int focalPlaneResolutionUnit = 0;
    double exposureIndex = 0;
    int sensingMethod = 0;
    int fileSource = 0;
    int sceneType = 0;
    QString userComment;
    double focalLengthIn35mmFilm = -1;
};

} // namespace tess
