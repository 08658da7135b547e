// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — translation templates made from custom.lan, and the language files on offer.
#include "lang/TranslationTemplate.h"

#include "common/Errors.h"
#include "imaging/AtomicFile.h"
#include "lang/CodePage.h"
#include "lang/LangText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <optional>
#include <vector>

namespace tess {

namespace {

const QString kGeneral = QStringLiteral("General");

// One line of the file as stored: its bytes and its own line break ("" on a last line
// without one).
struct RawLine {
    QByteArray text;
    QByteArray end;
};

// Splits at "\r\n", "\n" and "\r", the same breaks LangFile reads by.
std::vector<RawLine> SplitLines(const QByteArray& bytes) {
    std::vector<RawLine> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype pos = start;
        while (pos < n && bytes[pos] != '\n' && bytes[pos] != '\r')
            ++pos;
        RawLine line{bytes.mid(start, pos - start), {}};
        if (pos < n) {
            const qsizetype len =
                (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ? 2 : 1;
            line.end = bytes.mid(pos, len);
            pos += len;
        }
        lines.push_back(std::move(line));
        start = pos;
    }
    return lines;
}

// A value on one line: line breaks inside it would start new lines of the file.
QString OneLine(QString value) {
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

} // namespace

bool WriteTranslationTemplate(const QString& customLanPath, const QString& newPath,
                              const QString& languageName, int languageId, const QString& title,
                              const QString& date, const QString& supportAddress) {
    const QFileInfo source(customLanPath);
    const QFileInfo target(newPath);
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return false; // copying a file onto itself
    QFile in(customLanPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();

    // Decide the encoding exactly as LangFile::FromFile does, so that the text added here
    // reads back the way the rest of the file does.
    const LanguageFileEncoding encoding = LanguageFileEncoding::Of(bytes);
    const bool utf8 = encoding.codePage == LanguageFileEncoding::kUtf8;
    const auto decode = [&encoding](const QByteArray& b) { return encoding.Decode(b); };
    const auto encode = [&encoding](const QString& s) { return encoding.Encode(s); };
    const QByteArray eol =
        bytes.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");

    QByteArray bom;
    if (utf8 && bytes.startsWith("\xEF\xBB\xBF")) {
        bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    std::vector<RawLine> lines = SplitLines(bytes);

    struct Entry {
        QString key;
        std::optional<QString> value; // none: leave the key alone
        int line = -1;                // first line of the key in [General]
    };
    std::array<Entry, 4> entries{{
        {QStringLiteral("Language"),
         languageName.isEmpty() ? std::nullopt : std::optional<QString>(languageName)},
        {QStringLiteral("LangID"),
         languageId == 0 ? std::nullopt : std::optional<QString>(QString::number(languageId))},
        {QStringLiteral("Product"), title},
        {QStringLiteral("Date"), date},
    }};

    // Find the keys the way LangFile reads them: every [General] section counts (in any
    // letter case), and the first line of a key is the one in force.
    int firstGeneral = -1; // header line of the first [General]
    int lastInFirst = -1;  // header or last key line of the first [General]
    bool inGeneral = false;
    bool inFirstGeneral = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        QString line = decode(lines[i].text);
        if (!line.isEmpty() && line[0] == QChar(0xFEFF))
            line.remove(0, 1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            inGeneral =
                t.mid(1, t.size() - 2).trimmed().compare(kGeneral, Qt::CaseInsensitive) == 0;
            inFirstGeneral = inGeneral && firstGeneral < 0;
            if (inFirstGeneral)
                firstGeneral = lastInFirst = i;
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (eq <= 0 || !inGeneral)
            continue;
        if (inFirstGeneral)
            lastInFirst = i;
        const QString key = line.left(eq).trimmed();
        for (Entry& e : entries)
            if (e.line < 0 && key.compare(e.key, Qt::CaseInsensitive) == 0)
                e.line = i;
    }

    // Replace the value after the "=" of existing keys; the key as spelled stays.
    std::vector<RawLine> added;
    for (const Entry& e : entries) {
        if (!e.value)
            continue;
        const QByteArray value = encode(OneLine(*e.value));
        if (e.line >= 0) {
            QByteArray& text = lines[e.line].text;
            text = text.left(text.indexOf('=') + 1) + value;
        } else {
            added.push_back({encode(e.key) + '=' + value, eol});
        }
    }
    if (!added.empty() && firstGeneral >= 0) {
        // After the last key of the first [General].
        if (lines[lastInFirst].end.isEmpty())
            lines[lastInFirst].end = eol;
        lines.insert(lines.begin() + (lastInFirst + 1), added.begin(), added.end());
    } else if (!added.empty()) {
        // A new section at the end of the file, set off by a blank line.
        if (!lines.empty()) {
            if (lines.back().end.isEmpty())
                lines.back().end = eol;
            if (!decode(lines.back().text).trimmed().isEmpty())
                lines.push_back({{}, eol});
        }
        lines.push_back({QByteArrayLiteral("[General]"), eol});
        lines.insert(lines.end(), added.begin(), added.end());
    }

    const QString comments[] = {
        QStringLiteral("; Thank you for your interest in translating %1.").arg(OneLine(title)),
        QStringLiteral("; Please translate only the strings to the right of the \"=\" sign."),
        QStringLiteral("; Do NOT add or delete any strings like %s, %u, %d, NOR"),
        QStringLiteral("; change their order. Only adjust their positions as necessary."),
        QStringLiteral("; Please spell your language name in English."),
        QStringLiteral("; Have fun! You will see your acheivement immediately."),
        QStringLiteral("; Don't forget to replace the translator with your name"),
        QStringLiteral("; and please send us a copy of your translation to "),
        QStringLiteral("; %1. Thank you.").arg(OneLine(supportAddress)),
        QStringLiteral("; Please delete this message after translation."),
    };
    QByteArray out = bom;
    for (const QString& c : comments)
        out += encode(c) + eol;
    for (const RawLine& l : lines)
        out += l.text + l.end;

    try {
        AtomicFile::WriteAll(newPath, out);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

QString TemplateFileName(const QString& languagesFolder, const QString& languageName) {
    QString folder = languagesFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    QString name = languageName;
    name.replace(u' ', u'_');
    return folder + name + QStringLiteral(".lan");
}

QList<LanguageFileInfo> ListLanguageFiles(const QString& languagesFolder) {
    QList<LanguageFileInfo> result;
    const QDir dir(languagesFolder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.lan")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files) {
        if (fi.fileName().compare(QStringLiteral("custom.lan"), Qt::CaseInsensitive) == 0)
            continue;
        LangFile file;
        try {
            file = LangFile::FromFile(fi.filePath());
        } catch (const FileError&) {
            // Listed all the same: an unreadable translation simply has the defaults.
        }
        LanguageFileInfo info;
        info.path = fi.filePath();
        info.language =
            file.Value(kGeneral, QStringLiteral("Language"), LangText("strCustom")).trimmed();
        info.translator =
            file.Value(kGeneral, QStringLiteral("Translator"), QStringLiteral("Unknown")).trimmed();
        bool ok = false;
        const int id = file.Value(kGeneral, QStringLiteral("LangID")).trimmed().toInt(&ok);
        info.langId = ok ? id : -1;
        result << info;
    }
    return result;
}

} // namespace tess
