// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the Windows "ANSI" code pages language files are written in, and text in them.
#pragma once

#include <QByteArray>
#include <QString>

namespace tess {

// The ANSI code page Windows uses for a language identifier: 1250 for Central European
// languages, 1251 for Cyrillic ones, 932 for Japanese and so on; 1252 for Western languages
// and for every identifier without a code page of its own.
int AnsiCodePage(int languageId);

// Text in a Windows code page (874, 932, 936, 949, 950, 1250 … 1258) as Unicode. A byte
// sequence the code page does not define becomes U+FFFD; an unknown code page reads as 1252.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
// Unicode text in a code page; characters it cannot hold become "?".
QByteArray EncodeCodePage(const QString& text, int codePage);

// How a language file's bytes are text. A file with the UTF-8 byte order mark, or one that is
// valid UTF-8, is UTF-8 (codePage 65001); any other is in the code page of its own "LangID"
// ([General] section), Windows-1252 without one.
struct LanguageFileEncoding {
    static constexpr int kUtf8 = 65001;
    int codePage = kUtf8;

    static LanguageFileEncoding Of(const QByteArray& bytes);
    QString Decode(const QByteArray& bytes) const;
    QByteArray Encode(const QString& text) const;
};

} // namespace tess
