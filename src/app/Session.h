// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the state of one working session, without widgets: the photos listed, the
// working photo, the watermark being edited and its library, the folders of the runs and
// whether a run goes on, and whether the window is busy.
// Panels and controllers read it and follow its signals instead of asking each other.
#pragma once

#include <QObject>
#include <memory>

namespace tess {

class ImageFile;
class ImageFileList;
class WatermarkEditor;
class WatermarkLibrary;

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);
    ~Session() override;

    ImageFileList& Files() { return *files_; }
    const ImageFileList& Files() const { return *files_; }
    WatermarkEditor& Editor() { return *editor_; }
    const WatermarkEditor& Editor() const { return *editor_; }
    WatermarkLibrary& Library() { return *library_; }

    // The working photo (a record of the list, or one a run selected), nullptr for none.
    ImageFile* Photo() const { return photo_; }
    void SetPhoto(ImageFile* photo);
    // The working photo's position in the list, −1 when it is not there.
    int PhotoRow() const;

    // The busy cursor's depth: BusyChanged when it leaves or reaches zero.
    void EnterBusy();
    void LeaveBusy();
    bool Busy() const { return busy_ > 0; }

    // The folder of the folder tree (the photos listed come from it).
    QString folder;

    // The watermark file in use and the library folder, as the settings keep them.
    QString watermarkFile, watermarkFolder;

    // The runs: where the last one read and wrote, whether the next resumes a stopped one, and
    // whether a run or a scan goes on (cleared to stop it after the photo in progress).
    QString sourceFolder, destFolder;
    bool resume = false;
    bool running = false;

    // The watermark's objects changed (the editor tells whoever shows them).
    void NotifyObjectsChanged() { emit ObjectsChanged(); }

signals:
    void PhotoChanged(tess::ImageFile* photo);
    void ObjectsChanged();
    void BusyChanged(bool busy);

private:
    std::unique_ptr<ImageFileList> files_;
    std::unique_ptr<WatermarkEditor> editor_;
    std::unique_ptr<WatermarkLibrary> library_;
    ImageFile* photo_ = nullptr;
    int busy_ = 0;
};

// The busy state held for a scope: `const BusyScope busy(session);`.
class BusyScope {
public:
    explicit BusyScope(Session& session) : session_(session) { session_.EnterBusy(); }
    ~BusyScope() { session_.LeaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Session& session_;
};

} // namespace tess
