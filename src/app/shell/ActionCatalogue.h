// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the main window's commands: name, menu, shortcut, check group and tag of each.
#pragma once

#include <QString>
#include <vector>

namespace tess {

// Every command of the main window by name; the names are the actions' object names.
// clang-format off
#define TESS_MAIN_ACTIONS(X) \
    X(fileFile) X(fileOpen) X(fileRefresh) X(fileRecursive) X(fileFileFilter) X(fileSort) \
    X(fileSortDirection) X(fileSortBy) X(fileSaveAttributes) X(fileSaveAsText) X(fileSaveAsCSV) \
    X(fileAppendToCSV) X(fileBatchSaveToCSV) X(fileSaveCurrentImage) X(fileBatchWatermark) \
    X(fileBatchProcessImages) X(fileBatchRename) X(fileBatchPreview) X(filePrintCurrentImage) X(fileBatchPrint) \
    X(fileExit) X(wmWatermark) X(wmNewWatermark) X(wmDeleteWatermark) X(wmSelectWatermark) \
    X(wmRenameWatermark) X(wmImport) X(wmExport) X(exwmFolder) X(edit) X(editUndo) X(editRedo) \
    X(editCopy) X(editCut) X(editPaste) X(editDelete) X(editGroup) X(editUngroup) \
    X(editSelectObject) X(editSelectAll) X(editSelectNone) X(editSelectInvert) X(editOrder) \
    X(editBringToTop) X(editSendToBottom) X(editSize) X(editShrink) X(editGrow) X(editMove) \
    X(editMoveInBound) X(editMoveLeft) X(editMoveRight) X(editMoveUp) X(editMoveDown) \
    X(editAlignOrDistribute) X(editAlignLeft) X(editAlignCenter) X(editAlignRight) \
    X(editAlignTop) X(editAlignMiddle) X(editAlignBottom) X(editDistributeHorizontally) \
    X(editDistributeVertically) X(editResetImageSize) X(editMakeImageCurrentSize) X(editCrop) \
    X(editClearSelection) X(editTileObjects) X(editSetImageTransparent) \
    X(editSetTransparentColor) X(editImageEffect) X(editCreateImageFromSelectedObjects) \
    X(editAddNoise) X(editAntiAlias) X(editBlur) X(editCircle) X(editEmboss) X(editMosaic) \
    X(editTile) X(editTrace) X(editTwist) X(editGrayScale) X(editRotate) X(editFlipHorizontally) \
    X(editFlipVertically) X(objObject) X(objShape) X(objSelect) X(objText) X(objImage) \
    X(objLine) X(objBox) X(objEllipse) X(objPolygon) X(objImageFileInfo) X(objAge) \
    X(objExifTable) X(objDateTime) X(objCameraSetting) X(objCameraModel) X(objLastWatermarked) \
    X(objAutoNumber) X(objFrame) X(objSymbol) X(objInsert) X(formatFormat) X(formatFont) \
    X(formatFontBold) X(formatFontItalic) X(formatFontUnderline) X(formatFontStrikeout) \
    X(formatFill) X(formatStroke) X(formatStrokeWidth) X(formatShadow) X(formatSmooth) \
    X(formatTextAutoSize) X(formatEmboss) X(formatEngrave) X(formatEnableShadow) \
    X(formatShadow3D) X(formatKeepLegible) X(formatShadowRadius) X(formatShadowXOffset) X(formatShadowYOffset) \
    X(formatFontSize) X(formatFontAngle) X(formatFontName) X(formatFontColor) \
    X(formatTransparency) X(formatSizeInPercent) X(formatAlignLeft) X(formatAlignRight) \
    X(formatAlignCenter) X(formatNone) X(formatMoreColor) X(imageImage) X(imageSize) \
    X(imageResampleFilter) X(imageMaintainAspectRatio) X(imageLargeOnly) X(imageKeepLongSide) \
    X(imageFitWatermark) X(imagePage) X(imageEnhance) X(imageCanvas) X(imageCanvasColor) \
    X(imageResetCanvas) X(imageDropShadow) X(View) X(viewShowWizard) X(viewToolbars) \
    X(viewTextBesideIcons) X(viewRestoreAll) X(viewOldInterface) X(viewZoom) X(viewTheme) X(Options) X(optionsLanguage) \
    X(optionsCheckForNewVersion) X(optionsStartAt) X(optionsMultipageSupport) \
    X(optionsOverwriteSource) X(optionsUseFileDate) X(optionsHideExifTitles) \
    X(optionsHideEmptyEntries) X(optionsHideErrorObjects) X(optionsOpenDestinationFolder) \
    X(optionsSaveCropWindows) X(optionsTurnOffErrorMessages) X(optionsUseZoomFilter) \
    X(optionsUseRelativeMargin) X(optionsAutoOrient) X(optionsConvertAndRenameOptions) X(helpHelp) X(helpNextTip) \
    X(helpWhatNew) X(helpTutorial) X(helpContents) X(helpFAQ) X(helpSupport) \
    X(helpCheckNewVersion) X(helpAbout) X(Watermarking) X(Converting) X(Renaming) X(Printing) \
    X(colCollage) X(colRepeat) X(cropCrop) X(cropLoad4x3) X(cropLoad3x2) X(cropClearSelection) \
    X(cropApplyToAll) X(frameFrames) X(frameRefresh) X(frameUse) X(frameNone) \
    X(frameRandomFrame) X(ftpFTP) X(ftpConnect) X(ftpDisconnect) X(ftpAnonymousConnect) \
    X(ftpUpload) X(ftpDownload) X(ftpNewFolder) X(ftpRename) X(ftpDelete) X(ftpParentDir) \
    X(ftpRefresh) X(ftpStop) X(ftpShowAllFilesOnServer) X(ftpPassive) X(ftpASCIIMode) \
    X(ftpRequireTls) X(ftpUserName1) X(ftpServer1) X(ftpPassword1) X(ftpPort1)
// clang-format on

// A command of the main window: the compiler checks every use.
enum class ActionId : int {
#define TESS_ACTION_ID(n) n,
    TESS_MAIN_ACTIONS(TESS_ACTION_ID)
#undef TESS_ACTION_ID
};
inline constexpr int kActionCount = 0
#define TESS_ACTION_COUNT(n) +1
    TESS_MAIN_ACTIONS(TESS_ACTION_COUNT)
#undef TESS_ACTION_COUNT
    ;

// The object name of a command ("fileOpen").
const char* ActionName(ActionId id);

// Tags with a meaning for the command-state rules.
constexpr int kTagAlwaysAvailable = 111; // stays enabled while the window is locked
constexpr int kTagValueHolder = 100;     // only holds a value for a toolbar item

struct ActionDefinition {
    ActionId id;
    const char* name;     // objectName of the action
    const char* category; // menu it belongs to: "File", "Watermark", ..., empty for none
    const char* caption;  // design-time caption; an identifier is made readable at start
    const char* hint;     // empty for none
    const char* shortcut; // portable key text ("Ctrl+O"), empty for none
    int group = 0;        // radio group (0: none)
    bool autoCheck = false;
    bool checked = false; // ticked at design time
    int tag = 0;
    bool header = false; // a menu header (holds a submenu)
};

// Every command of the main window, by menu, in menu order.
const std::vector<ActionDefinition>& MainActionDefinitions();

// The definition of an action by name, or nullptr.
const ActionDefinition* FindActionDefinition(const QString& name);

} // namespace tess
