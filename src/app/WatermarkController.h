// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — designing the watermark: it connects the watermark editor of the session with the
// controls that show and change it (the working view's objects, the format toolbar, the object
// editor panel with its picture editor, the object list) and with the watermark library of the
// side panel; it runs the insert, edit, placement, picture, undo and clipboard commands.
#pragma once

#include "shell/ActionCatalogue.h"
#include "watermark/SmartText.h"
#include "watermark/VectorView.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

class QAction;
class QMimeData;
class QDockWidget;
class QIcon;
class QImage;
class QTimer;
class QWidget;

namespace tess {

struct VectorObject;

class FormatToolbar;
class ObjectEditorPanel;
class Session;
class SidePanel;
class VectorViewWidget;
struct CommandInput;
struct ObjectEditorState;

// The window's parts the watermark is designed with.
struct WatermarkParts {
    QWidget* window; // the parent of the controller's dialogs
    const std::array<QAction*, kActionCount>* commands;
    VectorViewWidget* view; // the working view
    FormatToolbar* format;
    ObjectEditorPanel* editor;
    QDockWidget* editorDock; // the object editor's dock (it floats beside the object)
    SidePanel* side;         // the library and the object list
};

class WatermarkController : public QObject {
    Q_OBJECT
public:
    // `controlsLock`: the window's lock, held while controls are filled by the program.
    WatermarkController(Session& session, const WatermarkParts& parts, int& controlsLock,
                        QObject* parent = nullptr);
    ~WatermarkController() override;

    // The context smart texts are filled with in the editor (the working photo, the options).
    SmartTextContext Context() const;
    // The library's preview of a watermark file (shown on the side panel).
    const VectorView& Preview() const { return preview_; }

    // Inserts an object of a kind id (−1 asks for a picture file).
    void InsertObject(int id);
    void InsertPictureFile(const QString& path);
    // Applies a change of the formatting controls to the selected objects.
    void ApplyFormat(quint32 mask, const QString& value = {});
    // Turns Keep legible on for these texts (one step of the history).
    void KeepTextsLegible(const std::vector<int>& objects);
    // The selection changed: the controls and the editor panel show the current object.
    void ShowCurrentObject();
    // The objects changed: the views and the object list follow.
    void ObjectsChanged();
    // A pending edit becomes a step of the history (also when the library is saved).
    void TakeSnapshot();
    bool SnapshotPending() const;
    void UndoRedo(bool undo);
    void CopyToClipboard();
    void PasteFromClipboard();
    // Whether the clipboard holds what Paste takes: our objects, an SVG drawing or a picture.
    static bool CanPaste(const QMimeData* mime);
    void SetMouseMode(ActionId action);
    // Moves the selected objects by a step (the arrow keys with a modifier).
    void MoveSelected(QPoint step);
    // The language changed: the lists of field names are filled again.
    void RefillInsertLists();

    // The library.
    void StartLibrary(const QString& folder, const QString& current);
    void SelectWatermark(const QString& path);
    void NewWatermark();
    void RenameWatermark(const QString& newName);
    void ImportWatermark(const QString& path);
    void RefreshPreview(const QString& path);
    void RefreshWatermarkList();
    void SwitchLibraryFolder(const QString& folder);

    // What the command-state rules read of the objects.
    void Gather(CommandInput& in) const;
    int SelectedCount() const;

    QString lastAngle = QStringLiteral("90"); // the last angle a picture was turned by

signals:
    // What the commands depend on changed.
    void StatesChanged();
    // The status bar: what happens (first panel), what the mouse does (last panel).
    void Status(const QString& text);
    void ModeStatus(const QString& text);
    // The mouse is over an object of this kind (a null icon: over none).
    void HoverIcon(const QIcon& icon);
    void Error(const QString& message);

private:
    QAction* Act(ActionId id) const { return (*commands_)[static_cast<size_t>(id)]; }
    void Handle(ActionId id, std::function<void()> handler);
    void ConnectEditorCommands();
    void ConnectEditCommands();
    void ConnectPlacementCommands();
    void ConnectPictureCommands();
    void ConnectLibraryCommands();
    void ControlsToEditor();
    void EditorToControls();
    void FillExifList(const ObjectEditorState& s);
    void PlaceEditorPanel(int index);
    void RefreshObjectList();
    // An object in one line: its name, value, position and rectangle, as the list shows it.
    QString OneLine(int index) const;
    QIcon ObjectIcon(const VectorObject& o) const;
    void ObjectDrawn(int index);
    void TemplateEdited();
    void ExifFieldsChosen();
    void InsertTag(const QString& tag);
    int CurrentKindId() const;
    void ShowPictureEditor(int index);
    void PictureChanged(bool changed);
    int PictureIndex() const;
    void FillCellChosen(int style);
    void SetFillPicture(const QImage& picture);
    void AfterLibraryLoad(bool imported = false);
    // The automatic position of the selected objects (`toggle`: the current one clears it).
    void SetAutoPosition(int position, bool toggle);
    // The current object placed again, with a new margin stored.
    void PlaceCurrent(std::optional<int> marginX, std::optional<int> marginY);
    // The controls show the current object's formatting again.
    void ShowFormattingOfCurrent();

    Session& session_;
    QWidget* window_;
    const std::array<QAction*, kActionCount>* commands_;
    VectorViewWidget* view_;
    FormatToolbar* format_;
    ObjectEditorPanel* editor_;
    QDockWidget* editorDock_;
    SidePanel* side_;
    int& changeLock;
    QTimer* saveUndoTimer_;
    VectorView preview_;
    bool fillingExifList_ = false;
    bool startingLibrary_ = false;
    bool inListSignal_ = false; // inside a signal of the watermark list
};

} // namespace tess
