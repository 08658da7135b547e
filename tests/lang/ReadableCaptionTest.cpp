// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of readable captions and hint wrapping.
#include "lang/ReadableCaption.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Checks MakeReadableCaption, which turns a control's design name into a caption;
// IsIdentifierCaption, which tells such names from captions already in words; and WrapHintText,
// which breaks long hints into lines. The cases show that a leading lower-case word is dropped and
// the rest is split where a lower-case letter meets a capital, with later words lower-cased. A
// word starting with a run of capitals keeps its case and stays joined to what follows, and a name
// that is only a lower-case word gives an empty caption.
struct CaptionCase {
    const char* design;
    const char* shown;
};

class ReadableCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ReadableCaptions, turnIdentifiersIntoWords) {
    EXPECT_EQ(MakeReadableCaption(QString::fromUtf8(GetParam().design)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ReadableCaptions,
    ::testing::Values(CaptionCase{"optionsUseFileDate", "Use file date"},
                      CaptionCase{"SaveAsCSV", "Save as CSV"},
                      CaptionCase{"optionsOpenDestinationFolderWhenProcessingIsComplete",
                                  "Open destination folder when processing is complete"},
                      CaptionCase{"EXIFTable", "EXIFTable"}, CaptionCase{"(AbC)", "(AbC)"},
                      CaptionCase{"FontItalic", "Font italic"}, CaptionCase{"fileX", "X"},
                      CaptionCase{"edit", ""}, CaptionCase{"", ""},
                      CaptionCase{"ftpASCIIMode", "ASCIIMode"},
                      CaptionCase{"imageDropShadow", "Drop shadow"},
                      CaptionCase{"fileSaveAsText", "Save as text"},
                      CaptionCase{"ShowEXIFData", "Show EXIFData"}),
    test::CaseIndexName{});

TEST(IdentifierCaptions, areThoseWithoutBlanks) {
    EXPECT_TRUE(IsIdentifierCaption(QStringLiteral("optionsUseFileDate")));
    EXPECT_FALSE(IsIdentifierCaption(QStringLiteral("Check new version at start")));
    // An empty text is not an identifier, even though it has no blanks.
    EXPECT_FALSE(IsIdentifierCaption(QString()));
}

TEST(HintWrapping, breaksLongLinesAfterBlanksAndHyphens) {
    const QString hint = QStringLiteral(
        "If you want to be able to overwrite your source image files, turn this on. Otherwise, "
        "keep it off. A well-known side-effect follows.");
    const QString wrapped = WrapHintText(hint, 80);
    QString joined = wrapped;
    // remove works in place, so it runs on a copy, keeping wrapped for the line checks below.
    EXPECT_EQ(joined.remove(u'\n'), hint); // nothing lost, only line breaks added
    for (const QString& line : wrapped.split(u'\n'))
        EXPECT_LE(line.size(), 81) << line.toStdString();
    EXPECT_GT(wrapped.count(u'\n'), 0);
    // Text shorter than the width comes back with no break.
    EXPECT_EQ(WrapHintText(QStringLiteral("short hint"), 80), QStringLiteral("short hint"));
}

} // namespace
