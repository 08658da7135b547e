// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the language identifier list and the user's language.
#include "lang/LanguageIds.h"

#include "support/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// Checks the table of language identifiers with English names, and the functions built on it.
// LanguageName looks up an identifier and falls back to Language Neutral. LanguageIdFor maps a
// QLocale by language, territory and script. SystemLanguageId takes TESSARINE_LANGID when it holds
// a number, else the system locale's identifier. The SystemLanguage fixture saves that variable
// and restores or unsets it afterwards, because the tests change process-wide state. This first
// test pins the size, the first three and last entries, unique identifiers and non-empty names.
TEST(TheLanguageIdTable, holdsTheClassicListInItsPublishedOrder) {
    const auto& table = LanguageIdTable();
    ASSERT_EQ(table.size(), 145u);
    EXPECT_EQ(table[0], std::make_pair(0, QStringLiteral("Language Neutral")));
    EXPECT_EQ(table[1], std::make_pair(1024, QStringLiteral("Process Default Language")));
    EXPECT_EQ(table[2], std::make_pair(1078, QStringLiteral("Afrikaans")));
    EXPECT_EQ(table.back(), std::make_pair(1066, QStringLiteral("Vietnamese")));

    QSet<int> ids;
    for (const auto& [id, name] : table) {
        EXPECT_FALSE(ids.contains(id)) << id;
        ids.insert(id);
        EXPECT_FALSE(name.isEmpty()) << id;
    }
}

TEST(ALanguageName, isTheEnglishNameOfTheIdentifierOrLanguageNeutral) {
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {1033, "English (United States)"},
        {2057, "English (United Kingdom)"},
        {1031, "German (Standard)"},
        {1036, "French (Standard)"},
        {2052, "Chinese (PRC)"},
        {3082, "Spanish (Modern Sort)"},
        {1024, "Process Default Language"},
        {0, "Language Neutral"},
        {9999, "Language Neutral"},
        {-1, "Language Neutral"},
    };
    // 9999 and -1 are not in the table, so both give the neutral name, the same as 0.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageName(c.id), QString::fromLatin1(c.name)) << c.id;
}

TEST(ALocale, mapsToTheIdentifierOfItsLanguageAndTerritory) {
    const struct {
        const char* locale;
        int id;
    } cases[] = {
        {"de_DE", 1031},
        {"fr_FR", 1036},
        {"en_US", 1033},
        {"en_GB", 2057},
        {"de_AT", 3079},
        {"fr_CA", 3084},
        {"pt_PT", 2070},
        {"pt_BR", 1046},
        {"es_ES", 3082},
        {"es_MX", 2058},
        {"ar_EG", 3073},
        {"nb_NO", 1044},
        {"nn_NO", 2068},
        {"ja_JP", 1041},
        {"ko_KR", 1042},
        {"lt_LT", 1063},
        // The script decides between entries of one territory.
        {"zh_CN", 2052},
        {"zh_TW", 1028},
        {"zh_HK", 3076},
        {"sr_RS", 3098},
        {"sr_Latn_RS", 2074},
        {"uz_Cyrl_UZ", 2115},
        {"az_Latn_AZ", 1068},
        // No entry for the territory: the entry of the same script, else the primary one.
        {"zh_Hans_HK", 2052},
        {"en_IN", 1033},
        {"de_BE", 1031},
        {"fr_SN", 1036},
        {"es_US", 1034},
        {"ar_SD", 1025},
        {"ne_NP", 2145},
        {"sr_Latn_ME", 2074},
        // The C locale is English; a language the list lacks is neutral.
        {"C", 1033},
        {"cy_GB", 0},
    };
    // The cases run from exact language and territory matches, through the script choosing between
    // entries, to fallbacks: zh_Hans_HK has no Simplified Hong Kong entry and takes the Simplified
    // 2052, while en_IN falls back to the primary English 1033; cy_GB's language is not listed at
    // all and yields 0.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdFor(QLocale(QString::fromLatin1(c.locale))), c.id) << c.locale;
}

class SystemLanguage : public ::testing::Test {
protected:
    // A null QByteArray means the variable was unset, which TearDown tells apart from a set but
    // empty value.
    void SetUp() override { saved_ = qgetenv("TESSARINE_LANGID"); }
    void TearDown() override {
        if (saved_.isNull())
            qunsetenv("TESSARINE_LANGID");
        else
            qputenv("TESSARINE_LANGID", saved_);
    }
    QByteArray saved_;
};

TEST_F(SystemLanguage, isChosenByTheEnvironmentElseTakenFromTheSystemLocale) {
    qputenv("TESSARINE_LANGID", "1049");
    EXPECT_EQ(SystemLanguageId(), 1049);
    // An explicit 0 is taken as given, not treated as missing.
    qputenv("TESSARINE_LANGID", "0");
    EXPECT_EQ(SystemLanguageId(), 0);

    const int fromLocale = LanguageIdFor(QLocale::system());
    // A value that is not a number is ignored and gives the same result as no variable.
    qputenv("TESSARINE_LANGID", "German");
    EXPECT_EQ(SystemLanguageId(), fromLocale);
    qunsetenv("TESSARINE_LANGID");
    EXPECT_EQ(SystemLanguageId(), fromLocale);
}

} // namespace
