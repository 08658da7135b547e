// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Windows language identifiers: their English names and the user's language.
#include "lang/LanguageIds.h"

#include <QByteArray>
#include <iterator>

namespace tess {

namespace {

// One identifier with the locale it stands for (ISO language, script and territory codes as
// Qt spells them); an empty code matches nothing, so entries such as the sort orders and
// "Process Default Language" are never picked for a locale.
struct LanguageEntry {
    // The Windows language identifier, such as 0x0419 (1049) for Russian. It is the value
    // LanguageIdFor returns.
    int id;
    // English name as LanguageIdTable and LanguageName report it.
    const char* name;
    // Language code compared with QLocale::languageToCode. An empty one means the entry can never
    // be chosen for any locale, as with "Korean (Johab)".
    const char* language;
    // Script code compared with QLocale::scriptToCode. Empty means the entry accepts any script in
    // the first pass of LanguageIdFor but never matches in its second pass.
    const char* script;
    // Territory code compared with QLocale::territoryToCode. Empty means no territory matches.
    // Thus "English (Caribbean)" and "Spanish (Traditional Sort)" are reached only by the third,
    // language-only pass, and only if they are their language's first entry.
    const char* territory;
};

// clang-format off
const LanguageEntry kLanguages[] = {
    {0x0000, "Language Neutral", "", "", ""},
    {0x0400, "Process Default Language", "", "", ""},
    {0x0436, "Afrikaans", "af", "", "ZA"},
    {0x041c, "Albanian", "sq", "", "AL"},
    {0x0401, "Arabic (Saudi Arabia)", "ar", "", "SA"},
    {0x0801, "Arabic (Iraq)", "ar", "", "IQ"},
    {0x0c01, "Arabic (Egypt)", "ar", "", "EG"},
    {0x1001, "Arabic (Libya)", "ar", "", "LY"},
    {0x1401, "Arabic (Algeria)", "ar", "", "DZ"},
    {0x1801, "Arabic (Morocco)", "ar", "", "MA"},
    {0x1c01, "Arabic (Tunisia)", "ar", "", "TN"},
    {0x2001, "Arabic (Oman)", "ar", "", "OM"},
    {0x2401, "Arabic (Yemen)", "ar", "", "YE"},
    {0x2801, "Arabic (Syria)", "ar", "", "SY"},
    {0x2c01, "Arabic (Jordan)", "ar", "", "JO"},
    {0x3001, "Arabic (Lebanon)", "ar", "", "LB"},
    {0x3401, "Arabic (Kuwait)", "ar", "", "KW"},
    {0x3801, "Arabic (U.A.E.)", "ar", "", "AE"},
    {0x3c01, "Arabic (Bahrain)", "ar", "", "BH"},
    {0x4001, "Arabic (Qatar)", "ar", "", "QA"},
    {0x042b, "Armenian", "hy", "", "AM"},
    {0x044d, "Assamese", "as", "", "IN"},
    {0x042c, "Azeri (Latin)", "az", "Latn", "AZ"},
    {0x082c, "Azeri (Cyrillic)", "az", "Cyrl", "AZ"},
    {0x042d, "Basque", "eu", "", "ES"},
    {0x0423, "Belarusian", "be", "", "BY"},
    {0x0445, "Bengali", "bn", "", "IN"},
    {0x0402, "Bulgarian", "bg", "", "BG"},
    {0x0455, "Burmese", "my", "", "MM"},
    {0x0403, "Catalan", "ca", "", "ES"},
    {0x0404, "Chinese (Taiwan)", "zh", "Hant", "TW"},
    {0x0804, "Chinese (PRC)", "zh", "Hans", "CN"},
    {0x0c04, "Chinese (Hong Kong SAR, PRC)", "zh", "Hant", "HK"},
    {0x1004, "Chinese (Singapore)", "zh", "Hans", "SG"},
    {0x1404, "Chinese (Macau SAR)", "zh", "Hant", "MO"},
    {0x041a, "Croatian", "hr", "", "HR"},
    {0x0405, "Czech", "cs", "", "CZ"},
    {0x0406, "Danish", "da", "", "DK"},
    {0x0413, "Dutch (Netherlands)", "nl", "", "NL"},
    {0x0813, "Dutch (Belgium)", "nl", "", "BE"},
    {0x0409, "English (United States)", "en", "", "US"},
    {0x0809, "English (United Kingdom)", "en", "", "GB"},
    {0x0c09, "English (Australian)", "en", "", "AU"},
    {0x1009, "English (Canadian)", "en", "", "CA"},
    {0x1409, "English (New Zealand)", "en", "", "NZ"},
    {0x1809, "English (Ireland)", "en", "", "IE"},
    {0x1c09, "English (South Africa)", "en", "", "ZA"},
    {0x2009, "English (Jamaica)", "en", "", "JM"},
    {0x2409, "English (Caribbean)", "en", "", ""},
    {0x2809, "English (Belize)", "en", "", "BZ"},
    {0x2c09, "English (Trinidad)", "en", "", "TT"},
    {0x3009, "English (Zimbabwe)", "en", "", "ZW"},
    {0x3409, "English (Philippines)", "en", "", "PH"},
    {0x0425, "Estonian", "et", "", "EE"},
    {0x0438, "Faeroese", "fo", "", "FO"},
    {0x0429, "Farsi", "fa", "", "IR"},
    {0x040b, "Finnish", "fi", "", "FI"},
    {0x040c, "French (Standard)", "fr", "", "FR"},
    {0x080c, "French (Belgian)", "fr", "", "BE"},
    {0x0c0c, "French (Canadian)", "fr", "", "CA"},
    {0x100c, "French (Switzerland)", "fr", "", "CH"},
    {0x140c, "French (Luxembourg)", "fr", "", "LU"},
    {0x180c, "French (Monaco)", "fr", "", "MC"},
    {0x0437, "Georgian", "ka", "", "GE"},
    {0x0407, "German (Standard)", "de", "", "DE"},
    {0x0807, "German (Switzerland)", "de", "", "CH"},
    {0x0c07, "German (Austria)", "de", "", "AT"},
    {0x1007, "German (Luxembourg)", "de", "", "LU"},
    {0x1407, "German (Liechtenstein)", "de", "", "LI"},
    {0x0408, "Greek", "el", "", "GR"},
    {0x0447, "Gujarati", "gu", "", "IN"},
    {0x040d, "Hebrew", "he", "", "IL"},
    {0x0439, "Hindi", "hi", "", "IN"},
    {0x040e, "Hungarian", "hu", "", "HU"},
    {0x040f, "Icelandic", "is", "", "IS"},
    {0x0421, "Indonesian", "id", "", "ID"},
    {0x0410, "Italian (Standard)", "it", "", "IT"},
    {0x0810, "Italian (Switzerland)", "it", "", "CH"},
    {0x0411, "Japanese", "ja", "", "JP"},
    {0x044b, "Kannada", "kn", "", "IN"},
    {0x0860, "Kashmiri (India)", "ks", "", "IN"},
    {0x043f, "Kazakh", "kk", "", "KZ"},
    {0x0457, "Konkani", "kok", "", "IN"},
    {0x0412, "Korean", "ko", "", "KR"},
    {0x0812, "Korean (Johab)", "", "", ""},
    {0x0426, "Latvian", "lv", "", "LV"},
    {0x0427, "Lithuanian", "lt", "", "LT"},
    {0x0827, "Lithuanian (Classic)", "", "", ""},
    {0x042f, "Macedonian", "mk", "", "MK"},
    {0x043e, "Malay (Malaysian)", "ms", "", "MY"},
    {0x083e, "Malay (Brunei Darussalam)", "ms", "", "BN"},
    {0x044c, "Malayalam", "ml", "", "IN"},
    {0x0458, "Manipuri", "mni", "", "IN"},
    {0x044e, "Marathi", "mr", "", "IN"},
    {0x0861, "Nepali (India)", "ne", "", "IN"},
    {0x0414, "Norwegian (Bokmal)", "nb", "", "NO"},
    {0x0814, "Norwegian (Nynorsk)", "nn", "", "NO"},
    {0x0448, "Oriya", "or", "", "IN"},
    {0x0415, "Polish", "pl", "", "PL"},
    {0x0416, "Portuguese (Brazil)", "pt", "", "BR"},
    {0x0816, "Portuguese (Standard)", "pt", "", "PT"},
    {0x0446, "Punjabi", "pa", "", "IN"},
    {0x0418, "Romanian", "ro", "", "RO"},
    {0x0419, "Russian", "ru", "", "RU"},
    {0x044f, "Sanskrit", "sa", "", "IN"},
    {0x0c1a, "Serbian (Cyrillic)", "sr", "Cyrl", "RS"},
    {0x081a, "Serbian (Latin)", "sr", "Latn", "RS"},
    {0x0459, "Sindhi", "sd", "", "IN"},
    {0x041b, "Slovak", "sk", "", "SK"},
    {0x0424, "Slovenian", "sl", "", "SI"},
    // Spain's own locale uses the modern sort; the traditional sort is only the fallback.
    {0x040a, "Spanish (Traditional Sort)", "es", "", ""},
    {0x080a, "Spanish (Mexican)", "es", "", "MX"},
    {0x0c0a, "Spanish (Modern Sort)", "es", "", "ES"},
    {0x100a, "Spanish (Guatemala)", "es", "", "GT"},
    {0x140a, "Spanish (Costa Rica)", "es", "", "CR"},
    {0x180a, "Spanish (Panama)", "es", "", "PA"},
    {0x1c0a, "Spanish (Dominican Republic)", "es", "", "DO"},
    {0x200a, "Spanish (Venezuela)", "es", "", "VE"},
    {0x240a, "Spanish (Colombia)", "es", "", "CO"},
    {0x280a, "Spanish (Peru)", "es", "", "PE"},
    {0x2c0a, "Spanish (Argentina)", "es", "", "AR"},
    {0x300a, "Spanish (Ecuador)", "es", "", "EC"},
    {0x340a, "Spanish (Chile)", "es", "", "CL"},
    {0x380a, "Spanish (Uruguay)", "es", "", "UY"},
    {0x3c0a, "Spanish (Paraguay)", "es", "", "PY"},
    {0x400a, "Spanish (Bolivia)", "es", "", "BO"},
    {0x440a, "Spanish (El Salvador)", "es", "", "SV"},
    {0x480a, "Spanish (Honduras)", "es", "", "HN"},
    {0x4c0a, "Spanish (Nicaragua)", "es", "", "NI"},
    {0x500a, "Spanish (Puerto Rico)", "es", "", "PR"},
    {0x0430, "Sutu", "st", "", "ZA"},
    {0x0441, "Swahili (Kenya)", "sw", "", "KE"},
    {0x041d, "Swedish", "sv", "", "SE"},
    {0x081d, "Swedish (Finland)", "sv", "", "FI"},
    {0x0449, "Tamil", "ta", "", "IN"},
    {0x0444, "Tatar (Tatarstan)", "tt", "", "RU"},
    {0x044a, "Telugu", "te", "", "IN"},
    {0x041e, "Thai", "th", "", "TH"},
    {0x041f, "Turkish", "tr", "", "TR"},
    {0x0422, "Ukrainian", "uk", "", "UA"},
    {0x0420, "Urdu (Pakistan)", "ur", "", "PK"},
    {0x0820, "Urdu (India)", "ur", "", "IN"},
    {0x0443, "Uzbek (Latin)", "uz", "Latn", "UZ"},
    {0x0843, "Uzbek (Cyrillic)", "uz", "Cyrl", "UZ"},
    {0x042a, "Vietnamese", "vi", "", "VN"},
};
// clang-format on

static_assert(std::size(kLanguages) == 145);

// Answer for the C locale, which names no real language.
constexpr int kEnglishUnitedStates = 0x0409;

// An empty code never matches, not even an empty value, so blank table fields act as "no match"
// rather than as wildcards.
bool Is(const char* code, const QString& value) {
    return *code && value == QLatin1String(code);
}

} // namespace

// Built once, on first call, from kLanguages in table order. References to it stay valid for the
// rest of the program.
const std::vector<std::pair<int, QString>>& LanguageIdTable() {
    static const std::vector<std::pair<int, QString>> table = [] {
        std::vector<std::pair<int, QString>> t;
        t.reserve(std::size(kLanguages));
        for (const LanguageEntry& e : kLanguages)
            t.emplace_back(e.id, QString::fromLatin1(e.name));
        return t;
    }();
    return table;
}

// Linear search over the 145 entries; the first matching identifier wins. An unknown identifier
// falls back to the table's first pair, identifier 0 "Language Neutral".
QString LanguageName(int id) {
    for (const auto& [entryId, name] : LanguageIdTable())
        if (entryId == id)
            return name;
    return LanguageIdTable().front().second;
}

// Three passes, each returning the first entry in table order that fits.
int LanguageIdFor(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return kEnglishUnitedStates;
    // Qt's codes for the locale, compared as strings with the table's fields.
    const QString language = QLocale::languageToCode(locale.language());
    const QString script = QLocale::scriptToCode(locale.script());
    const QString territory = QLocale::territoryToCode(locale.territory());

    // An entry without a script accepts any locale script in the first pass. An entry with one
    // must name the locale's script: "sr_Latn_RS" skips 0x0c1a (Cyrl) and returns 0x081a.
    const auto scriptFits = [&](const LanguageEntry& e) {
        return !*e.script || Is(e.script, script);
    };
    // First pass: same language and territory. For "es_ES", 0x040a is skipped because its
    // territory is empty, so 0x0c0a "Spanish (Modern Sort)" is returned.
    for (const LanguageEntry& e : kLanguages)
        if (Is(e.language, language) && scriptFits(e) && Is(e.territory, territory))
            return e.id;
    // Second pass: same language and an explicitly matching script. For "zh_Hans_HK" no entry has
    // both Hans and HK, so this pass yields 0x0804 "Chinese (PRC)", the first Hans entry.
    for (const LanguageEntry& e : kLanguages)
        if (Is(e.language, language) && Is(e.script, script))
            return e.id;
    // Third pass: the language's first entry. For "de_BE" neither earlier pass fits, because
    // German entries carry no script, so the answer is 0x0407 "German (Standard)".
    for (const LanguageEntry& e : kLanguages)
        if (Is(e.language, language))
            return e.id;
    // A language absent from the table gets 0, the identifier of "Language Neutral".
    return 0;
}

// The environment variable overrides the locale: " 1049 " gives 1049 after trimming. A value that
// is not a plain base-10 number, such as "0x419", is ignored, and the system locale decides.
int SystemLanguageId() {
    const QByteArray forced = qgetenv("TESSARINE_LANGID").trimmed();
    if (!forced.isEmpty()) {
        bool ok = false;
        const int id = forced.toInt(&ok, 10);
        // Any integer that parses is returned as is, including 0, negatives and identifiers the
        // table does not list.
        if (ok)
            return id;
    }
    return LanguageIdFor(QLocale::system());
}

} // namespace tess
