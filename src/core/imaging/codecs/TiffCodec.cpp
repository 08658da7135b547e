// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — TIFF pixels through libtiff: any page read as RGBA, pages written in every layout.
#include "common/Errors.h"
#include "imaging/ColorManagement.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/FileOutput.h"
#include "imaging/codecs/HeaderReaders.h"
#include "imaging/codecs/TiffFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

#include <tiffio.h>

namespace tess::codecs {

namespace {

// Throws ImageError with `what` plus libtiff's last message, if there is one, and clears the
// stored error so that a later failure does not repeat a stale message.
[[noreturn]] void TiffFail(const char* what) {
    TiffError& last = LastTiffError();
    std::string msg = std::string("TIFF error: ") + what;
    if (!last.message.empty())
        msg += " (" + last.message + ")";
    last = TiffError();
    throw ImageError(msg);
}

// A failed write: the system's reason when libtiff failed on a full disk or the like.
[[noreturn]] void TiffWriteFail(const char* what) {
    const TiffError& last = LastTiffError();
    // Only errno values meaning that the disk or device refused the data are handed to
    // WriteFailed; anything else is reported with libtiff's message through TiffFail.
    const int e = last.error;
    if (!last.message.empty() &&
        (e == ENOSPC || e == EFBIG || e == EDQUOT || e == EIO || e == EROFS))
        WriteFailed(e);
    TiffFail(what);
}

// Closes the handle when the scope exits, including on a throw; code that closes it itself sets
// tif to nullptr afterwards so that it is not closed twice.
struct TiffCloser {
    TIFF* tif;
    ~TiffCloser() {
        if (tif)
            TIFFClose(tif);
    }
};

// The layout actually written for the chosen compression, photometric and colours.
struct Layout {
    // The defaults describe 8-bit LZW RGB; ResolveLayout overwrites only what the options change.
    uint16_t compression = COMPRESSION_LZW;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 3;
    bool palette = false;
    bool alpha = false;
};

// Maps the options onto libtiff values. Fax compressions force 1 bit, JPEG forces 8-bit gray or
// YCbCr, 24 bits chooses by photometric, 16 bits is one gray sample, and 4 or 8 bits is gray for a
// gray photometric and a palette otherwise. The transparency-mask photometric throws.
Layout ResolveLayout(const TiffWriteOptions& o, bool hasAlpha) {
    Layout l;
    switch (o.compression) {
    case TiffCompression::Uncompressed:
        l.compression = COMPRESSION_NONE;
        break;
    case TiffCompression::CCITT1D:
        l.compression = COMPRESSION_CCITTRLE;
        break;
    case TiffCompression::G3Fax1D:
    case TiffCompression::G3Fax2D:
        l.compression = COMPRESSION_CCITTFAX3;
        break;
    case TiffCompression::G4Fax:
        l.compression = COMPRESSION_CCITTFAX4;
        break;
    case TiffCompression::LZW:
        l.compression = COMPRESSION_LZW;
        break;
    case TiffCompression::OldJpeg: // libtiff writes only the current JPEG scheme
    case TiffCompression::Jpeg:
        l.compression = COMPRESSION_JPEG;
        break;
    case TiffCompression::PackBits:
        l.compression = COMPRESSION_PACKBITS;
        break;
    }
    // The three CCITT schemes hold one bit per pixel, so they override colorBits below.
    const bool fax = l.compression == COMPRESSION_CCITTRLE ||
                     l.compression == COMPRESSION_CCITTFAX3 ||
                     l.compression == COMPRESSION_CCITTFAX4;
    const bool grayPhotometric = o.photometric == TiffPhotometric::WhiteIsZero ||
                                 o.photometric == TiffPhotometric::BlackIsZero;
    if (o.photometric == TiffPhotometric::TransparencyMask)
        throw ImageError("TIFF: the transparency-mask layout holds no picture; choose another "
                         "photometric interpretation");
    // For example, G4Fax with colorBits 24 still gives 1 bit here.
    const int bits = fax ? 1 : o.colorBits;
    if (bits == 1) {
        // Fax compressions hold only black and white.
        l.photometric = o.photometric == TiffPhotometric::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                                                      : PHOTOMETRIC_MINISBLACK;
        l.bitsPerSample = 1;
        l.samplesPerPixel = 1;
    } else if (l.compression == COMPRESSION_JPEG) {
        // JPEG compression holds 8-bit gray or colour only.
        if (bits < 24 && grayPhotometric) {
            // Under JPEG, fewer than 24 bits with a gray photometric becomes 8-bit gray; every
            // other request becomes 3-sample YCbCr.
            l.photometric = PHOTOMETRIC_MINISBLACK;
            l.samplesPerPixel = 1;
        } else {
            l.photometric = PHOTOMETRIC_YCBCR;
            l.samplesPerPixel = 3;
        }
    } else if (bits == 24) {
        switch (o.photometric) {
        case TiffPhotometric::WhiteIsZero:
        case TiffPhotometric::BlackIsZero:
            l.photometric = o.photometric == TiffPhotometric::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                                                          : PHOTOMETRIC_MINISBLACK;
            l.samplesPerPixel = 1;
            break;
        case TiffPhotometric::CMYK:
            l.photometric = PHOTOMETRIC_SEPARATED;
            l.samplesPerPixel = 4;
            break;
        case TiffPhotometric::CIELab:
            l.photometric = PHOTOMETRIC_CIELAB;
            // CIE Lab keeps the default of three 8-bit samples.
            break;
        case TiffPhotometric::RGBPalette:
            l.photometric = PHOTOMETRIC_PALETTE;
            l.palette = true;
            l.samplesPerPixel = 1;
            break;
        default: // RGB, and YCbCr, which libtiff writes only with JPEG compression
            l.photometric = PHOTOMETRIC_RGB;
            // Only this branch writes alpha, as a fourth sample.
            l.alpha = hasAlpha;
            l.samplesPerPixel = hasAlpha ? 4 : 3;
            break;
        }
    } else if (bits == 16) {
        // Sixteen bits is always a single gray sample; only WhiteIsZero selects the inverted form,
        // and every other photometric gives BlackIsZero.
        l.photometric = o.photometric == TiffPhotometric::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                                                      : PHOTOMETRIC_MINISBLACK;
        l.bitsPerSample = 16;
        l.samplesPerPixel = 1;
    } else { // 4 or 8 bits, one sample
        l.bitsPerSample = static_cast<uint16_t>(bits == 4 ? 4 : 8);
        l.samplesPerPixel = 1;
        if (grayPhotometric) {
            l.photometric = o.photometric == TiffPhotometric::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                                                          : PHOTOMETRIC_MINISBLACK;
        } else {
            l.photometric = PHOTOMETRIC_PALETTE;
            l.palette = true;
        }
    }
    // A palette index is 4 or 8 bits, so the 24-bit RGBPalette case lands on 8.
    if (l.palette)
        l.bitsPerSample = static_cast<uint16_t>(bits == 4 ? 4 : 8);
    return l;
}

// Packs one row of 8-bit values into `bits`-bit samples (1, 4 or 8), high bits first.
void PackRow(const uchar* values, int width, int bits, uchar* out) {
    // Eight-bit rows are copied unchanged.
    if (bits == 8) {
        std::memcpy(out, values, static_cast<size_t>(width));
        return;
    }
    // At 4 bits two values share a byte, with x=0 at shift 4 and x=1 at shift 0; at 1 bit x=0
    // lands in bit 7, and a 10-pixel row takes (10 + 7) / 8 = 2 bytes.
    const int perByte = 8 / bits;
    const int bytes = (width * bits + 7) / 8;
    // Cleared first because values are ORed in; each value must already fit in `bits` bits.
    std::memset(out, 0, static_cast<size_t>(bytes));
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bits * (x % perByte + 1);
        out[x / perByte] |= static_cast<uchar>(values[x] << shift);
    }
}

// Writes one directory: the tags, then every row through TIFFWriteScanline, then
// TIFFWriteDirectory. libtiff needs the tags before the first scanline. page and pages are the
// zero-based index and the total count.
void WritePage(TIFF* tif, const QImage& source, const TiffWriteOptions& o, int dpiX, int dpiY,
               const QByteArray& icc, int page, int pages) {
    const Layout l = ResolveLayout(o, source.hasAlphaChannel());
    const int w = source.width(), h = source.height();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    // Group 3 uses 1-D coding unless G3Fax2D asked for 2-D.
    if (l.compression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS,
                     o.compression == TiffCompression::G3Fax2D ? GROUP3OPT_2DENCODING : 0);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
    if (l.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, qBound(1, o.jpegQuality, 100));
        // JPEGCOLORMODE_RGB lets the rows below be passed as RGB while libtiff converts them to
        // YCbCr.
        if (l.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (l.alpha) {
        // Declared as unassociated alpha, which matches the straight (not premultiplied) ARGB32
        // pixels written below.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Resolution is written in pixels per inch, and only when both values are positive.
    if (dpiX > 0 && dpiY > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY));
    }
    // The profile is attached only to RGB pages; gray, CMYK, Lab, palette and YCbCr pages carry
    // none.
    if (!icc.isEmpty() && l.photometric == PHOTOMETRIC_RGB)
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.constData());
    // Single-page files get no page tags.
    if (pages > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page),
                     static_cast<uint16_t>(pages));
    }
    // Strip height is libtiff's default for this row size, so it is set after the size and sample
    // tags.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

    // Every layout starts from 32-bit pixels, and alpha is kept only when the layout writes it.
    const QImage rgb =
        source.convertToFormat(l.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage indexed;
    QList<QRgb> table;
    if (l.palette) {
        // Quantizing without transparency gives at most 16 or 256 colours, so every index fits the
        // sample size.
        indexed = QuantizeImage(rgb, 1 << l.bitsPerSample, false);
        table = indexed.colorTable();
        // The colormap needs 2^bits entries per channel, and unused entries stay 0; its values are
        // 16-bit, so 8-bit × 257 maps 255 to 65535.
        const int n = 1 << l.bitsPerSample;
        std::vector<uint16_t> r(n), g(n), b(n);
        for (int i = 0; i < n && i < table.size(); ++i) {
            r[i] = static_cast<uint16_t>(qRed(table[i]) * 257);
            g[i] = static_cast<uint16_t>(qGreen(table[i]) * 257);
            b[i] = static_cast<uint16_t>(qBlue(table[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    QByteArray lab;
    // Lab bytes for the whole page, three per pixel and row after row, as the copy below reads
    // them.
    if (l.photometric == PHOTOMETRIC_CIELAB)
        lab = RgbToLab8(rgb);
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    // Sized for the widest row built here, four bytes per pixel, even when the scanline size for
    // this layout is smaller.
    std::vector<uchar> row(static_cast<size_t>(std::max<tmsize_t>(rowBytes, 4 * w + 8)));
    std::vector<uchar> values(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* d = row.data();
        if (l.palette) {
            PackRow(indexed.constScanLine(y), w, l.bitsPerSample, d);
        } else if (l.photometric == PHOTOMETRIC_CIELAB) {
            std::memcpy(d, lab.constData() + static_cast<qsizetype>(y) * w * 3,
                        static_cast<size_t>(w) * 3);
        } else if (l.samplesPerPixel == 1) {
            const bool white = l.photometric == PHOTOMETRIC_MINISWHITE;
            if (l.bitsPerSample == 16) {
                auto* d16 = reinterpret_cast<uint16_t*>(d);
                for (int x = 0; x < w; ++x) {
                    // Multiplying by 257 spreads 0..255 onto 0..65535; WhiteIsZero inverts the
                    // result.
                    const int v = qGray(px[x]) * 257;
                    d16[x] = static_cast<uint16_t>(white ? 65535 - v : v);
                }
            } else {
                // At 4 bits levels is 15, so gray 128 gives (1920 + 127) / 255 = 8; at 1 bit a
                // plain threshold at 128 replaces this rounding.
                const int levels = (1 << l.bitsPerSample) - 1;
                for (int x = 0; x < w; ++x) {
                    int v = (qGray(px[x]) * levels + 127) / 255;
                    if (l.bitsPerSample == 1)
                        v = qGray(px[x]) >= 128 ? 1 : 0;
                    values[static_cast<size_t>(x)] = static_cast<uchar>(white ? levels - v : v);
                }
                PackRow(values.data(), w, l.bitsPerSample, d);
            }
        } else if (l.samplesPerPixel == 4 && l.photometric == PHOTOMETRIC_SEPARATED) {
            for (int x = 0; x < w; ++x) {
                const int r = qRed(px[x]), g = qGreen(px[x]), b = qBlue(px[x]);
                // K is 255 minus the brightest channel, and C, M and Y are each channel's
                // shortfall from it scaled to 255; r=200, g=100, b=0 gives C 0, M 127, Y 255, K
                // 55, and black gives C=M=Y=0 with K 255.
                const int ik = std::max({r, g, b});
                uchar* p = d + 4 * x;
                if (ik == 0) {
                    p[0] = p[1] = p[2] = 0;
                } else {
                    p[0] = static_cast<uchar>((ik - r) * 255 / ik);
                    p[1] = static_cast<uchar>((ik - g) * 255 / ik);
                    p[2] = static_cast<uchar>((ik - b) * 255 / ik);
                }
                p[3] = static_cast<uchar>(255 - ik);
            }
        } else {
            // RGB and RGBA pages, and also YCbCr pages, which reach libtiff as RGB under the JPEG
            // colour mode set above.
            const int spp = l.samplesPerPixel;
            for (int x = 0; x < w; ++x) {
                uchar* p = d + spp * x;
                p[0] = static_cast<uchar>(qRed(px[x]));
                p[1] = static_cast<uchar>(qGreen(px[x]));
                p[2] = static_cast<uchar>(qBlue(px[x]));
                if (spp == 4)
                    p[3] = static_cast<uchar>(qAlpha(px[x]));
            }
        }
        // Rows are written in order from 0 to h-1, as libtiff needs for compressed strips.
        if (TIFFWriteScanline(tif, d, static_cast<uint32_t>(y), 0) < 0)
            TiffWriteFail("cannot write the image data");
    }
    // Ends this page so that the next WritePage starts a new directory.
    if (!TIFFWriteDirectory(tif))
        TiffWriteFail("cannot write the page");
}

} // namespace

// Returns the zero-based page `page` as a QImage. Contiguous 8-bit RGB, RGBA and gray strips are
// read row by row; everything else goes through libtiff's RGBA reader.
QImage ReadTiff(const QString& path, int page) {
    // The "m" flag turns off libtiff's memory mapping of the file.
    TiffCloser c{OpenTiff(path, "rm")};
    if (!c.tif)
        TiffFail("cannot read the file header");
    // Page 0 is the directory that is already current after opening.
    if (page > 0 && !TIFFSetDirectory(c.tif, static_cast<tdir_t>(page)))
        TiffFail("the file has no such page");
    uint32_t w = 0, h = 0;
    TIFFGetField(c.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(c.tif, TIFFTAG_IMAGELENGTH, &h);
    if (!SaneDimensions(w, h))
        throw ImageError("Image dimensions out of range");
    uint16_t extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(c.tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(c.tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(c.tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(c.tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(c.tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // Only one unassociated alpha sample lets RGBA take the direct path; associated alpha goes
    // through the RGBA reader.
    const bool unassociated = extra == 1 && extraTypes && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;

    // Plain 8-bit RGB, RGBA (unassociated) and gray strips are read row by row, exactly.
    const bool plain =
        !TIFFIsTiled(c.tif) && bps == 8 && planar == PLANARCONFIG_CONTIG &&
        ((photometric == PHOTOMETRIC_RGB && (spp == 3 || (spp == 4 && unassociated))) ||
         (photometric == PHOTOMETRIC_MINISBLACK && spp == 1));
    if (plain) {
        QImage image(static_cast<int>(w), static_cast<int>(h),
                     spp == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            throw ImageError("Out of memory");
        std::vector<uchar> row(static_cast<size_t>(TIFFScanlineSize(c.tif)));
        // Keeps the copy loop from reading past a scanline shorter than width × samples.
        if (row.size() < static_cast<size_t>(w) * spp)
            TiffFail("damaged strip layout");
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(c.tif, row.data(), y, 0) < 0)
                TiffFail("cannot decode the image data");
            auto* px = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
            const uchar* s = row.data();
            // Gray becomes equal R, G and B, and RGB without alpha gets alpha 255.
            for (uint32_t x = 0; x < w; ++x, s += spp)
                px[x] = spp == 1 ? qRgb(s[0], s[0], s[0])
                                 : qRgba(s[0], s[1], s[2], spp == 4 ? s[3] : 255);
        }
        return image;
    }

    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw ImageError("Out of memory");
    // libtiff delivers ABGR words (alpha premultiplied); QImage wants ARGB.
    auto* raster = reinterpret_cast<uint32_t*>(image.bits());
    // Delivers the top row first, whatever the file's orientation tag says.
    if (!TIFFReadRGBAImageOriented(c.tif, w, h, raster, ORIENTATION_TOPLEFT, 0))
        TiffFail("cannot decode the image data");
    const qsizetype n = static_cast<qsizetype>(w) * h;
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t p = raster[i];
        // Swaps the two outer colour bytes: 0xAABBGGRR becomes 0xAARRGGBB, and alpha and green
        // stay in place.
        raster[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
    // With extra samples the premultiplied pixels are converted to straight ARGB32; without them
    // alpha is opaque, so the buffer is only relabelled RGB32, with no copy.
    if (extra > 0)
        return image.convertToFormat(QImage::Format_ARGB32);
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Writes all pages into one file, each through WritePage with its index, sharing the options,
// resolution and profile. It throws on an empty list or a null page; by the time a null page is
// found the file has already been created.
void WriteTiff(const QString& path, const std::vector<QImage>& pages, const TiffWriteOptions& o,
               int dpiX, int dpiY, const QByteArray& icc) {
    if (pages.empty())
        throw ImageError("No image to write");
    TiffCloser c{OpenTiff(path, "w")};
    if (!c.tif)
        TiffFail("cannot create the file");
    const int n = static_cast<int>(pages.size());
    for (int i = 0; i < n; ++i) {
        if (pages[static_cast<size_t>(i)].isNull())
            throw ImageError("No image to write");
        WritePage(c.tif, pages[static_cast<size_t>(i)], o, dpiX, dpiY, icc, i, n);
    }
    // Closed here rather than by TiffCloser so that errors from the final flush can be checked;
    // nulling tif stops the destructor from closing it again.
    TIFFClose(c.tif);
    c.tif = nullptr;
    // Any libtiff message recorded while closing turns into a write failure.
    if (!LastTiffError().message.empty())
        TiffWriteFail("cannot finish the file");
}

} // namespace tess::codecs
