// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of translation templates and the list of language files.
#include "lang/TranslationTemplate.h"

#include "lang/LangText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Checks WriteTranslationTemplate, which copies the English language file to a template with
// translator instructions on top and fills in the [General] language, identifier, product and
// date. It also checks TemplateFileName, which builds the template's path, and ListLanguageFiles,
// which lists a folder's .lan files with their [General] entries. Files are written and read as
// raw bytes so line endings and non-UTF-8 bytes compare exactly. The fixture gives each test a
// fresh temporary folder and clears any shared language file first.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate makes a rewrite replace longer earlier content completely; a failed ASSERT here
    // ends only this helper, and the test goes on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so the comparison that follows fails
    // rather than the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every line, the last included, gets the line ending, so the joined text ends with one.
QByteArray Join(const QList<QByteArray>& lines, const QByteArray& eol) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + eol;
    return out;
}

// The translator's instructions every template starts with.
QList<QByteArray> Instructions(const QByteArray& title, const QByteArray& address) {
    // The fixed lines must match the written file byte for byte, ahead of the file's own first
    // line.
    return {
        "; Thank you for your interest in translating " + title + ".",
        "; Please translate only the strings to the right of the \"=\" sign.",
        "; Do NOT add or delete any strings like %s, %u, %d, NOR",
        "; change their order. Only adjust their positions as necessary.",
        "; Please spell your language name in English.",
        "; Have fun! You will see your acheivement immediately.",
        "; Don't forget to replace the translator with your name",
        "; and please send us a copy of your translation to ",
        "; " + address + ". Thank you.",
        "; Please delete this message after translation.",
    };
}

class ATranslationTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetLangFile(nullptr);
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(ATranslationTemplate, setsTheGeneralKeysAndPutsTheInstructionsOnTopKeepingAllElse) {
    // Windows line breaks, a single-byte "é" (so the file is not UTF-8), keys in other
    // spellings, a comment that looks like a key, and a second [general] whose repeated key
    // is not the one in force.
    const QList<QByteArray> source = {
        "[General]",
        "  language = English",
        "Translator=Nobody  ",
        "LANGID=1033",
        "; Product=a comment, not a key",
        "",
        "[StrLiterals]",
        "strFit=Fit",
        "strCaf\xE9=Caf\xE9 \\r\\n menu",
        "",
        "[general]",
        "Language=Second",
        "Email=a@b.c",
    };
    WriteBytes(Path("custom.lan"), Join(source, "\r\n"));
    WriteBytes(Path("German_(Standard).lan"), "an older template, replaced");

    ASSERT_TRUE(WriteTranslationTemplate(
        Path("custom.lan"), Path("German_(Standard).lan"), QStringLiteral("German (Standard)"),
        1031, QStringLiteral("Tessarine Professional"), QStringLiteral("10.03.2005"),
        QStringLiteral("support@example.com")));

    // Expected: the instructions come first. In the first [General], Language keeps the key and
    // its spacing up to the equals sign but gets the new value, LangID changes, and Product and
    // Date are inserted after the last key line, before the comment. Every other line stays
    // unchanged, including Translator's trailing blanks and the second [general].
    QList<QByteArray> expected = Instructions("Tessarine Professional", "support@example.com");
    expected += {
        "[General]",
        "  language =German (Standard)",
        "Translator=Nobody  ",
        "LANGID=1031",
        "Product=Tessarine Professional",
        "Date=10.03.2005",
        "; Product=a comment, not a key",
        "",
        "[StrLiterals]",
        "strFit=Fit",
        "strCaf\xE9=Caf\xE9 \\r\\n menu",
        "",
        "[general]",
        "Language=Second",
        "Email=a@b.c",
    };
    const QByteArray written = ReadBytes(Path("German_(Standard).lan"));
    EXPECT_EQ(written, Join(expected, "\r\n"));

    // Reading back finds the keys in any letter case and takes the first [General]'s Language, not
    // the later one; the single-byte é comes back intact.
    const LangFile back = LangFile::FromFile(Path("German_(Standard).lan"));
    EXPECT_EQ(back.Value("General", "Language"), QStringLiteral("German (Standard)"));
    EXPECT_EQ(back.Value("General", "LangID"), QStringLiteral("1031"));
    EXPECT_EQ(back.Value("StrLiterals", QString::fromLatin1("strCaf\xE9")),
              QString::fromLatin1("Caf\xE9 \\r\\n menu"));
}

TEST_F(ATranslationTemplate, addsAGeneralSectionWhenThereIsNoneAndSkipsAnEmptyNameAndIdZero) {
    // Unix line breaks, UTF-8 text, no line break at the end.
    const QByteArray source = "[StrLiterals]\nstrFit=Einpassen \xC3\xBC\nstrTwo=Zwei";
    WriteBytes(Path("custom.lan"), source);

    // An empty name and identifier 0 leave Language and LangID out. With no [General] in the
    // source, a new one goes at the end after a blank line. Unix line endings carry over, and the
    // missing final break is added.
    ASSERT_TRUE(WriteTranslationTemplate(Path("custom.lan"), Path("Language_Neutral.lan"), {}, 0,
                                         QString::fromUtf8("Tessarine \xC3\x9C"),
                                         QStringLiteral("2005-03-10"),
                                         QStringLiteral("help@example.org")));

    QList<QByteArray> expected = Instructions("Tessarine \xC3\x9C", "help@example.org");
    expected += {
        "[StrLiterals]", "strFit=Einpassen \xC3\xBC",  "strTwo=Zwei",     "",
        "[General]",     "Product=Tessarine \xC3\x9C", "Date=2005-03-10",
    };
    EXPECT_EQ(ReadBytes(Path("Language_Neutral.lan")), Join(expected, "\n"));
}

TEST_F(ATranslationTemplate, isNotWrittenWhenTheEnglishFileOrTheTargetFolderIsMissing) {
    // With no English file, nothing is created at the target.
    EXPECT_FALSE(WriteTranslationTemplate(Path("custom.lan"), Path("German.lan"), "German", 1031,
                                          "T", "D", "S"));
    EXPECT_FALSE(QFile::exists(Path("German.lan")));

    WriteBytes(Path("custom.lan"), "[General]\r\nLanguage=English\r\n");
    // The target's folder does not exist, and afterwards the temporary folder holds only the
    // English file, so no stray output was left.
    EXPECT_FALSE(WriteTranslationTemplate(Path("custom.lan"), Path("missing/German.lan"), "German",
                                          1031, "T", "D", "S"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"custom.lan"});
}

TEST(ATemplateFileName, isTheLanguageNameWithUnderscoresForBlanksInTheFolder) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/opt/t/Languages", "Chinese (Hong Kong SAR, PRC)",
         "/opt/t/Languages/Chinese_(Hong_Kong_SAR,_PRC).lan"},
        {"/opt/t/Languages/", "German (Standard)", "/opt/t/Languages/German_(Standard).lan"},
        {"/opt/t/Languages", "Greek", "/opt/t/Languages/Greek.lan"},
    };
    // A trailing slash on the folder is not doubled; blanks become underscores, while parentheses
    // and commas stay.
    for (const auto& c : cases)
        EXPECT_EQ(TemplateFileName(c.folder, c.name), QString::fromLatin1(c.path)) << c.name;
}

TEST_F(ATranslationTemplate, listOffersEveryLanFileButCustomLanWithItsGeneralEntries) {
    WriteBytes(Path("custom.lan"), "[General]\nLanguage=English\nLangID=1033\n");
    WriteBytes(Path("CUSTOM.LAN"), "[General]\nLanguage=English too\n");
    WriteBytes(Path("German.lan"),
               "[general]\r\nlanguage= German \r\nTRANSLATOR=Anna\r\nLangID= 1031\r\n");
    WriteBytes(Path("bare.lan"), "[StrLiterals]\nstrFit=Fit\n");
    WriteBytes(Path("Odd.LAN"), "[General]\nLangID=many\n");
    WriteBytes(Path("notes.txt"), "[General]\nLanguage=Not a language file\n");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.lan"));

    // custom.lan in either letter case, the .txt file and the folder named folder.lan are all left
    // out; the rest come in name order ignoring case.
    const QList<LanguageFileInfo> files = ListLanguageFiles(dir_.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].path, Path("bare.lan"));
    // With no [General] section, the entries fall back to Custom and Unknown, and the identifier
    // to -1.
    EXPECT_EQ(files[0].language, QStringLiteral("Custom"));
    EXPECT_EQ(files[0].translator, QStringLiteral("Unknown"));
    EXPECT_EQ(files[0].langId, -1);
    // The section and keys match in any case and surrounding blanks are trimmed, so " German " and
    // " 1031" read as German and 1031.
    EXPECT_EQ(files[1].path, Path("German.lan"));
    EXPECT_EQ(files[1].language, QStringLiteral("German"));
    EXPECT_EQ(files[1].translator, QStringLiteral("Anna"));
    EXPECT_EQ(files[1].langId, 1031);
    EXPECT_EQ(files[2].path, Path("Odd.LAN"));
    // A LangID that is not a number also gives -1.
    EXPECT_EQ(files[2].langId, -1);
}

} // namespace
