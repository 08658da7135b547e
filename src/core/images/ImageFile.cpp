// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the record of one photo file with lazily read parameters and its crop settings.
#include "images/ImageFile.h"

#include "common/DateFormat.h"
#include "common/Errors.h"
#include "common/NumberFormat.h"
#include "images/ExifDate.h"
#include "images/MetadataCatalogue.h"
#include "imaging/MetadataReader.h"
#include "imaging/ParamsReader.h"
#include "lang/LangText.h"
#include "settings/DataFile.h"
#include "settings/DataFileWriter.h"

#include <QFileInfo>
#include <cmath>
#include <mutex>

namespace tess {

namespace {
// Crop-window stores are shared by every photo of a folder, and batches work on several
// photos at once: one store access at a time.
std::mutex gStoreMutex;

const QString kKeys[6] = {QStringLiteral("l"), QStringLiteral("t"),  QStringLiteral("r"),
                          QStringLiteral("b"), QStringLiteral("iw"), QStringLiteral("ih")};
} // namespace

ImageFile::ImageFile(FileItem item, bool saveCropWindow)
    : SaveCropWindow(saveCropWindow), Item(std::move(item)) {
    CropStorePath = Item.Folder() + u'/' + QString::fromLatin1(kCropStoreName);
}

ImageFile::~ImageFile() {
    // Only a change made in the window reaches the store: a batch, a scan or an export
    // never writes into the photo's folder.
    if (!CropWindowChanged)
        return;
    try {
        SaveOrDeleteCropWindow();
    } catch (...) {
        // A store that cannot be written (read-only folder, damaged file) keeps what it had.
    }
}

void ImageFile::EnsureParams() {
    // Read again for another file name, or when the photo is now wanted the other way up
    // (the sizes of a turned photo are swapped).
    if (IO.fileName != Item.FullPath() || paramsUpright_ != AutoOrient) {
        ReadOptions options;
        options.autoOrient = AutoOrient;
        IO = ReadImageParams(Item.FullPath(), options);
        paramsUpright_ = AutoOrient;
    }
    if (SaveCropWindow && CropWindow.IsEmpty() && QFileInfo::exists(CropStorePath))
        LoadCropWindow();
}

void ImageFile::LoadCropWindow() {
    std::lock_guard lock(gStoreMutex);
    try {
        DataFile store(CropStorePath);
        const QString section = Item.Name();
        const int iw = store.ReadInteger(section, kKeys[4], IO.width);
        const int ih = store.ReadInteger(section, kKeys[5], IO.height);
        if (iw != IO.width || ih != IO.height)
            return; // stored for another size of the photo
        Rect r;
        r.left = store.ReadInteger(section, kKeys[0], CropWindow.left);
        r.top = store.ReadInteger(section, kKeys[1], CropWindow.top);
        r.right = store.ReadInteger(section, kKeys[2], CropWindow.right);
        r.bottom = store.ReadInteger(section, kKeys[3], CropWindow.bottom);
        CropWindow = r;
    } catch (...) {
        // An unreadable store gives no crop window.
    }
}

void ImageFile::SaveOrDeleteCropWindow() {
    std::lock_guard lock(gStoreMutex);
    const QString section = Item.Name();
    const bool save = SaveCropWindow && !CropWindow.IsEmpty();
    if (!save && !QFileInfo::exists(CropStorePath))
        return;
    // The store is written whole into a copy that replaces it: a crash leaves the old store or
    // the new one, never a half-changed one.
    DataFileWriter writer(CropStorePath);
    DataFile& store = writer.File();
    if (save) {
        const int values[6] = {CropWindow.left,   CropWindow.top, CropWindow.right,
                               CropWindow.bottom, IO.width,       IO.height};
        for (int i = 0; i < 6; ++i)
            store.WriteInteger(section, kKeys[i], values[i]);
    } else {
        for (const QString& key : kKeys)
            store.DeleteValue(section, key);
    }
    if (!writer.Commit())
        throw FileError(("Cannot write file " + CropStorePath).toStdString());
}

bool ImageFile::HasCropWindow() {
    EnsureParams();
    return !CropWindow.IsEmpty();
}

bool ImageFile::NeedsCrop() {
    return HasCropWindow() || CropAspect > 0;
}

QString ImageFile::FileField(int n) const {
    switch (n) {
    case 0:
        return QFileInfo(Item.FullPath()).fileName();
    case 1:
        return Item.SizeText();
    case 2:
        return Item.Folder();
    case 3:
        return Item.TypeDescription();
    case 4:
        return DateTimeToStr(Item.Created());
    case 5:
        return DateTimeToStr(Item.Modified());
    case 6:
        return DateTimeToStr(Item.Accessed());
    default:
        return {};
    }
}

int ImageFile::ImageValue(int n) {
    EnsureParams();
    switch (n) {
    case 0:
        return IO.width;
    case 1:
        return IO.height;
    case 2:
        return IO.bitsPerSample * IO.samplesPerPixel;
    case 3:
        return IO.dpiX;
    case 4:
        return IO.dpiY;
    case 5:
        return static_cast<int>(static_cast<qint64>(IO.width) * 100 / qMax(IO.dpiX, 1));
    case 6:
        return static_cast<int>(static_cast<qint64>(IO.height) * 100 / qMax(IO.dpiY, 1));
    default:
        return -1;
    }
}

QString ImageFile::ExifField(int n) {
    EnsureParams();
    if (!IO.hasExif)
        return {};
    return FormatExifField(IO.exif, n);
}

QString ImageFile::IptcField(int n) {
    EnsureParams();
    const int dataset = IptcDataset(n);
    if (dataset < 0)
        return {};
    for (const IptcItem& item : IO.iptc)
        if (item.record == 2 && item.dataset == dataset)
            return DecodeMetadataText(item.data);
    return {};
}

QString ImageFile::InfoField(int n) {
    EnsureParams();
    if (n >= 0 && n <= 6)
        return FileField(n);
    if (n >= 7 && n <= 11)
        return QString::number(ImageValue(n - 7));
    if (n == 12 || n == 13)
        return FloatToStr(ImageValue(n - 7) / 100.0);
    if (n == 24)
        return ExposureTimeText(IO.hasExif ? IO.exif.exposureTime : 0);
    if (n >= 14 && n <= 54)
        return ExifField(n - 14);
    if (n == 55 || n == 56) {
        const DateTime m = Item.Modified();
        return FormatDateTime(n == 55 ? QStringLiteral("ddddd") : QStringLiteral("tt"), m);
    }
    if (n == 57 || n == 58) {
        const DateTime t = DateTaken(false);
        if (t < 0)
            return {};
        return FormatDateTime(n == 57 ? QStringLiteral("ddddd") : QStringLiteral("tt"), t);
    }
    if (n == 59)
        return FormatNumber(static_cast<double>(IO.width) * IO.height / 1000000.0, 3) +
               QStringLiteral(" MP");
    return {};
}

DateTime ImageFile::DateTaken(bool useFileDate) {
    EnsureParams();
    DateTime result = kNoDate;
    if (HasExif()) {
        const QString original = ExifField(15);
        result = !original.isEmpty() ? ParseExifDate(original) : ParseExifDate(ExifField(8));
    }
    if (result == kNoDate && useFileDate)
        result = Item.Modified();
    return result;
}

QString ImageFile::CameraModelText(bool hideErrors) {
    EnsureParams();
    QString text = hideErrors ? QString() : LangText("strExifError");
    if (HasExif())
        text = ExifField(2) + QStringLiteral(" (") + ExifField(1) + u')';
    return text;
}

QString ImageFile::CameraSettingText(bool hideErrors) {
    QString text = CameraModelText(hideErrors);
    if (HasExif()) {
        text = u'F' + ExifField(11) + u' ' + ExposureTimeText(IO.exif.exposureTime) + u' ' +
               LangText("exISO") + ExifField(13) + u' ' + ExifField(26);
    }
    return text;
}

} // namespace tess
