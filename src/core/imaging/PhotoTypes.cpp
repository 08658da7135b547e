// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the photo types the program reads.
#include "imaging/PhotoTypes.h"

namespace tess {

// The list is built once, on the first call, and every later call returns the same object.
const QList<PhotoType>& PhotoTypes() {
    static const QList<PhotoType> types = {
        {"JPEG", {"jpg", "jpeg", "jpe"}},
        {"TIFF", {"tif", "tiff"}},
        {"strBitmap", {"bmp", "rle", "dib"}},
        {"GIF", {"gif"}},
        {"PNG", {"png"}},
        {"JPEG2000", {"jp2", "j2k", "jpc", "j2c"}},
        {"HEIF", {"heic", "heif", "hif"}},
        {"AVIF", {"avif"}},
        {"WebP", {"webp"}},
        {"Camera RAW", {"cr2", "cr3", "nef", "nrw", "arw", "srf", "sr2", "dng", "orf", "raf", "rw2",
                        "pef", "srw", "erf", "3fr", "mef", "mos", "iiq", "kdc", "dcr", "rwl"}},
    };
    return types;
}

const QStringList& PhotoExtensions() {
    // Concatenates each type's extensions in the order of PhotoTypes, computed once on the first
    // call.
    static const QStringList all = [] {
        QStringList out;
        for (const PhotoType& t : PhotoTypes())
            out << t.extensions;
        return out;
    }();
    return all;
}

bool HasPhotoExtension(const QString& fileName) {
    // Only the text after the last dot counts, compared in lower case. A name without a dot never
    // matches, and "photo." yields an empty suffix that is not listed.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && PhotoExtensions().contains(fileName.mid(dot + 1).toLower());
}

} // namespace tess
