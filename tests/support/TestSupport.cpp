// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — helpers shared by the tests: fixtures made in code, sample photos, processes.
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>
#include <tiffio.h>
#include <vector>

#include <exiv2/exiv2.hpp>

namespace tess::test {

QString PhotosDir() {
    return QStringLiteral(TESSARINE_PHOTOS_DIR);
}
QString BinDir() {
    return QStringLiteral(TESSARINE_BIN_DIR);
}
QString TessarineProgram() {
    return BinDir() + QStringLiteral("/tessarine");
}
QString SampleWatermark() {
    return QStringLiteral(TESSARINE_SOURCE_DIR "/data/samples/sample.wmk");
}

QByteArray EncodeImage(const QImage& image, const char* format) {
    // The encoded file is kept in memory; if Qt cannot write the format, the result is empty.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

void WritePhoto(const QString& path, int width, int height, const KeyValues& exif,
                const KeyValues& iptc) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(120, 130, 140));
    WritePhoto(path, img, exif, iptc);
}

void WritePhoto(const QString& path, const QImage& img, const KeyValues& exif,
                const KeyValues& iptc) {
    // The file is written as JPEG at quality 90 whatever its extension. When no metadata is asked
    // for, the plain file is the result.
    if (!img.save(path, "JPEG", 90))
        throw std::runtime_error("cannot write test photo");
    if (exif.empty() && iptc.empty())
        return;
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    // The EXIF and IPTC sets are built new, and they replace whatever the file held.
    Exiv2::ExifData ex;
    // Assigning by key parses the text into the tag's type.
    for (const auto& [key, value] : exif)
        ex[key] = value;
    Exiv2::IptcData ip;
    for (const auto& [key, value] : iptc) {
        Exiv2::IptcKey k(key);
        // The value type comes from the dataset's definition, so the text is read in that type.
        // Adding, unlike indexing, keeps repeated keys as separate entries.
        Exiv2::Value::AutoPtr v =
            Exiv2::Value::create(Exiv2::IptcDataSets::dataSetType(k.tag(), k.record()));
        v->read(value);
        ip.add(k, v.get());
    }
    image->setExifData(ex);
    image->setIptcData(ip);
    image->writeMetadata();
}

ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const QStringList& extraEnv) {
    QProcess p;
    // Extra entries are appended to the inherited environment only when given; otherwise the child
    // inherits it unchanged.
    if (!extraEnv.isEmpty()) {
        QStringList env = QProcess::systemEnvironment();
        env << extraEnv;
        p.setEnvironment(env);
    }
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000))
        return r;
    // Closing stdin lets a child that reads input see its end instead of waiting.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        // After 120 s the child is killed, and, as when it does not start, -1 with no output is
        // returned.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash also reports -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray TreeDigest(const QString& root) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList names;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    // Sorting makes the digest independent of listing order. The names hashed are full paths
    // including the root, so the same tree under another folder gives another digest.
    names.sort();
    for (const QString& n : names) {
        QFile f(n);
        // A file that cannot be opened is left out, and its name is not hashed either.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        h.addData(n.toUtf8());
        h.addData(f.readAll());
    }
    return h.result();
}

bool HaveProgram(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

QRectF PixelExtent(const QImage& image, const std::function<bool(QRgb)>& pass) {
    // The bounds start inverted, so right stays -1 when no pixel passes.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!pass(image.pixel(x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0)
        return {};
    // Adding one to right and bottom makes them exclusive: a single passing pixel at (3, 5) gives
    // the rectangle from (3, 5) to (4, 6), one pixel wide.
    return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1));
}

void ExpectEdgesNear(const QRectF& actual, const QRectF& expected, double tolerance) {
    // Four separate checks, so a failure names each edge that is out of tolerance.
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

void WriteTestDng(const QString& path, int width, int height, QRgb previewColour) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        throw std::runtime_error("cannot create " + path.toStdString());
    // The main directory: the preview, with the DNG tags; the sensor data in a sub-directory.
    const uint8_t version[4] = {1, 4, 0, 0};
    // The first directory is the preview, marked as a reduced image, with the sensor data held in
    // a sub-directory.
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_MAKE, "Tessarine");
    TIFFSetField(tif, TIFFTAG_MODEL, "Tessarine Test");
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Tessarine Test");
    // The camera sees linear sRGB: its matrix is that of XYZ (D65) to linear sRGB.
    const float xyzToCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                  0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    const float neutral[3] = {1.0f, 1.0f, 1.0f};
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    uint64_t subIfd = 0;
    // Announcing one sub-directory with a placeholder offset makes libtiff write the next
    // directory as that sub-directory and fill in its offset.
    TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &subIfd);
    // A single row in the preview colour is built once and written for every line.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<uint8_t>(qRed(previewColour));
        row[3 * x + 1] = static_cast<uint8_t>(qGreen(previewColour));
        row[3 * x + 2] = static_cast<uint8_t>(qBlue(previewColour));
    }
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    TIFFWriteDirectory(tif);

    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803); // CFA
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    const uint16_t dim[2] = {2, 2};
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dim);
    const uint8_t pattern[4] = {0, 1, 1, 2}; // R G / G B
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    const uint32_t white = 65535;
    // The white level is set at the 16-bit maximum, so sensor values are fractions of full scale.
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
    std::vector<uint16_t> sensor(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The comparison binds last: both coordinates even gives 0 (red), both odd gives 2
            // (blue), and anything else gives 1 (green), matching the pattern. For example, (1, 0)
            // gives 1.
            const int colour = (y % 2) * 2 + (x % 2) == 0 ? 0 : (y % 2 == 1 && x % 2 == 1) ? 2 : 1;
            // The left half, x below width / 2, is red; with width 8 that is x from 0 to 3.
            const bool red = x < width / 2;
            // Red: much light on red sites, little elsewhere; grey: the same on all.
            sensor[x] = static_cast<uint16_t>(red ? (colour == 0 ? 40000 : 3000) : 20000);
        }
        TIFFWriteScanline(tif, sensor.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
}

} // namespace tess::test
