// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — which commands and controls of the main window are available, decided from a
// snapshot of the window's state. No widgets here: the idle handler fills a CommandInput,
// calls ComputeCommandStates and applies the result to the actions and controls.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tess {

// How the view draws a selected object, as far as the command rules care.
enum class ObjectShape {
    Bitmap, // a picture object
    Text,   // a plain or smart text
    Line,
    Other, // box, ellipse, polygon
};

// What the rules need of one selected watermark object.
struct SelectedObject {
    int kindId = 0; // -3 frame, -1 picture, 0 plain text, 1..8 smart texts
    ObjectShape shape = ObjectShape::Other;
    QString group; // the "group" attribute; its last three characters are the group id
    int pos = 0;   // the "pos" attribute: 0 none, 1..9 automatic position, 10 image frame

    bool operator==(const SelectedObject&) const = default;
};

// Bits of the selection-kinds set.
enum SelectionKind : quint16 {
    skBitmap = 1u << 0,
    skText = 1u << 1,
    skLine = 1u << 2,
    skOtherShape = 1u << 3,
    // Relative to the first grouped selected object, which itself adds neither:
    skSameGroup = 1u << 4,  // has its group id (compared without regard to case)
    skOtherGroup = 1u << 5, // has another group id, or none
    skUngrouped = 1u << 6,
    skAutoPosition = 1u << 7, // "pos" 1..9
    skFreePosition = 1u << 8, // "pos" outside 1..9
};

// The selection-kinds set of the selected objects, given in selection order.
quint16 SelectionKinds(const std::vector<SelectedObject>& selected);

enum class MainPage { Working, Crop, Collage, Ftp, Search, Frames };
// The tab item ticked on the side panel's tab bar.
enum class SideTab { None, Wizard, Watermark, Attributes, Objects };

struct FtpInput {
    bool connected = false;
    bool busy = false;
    int localSelected = 0;         // selected entries of the local list
    int remoteSelectedFiles = 0;   // selected files of the remote list
    int remoteSelectedFolders = 0; // selected folders of the remote list
    QString remoteFolder;          // the server's current folder
    bool hasServer = false;
    bool hasUserName = false;
    bool hasPassword = false;

    bool operator==(const FtpInput&) const = default;
};

// Item indexes of the search tab's operator boxes (0: not used).
struct SearchInput {
    int dateOperator = 0;
    int sizeOperator = 0;
    int exifOperator = 0;

    bool operator==(const SearchInput&) const = default;
};

struct FramesInput {
    bool frameSelected = false; // a frame is selected in the frame list
    bool frameInUse = false;    // the frame file in use is not empty
    int frameFileCount = 0;

    bool operator==(const FramesInput&) const = default;
};

struct SidePanelInput {
    bool wizardPageShown = false;
    int wizardStep = 1; // 1..4
    SideTab tickedTab = SideTab::None;

    bool operator==(const SidePanelInput&) const = default;
};

// Everything the rules read.
struct CommandInput {
    // Edition: the batch edition hides these two commands.
    bool saveCurrentImageVisible = true;
    bool batchWatermarkVisible = true;

    bool photo = false; // there is a working photo
    bool photoHasExif = false;
    bool photoHasCropWindow = false;
    int fileCount = 0; // photos in the file list
    bool sortDescending = false;
    int fileSortImageIndex = 0; // image index of fileSort

    int objectCount = 0;                  // objects of the watermark view
    std::vector<SelectedObject> selected; // in selection order; the last is the current object
    bool someObjectOutside = false;       // an object other than a frame is partly off the photo
    bool cropSelectionInObjectView = false;

    bool memoFocused = false; // a multi-line text box has the focus
    MainPage page = MainPage::Working;

    int wmListCount = 0;    // entries of the watermark list
    int wmListSelected = 0; // selected entries of the watermark list
    bool wwaPanelVisible = false;

    int undoCount = 0;
    int redoCount = 0;
    bool clipboardHasPaste = false; // a bitmap, a metafile or objects of our own format

    // Ticks of auto-check commands and of the "no stroke colour" item.
    bool embossTicked = false;
    bool engraveTicked = false;
    bool enableShadowTicked = false;
    bool noStrokeColorTicked = false;
    bool useFileDateTicked = false;

    int fillStyle = 0;     // cell of the fill pattern palette
    QString imageSizeText; // text of the size box

    FtpInput ftp;
    SearchInput search;
    FramesInput frames;
    SidePanelInput side;

    bool operator==(const CommandInput&) const = default;
};

// An action of the main window's action list with its tag.
struct ActionTag {
    QString name;
    int tag = 0;
};

struct CommandStates {
    // Every action given, and every control of CommandStateControls().
    QHash<QString, bool> enabled;
    // The menu headers of the tabs: colCollage, ftpFTP, cropCrop, frameFrames.
    QHash<QString, bool> visible;
    quint16 selectionKinds = 0;
    int fileSortDirectionImage = 0;
    // Submenu of the side panel's drop-down item: "", "wmMenu", "SaveAttributes" or "Select".
    QString wwaItemMenu;

    bool IsEnabled(const QString& name) const { return enabled.value(name, false); }
};

// The controls that are not actions but whose enabled state the rules decide. A control that
// no rule applied in a run decides is disabled: it is either off screen (another tab, another
// side page) or tied to commands that are locked as well.
const QStringList& CommandStateControls();

// Applies the availability rules to one snapshot of the window's state.
CommandStates ComputeCommandStates(const CommandInput& in, const std::vector<ActionTag>& actions);

} // namespace tess
