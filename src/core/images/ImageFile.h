// Tessarine — the record of one photo file with lazily read parameters and its crop settings.
#pragma once

#include "common/DateTime.h"
#include "common/Geometry.h"
#include "images/FileItem.h"
#include "imaging/ImageParams.h"

#include <QString>

namespace tess {

class TImageFile {
public:
    static constexpr const char* kCropStoreName = "ZelproCropWindows.db";

    // Reads nothing from the file.
    TImageFile(FileItem item, bool saveCropWindow);
    explicit TImageFile(const QString& path, bool saveCropWindow = false)
        : TImageFile(FileItem(path), saveCropWindow) {}
    // Saves the crop window to, or removes it from, the folder's crop-window store.
    virtual ~TImageFile();
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    // Reads the parameters once (again only when the file name changed), then the stored crop
    // window when one is wanted.
    void EnsureParams();
    // The parameter set as last read (no read is triggered).
    const ImageParams& Params() const { return IO; }
    // Replaces the parameter set (a reader that decoded the pixels knows better).
    void SetParams(ImageParams params) { IO = std::move(params); }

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
    // A record made only to read a photo's attributes leaves the folder's crop-window store
    // as it is when it goes away.
    bool LeaveCropStoreAlone = false;
    // Copy of the option optionsAutoOrient: sizes are those of the photo turned upright by its
    // EXIF orientation.
    bool AutoOrient = true;
    double CropAspect = 0;

private:
    void LoadCropWindow();
    void SaveOrDeleteCropWindow();

    FileItem Item;
    ImageParams IO;
};

} // namespace tess
