// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the availability rules of the main window's commands.
#include "shell/CommandStates.h"

#include "shell/ActionCatalogue.h"

#include <algorithm>
#include <initializer_list>

namespace tess {

namespace {

// Values of SelectedObject::kindId that the rules test. A single frame blocks grouping, growing
// and automatic positions, and inserting text needs plain text.
constexpr int kKindFrame = -3;
constexpr int kKindPlainText = 0;

// The group id is the attribute's last three characters: "AB123" gives "123". A shorter string is
// returned whole, and an empty one stays empty.
QString GroupIdOf(const QString& group) {
    return group.right(3);
}

// Positions 1..9 count as automatic. 0 (none) and 10 (image frame) both count as free positions in
// SelectionKinds.
bool IsAutoPosition(int pos) {
    return pos >= 1 && pos <= 9;
}

// Maps each shape to a single kind bit. Other, and any value outside the enum, falls through to
// skOtherShape.
quint16 ShapeKind(ObjectShape shape) {
    switch (shape) {
    case ObjectShape::Bitmap:
        return skBitmap;
    case ObjectShape::Text:
        return skText;
    case ObjectShape::Line:
        return skLine;
    case ObjectShape::Other:
        break;
    }
    return skOtherShape;
}

// The controls that are not commands but whose enabled state the rules decide.
constexpr const char* kRuleControls[] = {
    "TaskBook",           "AutoPositions", "MarginX",          "MarginY",     "FillBeginColor",
    "MoreFillBeginColor", "FillEndColor",  "MoreFillEndColor", "exZoom",      "exImageSize",
    "exResampleFilter",   "CanvasTool",    "CanvasLeft",       "CanvasTop",   "CanvasRight",
    "CanvasBottom",       "exCollageSize", "exCollageNo",      "exColMargin", "exRemoteFolders",
    "DateFrom",           "DateTo",        "seSizeFrom",       "seSizeTo",    "edExifValue",
    "btnSearch",          "btnNext",       "btnPrevious",      "wwaItem",     "LegibleColor"};

// Expands the catalogue macro into one string literal per command, so RuleName can check names
// against it at compile time.
constexpr const char* kCommandNames[] = {
#define TESS_COMMAND_NAME(n) #n,
    TESS_MAIN_ACTIONS(TESS_COMMAND_NAME)
#undef TESS_COMMAND_NAME
};

// Walks both strings while their characters match. They are equal only if both end at the same
// place: "editCut" against "editCutX" stops at a's terminator facing 'X' and gives false.
consteval bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A linear search of the command names and then the rule controls. It runs only during constant
// evaluation.
consteval bool IsRuleName(const char* name) {
    for (const char* n : kCommandNames)
        if (SameText(n, name))
            return true;
    for (const char* n : kRuleControls)
        if (SameText(n, name))
            return true;
    return false;
}

// A name a rule decides: a command of the catalogue or a control the rules govern. A name
// that is neither does not compile.
struct RuleName {
    // Each literal in a Names list converts through this consteval constructor. A throw reached
    // here makes the constant evaluation fail, so the call site does not build.
    consteval RuleName(const char* n) : name(n) {
        if (!IsRuleName(n))
            throw "not a command nor a control the rules govern";
    }
    const char* name;
};

// The rows name their commands and controls as ASCII literals.
using Names = std::initializer_list<RuleName>;

// Derives the selection facts once, then writes entries of out_.enabled and out_.visible method by
// method. A later Set on the same name overwrites an earlier one, so the call order in
// ComputeCommandStates decides which rule wins.
class Rules {
public:
    // freeCount_ counts only objects whose pos is 0. skFreePosition also covers pos 10, so
    // positions {0, 10, 3} give freeCount_ 1 and still set skFreePosition.
    Rules(const CommandInput& in, CommandStates& out) : in_(in), out_(out) {
        const auto& sel = in.selected;
        selected_ = !sel.empty();
        one_ = sel.size() == 1;
        singleFrame_ = one_ && sel.front().kindId == kKindFrame;
        objects_ = in.objectCount > 0;
        files_ = in.fileCount > 0;
        for (const SelectedObject& o : sel)
            if (o.pos == 0)
                ++freeCount_;
        kinds_ = SelectionKinds(sel);
        out_.selectionKinds = kinds_;
    }

    // Locked while a multi-line box has the focus, when there is no photo, or on any page other
    // than Working.
    bool WindowLocked() const {
        return in_.memoFocused || !in_.photo || in_.page != MainPage::Working;
    }

    // At most one of the four tab menu headers is shown. None is shown on the Working or Search
    // page.
    void ShowTabMenus() {
        Show("colCollage", in_.page == MainPage::Collage);
        Show("ftpFTP", in_.page == MainPage::Ftp);
        Show("cropCrop", in_.page == MainPage::Crop);
        Show("frameFrames", in_.page == MainPage::Frames);
    }

    // The sort direction shows the image after the sort command's when descending.
    void ShowSortDirection() {
        // With fileSortImageIndex 12, a descending sort gives image 13 and an ascending one gives
        // 12.
        out_.fileSortDirectionImage = in_.fileSortImageIndex + (in_.sortDescending ? 1 : 0);
    }

    // While locked only the commands that make sense without a photo to edit stay on.
    void LockWindow(const std::vector<ActionTag>& actions) {
        // The prefixes are matched without regard to case, so "optionsX" and "HelpAbout" both stay
        // on.
        for (const ActionTag& a : actions)
            out_.enabled[a.name] =
                a.tag == kTagAlwaysAvailable ||
                a.name.startsWith(QLatin1String("options"), Qt::CaseInsensitive) ||
                a.name.startsWith(QLatin1String("help"), Qt::CaseInsensitive);
        Set({"TaskBook", "AutoPositions"}, false);
    }

    // Unlocked, a command that no row mentions keeps the enabled state it was created with.
    void UnlockWindow(const std::vector<ActionTag>& actions) {
        // Every listed action is turned on first and the row methods then narrow it. Rows that
        // read Enabled() depend on entries written earlier in the same pass.
        for (const ActionTag& a : actions)
            out_.enabled[a.name] = true;
        FileRows();
        WatermarkRows();
        EditRows();
        ImageObjectRows();
        PositionRows();
        FormatRows();
        ObjectRows();
    }

    // Runs whether or not the window is locked. selected.back() is only reached after one_ is
    // known true.
    void TextInsertRows() {
        const bool textBeingEdited =
            in_.photo && one_ && in_.selected.back().shape == ObjectShape::Text && in_.memoFocused;
        Set({"objSymbol"}, textBeingEdited);
        // If objSymbol is off (for example with nothing selected), the && stops before
        // selected.back() is read on an empty selection.
        Set({"objInsert"}, Enabled("objSymbol") && in_.selected.back().kindId == kKindPlainText);
    }

    // Runs after the lock. With a photo it turns these on even on the Crop page or while a memo
    // has the focus, and that includes the TaskBook that LockWindow turned off.
    void ImageSizeRows() {
        Set({"imageSize", "imageMaintainAspectRatio", "imageLargeOnly", "exImageSize",
             "imageKeepLongSide", "imagePage", "imageFitWatermark", "imageCanvasColor",
             "imageResetCanvas", "imageDropShadow", "CanvasTool", "CanvasLeft", "CanvasTop",
             "CanvasRight", "CanvasBottom", "TaskBook"},
            in_.photo);
        // The size text is compared exactly: "50%" enables the resample filter, "100%" disables
        // it.
        Set({"exResampleFilter", "imageResampleFilter"},
            in_.photo && in_.imageSizeText != QLatin1String("100%"));
    }

    // Runs after the lock, and every page but Working locks the window. This is how each page's
    // own commands come back on.
    void ActivePageRows() {
        switch (in_.page) {
        case MainPage::Ftp:
            FtpRows();
            break;
        case MainPage::Crop:
            CropRows();
            break;
        case MainPage::Collage:
            CollageRows();
            break;
        case MainPage::Search:
            SearchRows();
            break;
        case MainPage::Frames:
            FramesRows();
            break;
        case MainPage::Working:
            break;
        }
    }

    // The wizard's Next needs photos on step 1 and watermark objects on steps 2 and 3. It is off
    // on step 4. Previous is on from step 2.
    void SidePanelRows() {
        const SidePanelInput& side = in_.side;
        if (side.wizardPageShown) {
            bool next = false;
            if (side.wizardStep == 1)
                next = files_;
            else if (side.wizardStep == 2 || side.wizardStep == 3)
                next = objects_;
            Set({"btnNext"}, next);
            Set({"btnPrevious"}, side.wizardStep > 1);
        }
        // Wizard and None have no submenu, so the empty name leaves wwaItem disabled.
        out_.wwaItemMenu = SubmenuOf(side.tickedTab);
        Set({"wwaItem"}, !out_.wwaItemMenu.isEmpty());
    }

private:
    void Set(Names names, bool on) {
        for (const RuleName& n : names)
            out_.enabled[QLatin1String(n.name)] = on;
    }
    void Show(RuleName n, bool on) { out_.visible[QLatin1String(n.name)] = on; }
    // Reads what earlier rows wrote in this pass. A name not yet written reads false.
    bool Enabled(RuleName n) const { return out_.enabled.value(QLatin1String(n.name)); }
    // True when the selection shares any bit with the given mask.
    bool Has(quint16 kinds) const { return (kinds_ & kinds) != 0; }

    void FileRows() {
        Set({"fileSaveCurrentImage"}, in_.saveCurrentImageVisible);
        Set({"filePrintCurrentImage", "wmNewWatermark", "exwmFolder", "viewOldInterface",
             "viewRestoreAll"},
            true);
        // Watermarking in a batch needs photos, watermark objects, and an edition that shows the
        // command.
        Set({"fileBatchWatermark"}, files_ && objects_ && in_.batchWatermarkVisible);
        Set({"fileBatchPreview"}, files_ && objects_ && in_.batchWatermarkVisible);
        Set({"fileBatchProcessImages", "fileBatchRename", "fileBatchPrint"}, files_);
        Set({"fileSaveAsText", "fileSaveAsCSV", "fileAppendToCSV", "fileBatchSaveToCSV",
             "wmImport"},
            in_.photo);
        // Sorting needs at least two photos in the list.
        Set({"fileSortBy", "fileSortDirection"}, in_.fileCount > 1);
    }

    void WatermarkRows() {
        Set({"wmDeleteWatermark", "wmRenameWatermark"},
            in_.wmListSelected > 0 && in_.wwaPanelVisible);
        Set({"wmSelectWatermark"}, in_.wmListCount > 0);
        Set({"wmExport"}, objects_);
    }

    void EditRows() {
        Set({"editUndo"}, in_.undoCount > 0);
        Set({"editRedo"}, in_.redoCount > 0);
        Set({"editCopy", "editCut", "editDelete", "editCreateImageFromSelectedObjects",
             "editTileObjects", "editSelectNone", "editBringToTop", "editSendToBottom",
             "formatTransparency", "formatSizeInPercent", "formatEnableShadow", "formatEmboss",
             "formatEngrave", "formatSmooth"},
            selected_);
        Set({"editPaste"}, in_.clipboardHasPaste);
        Set({"editSelectObject", "editSelectInvert"}, objects_);
        // With 3 objects and all 3 selected, Select All is off.
        Set({"editSelectAll"}, objects_ && static_cast<int>(in_.selected.size()) < in_.objectCount);
        Set({"editGroup"}, Has(skUngrouped) && in_.selected.size() > 1 && !singleFrame_);
        // One grouped object on its own is the first grouped object and adds neither group bit, so
        // Ungroup needs at least two selected objects.
        Set({"editUngroup"}, Has(skSameGroup | skOtherGroup));
        Set({"editGrow", "editShrink"}, selected_ && !singleFrame_);
    }

    // The picture effects need a picture alone; with a crop selection drawn on it, only
    // cropping and clearing that selection remain.
    void ImageObjectRows() {
        // Crop and the picture effects need exactly one selected picture. The size and
        // transparency commands need only some picture in the selection.
        const bool onePicture = Has(skBitmap) && one_;
        Set({"editResetImageSize", "editMakeImageCurrentSize", "editSetImageTransparent"},
            Has(skBitmap));
        Set({"editCrop", "editClearSelection"}, onePicture && in_.cropSelectionInObjectView);
        // Reads editCrop as set on the line above, so a drawn crop selection turns every picture
        // effect off.
        Set({"editAddNoise", "editSetTransparentColor", "editAntiAlias", "editEmboss", "editMosaic",
             "editBlur", "editCircle", "editTile", "editTrace", "editTwist", "editGrayScale",
             "editFlipHorizontally", "editRotate", "editFlipVertically"},
            onePicture && !Enabled("editCrop"));
    }

    void PositionRows() {
        Set({"AutoPositions"}, one_ && !singleFrame_);
        // Only a single selected object gives a position. Otherwise pos 0 keeps both margins off.
        const int pos = one_ ? in_.selected.front().pos : 0;
        // Traced from the lists: pos 2, 5 and 8 leave MarginX off, pos 4, 5 and 6 leave MarginY
        // off, and 0 or 10 leave both off.
        Set({"MarginX"},
            one_ && (pos == 1 || pos == 3 || pos == 4 || pos == 6 || pos == 7 || pos == 9));
        Set({"MarginY"},
            one_ && (pos == 1 || pos == 2 || pos == 3 || pos == 7 || pos == 8 || pos == 9));
        Set({"editMoveInBound"}, in_.someObjectOutside);
        const bool someFree = Has(skFreePosition);
        Set({"editMoveLeft", "editMoveRight", "editMoveUp", "editMoveDown"}, someFree);
        // Aligning needs at least two selected objects with pos 0, and distributing needs at least
        // three. Objects with pos 10 set skFreePosition but are not counted here.
        Set({"editAlignLeft", "editAlignCenter", "editAlignRight", "editAlignTop",
             "editAlignMiddle", "editAlignBottom"},
            freeCount_ > 1 && someFree);
        Set({"editDistributeHorizontally", "editDistributeVertically"}, freeCount_ > 2 && someFree);
    }

    void FormatRows() {
        // The shadow command is off while emboss or engrave is ticked.
        Set({"formatShadow"}, selected_ && !in_.embossTicked && !in_.engraveTicked);
        Set({"formatShadow3D", "formatShadowRadius", "formatShadowXOffset", "formatShadowYOffset"},
            selected_ && in_.enableShadowTicked);
        Set({"formatTextAutoSize", "formatKeepLegible", "LegibleColor", "formatFontName",
             "formatFontSize", "formatFontAngle", "formatFontColor", "formatFontBold",
             "formatFontItalic", "formatFontUnderline", "formatFontStrikeout", "formatAlignLeft",
             "formatAlignCenter", "formatAlignRight"},
            Has(skText));
        Set({"formatFill"}, Has(skOtherShape | skText));
        // Fill style 1 enables only the begin colour. Styles 2..15 enable both colours, and 0 or
        // anything above 15 enables neither.
        Set({"FillBeginColor", "MoreFillBeginColor"}, in_.fillStyle >= 1 && in_.fillStyle <= 15);
        Set({"FillEndColor", "MoreFillEndColor"}, in_.fillStyle >= 2 && in_.fillStyle <= 15);
        Set({"formatStroke"}, Has(skLine | skOtherShape | skText));
        // Depends on formatStroke from the line above, and on the "no stroke colour" item not
        // being ticked.
        Set({"formatStrokeWidth"}, Enabled("formatStroke") && !in_.noStrokeColorTicked);
    }

    void ObjectRows() {
        Set({"objSelect", "objText", "objImage", "objLine", "objBox", "objEllipse", "objPolygon",
             "objImageFileInfo", "objLastWatermarked", "objAutoNumber", "objFrame", "exZoom",
             "viewZoom"},
            in_.photo);
        Set({"objAge", "objExifTable", "objCameraSetting", "objCameraModel"}, in_.photoHasExif);
        // The date-time object needs either EXIF data (through objAge) or the use-file-date tick.
        Set({"objDateTime"}, Enabled("objAge") || in_.useFileDateTicked);
    }

    void FtpRows() {
        const FtpInput& ftp = in_.ftp;
        const int remoteSelected = ftp.remoteSelectedFiles + ftp.remoteSelectedFolders;
        Set({"ftpUpload"}, ftp.connected && ftp.localSelected > 0);
        Set({"ftpDownload", "ftpDelete"}, remoteSelected > 0);
        // Exactly one selected file or exactly one selected folder is enough. One file with three
        // folders still enables Rename.
        Set({"ftpRename"}, ftp.remoteSelectedFiles == 1 || ftp.remoteSelectedFolders == 1);
        Set({"ftpNewFolder", "ftpStop", "ftpDisconnect", "exRemoteFolders"}, ftp.connected);
        // Parent folder is off at the server's root "/".
        Set({"ftpParentDir"}, ftp.connected && ftp.remoteFolder != QLatin1String("/"));
        Set({"ftpRefresh"}, ftp.connected && !ftp.busy);
        // A named login needs a server, a user name and a password. An anonymous login needs only
        // the server.
        Set({"ftpConnect"}, !ftp.connected && ftp.hasServer && ftp.hasUserName && ftp.hasPassword);
        Set({"ftpAnonymousConnect"}, !ftp.connected && ftp.hasServer);
        Set({"ftpShowAllFilesOnServer"}, true);
    }

    void CropRows() {
        Set({"cropClearSelection", "cropApplyToAll"}, in_.photoHasCropWindow);
        Set({"cropLoad4x3", "cropLoad3x2"}, !in_.photoHasCropWindow);
    }

    void CollageRows() {
        Set({"fileSaveCurrentImage", "filePrintCurrentImage", "exCollageSize", "exCollageNo",
             "exColMargin", "colRepeat"},
            in_.photo);
    }

    void SearchRows() {
        const SearchInput& s = in_.search;
        // Operator item 1 enables both the From and To boxes. Any higher item enables only From,
        // and 0 enables neither.
        Set({"DateFrom"}, s.dateOperator > 0);
        Set({"DateTo"}, s.dateOperator == 1);
        Set({"seSizeFrom"}, s.sizeOperator > 0);
        Set({"seSizeTo"}, s.sizeOperator == 1);
        Set({"edExifValue"}, s.exifOperator > 0);
        // Search is available once any one of the three operators is chosen.
        Set({"btnSearch"}, s.dateOperator != 0 || s.sizeOperator != 0 || s.exifOperator != 0);
    }

    void FramesRows() {
        const FramesInput& f = in_.frames;
        Set({"frameRefresh"}, true);
        Set({"frameUse"}, f.frameSelected);
        Set({"frameNone"}, f.frameInUse);
        // A random frame needs more than one frame file.
        Set({"frameRandomFrame"}, f.frameFileCount > 1);
    }

    static QString SubmenuOf(SideTab tab) {
        switch (tab) {
        case SideTab::Watermark:
            return QStringLiteral("wmMenu");
        case SideTab::Attributes:
            return QStringLiteral("SaveAttributes");
        case SideTab::Objects:
            return QStringLiteral("Select");
        case SideTab::None:
        case SideTab::Wizard:
            break;
        }
        return QString();
    }

    const CommandInput& in_;
    CommandStates& out_;
    bool selected_ = false;
    bool one_ = false;
    bool singleFrame_ = false;
    bool objects_ = false;
    bool files_ = false;
    int freeCount_ = 0;
    quint16 kinds_ = 0;
};

} // namespace

// Group bits compare every selected object but the first grouped one with that object's group
// id. An ungrouped object has no id, so next to a grouped one it counts as another group: a
// selection mixing grouped and ungrouped objects can be ungrouped as well as grouped, whatever
// the order in which its objects were selected.
quint16 SelectionKinds(const std::vector<SelectedObject>& selected) {
    // The first object, in selection order, that has a non-empty group attribute.
    const auto firstGrouped =
        std::find_if(selected.begin(), selected.end(),
                     [](const SelectedObject& o) { return !o.group.isEmpty(); });
    const QString firstGroupId =
        firstGrouped != selected.end() ? GroupIdOf(firstGrouped->group) : QString();
    quint16 kinds = 0;
    for (auto it = selected.begin(); it != selected.end(); ++it) {
        kinds |= ShapeKind(it->shape);
        if (it->group.isEmpty())
            kinds |= skUngrouped;
        // Example groups {"", "AB123", "cd123"}: index 1 is the first grouped object with id
        // "123". Index 0 adds skUngrouped and skOtherGroup, and index 2 matches without regard to
        // case and adds skSameGroup.
        if (firstGrouped != selected.end() && it != firstGrouped)
            kinds |= GroupIdOf(it->group).compare(firstGroupId, Qt::CaseInsensitive) == 0
                         ? skSameGroup
                         : skOtherGroup;
        // Every object adds exactly one of the two position bits.
        kinds |= IsAutoPosition(it->pos) ? skAutoPosition : skFreePosition;
    }
    return kinds;
}

const QStringList& CommandStateControls() {
    // Built on the first call and reused after that. C++ makes this local static initialisation
    // happen once, even across threads.
    static const QStringList controls = [] {
        QStringList list;
        for (const char* name : kRuleControls)
            list << QString::fromLatin1(name);
        return list;
    }();
    return controls;
}

CommandStates ComputeCommandStates(const CommandInput& in, const std::vector<ActionTag>& actions) {
    CommandStates out;
    // Every rule control starts disabled, so a control that no rule reaches in this pass stays
    // off. Actions that are not in the list get no entry at all.
    for (const QString& control : CommandStateControls())
        out.enabled.insert(control, false);
    Rules rules(in, out);
    rules.ShowTabMenus();
    rules.ShowSortDirection();
    // The page and side-panel rows run after the lock or unlock, so they overwrite its result for
    // their own names.
    if (rules.WindowLocked())
        rules.LockWindow(actions);
    else
        rules.UnlockWindow(actions);
    rules.TextInsertRows();
    rules.ImageSizeRows();
    rules.ActivePageRows();
    rules.SidePanelRows();
    return out;
}

} // namespace tess
