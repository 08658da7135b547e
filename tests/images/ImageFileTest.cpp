// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — tests of the photo record: lazy parameters, dates, camera texts, crop windows.
#include "images/ImageFile.h"
#include "images/ExifDate.h"
#include "images/ImageFileList.h"
#include "settings/DataFile.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using tess::test::WritePhoto;

namespace {

class ImageFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, removed when the fixture is destroyed, so the crop store
    // starts absent in every test.
    QTemporaryDir dir;
    QString P(const QString& name) const { return dir.filePath(name); }
    // The photo is written with the given pixel size and EXIF pairs, and its path is returned so
    // it can be handed straight to ImageFile.
    QString Photo(const QString& name, int w, int h, const test::KeyValues& exif = {}) {
        WritePhoto(P(name), w, h, exif);
        return P(name);
    }
    // The crop store lives in the same folder as the photos, under ImageFile's fixed file name.
    QString Store() const { return P(QString::fromLatin1(ImageFile::kCropStoreName)); }
};

struct ExifDateCase {
    const char* text;
    bool valid;
};

TEST(AnExifDate, parsesSixPartsAndRejectsEverythingElse) {
    // A valid date gives the sum of the encoded date and encoded time, and blanks around the text
    // are trimmed.
    EXPECT_EQ(ParseExifDate(QStringLiteral("2005:03:10 14:05:09")),
              EncodeDate(2005, 3, 10) + EncodeTime(14, 5, 9));
    EXPECT_EQ(ParseExifDate(QStringLiteral("  2005:03:10 14:05:09 ")),
              EncodeDate(2005, 3, 10) + EncodeTime(14, 5, 9));
    // Impossible calendar values such as 29 February 2005 or hour 25, a missing time, a doubled
    // inner blank, letters and the empty string all give kNoDate.
    const ExifDateCase bad[] = {{"0000:00:00 00:00:00", false},
                                {"2005:00:00 10:00:00", false},
                                {"2005:13:45 10:00:00", false},
                                {"2005:02:29 10:00:00", false},
                                {"2005:03:10 25:00:00", false},
                                {"2005:03:10", false},
                                {"2005:03:10  14:05:09", false},
                                {"a:b:c d:e:f", false},
                                {"", false}};
    for (const auto& c : bad)
        EXPECT_EQ(ParseExifDate(QString::fromLatin1(c.text)), kNoDate) << c.text;
}

TEST_F(ImageFileTest, readsItsParametersOnlyWhenAskedAndOnlyOnce) {
    // The second argument is the crop-window option; false keeps the crop store out of this test.
    ImageFile f(Photo(QStringLiteral("a.jpg"), 64, 48), false);
    EXPECT_TRUE(f.Params().fileName.isEmpty()); // nothing read at creation
    EXPECT_FALSE(f.HasExif());
    // Asking for a value reads the file first, so the fresh record gives width 64.
    EXPECT_EQ(f.ImageValue(0), 64);
    EXPECT_EQ(f.Params().fileName, f.FullPath());
    ImageParams changed = f.Params();
    changed.width = 999;
    f.SetParams(changed);
    // Once read, the record keeps what SetParams put in and does not read the file again.
    EXPECT_EQ(f.ImageValue(0), 999); // not read again for the same file
    // An index outside the known values gives -1 rather than failing.
    EXPECT_EQ(f.ImageValue(7), -1);
}

TEST_F(ImageFileTest, computesPrintSizesInHundredthsOfAnInch) {
    ImageFile f(Photo(QStringLiteral("a.jpg"), 30, 20), false);
    // The parameters are read first so SetParams replaces values that were read, rather than being
    // overwritten by a later read.
    f.EnsureParams();
    ImageParams p = f.Params();
    p.width = 3000;
    p.height = 2000;
    p.dpiX = p.dpiY = 300;
    f.SetParams(p);
    // Print width is width × 100 / dpiX: 3000 × 100 / 300 = 1000, and the height 2000 × 100 / 300
    // is cut down from 666.67 to 666.
    EXPECT_EQ(f.ImageValue(5), 1000);
    EXPECT_EQ(f.ImageValue(6), 666);
    p.dpiX = p.dpiY = 0; // treated as 1 dpi
    f.SetParams(p);
    // With dpi 0 taken as 1, the width becomes 3000 × 100 = 300000.
    EXPECT_EQ(f.ImageValue(5), 300000);
    EXPECT_EQ(f.ImageValue(2), 24);
}

TEST_F(ImageFileTest, takesTheDateFromDateTimeOriginalThenDateTimeThenTheFile) {
    struct Case {
        const char* original;
        const char* dateTime;
        bool useFileDate;
        const char* expected; // "file" for the file's last-write time, "" for none
    };
    // DateTimeOriginal wins when present; when it is present but unreadable, DateTime is not
    // consulted and only the file-date flag can still give a date.
    const Case cases[] = {
        {"2005:03:10 14:05:09", "2006:01:01 00:00:00", false, "2005:03:10 14:05:09"},
        {nullptr, "2006:01:01 10:00:00", false, "2006:01:01 10:00:00"},
        {"0000:00:00 00:00:00", "2006:01:01 10:00:00", false, ""},
        {"0000:00:00 00:00:00", "2006:01:01 10:00:00", true, "file"},
        {"2005:13:45 10:00:00", "2006:01:01 10:00:00", false, ""}, // no fall-back
        {nullptr, nullptr, true, "file"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i);
        // Each photo gets a Make tag, so it carries EXIF data even in the last case, where neither
        // date is written.
        test::KeyValues exif = {{"Exif.Image.Make", "Canon"}};
        if (c.original)
            exif.push_back({"Exif.Photo.DateTimeOriginal", c.original});
        if (c.dateTime)
            exif.push_back({"Exif.Image.DateTime", c.dateTime});
        // The counter gives each case its own photo file, d0.jpg to d5.jpg.
        const QString path = Photo(QStringLiteral("d%1.jpg").arg(i++), 8, 8, exif);
        ImageFile f(path, false);
        const DateTime got = f.DateTaken(c.useFileDate);
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty())
            EXPECT_EQ(got, kNoDate);
        else if (expected == QLatin1String("file"))
            EXPECT_EQ(got, FromQDateTime(QFileInfo(path).lastModified()));
        else
            EXPECT_EQ(got, ParseExifDate(expected));
    }
}

TEST_F(ImageFileTest, buildsTheOneLineCameraTexts) {
    ImageFile with(Photo(QStringLiteral("c.jpg"), 8, 8,
                         {{"Exif.Image.Make", "Canon"},
                          {"Exif.Image.Model", "Canon EOS 20D"},
                          {"Exif.Photo.FNumber", "56/10"},
                          {"Exif.Photo.ExposureTime", "1/250"},
                          {"Exif.Photo.ISOSpeedRatings", "100"},
                          {"Exif.Photo.Flash", "0"}}),
                   false);
    // The model is followed by the make in brackets; 56/10 becomes F5.6 and Flash 0 becomes "Flash
    // off".
    EXPECT_EQ(with.CameraModelText(false), QStringLiteral("Canon EOS 20D (Canon)"));
    EXPECT_EQ(with.CameraSettingText(true), QStringLiteral("F5.6 1/250 ISO100 Flash off"));
    ImageFile without(Photo(QStringLiteral("n.jpg"), 8, 8), false);
    // Without EXIF, a false flag gives the error text and a true flag gives an empty string.
    EXPECT_EQ(without.CameraModelText(false), QStringLiteral("Error: No EXIF data available"));
    EXPECT_EQ(without.CameraSettingText(false), QStringLiteral("Error: No EXIF data available"));
    EXPECT_EQ(without.CameraModelText(true), QString());
    EXPECT_EQ(without.CameraSettingText(true), QString());
}

TEST_F(ImageFileTest, savesItsCropWindowAndFindsItAgainForTheSameSize) {
    const QString path = Photo(QStringLiteral("crop.jpg"), 300, 200);
    {
        ImageFile f(path, true);
        f.EnsureParams();
        // Reading parameters with the option on must not create the store; only a changed window
        // writes it.
        EXPECT_FALSE(QFile::exists(Store())); // reading never creates the store
        // By the time this record is destroyed, the window has been saved under the photo's name.
        f.ChangeCropWindow({10, 20, 109, 119});
    }
    ASSERT_TRUE(QFile::exists(Store()));
    {
        ImageFile f(path, true);
        EXPECT_TRUE(f.HasCropWindow());
        EXPECT_EQ(f.CropWindow, (Rect{10, 20, 109, 119}));
        EXPECT_TRUE(f.NeedsCrop());
    }
    // The folder's digest is taken so the scope below can show that a record whose window is not
    // changed leaves the store and photos untouched.
    const QByteArray stored = test::TreeDigest(dir.path());
    {
        ImageFile f(path, false); // option off: nothing is read
        EXPECT_FALSE(f.HasCropWindow());
        // With the option off no stored window is loaded, yet an aspect ratio alone is enough to
        // need a crop.
        f.CropAspect = 1.5;
        EXPECT_TRUE(f.NeedsCrop());
    }
    // A record whose window nobody changed leaves the store as it was.
    EXPECT_EQ(test::TreeDigest(dir.path()), stored);
    {
        ImageFile f(path, false);
        // Clearing the window removes its stored values even with the option off.
        f.ChangeCropWindow(Rect()); // cleared in the window, with the option off
    }
    DataFile store(Store());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("crop.jpg"), QStringLiteral("l"), -1), -1);
}

// A write cut short used to leave an old record of a key before the new one, and the old one
// was found first from then on. The store is now written whole: one record a key, the newest.
TEST_F(ImageFileTest, aStoreWithARecordLeftByAnInterruptedWriteIsWrittenWhole) {
    const QString path = Photo(QStringLiteral("dup.jpg"), 30, 20);
    // Writes two keys to a scratch store, returns its bytes and deletes the file, so two calls
    // glued together give a store with duplicate records, the older first.
    auto storeBytes = [&](int value) {
        const QString name = P(QStringLiteral("part-%1").arg(value));
        {
            DataFile part(name);
            part.WriteInteger(QStringLiteral("dup.jpg"), QStringLiteral("l"), value);
            part.WriteInteger(QStringLiteral("other.jpg"), QStringLiteral("l"), 7);
        }
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.remove();
        return bytes;
    };
    {
        QFile f(Store());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(storeBytes(1) + storeBytes(2)); // the old records, then the newer ones
    }
    {
        ImageFile f(path, true);
        f.EnsureParams();
        f.ChangeCropWindow({3, 4, 13, 14});
    }
    // Seven records of 84 bytes each remain: six for dup.jpg and one for other.jpg, so each
    // duplicate has been dropped.
    EXPECT_EQ(QFileInfo(Store()).size(), 7 * (80 + 4)); // six values and the other photo's
    DataFile store(Store());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("dup.jpg"), QStringLiteral("l"), -1), 3);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("dup.jpg"), QStringLiteral("r"), -1), 13);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("other.jpg"), QStringLiteral("l"), -1), 7);
    // No temporary copy stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              (QStringList{"dup.jpg", "ZelproCropWindows.db"}));
}

TEST_F(ImageFileTest, ignoresAWindowStoredForAnotherSizeOfThePhoto) {
    const QString path = Photo(QStringLiteral("resized.jpg"), 150, 100);
    {
        DataFile store(Store());
        const QString s = QStringLiteral("resized.jpg");
        store.WriteInteger(s, QStringLiteral("l"), 100);
        store.WriteInteger(s, QStringLiteral("t"), 100);
        store.WriteInteger(s, QStringLiteral("r"), 1099);
        store.WriteInteger(s, QStringLiteral("b"), 799);
        // The window was stored for a 300 × 200 image while the photo is 150 × 100, so loading
        // must reject it.
        store.WriteInteger(s, QStringLiteral("iw"), 300);
        store.WriteInteger(s, QStringLiteral("ih"), 200);
    }
    ImageFile f(path, true);
    EXPECT_FALSE(f.HasCropWindow());
}

TEST_F(ImageFileTest, freeingARecordWithoutWindowRemovesOnlyItsOwnValues) {
    const QString path = Photo(QStringLiteral("mine.jpg"), 30, 20);
    {
        DataFile store(Store());
        store.WriteInteger(QStringLiteral("other.jpg"), QStringLiteral("l"), 7);
        for (const char* k : {"l", "t", "r", "b", "iw", "ih"})
            store.WriteInteger(QStringLiteral("mine.jpg"), QString::fromLatin1(k), 1);
    }
    {
        ImageFile f(path, true);
        f.EnsureParams();
        f.ChangeCropWindow(Rect());
    }
    // The one 84-byte record left is other.jpg's; all six values of mine.jpg are gone.
    EXPECT_EQ(QFileInfo(Store()).size(), 80 + 4);
    DataFile store(Store());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("other.jpg"), QStringLiteral("l"), 0), 7);
}

TEST_F(ImageFileTest, aListOwnsItsRecordsAndNumbersThemOnRead) {
    ImageFileList list;
    // The list takes ownership through unique_ptr, and Clear is what releases the records.
    list.Add(std::make_unique<ImageFile>(Photo(QStringLiteral("1.jpg"), 8, 8), false));
    list.Add(std::make_unique<ImageFile>(Photo(QStringLiteral("2.jpg"), 8, 8), false));
    EXPECT_EQ(list.Count(), 2);
    // Items counts from zero, gives each record's Index its position, and gives nullptr past the
    // end.
    EXPECT_EQ(list.Items(1)->Index, 1);
    EXPECT_EQ(list.Items(2), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
