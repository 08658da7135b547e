// Tessarine — writing the settings file safely.
#include "shell/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace tess {

SettingsWriter::SettingsWriter(const QString& fileName, bool startEmpty) : fileName_(fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // A name of its own, so that two programs saving at once never share a copy.
    QTemporaryFile copy(fileName + QStringLiteral(".saving-XXXXXX"));
    copy.setAutoRemove(false);
    bool ok = copy.open();
    if (ok && !startEmpty && QFileInfo::exists(fileName)) {
        QFile old(fileName);
        ok = old.open(QIODevice::ReadOnly) && copy.write(old.readAll()) == old.size();
    }
    if (ok) {
        tempName_ = copy.fileName();
        copy.close();
    } else {
        if (!copy.fileName().isEmpty())
            QFile::remove(copy.fileName());
        tempName_ = fileName; // cannot copy: write in place
    }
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

QString SetDamagedSettingsAside(const QString& fileName) {
    const QString aside = fileName + QStringLiteral(".damaged");
    QFile::remove(aside);
    return QFile::rename(fileName, aside) ? aside : QString();
}

} // namespace tess
