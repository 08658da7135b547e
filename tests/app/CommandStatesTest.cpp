// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the availability rules of the main window's commands.
#include "shell/CommandStates.h"

#include "shell/ActionCatalogue.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace tess;

namespace {

// The main window's actions with their tags, as the idle handler passes them.
const std::vector<ActionTag>& Actions() {
    // Built once on first use from the action definitions, keeping only each action's name and
    // tag.
    static const std::vector<ActionTag> actions = [] {
        std::vector<ActionTag> list;
        for (const ActionDefinition& def : MainActionDefinitions())
            list.push_back({QString::fromLatin1(def.name), def.tag});
        return list;
    }();
    return actions;
}

// Every test computes against the full list of main window actions unless it supplies its own.
CommandStates Compute(const CommandInput& in) {
    return ComputeCommandStates(in, Actions());
}

// Argument order here differs from the SelectedObject field order (kindId, shape, group,
// position). Picture and Frame use the kindIds -1 and -3, and Frame sits at position 10.
SelectedObject Obj(ObjectShape shape, const char* group = "", int pos = 0, int kindId = 0) {
    return SelectedObject{kindId, shape, QString::fromLatin1(group), pos};
}
SelectedObject TextObj(const char* group = "", int pos = 0) {
    return Obj(ObjectShape::Text, group, pos);
}
SelectedObject Picture(int pos = 0) {
    return Obj(ObjectShape::Bitmap, "", pos, -1);
}
SelectedObject Frame() {
    return Obj(ObjectShape::Bitmap, "", 10, -3);
}

// A working photo on the Working tab, three photos in the list, four objects, none selected.
CommandInput Working(std::vector<SelectedObject> selection = {}) {
    // The baseline that most cases change: three photos and four objects, so one more or fewer
    // selected objects reaches the select-all and sort rules. The size text is not 100%, so
    // resample commands start enabled.
    CommandInput in;
    in.photo = true;
    in.fileCount = 3;
    in.objectCount = 4;
    in.selected = std::move(selection);
    in.imageSizeText = QStringLiteral("800 x 600");
    return in;
}

struct Expect {
    const char* name;
    bool on;
};

// ASSERT stops this helper when a name has no state; otherwise value() would return false and
// silently pass an expected-off entry.
void ExpectStates(const CommandStates& states, const std::vector<Expect>& expected) {
    for (const Expect& e : expected) {
        const QString name = QString::fromLatin1(e.name);
        ASSERT_TRUE(states.enabled.contains(name)) << e.name << " has no state";
        EXPECT_EQ(states.enabled.value(name), e.on) << e.name;
    }
}

// A case built by changing the Working() input.
struct Case {
    const char* what;
    std::function<void(CommandInput&)> setup;
    std::vector<Expect> expected;
};

// Each case starts from a fresh Working() input and is labelled by its description in any failure.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandInput in = Working();
        c.setup(in);
        ExpectStates(Compute(in), c.expected);
    }
}

// Rules the cases pin: a group id is its last three characters, compared without case, so "002abc"
// and "ABC" match. The first grouped object is the reference and adds no group bit. Later grouped
// objects add skSameGroup or skOtherGroup, and an ungrouped object beside any grouped one adds
// skOtherGroup. Position 0 and 10 count as free, 1 to 9 as automatic.
TEST(SelectionKinds, describeTheSelectedObjectsInSelectionOrder) {
    using enum ObjectShape;
    struct KindsCase {
        const char* what;
        std::vector<SelectedObject> selection;
        quint16 kinds;
    };
    const std::vector<KindsCase> cases = {
        {"nothing selected", {}, 0},
        {"an ungrouped free picture", {Picture()}, skBitmap | skUngrouped | skFreePosition},
        {"the first grouped object adds no group bit",
         {TextObj("001", 5)},
         skText | skAutoPosition},
        {"ids are the last three characters, compared without case",
         {Obj(Line, "002abc", 0), Obj(Other, "ABC", 9)},
         skLine | skOtherShape | skSameGroup | skAutoPosition | skFreePosition},
        {"another group than the first grouped one",
         {Obj(Other, "001", 1), Obj(Other, "002", 1)},
         skOtherShape | skOtherGroup | skAutoPosition},
        {"ungrouped objects alone have no group to compare with",
         {TextObj(), Obj(Line)},
         skText | skLine | skUngrouped | skFreePosition},
        {"an ungrouped object selected after a grouped one counts as another group",
         {TextObj("007"), TextObj()},
         skText | skUngrouped | skOtherGroup | skFreePosition},
        {"an ungrouped object selected before a grouped one counts as another group",
         {TextObj(), TextObj("007")},
         skText | skUngrouped | skOtherGroup | skFreePosition},
        {"the first grouped object is the reference, not the first selected one",
         {TextObj(), TextObj("007"), TextObj("007")},
         skText | skUngrouped | skOtherGroup | skSameGroup | skFreePosition},
        {"the image-frame position is not automatic",
         {Frame()},
         skBitmap | skUngrouped | skFreePosition},
    };
    for (const KindsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The standalone function and the field filled by ComputeCommandStates must agree.
        EXPECT_EQ(SelectionKinds(c.selection), c.kinds);
        CommandInput in = Working(c.selection);
        EXPECT_EQ(Compute(in).selectionKinds, c.kinds);
    }
}

// Without a photo only actions tagged always-available, or whose names start with options or help,
// stay enabled.
TEST(LockedWindow, withoutAPhotoLeavesOnlyAlwaysAvailableOptionsAndHelpCommands) {
    CommandInput in = Working({TextObj()});
    in.photo = false;
    in.memoFocused = true; // even a text being edited gets no symbol command without a photo
    const CommandStates states = Compute(in);
    // Checks every action, not just the sample below, so a new action needs no new expectation
    // here.
    for (const ActionTag& a : Actions()) {
        const bool expected = a.tag == kTagAlwaysAvailable ||
                              a.name.startsWith(QLatin1String("options"), Qt::CaseInsensitive) ||
                              a.name.startsWith(QLatin1String("help"), Qt::CaseInsensitive);
        EXPECT_EQ(states.IsEnabled(a.name), expected) << a.name.toStdString();
    }
    ExpectStates(states, {{"fileOpen", true},
                          {"fileExit", true},
                          {"Options", true},
                          {"helpHelp", true},
                          {"optionsUseFileDate", true},
                          {"helpAbout", true},
                          {"exImageSize", false},
                          {"exResampleFilter", false},
                          {"CanvasTool", false},
                          {"CanvasLeft", false},
                          {"TaskBook", false},
                          {"AutoPositions", false}});
}

// A default input is locked like the one without a photo. The prefixes count only at the start, so
// viewHelp and editOptions stay off, and the value-holder tag earns no exception.
TEST(LockedWindow, matchesOptionsAndHelpPrefixesWithoutRegardToCase) {
    CommandInput in;
    const CommandStates states = ComputeCommandStates(in, {{"HELPlegacy", 0},
                                                           {"OptionsOld", 0},
                                                           {"viewHelp", 0},
                                                           {"editOptions", 0},
                                                           {"exwmFolder", kTagValueHolder},
                                                           {"fileOpen", kTagAlwaysAvailable}});
    ExpectStates(states, {{"HELPlegacy", true},
                          {"OptionsOld", true},
                          {"viewHelp", false},
                          {"editOptions", false},
                          {"exwmFolder", false},
                          {"fileOpen", true}});
}

// The input would otherwise enable undo, paste, EXIF texts and fill colours, so each off state
// below comes from the lock itself. The on entries are the items that stay available under every
// lock.
TEST(LockedWindow, byTheTextMemoOrAnotherTabKeepsOnlyThePhotoItems) {
    struct LockCase {
        const char* what;
        void (*lock)(CommandInput&);
    };
    const std::vector<LockCase> cases = {
        {"text memo focused", [](CommandInput& in) { in.memoFocused = true; }},
        {"search tab", [](CommandInput& in) { in.page = MainPage::Search; }},
        {"crop tab", [](CommandInput& in) { in.page = MainPage::Crop; }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One text at automatic position 1, so MarginX and AutoPositions would be enabled if the
        // window were not locked.
        CommandInput in = Working({TextObj("", 1)});
        in.undoCount = 2;
        in.clipboardHasPaste = true;
        in.photoHasExif = true;
        in.fillStyle = 3;
        c.lock(in);
        ExpectStates(Compute(in), {{"editCopy", false},
                                   {"editPaste", false},
                                   {"editUndo", false},
                                   {"formatFontBold", false},
                                   {"objText", false},
                                   {"objAge", false},
                                   {"fileSaveCurrentImage", false},
                                   {"viewZoom", false},
                                   {"exZoom", false},
                                   {"AutoPositions", false},
                                   {"MarginX", false},
                                   {"FillBeginColor", false},
                                   {"fileRefresh", true},
                                   {"optionsSaveCropWindows", true},
                                   {"helpNextTip", true},
                                   {"imageSize", true},
                                   {"exImageSize", true},
                                   {"exResampleFilter", true},
                                   {"CanvasBottom", true},
                                   {"TaskBook", true}});
    }
}

// objSymbol needs a focused memo and exactly one text. objInsert also needs kindId 0, so the smart
// text with kindId 4 gets symbols but no insert.
TEST(TextMemoFocused, offersSymbolsForTheEditedTextAndInsertsForPlainText) {
    struct SymbolCase {
        const char* what;
        std::vector<SelectedObject> selection;
        bool memoFocused;
        bool symbol;
        bool insert;
    };
    const std::vector<SymbolCase> cases = {
        {"plain text", {TextObj()}, true, true, true},
        {"smart text (date taken)", {Obj(ObjectShape::Text, "", 0, 4)}, true, true, false},
        {"picture", {Picture()}, true, false, false},
        {"two texts", {TextObj(), TextObj()}, true, false, false},
        {"plain text, memo not focused", {TextObj()}, false, false, false},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandInput in = Working(c.selection);
        in.memoFocused = c.memoFocused;
        ExpectStates(Compute(in), {{"objSymbol", c.symbol}, {"objInsert", c.insert}});
    }
}

TEST(WorkingTab, theSelectionDecidesTheEditingCommands) {
    struct SelectionCase {
        const char* what;
        std::vector<SelectedObject> selection;
        std::vector<Expect> expected;
        // Optional extra change applied after the selection; null when the case needs none.
        void (*setup)(CommandInput&) = nullptr;
    };
    using enum ObjectShape;
    // Grouping: two objects with the same id offer only Ungroup, and only a mix of grouped and
    // ungrouped offers Group too. The margin cases use positions 1 to 9 as a 3x3 grid: 2 (top
    // centre) enables only MarginY, 4 only MarginX, 9 both, 5 neither, and two selected texts
    // disable both.
    const std::vector<SelectionCase> cases = {
        {"nothing selected",
         {},
         {{"editCopy", false},
          {"editGrow", false},
          {"AutoPositions", false},
          {"formatShadow", false},
          {"editGroup", false},
          {"editUngroup", false},
          {"editMoveLeft", false},
          {"formatFill", false},
          {"editSelectAll", true},
          {"editSelectInvert", true}}},
        {"two objects of one group",
         {TextObj("003001", 0), Obj(Other, "001", 0)},
         {{"editUngroup", true}, {"editGroup", false}}},
        {"one grouped and one ungrouped",
         {TextObj("001", 0), TextObj("", 0)},
         {{"editUngroup", true}, {"editGroup", true}}},
        {"two objects of different groups",
         {TextObj("001", 0), TextObj("002", 0)},
         {{"editUngroup", true}, {"editGroup", false}}},
        {"three selected, two with an automatic position",
         {TextObj("", 3), TextObj("", 7), TextObj("", 0)},
         {{"editMoveLeft", true},
          {"editMoveDown", true},
          {"editAlignLeft", false},
          {"editAlignBottom", false},
          {"editDistributeHorizontally", false}}},
        {"three free objects",
         {TextObj(), Picture(), Obj(Line)},
         {{"editAlignCenter", true}, {"editDistributeVertically", true}, {"AutoPositions", false}}},
        {"two free objects and one on the image frame",
         {TextObj(), TextObj(), TextObj("", 10)},
         {{"editAlignTop", true}, {"editDistributeHorizontally", false}}},
        {"three with automatic positions only",
         {TextObj("", 1), TextObj("", 2), TextObj("", 3)},
         {{"editMoveUp", false}, {"editAlignLeft", false}}},
        {"one frame",
         {Frame()},
         {{"editGrow", false},
          {"editShrink", false},
          {"editGroup", false},
          {"AutoPositions", false},
          {"editCopy", true},
          {"editDelete", true}}},
        {"a frame and a text",
         {Frame(), TextObj()},
         {{"editGrow", true}, {"editGroup", true}, {"AutoPositions", false}}},
        {"one picture",
         {Picture()},
         {{"editResetImageSize", true},
          {"editSetImageTransparent", true},
          {"editRotate", true},
          {"editGrayScale", true},
          {"editCrop", false},
          {"editClearSelection", false},
          {"formatFill", false},
          {"formatStroke", false},
          {"formatStrokeWidth", false},
          {"formatFontBold", false},
          {"formatTransparency", true},
          {"AutoPositions", true}}},
        {"one picture with a crop selection",
         {Picture()},
         {{"editCrop", true}, {"editClearSelection", true}, {"editRotate", false}},
         [](CommandInput& in) { in.cropSelectionInObjectView = true; }},
        {"two pictures with a crop selection",
         {Picture(), Picture()},
         {{"editCrop", false}, {"editRotate", false}, {"editResetImageSize", true}},
         [](CommandInput& in) { in.cropSelectionInObjectView = true; }},
        {"a text at top centre",
         {TextObj("", 2)},
         {{"MarginX", false},
          {"MarginY", true},
          {"editMoveLeft", false},
          {"formatFontBold", true},
          {"formatAlignCenter", true},
          {"formatFill", true},
          {"formatStroke", true},
          {"formatStrokeWidth", true},
          {"editResetImageSize", false}}},
        {"a text at middle left", {TextObj("", 4)}, {{"MarginX", true}, {"MarginY", false}}},
        {"a text at bottom right", {TextObj("", 9)}, {{"MarginX", true}, {"MarginY", true}}},
        {"a text at middle centre", {TextObj("", 5)}, {{"MarginX", false}, {"MarginY", false}}},
        {"two texts at top left",
         {TextObj("", 1), TextObj("", 1)},
         {{"MarginX", false}, {"MarginY", false}}},
        {"a text without stroke colour",
         {TextObj()},
         {{"formatStroke", true}, {"formatStrokeWidth", false}},
         [](CommandInput& in) { in.noStrokeColorTicked = true; }},
        {"a line", {Obj(Line)}, {{"formatStroke", true}, {"formatFill", false}}},
        {"a box", {Obj(Other)}, {{"formatFill", true}, {"formatFontName", false}}},
        {"every object selected",
         {TextObj(), TextObj()},
         {{"editSelectAll", false}, {"editSelectObject", true}},
         [](CommandInput& in) { in.objectCount = 2; }},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandInput in = Working(c.selection);
        if (c.setup)
            c.setup(in);
        ExpectStates(Compute(in), c.expected);
    }
}

// Fill styles 0 and 16 disable both colours, 1 enables only the begin colour and 15 both, pinning
// each edge of the range. Age and camera need EXIF, while the date also accepts the file-date
// tick. Sorting needs more than one photo, batch watermark needs objects, and the resample filter
// is off only at 100%.
TEST(WorkingTab, ticksCountsAndTheSizeBoxDecideTheirCommands) {
    // Wraps a change so it runs after one plain text has been selected.
    const auto withText = [](std::function<void(CommandInput&)> more) {
        return [more](CommandInput& in) {
            in.selected = {TextObj()};
            more(in);
        };
    };
    RunCases({
        {"emboss ticked",
         withText([](CommandInput& in) { in.embossTicked = true; }),
         {{"formatShadow", false}}},
        {"engrave ticked",
         withText([](CommandInput& in) { in.engraveTicked = true; }),
         {{"formatShadow", false}}},
        {"shadow enabled",
         withText([](CommandInput& in) { in.enableShadowTicked = true; }),
         {{"formatShadow", true}, {"formatShadow3D", true}, {"formatShadowYOffset", true}}},
        {"shadow not enabled",
         withText([](CommandInput&) {}),
         {{"formatShadow3D", false}, {"formatShadowRadius", false}}},
        {"fill style 0",
         [](CommandInput& in) { in.fillStyle = 0; },
         {{"FillBeginColor", false}, {"MoreFillBeginColor", false}, {"FillEndColor", false}}},
        {"fill style 1",
         [](CommandInput& in) { in.fillStyle = 1; },
         {{"FillBeginColor", true}, {"FillEndColor", false}, {"MoreFillEndColor", false}}},
        {"fill style 15",
         [](CommandInput& in) { in.fillStyle = 15; },
         {{"MoreFillBeginColor", true}, {"MoreFillEndColor", true}}},
        {"fill style 16",
         [](CommandInput& in) { in.fillStyle = 16; },
         {{"FillBeginColor", false}, {"FillEndColor", false}}},
        {"EXIF data",
         [](CommandInput& in) { in.photoHasExif = true; },
         {{"objAge", true}, {"objCameraModel", true}, {"objDateTime", true}}},
        {"no EXIF, file dates used",
         [](CommandInput& in) { in.useFileDateTicked = true; },
         {{"objAge", false}, {"objExifTable", false}, {"objDateTime", true}, {"objText", true}}},
        {"no EXIF, no file dates", [](CommandInput&) {}, {{"objDateTime", false}}},
        {"one photo and objects",
         [](CommandInput& in) { in.fileCount = 1; },
         {{"fileBatchWatermark", true},
          {"fileBatchPrint", true},
          {"fileSortBy", false},
          {"fileSortDirection", false}}},
        {"photos but no objects",
         [](CommandInput& in) { in.objectCount = 0; },
         {{"fileBatchWatermark", false},
          {"fileBatchRename", true},
          {"fileSortBy", true},
          {"wmExport", false},
          {"editSelectAll", false}}},
        {"empty file list",
         [](CommandInput& in) { in.fileCount = 0; },
         {{"fileBatchWatermark", false}, {"fileBatchProcessImages", false}}},
        {"batch edition",
         [](CommandInput& in) {
             in.saveCurrentImageVisible = false;
             in.batchWatermarkVisible = false;
         },
         {{"fileSaveCurrentImage", false},
          {"fileBatchWatermark", false},
          {"fileBatchProcessImages", true}}},
        {"undo, redo and paste available",
         [](CommandInput& in) {
             in.undoCount = 1;
             in.redoCount = 1;
             in.clipboardHasPaste = true;
         },
         {{"editUndo", true}, {"editRedo", true}, {"editPaste", true}}},
        {"empty stacks and clipboard",
         [](CommandInput&) {},
         {{"editUndo", false}, {"editRedo", false}, {"editPaste", false}}},
        {"watermark selected, side panel hidden",
         [](CommandInput& in) {
             in.wmListCount = 2;
             in.wmListSelected = 1;
         },
         {{"wmDeleteWatermark", false}, {"wmSelectWatermark", true}}},
        {"watermark selected, side panel shown",
         [](CommandInput& in) {
             in.wmListCount = 2;
             in.wmListSelected = 1;
             in.wwaPanelVisible = true;
         },
         {{"wmDeleteWatermark", true}, {"wmRenameWatermark", true}}},
        {"an object partly outside",
         [](CommandInput& in) { in.someObjectOutside = true; },
         {{"editMoveInBound", true}}},
        {"size box at 100%",
         [](CommandInput& in) { in.imageSizeText = QStringLiteral("100%"); },
         {{"exResampleFilter", false}, {"imageResampleFilter", false}, {"exImageSize", true}}},
        {"size box at 50%",
         [](CommandInput& in) { in.imageSizeText = QStringLiteral("50%"); },
         {{"exResampleFilter", true}, {"imageResampleFilter", true}}},
        {"commands no rule names stay as created",
         [](CommandInput&) {},
         {{"fileSaveAttributes", true}, {"formatNone", true}, {"viewShowWizard", true}}},
    });
}

// The visible map holds exactly four menus, and only the current tab's own menu is shown; Working
// and Search show none.
TEST(TabMenus, areShownOnlyOnTheirTab) {
    struct PageCase {
        MainPage page;
        const char* shown; // nullptr: none
    };
    const std::vector<PageCase> cases = {
        {MainPage::Working, nullptr},      {MainPage::Search, nullptr},
        {MainPage::Collage, "colCollage"}, {MainPage::Ftp, "ftpFTP"},
        {MainPage::Crop, "cropCrop"},      {MainPage::Frames, "frameFrames"}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        CommandInput in = Working();
        in.page = c.page;
        const CommandStates states = Compute(in);
        ASSERT_EQ(states.visible.size(), 4);
        for (auto it = states.visible.cbegin(); it != states.visible.cend(); ++it)
            EXPECT_EQ(it.value(), c.shown && it.key() == QLatin1String(c.shown))
                << it.key().toStdString();
    }
}

TEST(FtpTab, connectionAndListSelectionsDecideTheCommands) {
    // Switches to the FTP tab before changing the connection input.
    const auto ftp = [](std::function<void(FtpInput&)> change) {
        return [change](CommandInput& in) {
            in.page = MainPage::Ftp;
            change(in.ftp);
        };
    };
    // Connect needs server, user name and password, while anonymous connect needs only the server
    // and both are off once connected. Rename needs exactly one remote item, but download accepts
    // several folders.
    RunCases({
        {"server only",
         ftp([](FtpInput& f) { f.hasServer = true; }),
         {{"ftpConnect", false},
          {"ftpAnonymousConnect", true},
          {"ftpDisconnect", false},
          {"exRemoteFolders", false},
          {"ftpShowAllFilesOnServer", true}}},
        {"server and user name",
         ftp([](FtpInput& f) { f.hasServer = f.hasUserName = true; }),
         {{"ftpConnect", false}}},
        {"user name and password, no server",
         ftp([](FtpInput& f) { f.hasUserName = f.hasPassword = true; }),
         {{"ftpConnect", false}, {"ftpAnonymousConnect", false}}},
        {"server, user name and password",
         ftp([](FtpInput& f) { f.hasServer = f.hasUserName = f.hasPassword = true; }),
         {{"ftpConnect", true}, {"ftpAnonymousConnect", true}}},
        {"connected at the root, busy",
         ftp([](FtpInput& f) {
             f.hasServer = f.hasUserName = f.hasPassword = true;
             f.connected = f.busy = true;
             f.remoteFolder = QStringLiteral("/");
         }),
         {{"ftpConnect", false},
          {"ftpAnonymousConnect", false},
          {"ftpDisconnect", true},
          {"ftpStop", true},
          {"exRemoteFolders", true},
          {"ftpParentDir", false},
          {"ftpRefresh", false},
          {"ftpUpload", false}}},
        {"connected in a subfolder, local files selected",
         ftp([](FtpInput& f) {
             f.connected = true;
             f.remoteFolder = QStringLiteral("/photos");
             f.localSelected = 3;
         }),
         {{"ftpParentDir", true}, {"ftpRefresh", true}, {"ftpUpload", true}}},
        {"one remote file selected",
         ftp([](FtpInput& f) { f.remoteSelectedFiles = 1; }),
         {{"ftpDownload", true}, {"ftpDelete", true}, {"ftpRename", true}}},
        {"two remote folders selected",
         ftp([](FtpInput& f) { f.remoteSelectedFolders = 2; }),
         {{"ftpDownload", true}, {"ftpRename", false}}},
        {"nothing selected remotely",
         ftp([](FtpInput&) {}),
         {{"ftpDownload", false}, {"ftpDelete", false}, {"ftpRename", false}}},
        {"the FTP tab locks the watermark commands",
         ftp([](FtpInput&) {}),
         {{"editSelectAll", false}, {"fileBatchPrint", false}, {"fileExit", true}}},
    });
}

TEST(OtherTabs, applyTheirRowsOnlyWhileShown) {
    // on() switches to a tab and applies a change; search() sets the date, size and EXIF
    // operators, where 0 means unused.
    const auto on = [](MainPage page, std::function<void(CommandInput&)> change) {
        return [page, change](CommandInput& in) {
            in.page = page;
            change(in);
        };
    };
    const auto search = [on](int date, int size, int exif) {
        return on(MainPage::Search, [=](CommandInput& in) { in.search = {date, size, exif}; });
    };
    // Crop: a window enables clearing and applying to all, and disables the ratio presets. Search:
    // date 1 enables both dates, size 2 only the lower bound, and any used operator enables the
    // search button, but only on the Search tab.
    RunCases({
        {"crop window present",
         on(MainPage::Crop, [](CommandInput& in) { in.photoHasCropWindow = true; }),
         {{"cropClearSelection", true},
          {"cropApplyToAll", true},
          {"cropLoad4x3", false},
          {"cropLoad3x2", false}}},
        {"no crop window",
         on(MainPage::Crop, [](CommandInput&) {}),
         {{"cropClearSelection", false}, {"cropLoad4x3", true}, {"cropLoad3x2", true}}},
        {"collage with a photo",
         on(MainPage::Collage, [](CommandInput&) {}),
         {{"fileSaveCurrentImage", true},
          {"filePrintCurrentImage", true},
          {"exCollageNo", true},
          {"exColMargin", true},
          {"colRepeat", true},
          {"fileBatchWatermark", false}}},
        {"collage without a photo",
         on(MainPage::Collage, [](CommandInput& in) { in.photo = false; }),
         {{"fileSaveCurrentImage", false}, {"exCollageSize", false}, {"colRepeat", false}}},
        {"search operators all unused",
         search(0, 0, 0),
         {{"DateFrom", false},
          {"DateTo", false},
          {"seSizeFrom", false},
          {"seSizeTo", false},
          {"edExifValue", false},
          {"btnSearch", false}}},
        {"date between",
         search(1, 0, 0),
         {{"DateFrom", true}, {"DateTo", true}, {"seSizeFrom", false}, {"btnSearch", true}}},
        {"size after a bound",
         search(0, 2, 0),
         {{"seSizeFrom", true}, {"seSizeTo", false}, {"DateFrom", false}, {"btnSearch", true}}},
        {"EXIF operator only", search(0, 0, 3), {{"edExifValue", true}, {"btnSearch", true}}},
        {"search operators on the Working tab",
         [](CommandInput& in) {
             in.search = {1, 1, 1};
         },
         {{"btnSearch", false}, {"DateFrom", false}}},
        {"frames: none selected, none in use",
         on(MainPage::Frames, [](CommandInput& in) { in.frames.frameFileCount = 1; }),
         {{"frameRefresh", true},
          {"frameUse", false},
          {"frameNone", false},
          {"frameRandomFrame", false}}},
        {"frames: one selected, one in use, several found",
         on(MainPage::Frames,
            [](CommandInput& in) {
                in.photo = false;
                in.frames = {true, true, 2};
            }),
         {{"frameRefresh", true},
          {"frameUse", true},
          {"frameNone", true},
          {"frameRandomFrame", true}}},
    });
}

// Next depends on step and counts (step 1 needs photos, steps 3 and 4 offer none here), and
// Previous is on from step 2. With the Wizard tab ticked there is no drop-down item and no menu.
TEST(SidePanel, wizardStepsAndTheDropDownItem) {
    struct WizardCase {
        int step;
        int fileCount;
        int objectCount;
        bool next;
        bool previous;
    };
    const std::vector<WizardCase> cases = {
        {1, 2, 0, true, false}, {1, 0, 5, false, false}, {2, 0, 1, true, true},
        {3, 4, 0, false, true}, {4, 4, 4, false, true},
    };
    for (const WizardCase& c : cases) {
        SCOPED_TRACE(c.step);
        CommandInput in = Working();
        in.fileCount = c.fileCount;
        in.objectCount = c.objectCount;
        in.side.wizardPageShown = true;
        in.side.wizardStep = c.step;
        in.side.tickedTab = SideTab::Wizard;
        const CommandStates states = Compute(in);
        ExpectStates(states,
                     {{"btnNext", c.next}, {"btnPrevious", c.previous}, {"wwaItem", false}});
        EXPECT_TRUE(states.wwaItemMenu.isEmpty());
    }

    struct TabCase {
        SideTab tab;
        const char* menu;
    };
    // Each side tab names its own drop-down menu; the item is enabled exactly when that name is
    // non-empty, even without a photo.
    for (const TabCase& c : std::vector<TabCase>{{SideTab::None, ""},
                                                 {SideTab::Watermark, "wmMenu"},
                                                 {SideTab::Attributes, "SaveAttributes"},
                                                 {SideTab::Objects, "Select"}}) {
        SCOPED_TRACE(c.menu);
        CommandInput in = Working();
        in.photo = false;
        in.side.tickedTab = c.tab;
        const CommandStates states = Compute(in);
        EXPECT_EQ(states.wwaItemMenu, QLatin1String(c.menu));
        ExpectStates(states, {{"wwaItem", *c.menu != '\0'}});
    }
}

// A misspelt name in the rules would decide nothing on screen; every name they decide must be
// an action of the window or a known control, and every action must get a state.
TEST(CommandStateNames, areActionsOrKnownControls) {
    // Equal sizes plus every key being known means the states cover exactly the known names, so a
    // missing action or a misspelt rule both fail.
    QSet<QString> known(CommandStateControls().cbegin(), CommandStateControls().cend());
    for (const ActionTag& a : Actions())
        known.insert(a.name);
    // Every tab with and without a photo, so rules applied only on one tab are also checked for
    // their names.
    for (MainPage page : {MainPage::Working, MainPage::Crop, MainPage::Collage, MainPage::Ftp,
                          MainPage::Search, MainPage::Frames}) {
        for (bool photo : {false, true}) {
            CommandInput in = Working({Picture(), TextObj("001", 3)});
            in.page = page;
            in.photo = photo;
            in.side.wizardPageShown = true;
            const CommandStates states = Compute(in);
            EXPECT_EQ(states.enabled.size(), known.size());
            for (auto it = states.enabled.cbegin(); it != states.enabled.cend(); ++it)
                EXPECT_TRUE(known.contains(it.key())) << it.key().toStdString();
        }
    }
}

} // namespace
