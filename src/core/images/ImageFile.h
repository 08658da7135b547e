// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the record of one photo file with lazily read parameters and its crop settings.
#pragma once

#include "common/DateTime.h"
#include "common/Geometry.h"
#include "images/FileItem.h"
#include "imaging/ImageParams.h"

#include <QString>

namespace tess {

class ImageFile {
public:
    static constexpr const char* kCropStoreName = "ZelproCropWindows.db";

    // Reads nothing from the file.
    ImageFile(FileItem item, bool saveCropWindow);
    explicit ImageFile(const QString& path, bool saveCropWindow = false)
        : ImageFile(FileItem(path), saveCropWindow) {}
    // When the crop window was changed (ChangeCropWindow), saves it to, or removes it from,
    // the folder's crop-window store; otherwise the store is left as it is.
    virtual ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Reads the parameters once (again only when the file name changed), then the stored crop
    // window when one is wanted.
    void EnsureParams();
    // The parameter set as last read (no read is triggered).
    const ImageParams& Params() const { return IO; }
    // Replaces the parameter set (a reader that decoded the pixels knows better); it was read
    // for the record's current AutoOrient.
    void SetParams(ImageParams params) {
        IO = std::move(params);
        paramsUpright_ = AutoOrient;
    }

    // The crop window the user chose for this photo (empty for none): kept with the record and,
    // when the record goes away, in the folder's crop-window store.
    void ChangeCropWindow(const Rect& window) {
        CropWindow = window;
        CropWindowChanged = true;
    }
    bool IsCropWindowChanged() const { return CropWindowChanged; }

    bool HasExif() const { return IO.hasExif; }
    bool HasCropWindow();
    bool NeedsCrop();

    QString FileField(int n) const;
    int ImageValue(int n);
    QString ExifField(int n);
    QString IptcField(int n);
    QString InfoField(int n);

    DateTime DateTaken(bool useFileDate);
    QString CameraModelText(bool hideErrors);
    QString CameraSettingText(bool hideErrors);

    const FileItem& GetItem() const { return Item; }
    QString FullPath() const { return Item.FullPath(); }

    // Fields the rest of the program reads and writes directly.
    QString CropStorePath;
    int OutputWidth = 0;
    int OutputHeight = 0;
    int ThumbIndex = -1;
    int Index = 0;
    Rect CropWindow;
    bool SaveCropWindow = false;
    // Copy of the option optionsAutoOrient: sizes are those of the photo turned upright by its
    // EXIF orientation.
    bool AutoOrient = true;
    double CropAspect = 0;

private:
    void LoadCropWindow();
    void SaveOrDeleteCropWindow();

    FileItem Item;
    ImageParams IO;
    bool CropWindowChanged = false;
    bool paramsUpright_ = true; // AutoOrient when the parameters were read
};

} // namespace tess
