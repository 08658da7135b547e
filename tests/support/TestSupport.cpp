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
    if (!img.save(path, "JPEG", 90))
        throw std::runtime_error("cannot write test photo");
    if (exif.empty() && iptc.empty())
        return;
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData ex;
    for (const auto& [key, value] : exif)
        ex[key] = value;
    Exiv2::IptcData ip;
    for (const auto& [key, value] : iptc) {
        Exiv2::IptcKey k(key);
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
    if (!extraEnv.isEmpty()) {
        QStringList env = QProcess::systemEnvironment();
        env << extraEnv;
        p.setEnvironment(env);
    }
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000))
        return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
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
    names.sort();
    for (const QString& n : names) {
        QFile f(n);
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
    return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1));
}

void ExpectEdgesNear(const QRectF& actual, const QRectF& expected, double tolerance) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

} // namespace tess::test
