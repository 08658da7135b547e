// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Windows language identifiers: their English names and the user's language.
#pragma once

#include <QLocale>
#include <QString>
#include <utility>
#include <vector>

namespace tess {

// Every known (identifier, English name) pair in the order of the classic published list:
// 0 "Language Neutral", 1024 "Process Default Language", then 1078 "Afrikaans" through
// 1066 "Vietnamese".
const std::vector<std::pair<int, QString>>& LanguageIdTable();

// Name of the first pair with identifier `id`; "Language Neutral" for an unknown identifier.
QString LanguageName(int id);

// Identifier for a locale: the entry of the same language, script and territory; else the
// first entry of the same language and script; else the language's first (primary) entry.
// The C locale counts as English (United States); a language the list lacks gives 0.
int LanguageIdFor(const QLocale& locale);

// The user's language identifier: the decimal number in TESSARINE_LANGID when that is set,
// else the identifier of QLocale::system().
int SystemLanguageId();

} // namespace tess
