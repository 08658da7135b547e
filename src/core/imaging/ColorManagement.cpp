// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — colour conversions through Little CMS.
#include "imaging/ColorManagement.h"

#include <lcms2.h>
#include <memory>

namespace tess {

namespace {

// Deleter for the owning handle of a Little CMS profile. It skips null, so a profile that was
// never opened or failed to open can sit in a Profile without a close call.
struct ProfileCloser {
    void operator()(void* p) const {
        if (p)
            cmsCloseProfile(p);
    }
};
// Works the same way for transforms: a failed cmsCreateTransform leaves a null handle, and that
// handle is simply not deleted.
struct TransformDeleter {
    void operator()(void* t) const {
        if (t)
            cmsDeleteTransform(t);
    }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// Empty bytes give a null profile without calling the library. Bytes Little CMS cannot parse also
// come back null, so callers test the handle before using it.
Profile OpenProfile(const QByteArray& icc) {
    if (icc.isEmpty())
        return Profile(nullptr);
    return Profile(
        cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
}

} // namespace

// Returns the profile's colour-space signature as a number, for instance cmsSigCmykData. It
// returns 0 when the bytes are empty or cannot be opened.
quint32 IccColorSpace(const QByteArray& icc) {
    Profile p = OpenProfile(icc);
    if (!p)
        return 0;
    return static_cast<quint32>(cmsGetColorSpace(p.get()));
}

QImage CmykToRgb(const uchar* cmyk, int width, int height, qsizetype stride, bool inverted,
                 const QByteArray& icc) {
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    Profile in = OpenProfile(icc);
    // Little CMS is used only for a readable profile that describes CMYK. A missing profile, any
    // other colour space, or a transform that fails to build falls through to the plain formula
    // below.
    if (in && cmsGetColorSpace(in.get()) == cmsSigCmykData) {
        Profile srgb(cmsCreate_sRGBProfile());
        // The _REV format tells Little CMS that the stored bytes are inverted, so 255 means no
        // ink.
        const cmsUInt32Number inFormat = inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        Transform t(
            cmsCreateTransform(in.get(), inFormat, srgb.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL, 0));
        if (t) {
            for (int y = 0; y < height; ++y) {
                uchar* dst = out.scanLine(y);
                cmsDoTransform(t.get(), cmyk + y * stride, dst,
                               static_cast<cmsUInt32Number>(width));
                // The transform fills the colour bytes of each BGRA pixel. The alpha byte is set
                // to 0xFF here so that every pixel is opaque.
                auto* px = reinterpret_cast<QRgb*>(dst);
                for (int x = 0; x < width; ++x)
                    px[x] |= 0xFF000000u;
            }
            return out;
        }
    }
    for (int y = 0; y < height; ++y) {
        const uchar* s = cmyk + y * stride;
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x, s += 4) {
            // Each channel is turned into remaining light: normal values are flipped, while
            // inverted ones already have this form. For example, normal C=51 and K=0 become 204
            // and 255, which gives red 204*255/255 = 204.
            int c = s[0], m = s[1], ye = s[2], k = s[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            d[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
    return out;
}

// Each row is converted by Little CMS into double L*a*b* in a reused buffer, then packed at three
// bytes a pixel.
QByteArray RgbToLab8(const QImage& image) {
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    QByteArray out(static_cast<qsizetype>(w) * h * 3, '\0');
    Profile srgb(cmsCreate_sRGBProfile());
    Profile lab(cmsCreateLab4Profile(nullptr));
    Transform t(
        cmsCreateTransform(srgb.get(), TYPE_BGRA_8, lab.get(), TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0));
    std::vector<cmsCIELab> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        cmsDoTransform(t.get(), src.constScanLine(y), row.data(), static_cast<cmsUInt32Number>(w));
        auto* d = reinterpret_cast<uchar*>(out.data()) + static_cast<qsizetype>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            // L runs 0..100 and is scaled to 0..255 and rounded, so L=50 gives 128. a and b are
            // clamped to -128..127 and stored as two's-complement bytes, so a=-3.7 truncates to -3
            // and is stored as 253.
            d[3 * x] = static_cast<uchar>(qBound(0.0, row[x].L * 255.0 / 100.0 + 0.5, 255.0));
            d[3 * x + 1] = static_cast<uchar>(static_cast<qint8>(qBound(-128.0, row[x].a, 127.0)));
            d[3 * x + 2] = static_cast<uchar>(static_cast<qint8>(qBound(-128.0, row[x].b, 127.0)));
        }
    }
    return out;
}

} // namespace tess
