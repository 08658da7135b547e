// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of language files written in Windows code pages.
#include "lang/CodePage.h"
#include "lang/LangText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

struct CodePageCase {
    const char* what;
    const char* general; // the [General] section's lines
    const char* bytes;   // the caption as stored in the file
    const char16_t* text;
};

// Each file is read in the code page its own language uses on Windows; a valid UTF-8 file is
// UTF-8 whatever its language.
const CodePageCase kCases[] = {
    {"German in 1252: euro, curly quotes and a dash", "LangID=1031",
     "\x80\x20\x93\x48\x61\x6C\x6C\x6F\x94\x20\x96\x20\xD6\x66\x66\x6E\x65\x6E",
     u"\u20AC \u201CHallo\u201D \u2013 \u00D6ffnen"},
    {"Russian in 1251", "LangID=1049", "\xCE\xF2\xEA\xF0\xFB\xF2\xFC",
     u"\u041E\u0442\u043A\u0440\u044B\u0442\u044C"},
    {"Czech in 1250", "LangID=1029", "\x8A\x9D\x61\x73\x74\x6E\xFD", u"\u0160\u0165astn\u00FD"},
    {"Greek in 1253", "langid = 1032", "\xA2\xED\xEF\xE9\xE3\xEC\xE1",
     u"\u0386\u03BD\u03BF\u03B9\u03B3\u03BC\u03B1"},
    {"Turkish in 1254", "LangID=1055", "\x41\xE7\xFD\x6B", u"A\u00E7\u0131k"},
    {"Japanese in 932 (two bytes a character)", "LangID=1041", "\x8A\x4A\x82\xAD", u"\u958B\u304F"},
    {"Chinese (PRC) in 936", "LangID=2052", "\xB4\xF2\xBF\xAA", u"\u6253\u5F00"},
    {"Russian saved as UTF-8", "LangID=1049", "\xD0\x9E\xD1\x82\xD0\xBA", u"\u041E\u0442\u043A"},
    {"no language identifier: Western", "Language=Unknown", "\x80\x93", u"\u20AC\u201C"},
    {"a byte the code page lacks is replaced, the rest kept", "LangID=1252", "\x81\x41\x80",
     u"\uFFFDA\u20AC"},
};

class LanguageFileCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(LanguageFileCodePage, readsTheTextAsTheTranslatorWroteIt) {
    const CodePageCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lan"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[General]\r\n") + c.general + "\r\nTranslator=T\r\n[FrmWatermarker]\r\n" +
            "fileOpen.Caption=" + c.bytes + "\r\n");
    f.close();
    const LangFile file = LangFile::FromFile(path);
    EXPECT_EQ(file.Value(QStringLiteral("FrmWatermarker"), QStringLiteral("fileOpen.Caption")),
              QString::fromUtf16(c.text))
        << c.what;
    EXPECT_EQ(file.Value(QStringLiteral("General"), QStringLiteral("Translator")),
              QStringLiteral("T"));
}

INSTANTIATE_TEST_SUITE_P(Files, LanguageFileCodePage, ::testing::ValuesIn(kCases));

TEST(CodePageText, writesBackWhatItReadsAndMarksWhatTheCodePageCannotHold) {
    const QString russian = QString::fromUtf16(u"\u041E\u0442\u043A\u0440\u044B\u0442\u044C");
    EXPECT_EQ(DecodeCodePage(EncodeCodePage(russian, 1251), 1251), russian);
    EXPECT_EQ(EncodeCodePage(QString::fromUtf16(u"A\u041EB"), 1252), QByteArray("A?B"));
    // A two-byte character cut off at the end of the text.
    EXPECT_EQ(DecodeCodePage(QByteArray("A\x8A"), 932), QString::fromUtf16(u"A\uFFFD"));
}

} // namespace
