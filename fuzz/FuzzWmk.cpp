// Tessarine — fuzz target: the watermark file reader on any bytes, and the same bytes as the
// editor's clipboard record of objects (another program may put anything there).
#include "FuzzSupport.h"
#include "watermark/ClipboardRecord.h"
#include "watermark/WmkFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const tess::WatermarkDocument doc = tess::ReadWmk(bytes);
        // What was read must write again and read back the same number of objects.
        const tess::WatermarkDocument again = tess::ReadWmk(tess::WriteWmk(doc));
        if (again.objects.size() != doc.objects.size())
            FUZZ_TRAP();
    } catch (const tess::WmkError&) {
    }
    try {
        const std::vector<tess::VectorObject> objects = tess::ReadObjectsRecord(bytes);
        // What was read must write again and read back the same number of objects.
        tess::WatermarkDocument doc;
        doc.objects = objects;
        if (tess::ReadWmk(tess::WriteWmk(doc)).objects.size() != objects.size())
            FUZZ_TRAP();
    } catch (const tess::WmkError&) {
    }
    return 0;
}
