// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — changing a data file safely.
#include "settings/DataFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace tess {

DataFileWriter::DataFileWriter(const QString& fileName, bool startEmpty) : fileName_(fileName) {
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
    file_ = std::make_unique<DataFile>(tempName_);
    if (tempName_ != fileName_) {
        try {
            file_->Compact();
        } catch (const std::exception&) {
            // The copy stays as it was; the changes still reach the file whole.
        }
    }
}

DataFileWriter::~DataFileWriter() {
    file_.reset();
    if (tempName_ != fileName_)
        QFile::remove(tempName_);
}

bool DataFileWriter::Commit() {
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

QString SetDamagedFileAside(const QString& fileName) {
    const QString aside = fileName + QStringLiteral(".damaged");
    QFile::remove(aside);
    return QFile::rename(fileName, aside) ? aside : QString();
}

QString DamagedFileNotice(const QString& error, const QString& fileName, const QString& aside) {
    QString text = QStringLiteral("%1 %2").arg(error, QDir::toNativeSeparators(fileName));
    if (aside.isEmpty())
        text += QStringLiteral("\nThe file could not be moved aside; the defaults are used.");
    else
        text += QStringLiteral("\nThe damaged copy was kept as %1; the defaults are used.")
                    .arg(QDir::toNativeSeparators(aside));
    return text;
}

} // namespace tess
