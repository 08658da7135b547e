// Tessarine — the main window's commands.
#include "shell/ActionCatalogue.h"

#include <QHash>

namespace tess {

namespace {

// Smart object kinds inserted by the object commands.
constexpr int kKindFrame = -3, kKindPicture = -1, kKindText = 0, kKindFileInfo = 1, kKindAge = 2,
              kKindExifTable = 3, kKindDateTime = 4, kKindCameraSetting = 5, kKindCameraModel = 6,
              kKindLastWatermarked = 7, kKindAutoNumber = 8;

class Builder {
public:
    std::vector<ActionDefinition> list;

    void Header(const char* name, const char* category, const char* caption = nullptr) {
        ActionDefinition a{name, category, caption ? caption : name, "", ""};
        a.tag = kTagAlwaysAvailable;
        a.header = true;
        list.push_back(a);
    }
    ActionDefinition& Plain(const char* name, const char* category, const char* shortcut = "") {
        list.push_back(ActionDefinition{name, category, name, "", shortcut});
        return list.back();
    }
    ActionDefinition& Check(const char* name, const char* category, bool checked = false,
                            int group = 0) {
        ActionDefinition& a = Plain(name, category);
        a.autoCheck = true;
        a.checked = checked;
        a.group = group;
        return a;
    }
    ActionDefinition& Value(const char* name, const char* category) {
        ActionDefinition& a = Plain(name, category);
        a.tag = kTagValueHolder;
        return a;
    }
    ActionDefinition& Object(const char* name, int kind, int group = 0, bool checked = false) {
        ActionDefinition& a = Plain(name, "Object");
        a.tag = kind;
        if (group) {
            a.autoCheck = true;
            a.group = group;
            a.checked = checked;
        }
        return a;
    }
};

std::vector<ActionDefinition> Build() {
    Builder b;
    // File
    b.Header("fileFile", "File");
    b.Plain("fileOpen", "File", "Ctrl+O").tag = kTagAlwaysAvailable;
    b.Plain("fileRefresh", "File", "F5").tag = kTagAlwaysAvailable;
    b.Check("fileRecursive", "File").tag = kTagAlwaysAvailable;
    b.Value("fileFileFilter", "File");
    b.Plain("fileSort", "File");
    b.Plain("fileSortDirection", "File");
    b.Value("fileSortBy", "File");
    b.Plain("fileSaveAttributes", "File");
    b.Plain("fileSaveAsText", "File");
    b.Plain("fileSaveAsCSV", "File");
    b.Plain("fileAppendToCSV", "File");
    b.Plain("fileBatchSaveToCSV", "File");
    b.Plain("fileSaveCurrentImage", "File", "Ctrl+S");
    b.Plain("fileBatchWatermark", "File", "Ctrl+W");
    b.Plain("fileBatchProcessImages", "File", "F3");
    b.Plain("fileBatchRename", "File", "F2");
    b.Plain("filePrintCurrentImage", "File");
    b.Plain("fileBatchPrint", "File", "Ctrl+P");
    b.Plain("fileExit", "File", "Alt+X").tag = kTagAlwaysAvailable;
    // Watermark
    b.Header("wmWatermark", "Watermark");
    b.Plain("wmNewWatermark", "Watermark", "Ctrl+N");
    b.Plain("wmDeleteWatermark", "Watermark", "Ctrl+Del");
    b.Plain("wmSelectWatermark", "Watermark");
    b.Plain("wmRenameWatermark", "Watermark", "Ctrl+F2");
    b.Plain("wmImport", "Watermark");
    b.Plain("wmExport", "Watermark");
    b.Plain("exwmFolder", "Watermark");
    // Edit
    b.Header("edit", "Edit", "Edit");
    for (auto [name, key] : {std::pair{"editUndo", "Ctrl+Z"},
                             {"editRedo", "Ctrl+Y"},
                             {"editCopy", "Ctrl+C"},
                             {"editCut", "Ctrl+X"},
                             {"editPaste", "Ctrl+V"},
                             {"editDelete", "Del"},
                             {"editGroup", "Ctrl+G"},
                             {"editUngroup", "Ctrl+Alt+G"}})
        b.Plain(name, "Edit", key);
    b.Plain("editSelectObject", "Edit");
    b.Plain("editSelectAll", "Edit", "Ctrl+A");
    b.Plain("editSelectNone", "Edit");
    b.Plain("editSelectInvert", "Edit");
    b.Plain("editOrder", "Edit");
    b.Plain("editBringToTop", "Edit", "Ctrl+T");
    b.Plain("editSendToBottom", "Edit", "Ctrl+M");
    b.Plain("editSize", "Edit");
    b.Plain("editShrink", "Edit");
    b.Plain("editGrow", "Edit");
    b.Plain("editMove", "Edit");
    b.Plain("editMoveInBound", "Edit");
    b.Plain("editMoveLeft", "Edit", "Left");
    b.Plain("editMoveRight", "Edit", "Right");
    b.Plain("editMoveUp", "Edit", "Up");
    b.Plain("editMoveDown", "Edit", "Down");
    for (const char* name : {"editAlignOrDistribute", "editAlignLeft", "editAlignCenter",
                             "editAlignRight", "editAlignTop", "editAlignMiddle", "editAlignBottom",
                             "editDistributeHorizontally", "editDistributeVertically"})
        b.Plain(name, "Edit");
    b.Plain("editResetImageSize", "Edit", "Ctrl+R");
    for (const char* name :
         {"editMakeImageCurrentSize", "editCrop", "editClearSelection", "editTileObjects"})
        b.Plain(name, "Edit");
    b.Check("editSetImageTransparent", "Edit");
    b.Check("editSetTransparentColor", "Edit");
    for (const char* name :
         {"editImageEffect", "editCreateImageFromSelectedObjects", "editAddNoise", "editAntiAlias",
          "editBlur", "editCircle", "editEmboss", "editMosaic", "editTile", "editTrace",
          "editTwist", "editGrayScale", "editRotate", "editFlipHorizontally", "editFlipVertically"})
        b.Plain(name, "Edit");
    // Object
    b.Header("objObject", "Object");
    b.Header("objShape", "Object");
    b.Object("objSelect", 0, 1, true).tag = 0;
    b.Object("objText", kKindText);
    b.Object("objImage", kKindPicture);
    b.Object("objLine", 0, 1).tag = 0;
    b.Object("objBox", 0, 1).tag = 0;
    b.Object("objEllipse", 0, 1).tag = 0;
    b.Object("objPolygon", 0, 1).tag = 0;
    b.Object("objImageFileInfo", kKindFileInfo);
    b.Object("objAge", kKindAge);
    b.Object("objExifTable", kKindExifTable);
    b.Object("objDateTime", kKindDateTime);
    b.Object("objCameraSetting", kKindCameraSetting);
    b.Object("objCameraModel", kKindCameraModel);
    b.Object("objLastWatermarked", kKindLastWatermarked);
    b.Object("objAutoNumber", kKindAutoNumber);
    b.Object("objFrame", kKindFrame);
    b.Plain("objSymbol", "Object");
    b.Plain("objInsert", "Object");
    // Format
    b.Header("formatFormat", "Format");
    b.Header("formatFont", "Format");
    b.Check("formatFontBold", "Format").shortcut = "Ctrl+B";
    b.Check("formatFontItalic", "Format").shortcut = "Ctrl+I";
    b.Check("formatFontUnderline", "Format").shortcut = "Ctrl+U";
    b.Check("formatFontStrikeout", "Format").shortcut = "Ctrl+K";
    b.Plain("formatFill", "Format");
    b.Plain("formatStroke", "Format");
    b.Value("formatStrokeWidth", "Format");
    b.Plain("formatShadow", "Format");
    b.Check("formatSmooth", "Format", true);
    b.Check("formatTextAutoSize", "Format", true);
    b.Check("formatEmboss", "Format", false, 887);
    b.Check("formatEngrave", "Format", false, 887);
    b.Check("formatEnableShadow", "Format", true);
    b.Check("formatShadow3D", "Format", true);
    for (const char* name : {"formatShadowRadius", "formatShadowXOffset", "formatShadowYOffset",
                             "formatFontSize", "formatFontAngle", "formatFontName"})
        b.Value(name, "Format");
    b.Plain("formatFontColor", "Format");
    b.Value("formatTransparency", "Format");
    b.Value("formatSizeInPercent", "Format");
    b.Check("formatAlignLeft", "Format", true, 11);
    b.Check("formatAlignRight", "Format", false, 11);
    b.Check("formatAlignCenter", "Format", false, 11);
    b.Plain("formatNone", "Format");
    b.Plain("formatMoreColor", "Format");
    // Image
    b.Header("imageImage", "Image");
    b.Value("imageSize", "Image");
    b.Value("imageResampleFilter", "Image");
    b.Check("imageMaintainAspectRatio", "Image", true);
    b.Check("imageLargeOnly", "Image", true);
    b.Check("imageKeepLongSide", "Image", true);
    b.Check("imageFitWatermark", "Image");
    b.Value("imagePage", "Image");
    b.Plain("imageEnhance", "Image");
    b.Plain("imageCanvas", "Image");
    b.Plain("imageCanvasColor", "Image");
    b.Plain("imageResetCanvas", "Image");
    b.Check("imageDropShadow", "Image");
    // View
    b.Header("View", "View");
    b.Plain("viewShowWizard", "View").caption = "Show wizard";
    b.Header("viewToolbars", "View");
    b.Plain("viewRestoreAll", "View");
    b.Plain("viewOldInterface", "View");
    b.Value("viewZoom", "View");
    b.Header("viewTheme", "View");
    // Options
    b.Header("Options", "Options");
    b.Header("optionsLanguage", "Options");
    struct Option {
        const char* name;
        const char* caption;
        const char* hint;
        bool checked;
    };
    for (const Option& o : std::initializer_list<Option>{
             {"optionsCheckForNewVersion", "Check new version at start", "", true},
             {"optionsStartAt", "Processing starts at current image", "", false},
             {"optionsMultipageSupport", "Multipage image support",
              "If off, on the first frame of a multipage image will be processed.", false},
             {"optionsOverwriteSource",
              "Allow me to overwrite source image files (IRREVERSIBLE! You are 100% "
              "responsible)",
              "If you want to be able to overwrite your source image files, turn this on. "
              "Otherwise, keep it off.",
              false},
             {"optionsUseFileDate", "optionsUseFileDate",
              "Use file date and time if EXIF date  and time not available.", true},
             {"optionsHideExifTitles", "optionsHideExifTitles",
              "Hide EXIF entry titles in the EXIF table.", false},
             {"optionsHideEmptyEntries", "optionsHideEmptyEntries",
              "Hide empty entries in EXIF table.", false},
             {"optionsHideErrorObjects", "Hide error objects on watermarked photos",
              "Hide error objects in outputs. They are still shown on the working image.", true},
             {"optionsOpenDestinationFolder",
              "optionsOpenDestinationFolderWhenProcessingIsComplete",
              "Open destination folder when batch process is complete.", true},
             {"optionsSaveCropWindows", "optionsSaveAndUseSavedCropWindows",
              "Save crop window size and position for future use.", false},
             {"optionsTurnOffErrorMessages", "optionsTurnOffErrorMessages", "", false},
             {"optionsUseZoomFilter", "optionsUseZoomFilter", "", true},
             {"optionsUseRelativeMargin", "Use relative margin", "", false}}) {
        ActionDefinition& a = b.Check(o.name, "Options", o.checked);
        a.caption = o.caption;
        a.hint = o.hint;
    }
    ActionDefinition& convert = b.Plain("optionsConvertAndRenameOptions", "Options");
    convert.hint = "Setup convert and rename options.";
    // Help
    b.Header("helpHelp", "Help");
    ActionDefinition& tip = b.Plain("helpNextTip", "Help");
    tip.caption = "Did you know?";
    tip.hint = "Next tip";
    b.Plain("helpWhatNew", "Help").caption = "What is new";
    ActionDefinition& tutorial = b.Plain("helpTutorial", "Help");
    tutorial.caption = "helpTutorial";
    tutorial.hint = "A basic step by step tutorial on how to watermark your images.";
    b.Plain("helpContents", "Help", "F1");
    b.Plain("helpFAQ", "Help");
    b.Plain("helpSupport", "Help");
    b.Plain("helpCheckNewVersion", "Help").caption =
        "Check new version (requires internet connection)";
    b.Plain("helpAbout", "Help");
    // Job kinds
    for (const char* name : {"Watermarking", "Converting", "Renaming", "Printing"})
        b.Plain(name, "");
    // Collage, crop, frames
    b.Header("colCollage", "Collage");
    b.Check("colRepeat", "Collage");
    b.Header("cropCrop", "Crop");
    for (const char* name : {"cropLoad4x3", "cropLoad3x2", "cropClearSelection", "cropApplyToAll"})
        b.Plain(name, "Crop");
    b.Header("frameFrames", "Frame");
    b.Plain("frameRefresh", "Frame");
    b.Plain("frameUse", "Frame");
    b.Plain("frameNone", "Frame");
    b.Check("frameRandomFrame", "Frame");
    // FTP
    b.Header("ftpFTP", "FTP");
    for (const char* name :
         {"ftpConnect", "ftpDisconnect", "ftpAnonymousConnect", "ftpUpload", "ftpDownload",
          "ftpNewFolder", "ftpRename", "ftpDelete", "ftpParentDir", "ftpRefresh", "ftpStop"})
        b.Plain(name, "FTP");
    b.Check("ftpShowAllFilesOnServer", "FTP", true);
    b.Check("ftpPassive", "FTP");
    b.Check("ftpASCIIMode", "FTP").caption = "ASCII mode";
    // Explicit FTPS with the server's certificate checked; without TLS no login is sent.
    b.Check("ftpRequireTls", "FTP").caption = "Require TLS";
    for (const char* name : {"ftpUserName1", "ftpServer1", "ftpPassword1", "ftpPort1"})
        b.Value(name, "FTP");
    return b.list;
}

} // namespace

const std::vector<ActionDefinition>& MainActionDefinitions() {
    static const std::vector<ActionDefinition> definitions = Build();
    return definitions;
}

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
