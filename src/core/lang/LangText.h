// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — language texts: translated text of a key, or the built-in English default.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

namespace tess {

// One language file held in memory: sections of key=value lines (keys without regard to case).
class LangFile {
public:
    // Parses INI text; lines without "=" and comment lines (";", "#") are ignored.
    static LangFile FromText(const QString& text);
    static LangFile FromFile(const QString& path); // throws FileError

    bool Has(const QString& section, const QString& key) const;
    QString Value(const QString& section, const QString& key, const QString& def = {}) const;
    // Keys of a section in file order.
    QStringList Keys(const QString& section) const;
    QStringList Sections() const { return sectionOrder_; }

private:
    struct Section {
        QStringList keys;
        QHash<QString, QString> values; // lower-case key → value
    };
    QHash<QString, Section> sections_; // lower-case section name
    QStringList sectionOrder_;
};

// The language file in use; none until one is loaded (every lookup answers its default then).
void SetLangFile(std::shared_ptr<const LangFile> file);
std::shared_ptr<const LangFile> CurrentLangFile();

// Translated text of `key` in section "StrLiterals", or `def` when the key is missing;
// "\r\n" (any case) becomes a line break. Without a language file: `def` unchanged.
QString LangText(const QString& def, const QString& key);

// Same, with the built-in default of a catalogued key (an unknown key gives the key itself).
QString LangText(const char* key);

// The built-in English default of a catalogued key; empty for an unknown key.
QString LangDefault(const QString& key);
// Every catalogued key in catalogue order.
const QStringList& LangKeys();

} // namespace tess
