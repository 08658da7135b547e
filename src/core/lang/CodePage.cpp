// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — Windows code pages through the C library's iconv.
#include "lang/CodePage.h"

#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>

namespace tess {

namespace {

const char* IconvName(int codePage) {
    switch (codePage) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    default:
        return "CP1252";
    }
}

// One conversion with iconv; a sequence it cannot convert is replaced and skipped (one input
// unit), so that one bad byte never loses the rest of the text.
QByteArray Convert(const QByteArray& in, const char* from, const char* to, int unit,
                   const QByteArray& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end.
        out.append(replacement);
        const size_t skip = std::min<size_t>(static_cast<size_t>(unit), srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

int AnsiCodePage(int languageId) {
    switch (languageId) {
    case 0x081a:
        return 1250; // Serbian (Latin)
    case 0x0c1a:
        return 1251; // Serbian (Cyrillic)
    case 0x042c:
        return 1254; // Azeri (Latin)
    case 0x082c:
        return 1251; // Azeri (Cyrillic)
    case 0x0443:
        return 1254; // Uzbek (Latin)
    case 0x0843:
        return 1251; // Uzbek (Cyrillic)
    case 0x0804:     // Chinese (PRC)
    case 0x1004:
        return 936; // Chinese (Singapore)
    case 0x0404:    // Chinese (Taiwan)
    case 0x0c04:    // Chinese (Hong Kong)
    case 0x1404:
        return 950; // Chinese (Macau)
    default:
        break;
    }
    switch (languageId & 0x3ff) {
    case 0x01: // Arabic
    case 0x20: // Urdu
    case 0x29: // Farsi
        return 1256;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2f: // Macedonian
    case 0x3f: // Kazakh
    case 0x40: // Kyrgyz
    case 0x44: // Tatar
    case 0x50: // Mongolian
        return 1251;
    case 0x05: // Czech
    case 0x0e: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1a: // Croatian
    case 0x1b: // Slovak
    case 0x1c: // Albanian
    case 0x24: // Slovenian
        return 1250;
    case 0x08:
        return 1253; // Greek
    case 0x0d:
        return 1255; // Hebrew
    case 0x11:
        return 932; // Japanese
    case 0x12:
        return 949; // Korean
    case 0x1e:
        return 874; // Thai
    case 0x1f:
        return 1254; // Turkish
    case 0x25:       // Estonian
    case 0x26:       // Latvian
    case 0x27:       // Lithuanian
        return 1257;
    case 0x2a:
        return 1258; // Vietnamese
    default:
        return 1252;
    }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage) {
    const QByteArray utf16 =
        Convert(bytes, IconvName(codePage), "UTF-16LE", 1, QByteArrayLiteral("\xFD\xFF"));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray EncodeCodePage(const QString& text, int codePage) {
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return Convert(utf16, "UTF-16LE", IconvName(codePage), 2, QByteArrayLiteral("?"));
}

LanguageFileEncoding LanguageFileEncoding::Of(const QByteArray& bytes) {
    LanguageFileEncoding e;
    if (bytes.startsWith("\xEF\xBB\xBF") ||
        !QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter))
        return e;
    // The identifier is plain ASCII in every code page: find it before decoding the rest.
    static const QRegularExpression langId(
        QStringLiteral("^\\s*\\[general\\][^\\[]*?^\\s*langid\\s*=\\s*(-?\\d+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption |
            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = langId.match(QString::fromLatin1(bytes));
    e.codePage = m.hasMatch() ? AnsiCodePage(m.captured(1).toInt()) : 1252;
    return e;
}

QString LanguageFileEncoding::Decode(const QByteArray& bytes) const {
    return codePage == kUtf8 ? QString::fromUtf8(bytes) : DecodeCodePage(bytes, codePage);
}

QByteArray LanguageFileEncoding::Encode(const QString& text) const {
    return codePage == kUtf8 ? text.toUtf8() : EncodeCodePage(text, codePage);
}

} // namespace tess
