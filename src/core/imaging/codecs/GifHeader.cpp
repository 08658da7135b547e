// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — GIF header read through giflib: screen size, colour bits, frames and delays.
#include "imaging/codecs/HeaderReaders.h"

#include <QFile>

#include <gif_lib.h>

namespace tess::codecs {

bool ReadGifHeader(const QString& path, ImageParams& params) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &err);
    if (!gif) {
        params.error = QStringLiteral("GIF error: ") + QString::fromLatin1(GifErrorString(err));
        return false;
    }
    bool ok = SaneDimensions(gif->SWidth, gif->SHeight);
    if (!ok) {
        params.error = QStringLiteral("Image dimensions out of range");
        DGifCloseFile(gif, &err);
        return false;
    }
    params.width = gif->SWidth;
    params.height = gif->SHeight;
    params.samplesPerPixel = 1;
    // With no global colour table the depth is 8 until the first frame's local table says
    // otherwise.
    params.bitsPerSample = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;

    // Walk the records without decoding pixels: count frames and collect their delays.
    int frames = 0;
    int pendingDelay = 0;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    // Caps the walk so that a file of endless tiny frames cannot keep it reading forever.
    constexpr int kMaxFrames = 100000;
    while (frames < kMaxFrames) {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break; // a truncated tail keeps the frames found so far
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                break;
            if (frames == 0 && !gif->SColorMap && gif->Image.ColorMap)
                params.bitsPerSample = gif->Image.ColorMap->BitsPerPixel;
            // The compressed pixel data is skipped block by block instead of being decoded.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
                break;
            while (block) {
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
                    block = nullptr;
                    break;
                }
            }
            ++frames;
            // A frame's delay is that of the last control extension before it, or 0 when none
            // came; resetting the pending value keeps it to one frame.
            params.frameDelays.push_back(pendingDelay);
            pendingDelay = 0;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                break;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                pendingDelay = ext[2] | (ext[3] << 8);
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    ext = nullptr;
                    break;
                }
            }
        }
    }
    DGifCloseFile(gif, &err);
    if (frames == 0) {
        params.error = QStringLiteral("GIF error: no image in the file");
        return false;
    }
    params.pageCount = frames;
    return true;
}

} // namespace tess::codecs
