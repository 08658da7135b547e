// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the program's lists of language texts.
#include "lang/StringTables.h"

#include "images/MetadataCatalogue.h"
#include "imaging/PhotoTypes.h"
#include "lang/LangText.h"

namespace tess {

namespace {

// gTables holds the tables last built by LoadLanguageTexts(). gLoaded lets Tables() build them on
// first use when nothing has loaded them yet.
StringTables gTables;
bool gLoaded = false;

// Looks up `count` keys numbered from 0. For example, ("strPos", 11) reads strPos0 through
// strPos10 in that order.
QStringList Numbered(const char* prefix, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) {
        const QByteArray key = QByteArray(prefix) + QByteArray::number(i);
        list << LangText(key.constData());
    }
    return list;
}

} // namespace

// Builds every list into a local copy, then moves it over gTables in one step. A later call, such
// as after the language changes, replaces all the lists together.
void LoadLanguageTexts(bool batchEdition) {
    StringTables t;
    t.title = batchEdition ? QStringLiteral("Kestrane Brightloom") : LangText("strProduct");
    // Only "Fit" is translated; the percentages are the same text in every language.
    t.zoomChoices = QStringList{LangText("strFit")} +
                    QStringList{"10%", "25%", "50%", "100%", "150%", "200%", "500%"};
    t.resampleFilters = Numbered("strRf", 12);
    t.positionNames = Numbered("strPos", 11);
    t.printSizes = Numbered("strPrintSize", 4);
    t.tips = Numbered("strTip", 12);
    t.outputFormats = {QStringLiteral("JPEG"), QStringLiteral("TIFF"), LangText("strBitmap"),
                       QStringLiteral("GIF"),  QStringLiteral("PNG"),  QStringLiteral("JPEG2000"),
                       LangText("strIcon"),    LangText("strMeta"),    LangText("strAVI")};
    QStringList patterns;
    for (const QString& e : PhotoExtensions())
        patterns << QStringLiteral("*.") + e;
    // Two filters separated by ";;". The first lists every photo extension, for example
    // "<strAllImage> <strFiles> (*.jpg *.png)". The second, "* (*)", matches any file.
    t.openFilter = QStringLiteral("%1 %2 (%3);;* (*)")
                       .arg(LangText("strAllImage"), LangText("strFiles"), patterns.join(u' '));
    t.exifTitles = ExifLabels();
    t.iptcTitles = IptcLabels();
    for (const char* key :
         {"strName", "strSize", "strLocation", "strType", "strCreated", "strModified",
          "strAccessed", "strWidth", "strHeight", "strColor", "strModifiedDate", "strModifiedTime",
          "strPicTakenDate", "strPicTakenTime", "strTotalPixel"})
        t.fileTitles << LangText(key);
    for (const char* key :
         {"strMsgYes", "strMsgNo", "strMsgOK", "strMsgCancel", "strMsgAbort", "strMsgRetry",
          "strMsgIgnore", "strMsgAll", "strMsgNoToAll", "strMsgYesToAll", "strMsgHelp"})
        t.messageButtons << LangText(key);
    for (const char* key : {"strMsgWarning", "strMsgError", "strMsgInformation", "strMsgConfirm"})
        t.messageTitles << LangText(key);
    gTables = std::move(t);
    gLoaded = true;
}

// If nothing has been loaded yet, the first call loads with the default batchEdition = false.
const StringTables& Tables() {
    if (!gLoaded)
        LoadLanguageTexts();
    return gTables;
}

} // namespace tess
