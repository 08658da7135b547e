// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — fuzz target: language files (.lan) read as UTF-8 and as Latin-1, then looked up.
#include "FuzzSupport.h"
#include "lang/LangText.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using tess::LangFile;

void Exercise(const LangFile& file) {
    // Every key a section lists is found in it again (keys without regard to case).
    int sections = 0;
    for (const QString& section : file.Sections()) {
        if (++sections > 32)
            break;
        int keys = 0;
        for (const QString& key : file.Keys(section)) {
            if (++keys > 64)
                break;
            if (!file.Has(section, key) || !file.Has(section.toLower(), key.toLower()))
                FUZZ_TRAP();
            file.Value(section, key);
        }
    }

    // The lookups the program makes.
    file.Value(QStringLiteral("General"), QStringLiteral("LangID"));
    file.Value(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("Custom"));
    file.Has(QStringLiteral("FrmWatermarker"), QStringLiteral("fileOpen.Caption"));
    file.Keys(QStringLiteral("Themes"));
    file.Keys(QString());

    tess::SetLangFile(std::make_shared<LangFile>(file));
    tess::LangText("strExifError");
    tess::LangText("strReplaceFile");
    tess::LangText(QStringLiteral("Default"), QStringLiteral("strMissingKey"));
    tess::LangText(QStringLiteral("One\\r\\nTwo"), QString());
    tess::SetLangFile(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tess::fuzz::Bytes(data, size);
    Exercise(LangFile::FromText(QString::fromUtf8(bytes)));
    Exercise(LangFile::FromText(QString::fromLatin1(bytes)));
    return 0;
}
