// SPDX-License-Identifier: GPL-3.0-or-later
// Tessarine — the file list's items.
#include "browse/FileListModel.h"

#include "browse/Thumbnail.h"
#include "images/ImageFileList.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>

namespace tess {

FileListModel::FileListModel(ImageFileList& files, QObject* parent)
    : QAbstractListModel(parent), files_(files) {}

// Emptying the thumbnail cache inside the reset makes every thumbnail be drawn again on its next
// showing, so its caption takes the current sort value, and the views learn that all rows may have
// changed.
void FileListModel::Reset() {
    beginResetModel();
    thumbs_.clear();
    endResetModel();
}

// No reset happens here: the value role and tooltips read the new criterion on their next request,
// but thumbnails already kept keep their old caption until Reset.
void FileListModel::SetCriterion(int criterion) {
    criterion_ = criterion;
}

void FileListModel::SetThumbnails(bool on) {
    // An unchanged setting returns early so the views are not rebuilt for nothing.
    if (thumbnails_ == on)
        return;
    beginResetModel();
    thumbnails_ = on;
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so only the invisible root has rows.
    return parent.isValid() ? 0 : files_.Count();
}

QImage FileListModel::IconFor(const QString& path) const {
    const QString ext = QFileInfo(path).suffix().toLower();
    // Icons are kept by lower-cased extension, so "A.JPG" and "b.jpg" share the icon made for
    // whichever file asked first.
    auto it = icons_.constFind(ext);
    if (it != icons_.cend())
        return *it;
    static QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(path));
    // When the platform provider gives no icon, the theme's generic image icon is used.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("image-x-generic"));
    const QImage image = icon.pixmap(16, 16).toImage();
    icons_.insert(ext, image);
    return image;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // A row past the list's end, which a view may ask for after the list shrank but before Reset,
    // gives an empty value.
    if (!index.isValid() || index.row() >= files_.Count())
        return {};
    ImageFile* record = files_.Items(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return record->FileField(0);
    case ValueRole:
    case Qt::ToolTipRole:
        return record->InfoField(criterion_);
    case Qt::DecorationRole: {
        if (!thumbnails_)
            return IconFor(record->FullPath());
        if (const QImage* kept = thumbs_.object(record))
            return *kept;
        // Made at its first showing; its caption keeps the sort value of that moment.
        const QImage thumb =
            MakeThumbnail(*record, record->InfoField(criterion_), IconFor(record->FullPath()));
        // The cost is in kilobytes against the 64 * 1024 limit, plus one so no thumbnail costs
        // nothing; a 200 × 150 ARGB32 image of 120000 bytes costs 117 + 1 = 118.
        thumbs_.insert(record, new QImage(thumb), int(thumb.sizeInBytes() / 1024) + 1);
        // Each thumbnail drawn is counted, also one drawn again after the cache dropped it.
        ++made_;
        return thumb;
    }
    default:
        return {};
    }
}

} // namespace tess
