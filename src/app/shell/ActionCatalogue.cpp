// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's commands.
#include "shell/ActionCatalogue.h"

#include <QHash>
#include <iterator>

namespace tess {

namespace {

// Smart object kinds inserted by the object commands.
constexpr int kKindFrame = -3, kKindPicture = -1, kKindText = 0, kKindFileInfo = 1, kKindAge = 2,
              kKindExifTable = 3, kKindDateTime = 4, kKindCameraSetting = 5, kKindCameraModel = 6,
              kKindLastWatermarked = 7, kKindAutoNumber = 8;

// Collects the definitions in the order the helpers are called, and that order becomes the menu
// order. Each helper except Header returns a reference to the definition it just appended, so the
// caller can change caption, hint, tag or shortcut in the same statement. A later push_back may
// reallocate the vector and leave that reference dangling, so each reference in Build is used
// before the next helper call.
class Builder {
public:
    // The definitions so far, in call order; Build returns this vector as the whole catalogue.
    std::vector<ActionDefinition> list;

    // A menu header holding a submenu. It gets kTagAlwaysAvailable and header = true, and has no
    // hint or shortcut. The caption falls back to the object name when none is given. For example,
    // Header(A::fileFile, "File") gets caption "fileFile", while Header(A::edit, "Edit", "Edit")
    // gets "Edit".
    void Header(ActionId id, const char* category, const char* caption = nullptr) {
        const char* name = ActionName(id);
        ActionDefinition a{id, name, category, caption ? caption : name, "", ""};
        a.tag = kTagAlwaysAvailable;
        a.header = true;
        list.push_back(a);
    }
    // The base of all the other helpers. The caption starts as the object name and the hint is
    // empty. Group, autoCheck, checked, tag and header keep the struct's defaults (0, false,
    // false, 0, false) until the caller changes them.
    ActionDefinition& Plain(ActionId id, const char* category, const char* shortcut = "") {
        const char* name = ActionName(id);
        list.push_back(ActionDefinition{id, name, category, name, "", shortcut});
        return list.back();
    }
    // A checkable command that starts ticked when `checked` is true. A nonzero `group` puts it in
    // a radio group with every other definition that has the same number; 0 leaves it as an
    // independent toggle.
    ActionDefinition& Check(ActionId id, const char* category, bool checked = false,
                            int group = 0) {
        ActionDefinition& a = Plain(id, category);
        a.autoCheck = true;
        a.checked = checked;
        a.group = group;
        return a;
    }
    // A plain command tagged kTagValueHolder, so the command-state rules treat it as holding a
    // value for a toolbar item rather than as a command to run.
    ActionDefinition& Value(ActionId id, const char* category) {
        ActionDefinition& a = Plain(id, category);
        a.tag = kTagValueHolder;
        return a;
    }
    // An "Object" command whose tag is the smart object kind, from -3 up to 8, which cannot
    // collide with the tags 100 and 111. With a nonzero group it also becomes a checkable radio
    // item; with group 0 it stays a plain command, whatever `checked` says.
    ActionDefinition& Object(ActionId id, int kind, int group = 0, bool checked = false) {
        ActionDefinition& a = Plain(id, "Object");
        a.tag = kind;
        if (group) {
            a.autoCheck = true;
            a.group = group;
            a.checked = checked;
        }
        return a;
    }
};

// Lists the commands menu by menu. Each header comes before the commands of its menu, and the "//
// File" style markers separate the menus. Adding, removing or reordering a call here changes the
// menus.
std::vector<ActionDefinition> Build() {
    using A = ActionId;
    Builder b;
    // File
    b.Header(A::fileFile, "File");
    // These four commands carry kTagAlwaysAvailable, so they stay usable while the window is
    // locked. The tag is set on the returned reference after Plain or Check has filled the
    // default.
    b.Plain(A::fileOpen, "File", "Ctrl+O").tag = kTagAlwaysAvailable;
    b.Plain(A::fileRefresh, "File", "F5").tag = kTagAlwaysAvailable;
    b.Check(A::fileRecursive, "File").tag = kTagAlwaysAvailable;
    b.Value(A::fileFileFilter, "File");
    b.Plain(A::fileSort, "File");
    b.Plain(A::fileSortDirection, "File");
    b.Value(A::fileSortBy, "File");
    b.Plain(A::fileSaveAttributes, "File");
    b.Plain(A::fileSaveAsText, "File");
    b.Plain(A::fileSaveAsCSV, "File");
    b.Plain(A::fileAppendToCSV, "File");
    b.Plain(A::fileBatchSaveToCSV, "File");
    b.Plain(A::fileSaveCurrentImage, "File", "Ctrl+S");
    b.Plain(A::fileBatchWatermark, "File", "Ctrl+W");
    b.Plain(A::fileBatchProcessImages, "File", "F3");
    b.Plain(A::fileBatchRename, "File", "F2");
    {
        // The block scope keeps the reference short-lived. Setting caption and hint here overrides
        // the defaults Plain gave: the object name and an empty hint.
        ActionDefinition& preview = b.Plain(A::fileBatchPreview, "File");
        preview.caption = "Batch preview and checks";
        preview.hint = "See every photo with its watermark as the batch will make it, and the "
                       "photos where the watermark has problems, before the run.";
    }
    b.Plain(A::filePrintCurrentImage, "File");
    b.Plain(A::fileBatchPrint, "File", "Ctrl+P");
    b.Plain(A::fileExit, "File", "Alt+X").tag = kTagAlwaysAvailable;
    // Watermark
    b.Header(A::wmWatermark, "Watermark");
    b.Plain(A::wmNewWatermark, "Watermark", "Ctrl+N");
    b.Plain(A::wmDeleteWatermark, "Watermark", "Ctrl+Del");
    b.Plain(A::wmSelectWatermark, "Watermark");
    b.Plain(A::wmRenameWatermark, "Watermark", "Ctrl+F2");
    b.Plain(A::wmImport, "Watermark");
    b.Plain(A::wmExport, "Watermark");
    b.Plain(A::exwmFolder, "Watermark");
    // Edit
    b.Header(A::edit, "Edit", "Edit");
    // The first element is a std::pair, so the braced list is deduced as an initializer_list of
    // (ActionId, const char*) pairs. The structured binding then takes each id together with its
    // shortcut text.
    for (auto [name, key] : {std::pair{A::editUndo, "Ctrl+Z"},
                             {A::editRedo, "Ctrl+Y"},
                             {A::editCopy, "Ctrl+C"},
                             {A::editCut, "Ctrl+X"},
                             {A::editPaste, "Ctrl+V"},
                             {A::editDelete, "Del"},
                             {A::editGroup, "Ctrl+G"},
                             {A::editUngroup, "Ctrl+Alt+G"}})
        b.Plain(name, "Edit", key);
    b.Plain(A::editSelectObject, "Edit");
    b.Plain(A::editSelectAll, "Edit", "Ctrl+A");
    b.Plain(A::editSelectNone, "Edit");
    b.Plain(A::editSelectInvert, "Edit");
    b.Plain(A::editOrder, "Edit");
    b.Plain(A::editBringToTop, "Edit", "Ctrl+T");
    b.Plain(A::editSendToBottom, "Edit", "Ctrl+M");
    b.Plain(A::editSize, "Edit");
    b.Plain(A::editShrink, "Edit");
    b.Plain(A::editGrow, "Edit");
    b.Plain(A::editMove, "Edit");
    b.Plain(A::editMoveInBound, "Edit");
    b.Plain(A::editMoveLeft, "Edit", "Left");
    b.Plain(A::editMoveRight, "Edit", "Right");
    b.Plain(A::editMoveUp, "Edit", "Up");
    b.Plain(A::editMoveDown, "Edit", "Down");
    // The alignment and distribution commands have no shortcut, so a plain id list is enough.
    for (ActionId name :
         {A::editAlignOrDistribute, A::editAlignLeft, A::editAlignCenter, A::editAlignRight,
          A::editAlignTop, A::editAlignMiddle, A::editAlignBottom, A::editDistributeHorizontally,
          A::editDistributeVertically})
        b.Plain(name, "Edit");
    b.Plain(A::editResetImageSize, "Edit", "Ctrl+R");
    for (ActionId name :
         {A::editMakeImageCurrentSize, A::editCrop, A::editClearSelection, A::editTileObjects})
        b.Plain(name, "Edit");
    // Both transparency commands are independent toggles (group 0) that start unticked.
    b.Check(A::editSetImageTransparent, "Edit");
    b.Check(A::editSetTransparentColor, "Edit");
    for (ActionId name :
         {A::editImageEffect, A::editCreateImageFromSelectedObjects, A::editAddNoise,
          A::editAntiAlias, A::editBlur, A::editCircle, A::editEmboss, A::editMosaic, A::editTile,
          A::editTrace, A::editTwist, A::editGrayScale, A::editRotate, A::editFlipHorizontally,
          A::editFlipVertically})
        b.Plain(name, "Edit");
    // Object
    b.Header(A::objObject, "Object");
    b.Header(A::objShape, "Object");
    // objSelect, objLine, objBox, objEllipse and objPolygon all use kind 0 and group 1. That makes
    // them one radio group of drawing tools, with objSelect ticked at start.
    b.Object(A::objSelect, 0, 1, true).tag = 0;
    // kKindText is 0, the same tag as the drawing tools, but with no group this stays a plain,
    // non-checkable command.
    b.Object(A::objText, kKindText);
    b.Object(A::objImage, kKindPicture);
    b.Object(A::objLine, 0, 1).tag = 0;
    b.Object(A::objBox, 0, 1).tag = 0;
    b.Object(A::objEllipse, 0, 1).tag = 0;
    b.Object(A::objPolygon, 0, 1).tag = 0;
    // The smart object kinds from 1 to 8 each become the tag of their command. None of these is
    // checkable.
    b.Object(A::objImageFileInfo, kKindFileInfo);
    b.Object(A::objAge, kKindAge);
    b.Object(A::objExifTable, kKindExifTable);
    b.Object(A::objDateTime, kKindDateTime);
    b.Object(A::objCameraSetting, kKindCameraSetting);
    b.Object(A::objCameraModel, kKindCameraModel);
    b.Object(A::objLastWatermarked, kKindLastWatermarked);
    b.Object(A::objAutoNumber, kKindAutoNumber);
    b.Object(A::objFrame, kKindFrame);
    // objSymbol and objInsert come from Plain, not Object, so their tag stays 0.
    b.Plain(A::objSymbol, "Object");
    b.Plain(A::objInsert, "Object");
    // Format
    b.Header(A::formatFormat, "Format");
    b.Header(A::formatFont, "Format");
    // Check takes no shortcut parameter, so the key is set on the returned definition afterwards.
    b.Check(A::formatFontBold, "Format").shortcut = "Ctrl+B";
    b.Check(A::formatFontItalic, "Format").shortcut = "Ctrl+I";
    b.Check(A::formatFontUnderline, "Format").shortcut = "Ctrl+U";
    b.Check(A::formatFontStrikeout, "Format").shortcut = "Ctrl+K";
    b.Plain(A::formatFill, "Format");
    b.Plain(A::formatStroke, "Format");
    b.Value(A::formatStrokeWidth, "Format");
    b.Plain(A::formatShadow, "Format");
    // The third argument makes these toggles start ticked.
    b.Check(A::formatSmooth, "Format", true);
    b.Check(A::formatTextAutoSize, "Format", true);
    // Emboss and engrave share group 887, so they form one radio pair; neither starts ticked.
    b.Check(A::formatEmboss, "Format", false, 887);
    b.Check(A::formatEngrave, "Format", false, 887);
    b.Check(A::formatEnableShadow, "Format", true);
    b.Check(A::formatShadow3D, "Format", true);
    {
        // The caption and hint replace the object name and the empty hint that Check gave.
        ActionDefinition& legible = b.Check(A::formatKeepLegible, "Format");
        legible.caption = "Keep legible";
        legible.hint = "The text takes another colour on photos where its own reads poorly.";
    }
    for (ActionId name : {A::formatShadowRadius, A::formatShadowXOffset, A::formatShadowYOffset,
                          A::formatFontSize, A::formatFontAngle, A::formatFontName})
        b.Value(name, "Format");
    b.Plain(A::formatFontColor, "Format");
    b.Value(A::formatTransparency, "Format");
    b.Value(A::formatSizeInPercent, "Format");
    // The three text alignments share group 11, and only formatAlignLeft starts ticked.
    b.Check(A::formatAlignLeft, "Format", true, 11);
    b.Check(A::formatAlignRight, "Format", false, 11);
    b.Check(A::formatAlignCenter, "Format", false, 11);
    b.Plain(A::formatNone, "Format");
    b.Plain(A::formatMoreColor, "Format");
    // Image
    b.Header(A::imageImage, "Image");
    b.Value(A::imageSize, "Image");
    b.Value(A::imageResampleFilter, "Image");
    b.Check(A::imageMaintainAspectRatio, "Image", true);
    b.Check(A::imageLargeOnly, "Image", true);
    b.Check(A::imageKeepLongSide, "Image", true);
    b.Check(A::imageFitWatermark, "Image");
    b.Value(A::imagePage, "Image");
    b.Plain(A::imageEnhance, "Image");
    b.Plain(A::imageCanvas, "Image");
    b.Plain(A::imageCanvasColor, "Image");
    b.Plain(A::imageResetCanvas, "Image");
    b.Check(A::imageDropShadow, "Image");
    // View
    b.Header(A::View, "View");
    // Only the caption changes; the command stays plain with no hint or shortcut.
    b.Plain(A::viewShowWizard, "View").caption = "Show wizard";
    b.Header(A::viewToolbars, "View");
    {
        // The reference is used for caption, hint and the always-available tag before the next
        // helper call.
        ActionDefinition& text = b.Check(A::viewTextBesideIcons, "View");
        text.caption = "Text beside icons";
        text.hint = "Show the names of the commands beside their icons in the toolbars.";
        text.tag = kTagAlwaysAvailable;
    }
    b.Plain(A::viewRestoreAll, "View");
    b.Plain(A::viewOldInterface, "View");
    b.Value(A::viewZoom, "View");
    b.Header(A::viewTheme, "View");
    // Options
    b.Header(A::Options, "Options");
    b.Header(A::optionsLanguage, "Options");
    // One row per option, holding its caption, its hint (empty for none) and its ticked state at
    // start. Several captions are left as identifiers such as "optionsUseFileDate", which the
    // start-up step makes readable.
    struct Option {
        ActionId name;
        const char* caption;
        const char* hint;
        bool checked;
    };
    for (const Option& o : std::initializer_list<Option>{
             {A::optionsCheckForNewVersion, "Check new version at start", "", true},
             {A::optionsStartAt, "Processing starts at current image", "", false},
             {A::optionsMultipageSupport, "Multipage image support",
              "If off, on the first frame of a multipage image will be processed.", false},
             {A::optionsOverwriteSource,
              "Allow me to overwrite source image files (IRREVERSIBLE! You are 100% "
              "responsible)",
              "If you want to be able to overwrite your source image files, turn this on. "
              "Otherwise, keep it off.",
              false},
             {A::optionsUseFileDate, "optionsUseFileDate",
              "Use file date and time if EXIF date  and time not available.", true},
             {A::optionsHideExifTitles, "optionsHideExifTitles",
              "Hide EXIF entry titles in the EXIF table.", false},
             {A::optionsHideEmptyEntries, "optionsHideEmptyEntries",
              "Hide empty entries in EXIF table.", false},
             {A::optionsHideErrorObjects, "Hide error objects on watermarked photos",
              "Hide error objects in outputs. They are still shown on the working image.", true},
             {A::optionsOpenDestinationFolder,
              "optionsOpenDestinationFolderWhenProcessingIsComplete",
              "Open destination folder when batch process is complete.", true},
             {A::optionsSaveCropWindows, "optionsSaveAndUseSavedCropWindows",
              "Save crop window size and position for future use.", false},
             {A::optionsTurnOffErrorMessages, "optionsTurnOffErrorMessages", "", false},
             {A::optionsUseZoomFilter, "optionsUseZoomFilter", "", true},
             {A::optionsUseRelativeMargin, "Use relative margin", "", false},
             {A::optionsAutoOrient, "Turn photos upright by their EXIF orientation",
              "Photos are shown and written the right way up, as their camera recorded it.",
              true}}) {
        // Each option becomes an independent checkable command (group 0) in "Options". Its row
        // then overwrites the caption and hint that Check set.
        ActionDefinition& a = b.Check(o.name, "Options", o.checked);
        a.caption = o.caption;
        a.hint = o.hint;
    }
    // Plain, not checkable, so only the hint is added.
    ActionDefinition& convert = b.Plain(A::optionsConvertAndRenameOptions, "Options");
    convert.hint = "Setup convert and rename options.";
    // Help
    b.Header(A::helpHelp, "Help");
    // The caption and the hint both replace the defaults, and the reference is done with before
    // the next call.
    ActionDefinition& tip = b.Plain(A::helpNextTip, "Help");
    tip.caption = "Did you know?";
    tip.hint = "Next tip";
    b.Plain(A::helpWhatNew, "Help").caption = "What is new";
    ActionDefinition& tutorial = b.Plain(A::helpTutorial, "Help");
    tutorial.caption = "helpTutorial";
    tutorial.hint = "A basic step by step tutorial on how to watermark your images.";
    b.Plain(A::helpContents, "Help", "F1");
    b.Plain(A::helpFAQ, "Help");
    b.Plain(A::helpSupport, "Help");
    b.Plain(A::helpCheckNewVersion, "Help").caption =
        "Check new version (requires internet connection)";
    b.Plain(A::helpAbout, "Help");
    // Job kinds
    for (ActionId name : {A::Watermarking, A::Converting, A::Renaming, A::Printing})
        b.Plain(name, "");
    // Collage, crop, frames
    b.Header(A::colCollage, "Collage");
    // colRepeat is the only command under the Collage header, an unticked toggle.
    b.Check(A::colRepeat, "Collage");
    b.Header(A::cropCrop, "Crop");
    for (ActionId name : {A::cropLoad4x3, A::cropLoad3x2, A::cropClearSelection, A::cropApplyToAll})
        b.Plain(name, "Crop");
    b.Header(A::frameFrames, "Frame");
    b.Plain(A::frameRefresh, "Frame");
    b.Plain(A::frameUse, "Frame");
    b.Plain(A::frameNone, "Frame");
    b.Check(A::frameRandomFrame, "Frame");
    // FTP
    b.Header(A::ftpFTP, "FTP");
    for (ActionId name :
         {A::ftpConnect, A::ftpDisconnect, A::ftpAnonymousConnect, A::ftpUpload, A::ftpDownload,
          A::ftpNewFolder, A::ftpRename, A::ftpDelete, A::ftpParentDir, A::ftpRefresh, A::ftpStop})
        b.Plain(name, "FTP");
    b.Check(A::ftpShowAllFilesOnServer, "FTP", true);
    b.Check(A::ftpPassive, "FTP");
    b.Check(A::ftpASCIIMode, "FTP").caption = "ASCII mode";
    // Explicit FTPS with the server's certificate checked; without TLS no login is sent.
    b.Check(A::ftpRequireTls, "FTP").caption = "Require TLS";
    // The FTP login fields are value holders, tagged kTagValueHolder.
    for (ActionId name : {A::ftpUserName1, A::ftpServer1, A::ftpPassword1, A::ftpPort1})
        b.Value(name, "FTP");
    // The vector holds every definition in the order the helpers were called.
    return b.list;
}

} // namespace

// The function-local static runs Build once, on first use, and C++ makes that initialisation
// thread-safe. The vector is never changed afterwards, so both the returned reference and the
// element pointers that FindActionDefinition keeps stay valid for the program's lifetime.
const std::vector<ActionDefinition>& MainActionDefinitions() {
    static const std::vector<ActionDefinition> definitions = Build();
    return definitions;
}

// kNames comes from the same X-macro list as the enum, so each enumerator's value is the index of
// its own name. For example, fileFile is 0 and yields "fileFile", and fileOpen is 1 and yields
// "fileOpen". The static_assert ties the array length to kActionCount. There is no bounds check,
// so `id` must be a real enumerator.
const char* ActionName(ActionId id) {
    static constexpr const char* kNames[] = {
#define TESS_ACTION_NAME(n) #n,
        TESS_MAIN_ACTIONS(TESS_ACTION_NAME)
#undef TESS_ACTION_NAME
    };
    static_assert(std::size(kNames) == kActionCount);
    return kNames[static_cast<int>(id)];
}

// The name index is built lazily, once, from the definitions' Latin-1 names, and it points into
// the static vector. A name that is not in the catalogue, including an empty one, gives nullptr.
const ActionDefinition* FindActionDefinition(const QString& name) {
    static const QHash<QString, const ActionDefinition*> index = [] {
        QHash<QString, const ActionDefinition*> h;
        for (const ActionDefinition& a : MainActionDefinitions())
            h.insert(QString::fromLatin1(a.name), &a);
        return h;
    }();
    return index.value(name, nullptr);
}

} // namespace tess
