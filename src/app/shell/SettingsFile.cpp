// Tessarine — writing the settings file safely.
#include "shell/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace tess {

SettingsWriter::SettingsWriter(const QString& fileName, bool startEmpty) : fileName_(fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    tempName_ = fileName + QStringLiteral(".saving");
    QFile::remove(tempName_);
    if (!startEmpty && QFileInfo::exists(fileName) && !QFile::copy(fileName, tempName_))
        tempName_ = fileName; // cannot copy: fall back to writing in place
    file_ = std::make_unique<TDataFile>(tempName_);
}

SettingsWriter::~SettingsWriter() {
    file_.reset();
    if (tempName_ != fileName_)
        QFile::remove(tempName_);
}

bool SettingsWriter::Commit() {
    file_.reset();
    if (tempName_ == fileName_)
        return true;
    {
        QFile f(tempName_);
        if (f.open(QIODevice::ReadWrite))
            ::fsync(f.handle()); // the data reaches the disk before the name does
    }
    // rename() replaces the old file in one step on the same file system.
    const bool ok = std::rename(QFile::encodeName(tempName_).constData(),
                                QFile::encodeName(fileName_).constData()) == 0;
    if (ok)
        tempName_ = fileName_;
    return ok;
}

} // namespace tess
