// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — language texts: translated text of a key, or the built-in English default.
#include "lang/LangText.h"

#include "common/Errors.h"
#include "lang/CodePage.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

namespace tess {

namespace {

// One key and its default as the LANG_TEXT macro spells them: `key` is the macro argument turned
// into a string by `#key`, and `text` is the literal given with it, read as UTF-8 by Catalogue.
struct CatalogueEntry {
    const char* key;
    const char* text;
};

// Each LANG_TEXT(key, text) line of the included catalogue expands to one element. The order of
// the lines is therefore the order LangKeys reports.
const CatalogueEntry kCatalogue[] = {
#define LANG_TEXT(key, text) {#key, text},
#include "lang/LangCatalogue.inc"
#undef LANG_TEXT
};

// Built once from kCatalogue. A later exact duplicate overwrites the earlier default in `defaults`
// but appears twice in `keys`. Two keys that differ only in case share one `lower` slot, and the
// later one wins.
struct Catalogue {
    QHash<QString, QString> defaults; // exact key → default
    QHash<QString, QString> lower;    // lower-case key → default
    QStringList keys;
    Catalogue() {
        for (const auto& e : kCatalogue) {
            const QString k = QString::fromLatin1(e.key);
            const QString t = QString::fromUtf8(e.text);
            defaults.insert(k, t);
            lower.insert(k.toLower(), t);
            keys << k;
        }
    }
};

// A function-local static, so the hashes are built on the first lookup, with initialisation the
// language makes thread-safe, and never rebuilt.
const Catalogue& TheCatalogue() {
    static const Catalogue c;
    return c;
}

// The mutex guards only the swap and copy of the pointer. A reader keeps its own shared_ptr, so a
// file that SetLangFile replaces stays alive until the last reader drops it.
QMutex gLangMutex;
std::shared_ptr<const LangFile> gLangFile;

} // namespace

// Splits on CRLF, LF or CR alike. Lines before the first section header and lines whose "=" is
// missing or first are skipped. Within a section the first occurrence of a key wins.
LangFile LangFile::FromText(const QString& text) {
    LangFile f;
    Section* current = nullptr;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString line : lines) {
        // A byte order mark is dropped only as the first character of a line, so one left at the
        // start of text passed straight to FromText does not spoil the first key.
        if (!line.isEmpty() && line[0] == QChar(0xFEFF))
            line.remove(0, 1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        // A section that appears again reuses the same Section, so its keys merge. sectionOrder_
        // keeps the spelling of its first header.
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            const QString lower = name.toLower();
            if (!f.sections_.contains(lower))
                f.sectionOrder_ << name;
            current = &f.sections_[lower];
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString lowerKey = key.toLower();
        if (!current->values.contains(lowerKey)) {
            current->keys << key;
            // The value is not trimmed: "Key = Text" stores " Text".
            current->values.insert(lowerKey, line.mid(eq + 1));
        }
    }
    return f;
}

LangFile LangFile::FromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(path, file.errorString())
                            .toStdString());
    // A language file holds a few hundred kilobytes of text; a far larger one is no language
    // file and is not read into memory.
    constexpr qint64 kMaxLanguageFile = 16 * 1024 * 1024;
    // Checked before readAll, so an oversized file is never loaded.
    if (file.size() > kMaxLanguageFile)
        throw FileError(
            QStringLiteral("\"%1\" is too large for a language file").arg(path).toStdString());
    const QByteArray bytes = file.readAll();
    // UTF-8 when valid, else the Windows code page of the file's own language.
    QString text = LanguageFileEncoding::Of(bytes).Decode(bytes);
    // A UTF-8 byte order mark decodes to U+FEFF and is removed here before parsing.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return FromText(text);
}

bool LangFile::Has(const QString& section, const QString& key) const {
    auto s = sections_.constFind(section.toLower());
    return s != sections_.cend() && s->values.contains(key.toLower());
}

QString LangFile::Value(const QString& section, const QString& key, const QString& def) const {
    auto s = sections_.constFind(section.toLower());
    if (s == sections_.cend())
        return def;
    return s->values.value(key.toLower(), def);
}

QStringList LangFile::Keys(const QString& section) const {
    auto s = sections_.constFind(section.toLower());
    return s == sections_.cend() ? QStringList() : s->keys;
}

void SetLangFile(std::shared_ptr<const LangFile> file) {
    QMutexLocker lock(&gLangMutex);
    gLangFile = std::move(file);
}

std::shared_ptr<const LangFile> CurrentLangFile() {
    QMutexLocker lock(&gLangMutex);
    return gLangFile;
}

// The file is copied out under the mutex, so a concurrent SetLangFile cannot free it mid-lookup.
// The replacement also applies to `def` when the file lacks the key: "A\r\nB" or "A\R\N" (literal
// backslashes) becomes "A", a line break, "B".
QString LangText(const QString& def, const QString& key) {
    const auto file = CurrentLangFile();
    if (!file)
        return def;
    QString text = file->Value(QStringLiteral("StrLiterals"), key, def);
    static const QRegularExpression crlf(QStringLiteral("\\\\r\\\\n"),
                                         QRegularExpression::CaseInsensitiveOption);
    text.replace(crlf, QStringLiteral("\n"));
    return text;
}

// Tries the exact key first and then any case. "STRMSGYES" finds the default of a key spelled
// "strMsgYes", if catalogued.
QString LangDefault(const QString& key) {
    const Catalogue& c = TheCatalogue();
    auto it = c.defaults.constFind(key);
    if (it != c.defaults.cend())
        return *it;
    return c.lower.value(key.toLower());
}

// Only an exact-case catalogue match supplies the default. Otherwise the key text itself is shown
// when the language file lacks it too.
QString LangText(const char* key) {
    const QString k = QString::fromLatin1(key);
    const Catalogue& c = TheCatalogue();
    auto it = c.defaults.constFind(k);
    return LangText(it != c.defaults.cend() ? *it : k, k);
}

const QStringList& LangKeys() {
    return TheCatalogue().keys;
}

} // namespace tess
