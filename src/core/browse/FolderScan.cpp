// Tessarine — the photos of a folder, as the file list finds them.
#include "browse/FolderScan.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

namespace tess {

bool IsPhotoFileName(const QString& name) {
    static const QStringList kExtensions = {"jpg", "jpeg", "jpe", "tif", "tiff", "bmp", "rle",
                                            "dib", "gif",  "png", "jp2", "j2k",  "jpc", "j2c"};
    const int dot = name.lastIndexOf(u'.');
    return dot >= 0 && kExtensions.contains(name.mid(dot + 1).toLower());
}

namespace {
void Scan(const QString& folder, bool recursive, QStringList& out, int depth) {
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : files)
        if (IsPhotoFileName(f.fileName()) && !f.fileName().startsWith(u'.'))
            out << f.absoluteFilePath();
    if (!recursive || depth > 64)
        return;
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& d : dirs)
        if (!d.isSymLink())
            Scan(d.absoluteFilePath(), true, out, depth + 1);
}
} // namespace

QStringList ScanPhotos(const QString& folder, bool recursive) {
    QStringList out;
    Scan(folder, recursive, out, 0);
    return out;
}

} // namespace tess
