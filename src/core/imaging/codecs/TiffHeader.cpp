// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — TIFF header read through libtiff.
#include "imaging/codecs/HeaderReaders.h"

#include "imaging/codecs/TiffFile.h"

namespace tess::codecs {

namespace {
// Turns a TIFF resolution into dots per inch, rounded: per-centimetre values are multiplied by
// 2.54, so 118.11 becomes 300. Zero, negative, NaN (which fails value > 0) and values above 1e6
// give 0, and the caller then leaves the DPI field alone.
int Dpi(float value, uint16_t unit) {
    if (!(value > 0) || value > 1e6f)
        return 0;
    return unit == RESUNIT_CENTIMETER ? qRound(value * 2.54f) : qRound(value);
}
} // namespace

bool ReadTiffHeader(const QString& path, ImageParams& params) {
    // In the libtiff mode string, "r" opens for reading and "m" turns off memory-mapping of the
    // file.
    TIFF* tif = OpenTiff(path, "rm");
    if (!tif) {
        params.error = QStringLiteral("TIFF error: cannot read the file header");
        return false;
    }
    uint32_t w = 0, h = 0;
    // These start values stay in place only if the defaulted lookups below find neither a tag nor
    // a libtiff default for it.
    uint16_t bps = 1, spp = 1, unit = RESUNIT_INCH;
    float xres = 0, yres = 0;
    // A missing width or height tag leaves the value at 0, and that value still goes to
    // SaneDimensions.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    bool ok = SaneDimensions(w, h);
    if (ok) {
        params.width = static_cast<int>(w);
        params.height = static_cast<int>(h);
        params.bitsPerSample = bps;
        params.samplesPerPixel = spp;
        // A resolution that Dpi maps to 0 leaves params.dpiX as it was, and the same holds for
        // dpiY below.
        if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && Dpi(xres, unit) > 0)
            params.dpiX = Dpi(xres, unit);
        if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && Dpi(yres, unit) > 0)
            params.dpiY = Dpi(yres, unit);
        uint32_t iccLen = 0;
        void* icc = nullptr;
        // The tag gives a length and a pointer into libtiff's own memory, so the profile is copied
        // into a QByteArray before TIFFClose.
        if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLen, &icc) && icc)
            params.iccProfile = QByteArray(static_cast<const char*>(icc), iccLen);
        // Each directory in the file counts as one page, and at least 1 is reported.
        params.pageCount = qMax<int>(1, TIFFNumberOfDirectories(tif));
    } else {
        params.error = QStringLiteral("Image dimensions out of range");
    }
    // Runs on both the success and the failure path, so the handle is never left open.
    TIFFClose(tif);
    return ok;
}

} // namespace tess::codecs
