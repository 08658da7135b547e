// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — translation templates made from custom.lan, and the language files on offer.
#pragma once

#include <QList>
#include <QString>

namespace tess {

// Copies the English language file `customLanPath` to `newPath` (replacing a file there) and
// prepares it for a translator: in section [General] it sets "Language" (when `languageName`
// is not empty), "LangID" (when `languageId` is not 0), "Product" and "Date", replacing the
// first existing line of each key and adding the section at the end when there is none; then
// it puts the translator's instructions, ten comment lines, at the top.
// Every other line keeps its bytes and line ending; added lines end with "\r\n" when the
// source uses it, else "\n". New text is written as UTF-8 when the source reads as UTF-8 and
// as Latin-1 otherwise, the same rule LangFile::FromFile reads it by.
// Returns false when custom.lan cannot be read or the new file cannot be written; the new
// file then does not exist (or an earlier file of that name is left as it was).
bool WriteTranslationTemplate(const QString& customLanPath, const QString& newPath,
                              const QString& languageName, int languageId, const QString& title,
                              const QString& date, const QString& supportAddress);

// Path of the template for a language: the folder, the name with every blank replaced by "_",
// and ".lan".
QString TemplateFileName(const QString& languagesFolder, const QString& languageName);

// One translation in the languages folder, with its [General] entries.
struct LanguageFileInfo {
    QString path;
    QString language;   // "Language", default the translated text of strCustom ("Custom")
    QString translator; // "Translator", default "Unknown"
    int langId = -1;    // "LangID", −1 when missing or not a number
};

// Every "*.lan" file of the folder except custom.lan (names compared without regard to
// case), sorted by name without regard to case. A file that cannot be read is listed with
// the defaults.
QList<LanguageFileInfo> ListLanguageFiles(const QString& languagesFolder);

} // namespace tess
