// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: the watermark file reader on any bytes, and the same bytes as the
// editor's clipboard record of objects (another program may put anything there). Whatever
// is read is also drawn onto a small photo, as a batch would, with its texts measured (and
// switched, where they keep themselves legible) first.
#include "FuzzSupport.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/Legibility.h"
#include "watermark/ObjectDrawing.h"
#include "watermark/WmkFormat.h"

#include <cstddef>
#include <cstdint>

namespace {

void Draw(const std::vector<tess::VectorObject>& objects) {
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    tess::VectorView view;
    view.Objects() = objects;
    for (const tess::VectorObject& o : objects)
        tess::MeasureLegibility(photo, o);
    tess::KeepTextsLegible(photo, view);
    for (const tess::VectorObject& o : view.Objects())
        tess::DrawObject(photo, o);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tess::fuzz::EnsureGuiApplication(); // texts are drawn with fonts
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const tess::WatermarkDocument doc = tess::ReadWmk(bytes);
        Draw(doc.objects);
        // What was read must write again and read back the same number of objects.
        const tess::WatermarkDocument again = tess::ReadWmk(tess::WriteWmk(doc));
        if (again.objects.size() != doc.objects.size())
            FUZZ_TRAP();
    } catch (const tess::WmkError&) {
    }
    try {
        const std::vector<tess::VectorObject> objects = tess::ReadObjectsRecord(bytes);
        Draw(objects);
        // What was read must write again and read back the same number of objects.
        tess::WatermarkDocument doc;
        doc.objects = objects;
        if (tess::ReadWmk(tess::WriteWmk(doc)).objects.size() != objects.size())
            FUZZ_TRAP();
    } catch (const tess::WmkError&) {
    }
    return 0;
}
