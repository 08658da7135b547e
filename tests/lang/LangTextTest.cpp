// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the language texts.
#include "lang/LangText.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Checks the text lookup the program's strings go through. With no language file set, LangText
// returns the given default; with one set by SetLangFile, it returns that file's value for a key
// in [StrLiterals], matching the key in any letter case and turning escaped CR-LF pairs into line
// breaks. The catalogue tests check that LangKeys names each key once and that LangDefault gives
// every key an English default, including every number of the numbered families. SetLangFile sets
// one shared file that each LangText call reads, so TearDown clears it to keep it from reaching
// the next test.
class LangTextTest : public ::testing::Test {
protected:
    void TearDown() override { SetLangFile(nullptr); }
};

TEST_F(LangTextTest, withoutALanguageFileEveryTextIsItsDefaultUnchanged) {
    // Cleared here as well, so the test holds whatever ran before; with no file the escaped pair
    // in the default stays as four literal characters.
    SetLangFile(nullptr);
    EXPECT_EQ(LangText(QStringLiteral("One\\r\\nTwo"), QStringLiteral("strX")),
              QStringLiteral("One\\r\\nTwo"));
    // The key-only form takes its default from the catalogue, here the English text of strFit.
    EXPECT_EQ(LangText("strFit"), QStringLiteral("Fit"));
}

TEST_F(LangTextTest, aLanguageFileTranslatesAndBreaksLinesAtCrLfInAnyCase) {
    // The key is stored as STRTWO and its escapes mix the lower-case and upper-case spellings, so
    // looking up strTwo shows that both the key and the escapes match regardless of case.
    SetLangFile(std::make_shared<LangFile>(LangFile::FromText(
        QStringLiteral("[StrLiterals]\r\nstrFit=Einpassen\r\nSTRTWO=Eins\\r\\nZwei\\R\\NDrei\r\n"
                       "[Other]\r\nstrMissing=not here\r\n"))));
    EXPECT_EQ(LangText("strFit"), QStringLiteral("Einpassen"));
    EXPECT_EQ(LangText(QStringLiteral("d"), QStringLiteral("strTwo")),
              QStringLiteral("Eins\nZwei\nDrei"));
    // strMissing exists only under [Other], so it is not found there and the given default comes
    // back.
    EXPECT_EQ(LangText(QStringLiteral("Default"), QStringLiteral("strMissing")),
              QStringLiteral("Default"));
}

TEST(TheLanguageCatalogue, holdsEveryKeyOnceWithItsEnglishDefault) {
    const QStringList& keys = LangKeys();
    QSet<QString> seen;
    for (const QString& k : keys) {
        // A key listed twice would already be in seen on its second visit.
        EXPECT_FALSE(seen.contains(k)) << k.toStdString();
        seen.insert(k);
        EXPECT_FALSE(LangDefault(k).isEmpty()) << k.toStdString();
    }
    struct {
        const char* key;
        const char* text;
    } const samples[] = {
        {"strProduct", "Tessarine Professional"},
        {"strRf0", "None"},
        {"strRf5", "Lanczos3"},
        {"strRf11", "Bicubic"},
        {"strPos0", "No auto position"},
        {"strPos10", "Image frame"},
        {"strPrintSize3", "Specified size"},
        {"strMsgNoToAll", "No to All"},
        {"strExifError", "Error: No EXIF data available"},
        {"strAgeError", "Error: Picture was taken before the birthday"},
        {"exFlash7", "Flash on and strobe return light detected"},
        {"exOrientation1", "Top left side"},
        {"exResolutionUnit2", "Inch"},
        {"exSensingMethod2", "1 chip color area sensor"},
        {"strIptcCaption", "Caption"},
        {"strTotalPixel", "Total number of pixels"},
        {"strReplaceFile",
         "%s already exists in the folder you specified. Would you like to replace it?"},
        {"strTotalFrames", "A total of %d mask files in the list."},
    };
    for (const auto& s : samples)
        EXPECT_EQ(LangDefault(QString::fromLatin1(s.key)), QString::fromUtf8(s.text)) << s.key;
}

TEST(TheLanguageCatalogue, coversEveryNumberedRange) {
    // A key counts as present when its English default is non-empty.
    auto has = [](const QString& k) { return !LangDefault(k).isEmpty(); };
    // strRf and strTip both run from 0 to 11 and strPos from 0 to 10, while the EXIF and wizard
    // families start at 1.
    for (int i = 0; i <= 11; ++i) {
        EXPECT_TRUE(has(QStringLiteral("strRf%1").arg(i)));
        EXPECT_TRUE(has(QStringLiteral("strTip%1").arg(i)));
    }
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(has(QStringLiteral("strPos%1").arg(i)));
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(has(QStringLiteral("exOrientation%1").arg(i)));
        EXPECT_TRUE(has(QStringLiteral("exExposureProgram%1").arg(i)));
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(has(QStringLiteral("strWizCap%1").arg(i)));
        EXPECT_TRUE(has(QStringLiteral("strWiz%1").arg(i)));
    }
}

} // namespace
