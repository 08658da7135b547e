// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — writing one rendered page with the output settings.
#include "output/WriteOutput.h"

#include "imaging/AtomicFile.h"
#include "imaging/ImageWriter.h"
#include "imaging/ops/ConvertToGray.h"
#include "imaging/ops/HSLvar.h"
#include "output/RenameTemplate.h"

#include <QFileInfo>

namespace tess {

namespace {

// The writer's own settings are copied, and the dpi is set to 0 unless the output asks for a
// resolution.
WriteSettings WriterFor(const OutputSettings& o) {
    WriteSettings w = o.writer;
    w.dpi = o.useResolution ? o.resolution : 0;
    return w;
}

} // namespace

// The search encodes the image at qualities 95, 93, 91 and so on down to 11, and stops at the
// first whose file is strictly smaller than the limit. `data` always holds the encoding of the
// quality that is returned.
int JpegQualityForLimit(const QImage& image, const ImageParams& source, const OutputSettings& o,
                        QByteArray* bytes) {
    const qint64 limit = FileSizeLimit(o.fileSizeLimit);
    WriteSettings w = WriterFor(o);
    QByteArray data;
    int q = 95;
    for (; q >= 11; q -= 2) {
        w.jpeg.quality = q;
        data = EncodeJpegFile(image, source, w);
        if (limit >= 0 && data.size() < limit)
            break;
    }
    // When the loop runs out, q has stepped to 9; it is set back to 11, the quality of the last
    // encoding still held in `data`.
    if (q < 11)
        q = 11; // no quality gives a size below the limit: the lowest one, written anyway
    if (bytes)
        *bytes = data;
    return q;
}

void WriteImage(const QString& target, int pageIndex, int pageCount, const QImage& source,
                const ImageParams& params, const OutputSettings& o) {
    QImage image = source;
    // Gray scale takes precedence over sepia. Sepia is produced by converting to gray and then
    // shifting it with the sepia amount.
    if (o.grayScale)
        image = ConvertToGray(image);
    else if (o.sepia)
        image = HSLvar(ConvertToGray(image), 0, o.sepiaAmount, 0);
    const WriteSettings w = WriterFor(o);
    const FileType type = FileTypeFromExtension(target);
    if (type == FileType::Gif || type == FileType::Tiff) {
        // Only the last page creates the file. With 3 pages, page index 2 passes −1 and indexes 1
        // and 0 pass 0; a single page (index 0 of 1) always creates the file.
        const bool newFile = pageIndex + 1 >= pageCount;
        WriteImageFile(target, image, params, w, newFile ? -1 : 0);
        return;
    }
    // The bytes already found by the size search are written as they are, through AtomicFile,
    // without encoding the image again.
    if (type == FileType::Jpeg && o.limitFileSize) {
        QByteArray bytes;
        JpegQualityForLimit(image, params, o, &bytes);
        AtomicFile::WriteAll(target, bytes);
        return;
    }
    WriteImageFile(target, image, params, w);
}

} // namespace tess
