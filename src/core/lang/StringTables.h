// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's lists of language texts, filled once per language so that lists
// and titles are not looked up text by text.
#pragma once

#include <QString>
#include <QStringList>

namespace tess {

struct StringTables {
    QString title;               // the application title
    QStringList zoomChoices;     // "Fit", then fixed percentages
    QStringList resampleFilters; // 12 names
    QStringList positionNames;   // 11 names
    QStringList printSizes;      // 4 choices
    QStringList tips;            // 12 tips of the day
    QStringList outputFormats;   // 9 names
    QString openFilter;          // the open dialog's filter
    QStringList exifTitles;      // 42
    QStringList iptcTitles;      // 31
    QStringList fileTitles;      // 15
    QStringList messageButtons;  // Yes ... Help, in button order
    QStringList messageTitles;   // warning, error, information, confirmation
};

// Refills the tables from the language in use. The batch edition keeps its own title.
void LoadLanguageTexts(bool batchEdition = false);
const StringTables& Tables();

} // namespace tess
