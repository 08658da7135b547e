// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the icon of each command and tab of the main window.
#include "shell/ActionIcons.h"

#include "shell/ActionCatalogue.h"

#include <QIcon>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace tess {

namespace {

// One row of the lookup table: the key is the object name of a command or tab, and the value is
// the icon's theme name passed to QIcon::fromTheme.
struct IconEntry {
    const char* objectName;
    const char* icon;
};

// Object name -> Breeze icon name, sorted by object name (byte order) for the binary search.
// Commands, then the tabs of pgMain (ts...) and of the side panel (ex... and their pages).
// scripts/bundle-icons.sh reads the icon names from these lines: keep one pair a line.
// Breeze has no shadow icon; the shadow commands share window-duplicate (a shape over its copy).
// clang-format off
constexpr IconEntry kIcons[] = {
    {"Attributes", "exifinfo"},
    {"Converting", "run-build"},
    {"Objects", "view-multiple-objects"},
    {"Printing", "document-print"},
    {"Renaming", "edit-rename"},
    {"Watermark", "edit-image"},
    {"Watermarking", "edit-image"},
    {"Wizard", "tools-wizard"},
    {"colRepeat", "media-playlist-repeat"},
    {"cropApplyToAll", "dialog-ok-apply"},
    {"cropClearSelection", "edit-clear"},
    {"cropLoad3x2", "ratiocrop"},
    {"cropLoad4x3", "ratiocrop"},
    {"editAddNoise", "tool-spray"},
    {"editAlignBottom", "align-vertical-bottom"},
    {"editAlignCenter", "align-horizontal-center"},
    {"editAlignLeft", "align-horizontal-left"},
    {"editAlignMiddle", "align-vertical-center"},
    {"editAlignOrDistribute", "dialog-align-and-distribute"},
    {"editAlignRight", "align-horizontal-right"},
    {"editAlignTop", "align-vertical-top"},
    {"editAntiAlias", "smooth"},
    {"editBlur", "blurimage"},
    {"editBringToTop", "object-order-front"},
    {"editCircle", "draw-circle"},
    {"editClearSelection", "edit-clear"},
    {"editCopy", "edit-copy"},
    {"editCreateImageFromSelectedObjects", "selection-make-bitmap-copy"},
    {"editCrop", "transform-crop"},
    {"editCut", "edit-cut"},
    {"editDelete", "edit-delete"},
    {"editDistributeHorizontally", "distribute-horizontal"},
    {"editDistributeVertically", "distribute-vertical"},
    {"editEmboss", "embosstool"},
    {"editFlipHorizontally", "object-flip-horizontal"},
    {"editFlipVertically", "object-flip-vertical"},
    {"editGrayScale", "color-mode-black-white"},
    {"editGroup", "object-group"},
    {"editGrow", "zoom-in"},
    {"editImageEffect", "tool_imageeffects"},
    {"editMakeImageCurrentSize", "auto-scale-all"},
    {"editMosaic", "pixelart-trace"},
    {"editMove", "transform-move"},
    {"editMoveDown", "arrow-down"},
    {"editMoveInBound", "zoom-fit-selection"},
    {"editMoveLeft", "arrow-left"},
    {"editMoveRight", "arrow-right"},
    {"editMoveUp", "arrow-up"},
    {"editOrder", "object-order-raise"},
    {"editPaste", "edit-paste"},
    {"editRedo", "edit-redo"},
    {"editResetImageSize", "zoom-original"},
    {"editRotate", "object-rotate-right"},
    {"editSelectAll", "edit-select-all"},
    {"editSelectInvert", "edit-select-invert"},
    {"editSelectNone", "edit-select-none"},
    {"editSelectObject", "select-rectangular"},
    {"editSendToBottom", "object-order-back"},
    {"editSetImageTransparent", "color-picker-white"},
    {"editSetTransparentColor", "color-picker"},
    {"editShrink", "zoom-out"},
    {"editSize", "transform-scale"},
    {"editTile", "view-list-icons"},
    {"editTileObjects", "view-grid"},
    {"editTrace", "draw-freehand"},
    {"editTwist", "distortionfx"},
    {"editUndo", "edit-undo"},
    {"editUngroup", "object-ungroup"},
    {"exAttributes", "exifinfo"},
    {"exObjects", "view-multiple-objects"},
    {"exWatermark", "edit-image"},
    {"exWizard", "tools-wizard"},
    {"exwmFolder", "document-open-folder"},
    {"fileAppendToCSV", "edit-table-insert-row-below"},
    {"fileBatchPreview", "view-preview"},
    {"fileBatchPrint", "document-print"},
    {"fileBatchProcessImages", "run-build"},
    {"fileBatchRename", "edit-rename"},
    {"fileBatchSaveToCSV", "document-export-table"},
    {"fileBatchWatermark", "edit-image"},
    {"fileExit", "application-exit"},
    {"fileFileFilter", "view-filter"},
    {"fileOpen", "document-open"},
    {"filePrintCurrentImage", "document-print-direct"},
    {"fileRecursive", "view-list-tree"},
    {"fileRefresh", "view-refresh"},
    {"fileSaveAsCSV", "text-csv"},
    {"fileSaveAsText", "text-plain"},
    {"fileSaveAttributes", "document-save-as"},
    {"fileSaveCurrentImage", "document-save"},
    {"fileSort", "view-sort"},
    {"fileSortBy", "sort-name"},
    {"fileSortDirection", "view-sort-ascending"},
    {"formatAlignCenter", "format-justify-center"},
    {"formatAlignLeft", "format-justify-left"},
    {"formatAlignRight", "format-justify-right"},
    {"formatEmboss", "embosstool"},
    {"formatEnableShadow", "window-duplicate"},
    {"formatEngrave", "charcoaltool"},
    {"formatFill", "format-fill-color"},
    {"formatFont", "font"},
    {"formatFontAngle", "text_rotation"},
    {"formatFontBold", "format-text-bold"},
    {"formatFontColor", "format-text-color"},
    {"formatFontItalic", "format-text-italic"},
    {"formatFontName", "gtk-select-font"},
    {"formatFontSize", "format-font-size-more"},
    {"formatFontStrikeout", "format-text-strikethrough"},
    {"formatFontUnderline", "format-text-underline"},
    {"formatKeepLegible", "contrast"},
    {"formatMoreColor", "preferences-desktop-color"},
    {"formatNone", "edit-none"},
    {"formatShadow", "window-duplicate"},
    {"formatShadow3D", "perspective"},
    {"formatShadowRadius", "blurfx"},
    {"formatShadowXOffset", "transform-move-horizontal"},
    {"formatShadowYOffset", "transform-move-vertical"},
    {"formatSizeInPercent", "format-number-percent"},
    {"formatSmooth", "smooth"},
    {"formatStroke", "format-stroke-color"},
    {"formatStrokeWidth", "edit-line-width"},
    {"formatTextAutoSize", "zoom-fit-width"},
    {"formatTransparency", "edit-opacity"},
    {"frameNone", "format-border-set-none"},
    {"frameRandomFrame", "randomize"},
    {"frameRefresh", "view-refresh"},
    {"frameUse", "dialog-ok"},
    {"ftpASCIIMode", "text-x-generic"},
    {"ftpAnonymousConnect", "im-invisible-user"},
    {"ftpConnect", "network-connect"},
    {"ftpDelete", "edit-delete"},
    {"ftpDisconnect", "network-disconnect"},
    {"ftpDownload", "cloud-download"},
    {"ftpNewFolder", "folder-new"},
    {"ftpParentDir", "go-parent-folder"},
    {"ftpPassive", "network-wired-activated"},
    {"ftpPassword1", "dialog-password"},
    {"ftpPort1", "network-wired"},
    {"ftpRefresh", "view-refresh"},
    {"ftpRename", "edit-rename"},
    {"ftpRequireTls", "security-high"},
    {"ftpServer1", "network-server"},
    {"ftpShowAllFilesOnServer", "view-visible"},
    {"ftpStop", "process-stop"},
    {"ftpUpload", "cloud-upload"},
    {"ftpUserName1", "user-identity"},
    {"helpAbout", "help-about"},
    {"helpCheckNewVersion", "update-none"},
    {"helpContents", "help-contents"},
    {"helpFAQ", "question"},
    {"helpNextTip", "games-hint"},
    {"helpSupport", "mail-message"},
    {"helpTutorial", "view-presentation"},
    {"helpWhatNew", "view-pim-news"},
    {"imageCanvas", "trim-margins"},
    {"imageCanvasColor", "paper-color"},
    {"imageDropShadow", "window-duplicate"},
    {"imageEnhance", "contrast"},
    {"imageFitWatermark", "zoom-fit-best"},
    {"imageKeepLongSide", "measure"},
    {"imageLargeOnly", "zoom-out"},
    {"imageMaintainAspectRatio", "link"},
    {"imagePage", "view-pages-single"},
    {"imageResampleFilter", "zoom-pixels"},
    {"imageResetCanvas", "edit-reset"},
    {"imageSize", "transform-scale"},
    {"objAge", "view-calendar-birthday"},
    {"objAutoNumber", "format-list-ordered"},
    {"objBox", "draw-rectangle"},
    {"objCameraModel", "camera-photo"},
    {"objCameraSetting", "view-media-equalizer"},
    {"objDateTime", "view-calendar"},
    {"objEllipse", "draw-ellipse"},
    {"objExifTable", "insert-table"},
    {"objFrame", "bordertool"},
    {"objImage", "insert-image"},
    {"objImageFileInfo", "document-properties"},
    {"objInsert", "insert-text"},
    {"objLastWatermarked", "view-history"},
    {"objLine", "draw-line"},
    {"objPolygon", "draw-polyline"},
    {"objSelect", "edit-select"},
    {"objShape", "shapes"},
    {"objSymbol", "format-text-symbol"},
    {"objText", "draw-text"},
    {"optionsAutoOrient", "rotation-allowed"},
    {"optionsCheckForNewVersion", "update-none"},
    {"optionsConvertAndRenameOptions", "configure"},
    {"optionsHideEmptyEntries", "hide_table_row"},
    {"optionsHideErrorObjects", "view-hidden"},
    {"optionsHideExifTitles", "hide_table_column"},
    {"optionsLanguage", "preferences-desktop-locale"},
    {"optionsMultipageSupport", "document-multiple"},
    {"optionsOpenDestinationFolder", "folder-open"},
    {"optionsOverwriteSource", "document-replace"},
    {"optionsSaveCropWindows", "transform-crop-and-resize"},
    {"optionsStartAt", "media-playback-start"},
    {"optionsTurnOffErrorMessages", "notifications-disabled"},
    {"optionsUseFileDate", "document-open-recent"},
    {"optionsUseRelativeMargin", "distribute-horizontal-margin"},
    {"optionsUseZoomFilter", "zoom-pixels"},
    {"tsCollage", "cell_layout"},
    {"tsCrop", "transform-crop"},
    {"tsFTP", "folder-network"},
    {"tsFrames", "bordertool"},
    {"tsSearch", "system-search"},
    {"tsWorking", "photo"},
    {"viewOldInterface", "view-split-left-right"},
    {"viewRestoreAll", "view-restore"},
    {"viewShowWizard", "tools-wizard"},
    {"viewTextBesideIcons", "format-text-direction-ltr"},
    {"viewTheme", "preferences-desktop-theme-global"},
    {"viewToolbars", "configure-toolbars"},
    {"viewZoom", "zoom"},
    {"wmDeleteWatermark", "edit-delete"},
    {"wmExport", "document-export"},
    {"wmImport", "document-import"},
    {"wmNewWatermark", "document-new"},
    {"wmRenameWatermark", "edit-rename"},
    {"wmSelectWatermark", "view-list-details"},
};
// clang-format on

// The menu bar's own menus: a menu bar shows an icon instead of the title, so these have none.
constexpr std::string_view kMenuBarMenus[] = {
    "fileFile", "wmWatermark", "edit",   "objObject", "formatFormat", "imageImage", "colCollage",
    "cropCrop", "frameFrames", "ftpFTP", "View",      "Options",      "helpHelp"};

// Each neighbour must compare strictly less than the next, which proves both the sort order and
// that every name appears once. The comparison is byte by byte, so names with a capital first
// letter come before lowercase ones. For example, "Wizard" < "colRepeat" because 'W' (0x57) comes
// before 'c' (0x63).
constexpr bool SortedByName() {
    for (std::size_t i = 1; i < std::size(kIcons); ++i)
        if (!(std::string_view(kIcons[i - 1].objectName) < std::string_view(kIcons[i].objectName)))
            return false;
    return true;
}
// A misordered or repeated entry stops the build, because Find's binary search relies on this
// order.
static_assert(SortedByName(), "kIcons must be sorted by object name, each name once");

// The binary search finds the first entry whose name is not less than `name`, and an equality
// check then rejects near misses. For example, "fileOpen" returns its entry, while "fileOpe" lands
// on "fileOpen" and returns nullptr. It is constexpr so the static_asserts can call it at compile
// time.
constexpr const IconEntry* Find(std::string_view name) {
    const IconEntry* it = std::lower_bound(
        std::begin(kIcons), std::end(kIcons), name,
        [](const IconEntry& e, std::string_view n) { return std::string_view(e.objectName) < n; });
    return it != std::end(kIcons) && std::string_view(it->objectName) == name ? it : nullptr;
}

// Walks every name in TESS_MAIN_ACTIONS and requires that a name has an icon exactly when it is
// not a menu bar menu. For example, "fileFile" is a menu with no entry (true vs false, which
// passes), and "fileOpen" is not a menu and has one (false vs true, which passes). Entries that
// are not commands, such as the ts..., ex... and tab names, are not checked here.
constexpr bool EveryCommandHasIcon() {
    constexpr std::string_view names[] = {
#define TESS_ICON_ACTION_NAME(n) #n,
        TESS_MAIN_ACTIONS(TESS_ICON_ACTION_NAME)
#undef TESS_ICON_ACTION_NAME
    };
    for (std::string_view name : names) {
        const bool menu = std::find(std::begin(kMenuBarMenus), std::end(kMenuBarMenus), name) !=
                          std::end(kMenuBarMenus);
        // The two booleans are equal only in the failing cases: a menu with an icon, or a command
        // without one.
        if (menu == (Find(name) != nullptr))
            return false; // a command without an icon, or a menu bar menu with one
    }
    return true;
}
static_assert(EveryCommandHasIcon(),
              "every command in TESS_MAIN_ACTIONS needs an icon in kIcons, except the menu "
              "bar's menus (kMenuBarMenus), which must have none");

} // namespace

namespace {
// Set by UseBundledIcons and read by UseDarkIcons. While it is false, the desktop keeps its own
// theme and only the fallback theme changes.
bool gOwnTheme = false; // the desktop has no icon theme: ours is the theme
}

// Runs once per process. Without the guard, each call would append ":/icons" to the search paths
// again. It must run before UseDarkIcons, because gOwnTheme is false until this has looked at the
// desktop's theme.
void UseBundledIcons() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The desktop's theme first, the bundled icons for what it lacks (and for everything on a
    // desktop without a theme).
    QStringList paths = QIcon::themeSearchPaths();
    // Appended after the existing paths, so the desktop's theme directories are searched first and
    // the bundled resource comes last.
    paths << QStringLiteral(":/icons");
    QIcon::setThemeSearchPaths(paths);
    // Icons the current theme cannot supply are looked up in the bundled theme.
    QIcon::setFallbackThemeName(QStringLiteral("tessarine-breeze"));
    const QString desktop = QIcon::themeName();
    // An empty theme name, or hicolor (the freedesktop base theme, which has few icons), counts as
    // no theme at all. In that case the bundled theme becomes the main one.
    gOwnTheme = desktop.isEmpty() || desktop == u"hicolor";
    if (gOwnTheme)
        QIcon::setThemeName(QStringLiteral("tessarine-breeze"));
}

// Switches between the light and dark bundled themes. The main theme changes only when the bundled
// theme is the main one; a desktop's own theme is left as it is.
void UseDarkIcons(bool dark) {
    const QString theme =
        dark ? QStringLiteral("tessarine-breeze-dark") : QStringLiteral("tessarine-breeze");
    QIcon::setFallbackThemeName(theme);
    if (gOwnTheme)
        QIcon::setThemeName(theme);
}

// An empty QIcon for names with no entry, which includes the menu bar menus; otherwise the icon
// comes from the theme lookup that UseBundledIcons set up.
QIcon ActionIcon(const QString& objectName) {
    const QString name = ActionIconName(objectName);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// The key is compared as Latin-1 bytes, matching the byte order that SortedByName checks. Any name
// that is not in the table, the empty one included, gives an empty string.
QString ActionIconName(const QString& objectName) {
    const QByteArray key = objectName.toLatin1();
    const IconEntry* e = Find(std::string_view(key.constData(), std::size_t(key.size())));
    return e ? QString::fromLatin1(e->icon) : QString();
}

// Every icon name that appears in kIcons, once each. Names shared by several entries, such as
// "edit-image" or "edit-rename", collapse to one entry after sorting and removeDuplicates.
QStringList BundledIconNames() {
    QStringList names;
    for (const IconEntry& e : kIcons)
        names << QString::fromLatin1(e.icon);
    names.sort();
    names.removeDuplicates();
    return names;
}

} // namespace tess
