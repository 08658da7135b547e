// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: rename templates expanded for a fixed photo, date and number.
#include "FuzzSupport.h"
#include "common/DateTime.h"
#include "images/TemplateTags.h"
#include "output/RenameTemplate.h"

#include <cstddef>
#include <cstdint>

namespace {

using tess::NameCase;

// Templates are typed into a single-line field; longer ones only make the search for date
// tokens slower, not different.
constexpr qsizetype kMaxTemplate = 1024;

// The name must be one plain file name: no folder part, nothing the renaming replaces.
void CheckName(const QString& name) {
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        FUZZ_TRAP();
    for (QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        if (name.contains(c))
            FUZZ_TRAP();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(tess::fuzz::Bytes(data, size)).left(kMaxTemplate);
    static const tess::DateTime date = tess::EncodeDate(2005, 3, 10) + tess::EncodeTime(14, 5, 9);
    // A folder that does not exist: every name is free there.
    static const QString folder = QStringLiteral("/nonexistent/tessarine-fuzz");
    // Whether a name is taken: the first one asked about is, so a free name is looked for.
    int asked = 0;
    const tess::PathTaken takenOnce = [&asked](const QString&) { return asked++ == 0; };

    const QString prepared = tess::HashRunToNumberFormat(text);
    tess::FillNumberField(prepared, 42);
    tess::FillNumberField(prepared, -7);

    struct Run {
        const char* fileName;
        const char* newExtension;
        NameCase extCase;
        NameCase nameCase;
        bool webSafe;
        qint64 number;
    };
    static const Run kRuns[] = {
        {"IMG_0001.JPG", "", NameCase::AsIs, NameCase::AsIs, true, 1},
        {"Holiday photo.jpeg", ".Png", NameCase::Upper, NameCase::Lower, false, 1234567},
        {"no extension", "", NameCase::Lower, NameCase::Upper, true, -3},
    };
    for (const Run& r : kRuns) {
        asked = 0;
        CheckName(tess::RenameByTemplate(prepared, QString::fromUtf8(r.fileName),
                                         QString::fromLatin1(r.newExtension), r.extCase, r.nameCase,
                                         r.webSafe, r.number, date, folder, takenOnce));
    }

    // The dialog's example goes through the settings, without a folder.
    tess::RenameSettings settings;
    settings.tmpl = text;
    settings.renameExtension = true;
    settings.newExtension = QStringLiteral("tif");
    tess::RenameExample(settings, date);

    // The file-size limit of the output options is typed text too ("100k", "2m").
    tess::FileSizeLimit(text);
    return 0;
}
